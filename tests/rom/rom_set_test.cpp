/*
 * Builds small sets as zips and loose folders in a temporary folder, loads them with LoadRomSet
 * and compares the images, or the exact error text, with what is expected. Kit holds the files of
 * each role; its list and its reference images are both worked out from those files, so a test
 * changes a file and then writes, loads and compares. To make a file wrong, a test alters only
 * what is written to disk and leaves the Kit's own copy alone.
 */
#include "core/rom/rom_set.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/rom/rom_test_support.h"
#include "tools/make_synthetic_set/zip_writer.h"

namespace kbx2recomp {
namespace {

using test::Bytes;
using test::NamedBytes;

// A small set "kid" whose parent is "base": two program files, a group of
// four graphics files, one sound and one sample file.
struct Kit {
  // Zip members are looked up by CRC-32, so each file gets a pattern of its own; equal contents
  // would make a mix-up invisible.
  std::vector<NamedBytes> program = {{"p0", test::Pattern(16, 1)}, {"p1", test::Pattern(16, 2)}};
  std::vector<NamedBytes> graphics = {{"g0", test::Pattern(8, 3)},
                                      {"g1", test::Pattern(8, 4)},
                                      {"g2", test::Pattern(8, 5)},
                                      {"g3", test::Pattern(8, 6)}};
  std::vector<NamedBytes> sound = {{"s0", test::Pattern(10, 7)}};
  std::vector<NamedBytes> samples = {{"m0", test::Pattern(12, 8)}};
  // Put before the graphics tokens in the list; "@10 " there sets the graphics start to 0x10.
  std::string graphics_prefix;
  test::TempFolder temp;
  RomSet set;
  // A marker: a load that succeeds must leave it as it is. A test that has already had a failed
  // load sets it again before ExpectLoaded.
  std::string error = "untouched";

  std::string Dir() const { return temp.path(); }

  // every file factor times as long: a set of a megabyte and more has its
  // members unpacked ahead, on other threads
  void Grow(size_t factor) {
    // The seeds run from 1 to 8 in the order of the initial files, so Grow(1) changes nothing. The
    // 86 bytes of the set times 16384 are 1,409,024, past a megabyte. Contents and CRCs change
    // with the length, so grow before writing any file.
    uint32_t seed = 1;
    for (auto* role : {&program, &graphics, &sound, &samples}) {
      for (NamedBytes& file : *role) file.bytes = test::Pattern(file.bytes.size() * factor, seed++);
    }
  }

  // The order is p0, p1, g0 to g3, s0, m0; tests erase or alter entries by these indexes, such as
  // 5 for g3 and 7 for m0.
  std::vector<NamedBytes> All() const {
    std::vector<NamedBytes> all;
    for (const auto* role : {&program, &graphics, &sound, &samples}) {
      all.insert(all.end(), role->begin(), role->end());
    }
    return all;
  }

  // Made afresh from the current files at each call, so a file changed in the Kit is also the one
  // the list asks for.
  RomList List() const {
    std::string graphics_text = graphics_prefix + test::ListText(graphics);
    return ParseRomList(test::ListText(program).c_str(), graphics_text.c_str(),
                        test::ListText(sound).c_str(), test::ListText(samples).c_str(), "kid",
                        "base");
  }

  // Method 8 is deflate and 0 is stored; tests that patch a member's data in place use 0, where
  // the bytes lie unchanged at a known offset.
  static std::vector<ZipEntry> Entries(const std::vector<NamedBytes>& files,
                                       const std::string& folder = "", uint16_t method = 8) {
    std::vector<ZipEntry> entries;
    for (const NamedBytes& file : files)
      entries.push_back({folder + file.name, file.bytes, method});
    return entries;
  }

  std::string WriteZip(const std::string& name, const std::vector<ZipEntry>& entries,
                       const std::string& comment = "") {
    return temp.Write(name, BuildZip(entries, comment));
  }

