/*
 * Tests the zip reader on archives built in memory. TwoMembers gives one deflated and one stored
 * member; a test then overwrites fields of the end record, a directory record or a local header at
 * offsets fixed by the zip format, and passes the copy to Directory or Unpack. These open the
 * bytes as a stream, so the reader takes the same path as with a file on disk. The archives must
 * have no comment where EndRecord or DirectoryRecord is used, as both count back from the last
 * byte.
 */
#include "core/rom/zip.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/rom/rom_test_support.h"
#include "tools/make_synthetic_set/zip_writer.h"

namespace kbx2recomp {
namespace {

using test::Bytes;

struct Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// the bytes as an open file; the vector must outlive it
File Open(Bytes& bytes) { return File(fmemopen(bytes.data(), bytes.size(), "rb")); }

// The zip is taken by value because Open needs a buffer it may point into. The stream is a local,
// so it closes before the parameter goes away.
bool Directory(Bytes zip, std::vector<ZipMember>& members) {
  File file = Open(zip);
  return ReadZipDirectory(file.get(), members);
}

// Runs both stages, directory then member. False can therefore also mean an unreadable directory
// or an index with no member, and out is emptied only once the member is found.
bool Unpack(Bytes zip, size_t index, uint32_t crc, Bytes& out) {
  File file = Open(zip);
  std::vector<ZipMember> members;
  if (!ReadZipDirectory(file.get(), members) || index >= members.size()) return false;
  std::vector<uint8_t> packed;
  out.clear();
  return UnpackZipMember(file.get(), members[index], crc, out, packed);
}

// Repeated text shrinks under deflate, which lets the tests tell the packed size from the full
// one; the random bytes below are stored, so their two sizes are equal.
const Bytes kText(Bytes(3000, 'a'));
const Bytes kNoise = test::Pattern(1000, 7);

Bytes TwoMembers(const std::string& comment = "") {
  return BuildZip({{"roms/deep/one.bin", kText, 8}, {"two.bin", kNoise, 0}}, comment);
}

TEST(ZipDirectory, ReadsNamesSizesAndCrcs) {
  std::vector<ZipMember> members;
  ASSERT_TRUE(Directory(TwoMembers(), members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "roms/deep/one.bin");
  EXPECT_EQ(members[0].method, 8);
  EXPECT_EQ(members[0].size, kText.size());
  EXPECT_LT(members[0].packed_size, kText.size());
  EXPECT_EQ(members[0].crc, test::Crc(kText));
  EXPECT_EQ(members[0].header_offset, 0u);
  EXPECT_EQ(members[1].name, "two.bin");
  EXPECT_EQ(members[1].method, 0);
  EXPECT_EQ(members[1].packed_size, kNoise.size());
  // The second local header follows the first one's 30 fixed bytes, its 17-byte name and its
  // packed data.
  EXPECT_EQ(members[1].header_offset, 30 + 17 + members[0].packed_size);
}

TEST(ZipDirectory, FindsTheEndRecordBehindCommentsOfAnyLength) {
  // 65535 is the longest comment, as its length field has 16 bits.
  for (size_t length : {size_t(0), size_t(1), size_t(4000), size_t(65535)}) {
    std::vector<ZipMember> members;
    EXPECT_TRUE(Directory(TwoMembers(std::string(length, 'c')), members)) << length;
    EXPECT_EQ(members.size(), 2u) << length;
  }
}

TEST(ZipDirectory, SearchesTheLast65558BytesForTheEndRecord) {
  // bytes after the longest comment put the end record this far from the end
  for (size_t behind : {size_t(1), size_t(2)}) {
    Bytes zip = TwoMembers(std::string(65535, 'c'));
    zip.insert(zip.end(), behind, 0);
    std::vector<ZipMember> members;
    // The end record takes 22 bytes, so one extra byte gives 22 + 65535 + 1 = 65558, just in
    // reach, and two give 65559, one too far.
    bool in_reach = 22 + 65535 + behind <= 65558;
    EXPECT_EQ(Directory(zip, members), in_reach) << behind;
    EXPECT_EQ(members.size(), in_reach ? 2u : 0u) << behind;
  }
}

TEST(ZipDirectory, RefusesFilesWithoutAnEndRecordInReach) {
  std::vector<ZipMember> members;
  EXPECT_FALSE(Directory(Bytes(100, 0), members));
  Bytes empty_zip = BuildZip({});
  ASSERT_EQ(empty_zip.size(), 22u);
  EXPECT_TRUE(Directory(empty_zip, members));
  // A valid archive can have no members, so success and an empty list are separate results.
  EXPECT_TRUE(members.empty());
  // a 21-byte file cannot hold the end record, even a cut one
  EXPECT_FALSE(Directory(Bytes(empty_zip.begin() + 1, empty_zip.end()), members));
  EXPECT_FALSE(Directory(Bytes(empty_zip.begin(), empty_zip.end() - 1), members));
}

TEST(ZipDirectory, RefusesADirectoryPastTheFilesEnd) {
  std::vector<ZipMember> members;
  Bytes zip = TwoMembers();
  size_t end = test::EndRecord(zip);
  Bytes longer = zip;
  // Field 12 is the directory's size. The directory is followed only by the 22-byte end record, so
  // 22 more bytes would still lie in the file and 23 pass its end by one.
  test::Put32At(longer, end + 12, test::Le32At(zip, end + 12) + 23);  // reaches into nothing
  EXPECT_FALSE(Directory(longer, members));
  Bytes later = zip;
  // Field 16 is the directory's offset; here it starts where the file ends.
  test::Put32At(later, end + 16, uint32_t(zip.size()));
  EXPECT_FALSE(Directory(later, members));
  // a directory of no bytes anywhere is a zip without members
  Bytes none = zip;
  test::Put32At(none, end + 12, 0);
  // The offset is far outside the file, but with a size of 0 nothing has to be read from it.
  test::Put32At(none, end + 16, 0xFFFFFFF0u);
  EXPECT_TRUE(Directory(none, members));
  EXPECT_TRUE(members.empty());
}

// A damaged record ends the list without failing the read: the members before it are kept and the
// result is still true.
TEST(ZipDirectory, StopsAtTheFirstRecordThatDoesNotFit) {
  std::vector<ZipMember> members;
  Bytes zip = TwoMembers();
  size_t end = test::EndRecord(zip);
  size_t second = test::DirectoryRecord(zip, 1);

  Bytes fewer = zip;  // the count holds: the second record is not read
  test::Put16At(fewer, end + 10, 1);
  ASSERT_TRUE(Directory(fewer, members));
  EXPECT_EQ(members.size(), 1u);

  Bytes more = zip;  // a count past the records stops at the directory's end
  test::Put16At(more, end + 10, 9);
  ASSERT_TRUE(Directory(more, members));
  EXPECT_EQ(members.size(), 2u);

  Bytes signature = zip;
  signature[second] = 'X';
  ASSERT_TRUE(Directory(signature, members));
  EXPECT_EQ(members.size(), 1u);

  Bytes name = zip;  // the second name would run out of the directory
  // The name has 7 bytes and ends the directory, so a length of 8 needs one byte too many.
  test::Put16At(name, second + 28, 8);
  ASSERT_TRUE(Directory(name, members));
  EXPECT_EQ(members.size(), 1u);

  Bytes extra = zip;  // the first record's extra field swallows the second
  // The second record has 46 + 7 = 53 bytes. Skipping 40 of them leaves 13, too few for another
  // record's fixed part.
  test::Put16At(extra, test::DirectoryRecord(zip, 0) + 30, 40);
  ASSERT_TRUE(Directory(extra, members));
  EXPECT_EQ(members.size(), 1u);
}

TEST(ZipMemberUnpack, GivesStoredAndDeflatedBytes) {
  Bytes out;
  ASSERT_TRUE(Unpack(TwoMembers(), 0, test::Crc(kText), out));
  EXPECT_EQ(out, kText);
  ASSERT_TRUE(Unpack(TwoMembers(), 1, test::Crc(kNoise), out));
  EXPECT_EQ(out, kNoise);
  ASSERT_TRUE(Unpack(TwoMembers(), 1, 0, out));  // CRC 0 is not checked
  EXPECT_EQ(out, kNoise);
  // An empty deflated member still has a packed stream to decode, while an empty stored one has no
  // data at all; both must succeed.
  ASSERT_TRUE(Unpack(BuildZip({{"empty", {}, 8}, {"none", {}, 0}}), 0, 0, out));
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(Unpack(BuildZip({{"empty", {}, 8}, {"none", {}, 0}}), 1, 0, out));
  EXPECT_TRUE(out.empty());
}

TEST(ZipMemberUnpack, TrustsOnlyTheCentralDirectory) {
  // a member written with a data descriptor has no sizes or CRC in its
  // local header
  Bytes zip = TwoMembers();
  // The first member's local header is at offset 0, so the header's own field offsets serve
  // directly: flags 6, method 8, CRC 14, packed size 18, size 22. Bit 3 of the flags announces a
  // data descriptor.
  test::Put16At(zip, 6, 0x0008);
  test::Put32At(zip, 14, 0);
  test::Put32At(zip, 18, 0);
  test::Put32At(zip, 22, 0);
  Bytes out;
  ASSERT_TRUE(Unpack(zip, 0, test::Crc(kText), out));
  EXPECT_EQ(out, kText);
  // nor does the local header's method count
  Bytes method = TwoMembers();
  // Calls the deflated member stored; it must still be inflated by the directory's method.
  test::Put16At(method, 8, 0);
  ASSERT_TRUE(Unpack(method, 0, 0, out));
  EXPECT_EQ(out, kText);
}

// One field to overwrite in an otherwise good archive, and the member to unpack afterwards.
struct BadMember {
  const char* what;
  size_t member;
  size_t field;  // offset in the member's directory record, or in the local header
  bool local;    // field is in the local header
  uint32_t value;
  int width;  // 2 or 4 bytes
};

void PrintTo(const BadMember& c, std::ostream* out) { *out << c.what; }

class ZipMemberFailure : public testing::TestWithParam<BadMember> {};

TEST_P(ZipMemberFailure, IsRefused) {
  const BadMember& c = GetParam();
  Bytes zip = TwoMembers();
  size_t record = test::DirectoryRecord(zip, c.member);
  // Field 42 of a directory record holds the offset of the member's local header.
  size_t at = c.local ? test::Le32At(zip, record + 42) + c.field : record + c.field;
  if (c.width == 2) {
    test::Put16At(zip, at, uint16_t(c.value));
  } else {
    test::Put32At(zip, at, c.value);
  }
  Bytes out;
  // CRC 0 turns the checksum test off, so the refusal has to come from the damaged field.
  EXPECT_FALSE(Unpack(zip, c.member, 0, out)) << c.what;
}

// Directory fields are method 10, packed size 20, size 24 and header offset 42; local ones are
// signature 0 and name length 26. The true sizes are 3000 deflated and 1000 stored, so 3001, 2999
// and 999 are each off by one. The last case claims 1032 * 12 = 12384 bytes, by deflate's greatest
// ratio of about 1032 to 1.
INSTANTIATE_TEST_SUITE_P(
    Fields, ZipMemberFailure,
    testing::Values(BadMember{"another method", 0, 10, false, 12, 2},
                    BadMember{"stored with two sizes", 1, 24, false, 999, 4},
                    BadMember{"deflated, short of its size", 0, 24, false, 3001, 4},
                    BadMember{"deflated, past its size", 0, 24, false, 2999, 4},
                    BadMember{"deflated data cut", 0, 20, false, 5, 4},
                    BadMember{"local signature", 1, 0, true, 0x04034B51, 4},
                    BadMember{"local header past the end", 1, 42, false, 0x7FFFFFF0, 4},
                    BadMember{"local name past the end", 1, 26, true, 0xFFFF, 2},
                    BadMember{"stored data past the end", 1, 20, false, 1001, 4},
                    BadMember{"stored claims 4 GiB", 1, 20, false, 0xFFFFFFFF, 4},
                    BadMember{"deflated claims 4 GiB", 0, 24, false, 0xFFFFFFFF, 4},
                    BadMember{"deflated packs 4 GiB", 0, 20, false, 0xFFFFFFFF, 4},
                    BadMember{"beyond the deflate ratio", 0, 24, false, 1032 * 12, 4}));

TEST(ZipMemberUnpack, AppendsAndKeepsWhatWasThereOnFailure) {
  Bytes zip = TwoMembers();
  File file = Open(zip);
  std::vector<ZipMember> members;
  ASSERT_TRUE(ReadZipDirectory(file.get(), members));
  // The three bytes already in out show that unpacking appends, and one packed buffer serves all
  // the calls in turn.
  Bytes out = {1, 2, 3}, packed;
  ASSERT_TRUE(UnpackZipMember(file.get(), members[0], 0, out, packed));
  ASSERT_TRUE(UnpackZipMember(file.get(), members[1], 0, out, packed));
  Bytes expected = {1, 2, 3};
  expected.insert(expected.end(), kText.begin(), kText.end());
  expected.insert(expected.end(), kNoise.begin(), kNoise.end());
  EXPECT_EQ(out, expected);
  // The wrong CRC can only be noticed once the data is read, so out must end up without the bytes
  // of the failed member.
  EXPECT_FALSE(UnpackZipMember(file.get(), members[1], 1, out, packed));
  EXPECT_EQ(out, expected);
}

TEST(ZipMemberUnpack, ChecksTheCrcWhenGiven) {
  Bytes out;
  // A single wrong bit is enough, the lowest for the deflated member and the highest for the
  // stored one.
  EXPECT_FALSE(Unpack(TwoMembers(), 0, test::Crc(kText) ^ 1, out));
  EXPECT_FALSE(Unpack(TwoMembers(), 1, test::Crc(kNoise) ^ 0x80000000u, out));
}

}  // namespace
}  // namespace kbx2recomp