  std::string WriteLoose(const std::string& folder, const std::vector<NamedBytes>& files) {
    for (const NamedBytes& file : files) temp.Write(folder + "/" + file.name, file.bytes);
    return Dir() + "/" + folder;
  }

  bool Load(const std::string& path) { return LoadRomSet(path, List(), set, error); }

  RomSet Expected() const {
    test::RoleFiles files;
    for (const NamedBytes& f : program) files.program.push_back(f.bytes);
    for (const NamedBytes& f : graphics) files.graphics.push_back(f.bytes);
    for (const NamedBytes& f : sound) files.sound.push_back(f.bytes);
    for (const NamedBytes& f : samples) files.samples.push_back(f.bytes);
    // Read back from the parsed list, so the prefix text is the only place where the start is set.
    files.graphics_start = List().graphics_start;
    return test::ReferenceImages(files);
  }

  void ExpectLoaded(const std::string& path) {
    // A failed assertion leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(Load(path)) << error;
    EXPECT_EQ(error, "untouched");
    RomSet expected = Expected();
    EXPECT_EQ(set.program, expected.program);
    // The instructions are held to the program's expected bytes, so for this set the two images
    // must be equal.
    EXPECT_EQ(set.instructions, expected.program);
    EXPECT_EQ(set.graphics, expected.graphics);
    EXPECT_EQ(set.sound, expected.sound);
    EXPECT_EQ(set.samples, expected.samples);
  }
};

// Deriving from Kit lets the tests use its files and helpers as their own members.
class SmallSet : public testing::Test, public Kit {};

std::string CrcMessage(const std::string& name, uint32_t found, uint32_t expected) {
  char text[400];
  std::snprintf(text, sizeof text,
                "%s is not the file this port is made from (CRC32 %08x, expected %08x)",
                name.c_str(), found, expected);
  // The loader's message is cut to 159 characters, so the expected one is cut in the same way.
  return std::string(text).substr(0, 159);
}

// the set as loose files, one of them left out
std::string LooseWithout(Kit& s, const std::string& name) {
  std::string folder = s.WriteLoose("set", s.All());
  std::remove((folder + "/" + name).c_str());
  return folder;
}

struct MessageCase {
  const char* what;
  std::function<std::string(Kit&)> arrange;  // gives the path to load
  // Called after arrange and the load, on the same Kit, so it sees whatever files or names arrange
  // changed.
  std::function<std::string(Kit&)> message;
};

TEST_F(SmallSet, EveryMessageByteForByte) {
  const std::string parent_hint =
      " (it may be in the parent set's zip, which should be beside this one)";
  const std::vector<MessageCase> cases = {
      {"no such path", [](Kit& s) { return s.Dir() + "/absent.zip"; },
       [](Kit& s) { return "there is no " + s.Dir() + "/absent.zip"; }},
      {"no end record", [](Kit& s) { return s.temp.Write("junk.zip", Bytes(100, 'j')); },
       [](Kit& s) { return s.Dir() + "/junk.zip is not a zip file"; }},
      {"a fifo given as the set",
       [](Kit& s) {
         std::string path = s.Dir() + "/kid.zip";
         // Nothing ever writes to this fifo, so a plain blocking open for reading would hang the
         // test rather than give the message.
         mkfifo(path.c_str(), 0600);
         return path;
       },
       [](Kit& s) { return s.Dir() + "/kid.zip is not a zip file"; }},
      {"under 22 bytes", [](Kit& s) { return s.temp.Write("tiny", Bytes(21, 0)); },
       [](Kit& s) { return s.Dir() + "/tiny is not a zip file"; }},
      {"empty file", [](Kit& s) { return s.temp.Write("empty.zip", {}); },
       [](Kit& s) { return s.Dir() + "/empty.zip is not a zip file"; }},
      {"graphics sizes",
       [](Kit& s) {
         // The list is made after this change and carries the longer file's CRC, which leaves the
         // size, 9 bytes against 8, as the only fault.
         s.graphics[2].bytes.push_back(0);
         return s.WriteLoose("set", s.All());
       },
       [](Kit&) { return std::string("graphics files of different sizes"); }},
      {"another method",
       [](Kit& s) {
         Bytes zip = BuildZip(Entries(s.All(), "roms/"));
         // Offset 10 of a directory record is the compression method; 12 is neither stored nor
         // deflate. The message gives the member's full name in the zip, folder included.
         test::Put16At(zip, test::DirectoryRecord(zip, 1) + 10, 12);
         return s.temp.Write("kid.zip", zip);
       },
       [](Kit& s) { return "could not unpack roms/p1 from " + s.Dir() + "/kid.zip"; }},
      {"wrong bytes under the right crc",
       [](Kit& s) {
         Bytes zip = BuildZip(Entries(s.All(), "", 0));
         // A local header is 30 bytes and the name "p0" takes 2 more, so the data starts at 32.
         // The recorded CRC is untouched: the member is still found, and fails only once its bytes
         // are checked.
         zip[30 + 2] ^= 1;  // p0's first stored byte
         return s.temp.Write("kid.zip", zip);
       },
       [](Kit& s) { return "could not unpack p0 from " + s.Dir() + "/kid.zip"; }},
      {"a file no zip holds",
       [](Kit& s) {
         std::vector<NamedBytes> all = s.All();
         all.erase(all.begin() + 5);  // g3
         return s.WriteZip("kid.zip", Entries(all));
       },
       [parent_hint](Kit&) { return "the set has no g3" + parent_hint; }},
      {"a wrong file in a zip",
       [](Kit& s) {
         std::vector<NamedBytes> all = s.All();
         // The CRC recorded in the zip is now that of the zeros, so no member matches; the name is
         // then used only to say which file is wrong, without its folder.
         all[7].bytes = Bytes(12, 0);  // m0
         return s.WriteZip("kid.zip", Entries(all, "roms/"));
       },
       [](Kit& s) {
         return CrcMessage("m0", test::Crc(Bytes(12, 0)), test::Crc(s.samples[0].bytes));
       }},
      {"a wrong file in the parent's zip",
       [](Kit& s) {
         std::vector<NamedBytes> shared = s.All();
         shared[7].bytes = Bytes(5, 1);  // m0
         s.WriteZip("base.zip", Entries(shared));
         return s.WriteZip("kid.zip", Entries(s.program));
       },
       [](Kit& s) {
         return CrcMessage("m0", test::Crc(Bytes(5, 1)), test::Crc(s.samples[0].bytes));
       }},
      {"a folder without the file", [](Kit& s) { return LooseWithout(s, "s0"); },
       [](Kit& s) { return "missing file: " + s.Dir() + "/set/s0"; }},
      {"a fifo named like a listed file",
       [](Kit& s) {
         std::string folder = LooseWithout(s, "s0");
         // The name exists but is no regular file, so it must count as missing, again without
         // waiting on the fifo.
         mkfifo((folder + "/s0").c_str(), 0600);
         return folder;
       },
       [](Kit& s) { return "missing file: " + s.Dir() + "/set/s0"; }},
      {"a folder named like a listed file",
       [](Kit& s) {
         std::string folder = LooseWithout(s, "s0");
         // Writing a file beneath s0 makes s0 itself a folder.
         s.temp.Write("set/s0/inside", Bytes(3, 0));
         return folder;
       },
       [](Kit& s) { return "missing file: " + s.Dir() + "/set/s0"; }},
      {"a folder's file over 256 MiB: more than a set holds",
       [](Kit& s) {
         std::string folder = s.WriteLoose("set", s.All());
         // One byte past the bound. The file's CRC no longer matches either, but the size has to
         // be reported first.
         std::filesystem::resize_file(folder + "/p1", (256u << 20) + 1);  // sparse
         return folder;
       },
       [](Kit&) { return std::string("the set's files would unpack to more than 256 MiB, more than any set holds"); }},
      {"a folder's files of 65 MiB each: more than a set holds",
       [](Kit& s) {
         std::string folder = s.WriteLoose("set", s.All());
         // Each file alone is well under the bound; together they come to at least 260 MiB, so the
         // sum is what must be checked.
         for (const char* name : {"p0", "p1", "s0", "m0"}) std::filesystem::resize_file(folder + "/" + name, 65u << 20);
         return folder;
       },
       [](Kit&) { return std::string("the set's files would unpack to more than 256 MiB, more than any set holds"); }},
      {"an archive of more entries than the reader takes",
       [](Kit& s) {
         // the set's files after 65,536 others; the end record counts the
         // most it can, as it does in an archive of the ZIP64 form
         std::vector<ZipEntry> entries;
         for (int i = 0; i < 65536; i++) entries.push_back({"x" + std::to_string(i), Bytes(1, uint8_t(i)), 0});
         for (const ZipEntry& entry : Entries(s.All())) entries.push_back(entry);
         Bytes zip = BuildZip(entries);
         // The 65,544 entries do not fit the 16-bit counts at offsets 8 and 10, so both are set to
         // their maximum by hand.
         test::Put16At(zip, test::EndRecord(zip) + 8, 0xFFFF);
         test::Put16At(zip, test::EndRecord(zip) + 10, 0xFFFF);
         return s.temp.Write("kid.zip", zip);
       },
       [](Kit& s) {
         // p0 is the first file of the list and only the 65,537th entry, just out of the reader's
         // reach, so it is the one named.
         return s.Dir() + "/kid.zip has more than 65535 entries, more than the reader takes, and p0 is not among "
                          "the first 65535";
       }},
      {"a wrong file in a folder",
       [](Kit& s) {
         std::string folder = s.WriteLoose("set", s.All());
         s.temp.Write("set/m0", Bytes(12, 0));
         return folder;
       },
       [](Kit& s) {
         return CrcMessage("m0", test::Crc(Bytes(12, 0)), test::Crc(s.samples[0].bytes));
       }},
      {"a wrong file with a long name, cut to 159 characters",
       [](Kit& s) {
         // The name takes 150 of the 159 characters, so the message ends after " is not t" and
         // neither CRC appears in it.
         s.sound[0].name = std::string(150, 'n');
         std::string folder = s.WriteLoose("set", s.All());
         s.temp.Write("set/" + s.sound[0].name, Bytes(3, 1));
         return folder;
       },
       [](Kit& s) {
         return CrcMessage(s.sound[0].name, test::Crc(Bytes(3, 1)), test::Crc(s.sound[0].bytes));
       }},
  };
  // Small and grown sets are unpacked in different ways, yet must give the same messages.
  for (size_t factor : {1, 16384}) {
    for (const MessageCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", files grown " + std::to_string(factor) + " times");
      // Each case has its own folder and its own error marker, so files left by one cannot satisfy
      // the next.
      Kit fresh;
      fresh.Grow(factor);
      std::string path = c.arrange(fresh);
      EXPECT_FALSE(fresh.Load(path));
      EXPECT_EQ(fresh.error, c.message(fresh));
    }
  }
}

TEST_F(SmallSet, LoadsFromAZipAFolderAndAPair) {
  ExpectLoaded(WriteZip("one/kid.zip", Entries(All())));
  ExpectLoaded(WriteLoose("loose", All()));
  WriteZip("pair/base.zip", Entries(All()));  // a parent holding everything
  // This zip holds only p0 and p1; graphics, sound and samples have to come from base.zip in the
  // same folder.
  ExpectLoaded(WriteZip("pair/kid.zip", Entries(program)));
}

TEST_F(SmallSet, FindsMembersByCrcWhateverTheirNames) {
  std::vector<ZipEntry> entries = Entries(All(), "some/folder/");
  for (size_t i = 0; i < entries.size(); i++) entries[i].name += "_renamed" + std::to_string(i);
  // p0 and m0 change places, so a member's position must not matter either.
  std::swap(entries[0], entries[7]);
  ExpectLoaded(WriteZip("anything.zip", entries));
}

TEST_F(SmallSet, WithoutCrcFindsOnlyTheNameAfterTheLastSlash) {
  auto load = [&](const std::vector<ZipEntry>& entries) {
    std::string path = WriteZip("nocrc.zip", entries);
    error = "untouched";
    // A token without a colon has CRC 0, which asks for a lookup by name.
    return LoadRomSet(path, ParseRomList("p0", "", "", "", "", ""), set, error);
  };
  EXPECT_TRUE(load({{"deep/er/p0", program[0].bytes, 8}}));
  EXPECT_TRUE(load({{"p0", program[0].bytes, 0}}));
  const std::string missing =
      "the set has no p0 (it may be in the parent set's zip, which should be beside this one)";
  // Near misses: another case, nothing after the last slash, and extra characters before or after
  // the name.
  for (const char* name : {"P0", "p0/", "p0.bin", "xp0", "dir/p0x"}) {
    EXPECT_FALSE(load({{name, program[0].bytes, 8}})) << name;
    EXPECT_EQ(error, missing) << name;
  }
  // by name, any bytes do
  EXPECT_TRUE(load({{"p0", Bytes(4, 9), 8}}));
  EXPECT_EQ(set.program, Bytes(4, 9));
}

TEST_F(SmallSet, NeedsTheParentsZipBesideTheSetsZip) {
  std::string path = WriteZip("kid.zip", Entries(program));
  EXPECT_FALSE(Load(path));
  // Files are looked for in list order, program first, so g0 is the first one missing.
  EXPECT_EQ(
      error,
      "the set has no g0 (it may be in the parent set's zip, which should be beside this one)");
  std::vector<NamedBytes> shared = All();
  // Drops p0 and p1, so neither zip is complete and the load needs both.
  shared.erase(shared.begin(), shared.begin() + 2);
  WriteZip("base.zip", Entries(shared));
  error = "untouched";
  ExpectLoaded(path);
}

TEST_F(SmallSet, AnyZipNameFindsTheSetsAndTheParentsZipsBesideIt) {
  // Three zips share the set: graphics here, sound in base.zip, the rest in mine.zip. The names of
  // the other two come from the list, not from the path given.
  WriteZip("kid.zip", Entries(graphics));
  WriteZip("base.zip", Entries(sound));
  std::vector<NamedBytes> rest = program;
  rest.insert(rest.end(), samples.begin(), samples.end());
  ExpectLoaded(WriteZip("mine.zip", Entries(rest)));
}

TEST_F(SmallSet, ABarePathIsInTheWorkingFolder) {
  WriteZip("kid.zip", Entries(All()));
  char previous[4096];
  ASSERT_TRUE(getcwd(previous, sizeof previous));
  // The working folder belongs to the whole process, so it is put back at the end. A failure
  // inside ExpectLoaded does not skip that, as it leaves only the helper.
  ASSERT_EQ(chdir(Dir().c_str()), 0);
  // "kid.zip" and "./kid.zip" differ as texts: the zip is read twice, harmlessly
  ExpectLoaded("kid.zip");
  EXPECT_FALSE(Load("nothing.zip"));
  EXPECT_EQ(error, "there is no nothing.zip");
  ASSERT_EQ(chdir(previous), 0);
}

TEST_F(SmallSet, AFolderReadsItsZipsBeforeItsLooseFiles) {
  WriteLoose("set", All());
  temp.Write("set/p0", Bytes(16, 0));  // a wrong loose file, never looked at
  temp.Write("set/kid.zip", BuildZip(Entries({program[0]})));
  temp.Write("set/base.zip", BuildZip(Entries({sound[0]})));
  temp.Write("set/s0", Bytes(10, 0));
  // p0 and s0 come from the two zips and the other files from the loose ones; taking either zeroed
  // loose file would end in a CRC message.
  ExpectLoaded(Dir() + "/set");
}

TEST_F(SmallSet, SkipsLaterZipsThatAreNoZips) {
  WriteLoose("set", All());
  temp.Write("set/kid.zip", Bytes(50, 'x'));
  temp.Write("set/base.zip/inside", Bytes(3, 0));  // a folder named like the zip
  ExpectLoaded(Dir() + "/set");
  temp.Write("kid.zip", Bytes(50, 'x'));
  WriteZip("base.zip", Entries(All()));
  // A valid but empty zip is given, the junk kid.zip beside it is passed over, and base.zip
  // supplies everything. Junk is an error only when it is the path given.
  ExpectLoaded(WriteZip("given.zip", {}));
}

TEST_F(SmallSet, AWrongFileInAZipIsNotMatchedButNamed) {
  // not taken by its name: the message is the folder's, not "the set has no"
  std::vector<NamedBytes> all = All();
  all[7].bytes[0] ^= 0xFF;  // m0
  std::string path = WriteZip("kid.zip", Entries(all));
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(error, CrcMessage("m0", test::Crc(all[7].bytes), test::Crc(samples[0].bytes)));
}

TEST_F(SmallSet, TheFirstMatchIsTheOnlyOneTried) {
  // the given zip's p1 is broken; the good one in the set's zip is not tried
  Bytes broken = BuildZip(Entries(program, "", 0));
  // The sum is 80: p0's header, name and 16 stored bytes, then p1's header and name, which leads
  // to the first byte of p1's data.
  broken[30 + 2 + 16 + 30 + 2] ^= 1;
  std::string path = temp.Write("given.zip", broken);
  WriteZip("kid.zip", Entries(All()));
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(error, "could not unpack p1 from " + path);
}

TEST_F(SmallSet, ZipCommentsOfAnyLength) {
  ExpectLoaded(WriteZip("a/kid.zip", Entries(All()), ""));
  // The comment's length is a 16-bit field, so 65,535 is the longest there can be.
  ExpectLoaded(WriteZip("b/kid.zip", Entries(All()), std::string(65535, '#')));
  // the end record 65,558 bytes before the end is the farthest found
  Bytes farthest = BuildZip(Entries(All()), std::string(65535, '#'));
  // The 22-byte end record, the comment and this extra byte make 65,558. The byte is not counted
  // in the comment's length, so trailing data is accepted too.
  farthest.push_back('#');
  ExpectLoaded(temp.Write("c/kid.zip", farthest));
  Bytes too_far = farthest;
  too_far.push_back('#');
  std::string path = temp.Write("d/kid.zip", too_far);
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(error, path + " is not a zip file");
}

TEST_F(SmallSet, AGroupsFilesAreAllReadBeforeTheirSizesCount) {
  // g1 now has the wrong size and g3 is missing; the missing file must be reported, not the sizes.
  graphics[1].bytes.push_back(0);
  std::string folder = WriteLoose("set", All());
  std::remove((folder + "/g3").c_str());
  EXPECT_FALSE(Load(folder));
  EXPECT_EQ(error, "missing file: " + folder + "/g3");
}

TEST_F(SmallSet, GraphicsListsOfThreeAndSevenFiles) {
  std::vector<NamedBytes> three(graphics.begin(), graphics.begin() + 3);
  graphics = three;
  graphics_prefix = "@10 ";
  ExpectLoaded(WriteLoose("three", All()));
  // Three files do not make a group, so none of their bytes are placed; what is left is the start
  // of 0x10, sixteen zero bytes.
  EXPECT_EQ(set.graphics, Bytes(16, 0));

  graphics = {{"g0", test::Pattern(8, 3)}, {"g1", test::Pattern(8, 4)},
              {"g2", test::Pattern(8, 5)}, {"g3", test::Pattern(8, 6)},
              {"g4", test::Pattern(8, 9)}, {"g5", test::Pattern(8, 10)},
              {"g6", test::Pattern(8, 11)}};
  graphics_prefix = "";
  std::string folder = WriteLoose("seven", All());
  // Only the first four of the seven make a group. Removing the rest proves that they are never
  // opened.
  for (const char* unread : {"g4", "g5", "g6"}) std::remove((folder + "/" + unread).c_str());
  ExpectLoaded(folder);
  ASSERT_EQ(set.graphics.size(), 32u);
  // each file gives one 16-bit unit of every 8 bytes, unswapped
  for (size_t k = 0; k < 4; k++) {
    // Unit j of file k lands at 8 * j + 2 * k, so a file's byte 7, the second byte of unit 3, is
    // found at 24 + 2 * k + 1.
    EXPECT_EQ(set.graphics[2 * k], graphics[k].bytes[0]);
    EXPECT_EQ(set.graphics[2 * k + 1], graphics[k].bytes[1]);
    EXPECT_EQ(set.graphics[24 + 2 * k + 1], graphics[k].bytes[7]);
  }
}

TEST_F(SmallSet, GraphicsReorderOnlyWhole2MiBBlocks) {
  // 4 x 480 KiB: under 2 MiB, the plain interleave
  for (size_t k = 0; k < 4; k++) graphics[k].bytes = test::Pattern(480 << 10, 20 + k);
  ExpectLoaded(WriteZip("small/kid.zip", Entries(All())));
  EXPECT_EQ(set.graphics[8], graphics[0].bytes[2]);
  // 4 x 768 KiB: 3 MiB, the first 2 MiB even units first, the last 1 MiB as is
  for (size_t k = 0; k < 4; k++) graphics[k].bytes = test::Pattern(768 << 10, 30 + k);
  ExpectLoaded(WriteZip("large/kid.zip", Entries(All())));
  ASSERT_EQ(set.graphics.size(), 3u << 20);
  EXPECT_EQ(set.graphics[8], graphics[0].bytes[4]);               // unit 1 is unit 2 of the block
  EXPECT_EQ(set.graphics[0x100000], graphics[0].bytes[2]);        // then unit 1
  // The first block takes 0x80000 bytes from each file, so the tail begins there; 8 bytes further
  // on is file 0's next unit, at 0x80002.
  EXPECT_EQ(set.graphics[0x200008], graphics[0].bytes[0x80002]);  // the tail stays
}

TEST_F(SmallSet, OddSizedFilesLoseTheirLastByte) {
  program[1].bytes = test::Pattern(17, 40);
  samples[0].bytes = test::Pattern(13, 41);
  for (size_t k = 0; k < 4; k++) graphics[k].bytes = test::Pattern(9, 42 + k);
  sound[0].bytes = test::Pattern(11, 46);
  ExpectLoaded(WriteLoose("odd", All()));
  // 16 + 17 bytes give 32, not 33: program data is kept in 16-bit units. Samples go from 13 to 12
  // likewise, while sound keeps all 11.
  EXPECT_EQ(set.program.size(), 32u);
  EXPECT_EQ(set.samples.size(), 12u);
  EXPECT_EQ(set.sound.size(), 11u);
  ASSERT_EQ(set.graphics.size(), 36u);
  // Four files of 9 bytes fill 32 bytes with whole units. The image still has room for all 36, and
  // the last 4 stay zero.
  EXPECT_EQ(Bytes(set.graphics.end() - 4, set.graphics.end()), Bytes(4, 0));
}

TEST_F(SmallSet, AFailureKeepsWhatWasFinished) {
  for (size_t factor : {1, 16384}) {
    Grow(factor);
    std::vector<NamedBytes> all = All();
    all.erase(all.begin() + 6);  // s0
    EXPECT_FALSE(Load(WriteZip(std::to_string(factor) + "/kid.zip", Entries(all)))) << factor;
    // Sound comes after program and graphics, so these two images are already complete when s0
    // turns out to be missing. The grown round expects longer images, so what the first round left
    // in the set cannot pass for them.
    RomSet expected = Expected();
    EXPECT_EQ(set.program, expected.program) << factor;
    EXPECT_EQ(set.graphics, expected.graphics) << factor;
  }
}

}  // namespace
}  // namespace kbx2recomp
