/*
 * Checks the tool that turns plain images into a complete ROM set whose files have the CRCs of the
 * real list. MakeSyntheticSet cuts the images into files and patches each to its listed CRC,
 * WriteSyntheticSet stores them in one of three forms, and LoadRomSet must read the same images
 * back. The patches alter image bytes, so the tests compare loaded data with the images returned
 * in the set, and check separately that these differ from the input only where allowed.
 */
#include "tools/make_synthetic_set/synthetic_set.h"

#include <gtest/gtest.h>

#include "core/rom/zip.h"
#include "tests/rom/rom_test_support.h"

namespace kbx2recomp {

// Stands outside the unnamed namespace because GoogleTest finds it through the namespace of
// SyntheticForm; a function inside would not be found that way.
void PrintTo(SyntheticForm form, std::ostream* out) {
  *out << (form == SyntheticForm::Zip ? "zip" : form == SyntheticForm::Split ? "split" : "folder");
}

namespace {

using test::Bytes;

TEST(ForceCrc32, ReachesAnyCrc) {
  for (uint32_t target : {0u, 1u, 0xFFFFFFFFu, 0x2a2e74a4u, 0x80000000u}) {
    // With 4 bytes the patch is the whole file, with 5 a single byte is left to keep, and 1000 is
    // an ordinary case.
    for (size_t size : {size_t(4), size_t(5), size_t(1000)}) {
      Bytes bytes = test::Pattern(size, target ^ uint32_t(size));
      Bytes before = bytes;
      ForceCrc32(bytes, target);
      EXPECT_EQ(test::Crc(bytes), target) << size;
      // Only the last four bytes may change. At size 4 this range is empty and the check holds by
      // itself.
      EXPECT_TRUE(std::equal(before.begin(), before.end() - 4, bytes.begin())) << size;
    }
  }
}

// Files with random contents and four zero bytes at their ends, and the
// images the reader makes of them: images full of data with zeros exactly
// where the tool patches.
struct Made {
  SyntheticImages images;
  SyntheticSizes sizes;
};

Made FullImages() {
  Made made;
  // Four files of 0x60000 bytes make 0x180000, so the two groups give 3 MiB: a reordered block of
  // 2 MiB and 1 MiB left in plain order.
  made.sizes.graphics_file = 0x60000;  // two groups of 1.5 MiB: one 2 MiB block and a tail
  made.sizes.sound_file = 0x4000;
  made.sizes.sample_file = 0x8002;
  test::RoleFiles files;
  uint32_t seed = 100;
  // The seed is captured by reference and grows with each file, so no two files share a seed and a
  // mix-up of files would show.
  auto fill = [&seed](std::vector<Bytes>& role, size_t count, size_t size) {
    for (size_t i = 0; i < count; i++) {
      role.push_back(test::Pattern(size, seed++));
      // The CRC patch goes into a file's last four bytes, and a nonzero image byte there is
      // refused. Zeroing them before the images are built puts the zeros where swapping and
      // reordering carry those bytes.
      std::fill(role.back().end() - 4, role.back().end(), 0);
    }
  };
  fill(files.program, 8, made.sizes.program_file);
  fill(files.graphics, 8, made.sizes.graphics_file);
  fill(files.sound, 2, made.sizes.sound_file);
  fill(files.samples, 2, made.sizes.sample_file);
  RomSet reference = test::ReferenceImages(files);
  made.images = {reference.program, reference.graphics, reference.sound, reference.samples};
  return made;
}

// Equal but where given is 0 (a patched byte): at most four a file.
void ExpectKept(const Bytes& given, const Bytes& made, size_t files) {
  ASSERT_EQ(given.size(), made.size());
  size_t changed = 0;
  for (size_t i = 0; i < given.size(); i++) {
    if (given[i] == made[i]) continue;
    EXPECT_EQ(given[i], 0) << i;
    changed++;
  }
  // For the eight program files this allows 32 changed bytes.
  EXPECT_LE(changed, 4 * files);
}

class SyntheticForms : public testing::TestWithParam<SyntheticForm> {};

TEST_P(SyntheticForms, LoadBackTheImagesTheyWereMadeFrom) {
  RomList list = GameRomList();
  Made made = FullImages();
  SyntheticSet set;
  std::string error;
  ASSERT_TRUE(MakeSyntheticSet(list, made.images, made.sizes, set, error)) << error;
  ExpectKept(made.images.program, set.images.program, 8);
  ExpectKept(made.images.graphics, set.images.graphics, 8);
  ExpectKept(made.images.sound, set.images.sound, 2);
  ExpectKept(made.images.samples, set.images.samples, 2);

  test::TempFolder temp;
  std::string path;
  // WriteSyntheticSet fills in path, which is what the loader gets: the form decides what lies
  // there.
  ASSERT_TRUE(WriteSyntheticSet(set, list, GetParam(), temp.path() + "/set", path, error)) << error;
  RomSet loaded;
  ASSERT_TRUE(LoadRomSet(path, list, loaded, error)) << error;
  // The comparison is with set.images, not made.images, since the files on disk carry the CRC
  // patches.
  EXPECT_TRUE(loaded.program == set.images.program);
  // The instruction image must equal the program image, as ReferenceImages also models it.
  EXPECT_TRUE(loaded.instructions == set.images.program);
  EXPECT_TRUE(loaded.graphics == set.images.graphics);
  EXPECT_TRUE(loaded.sound == set.images.sound);
  EXPECT_TRUE(loaded.samples == set.images.samples);
}

INSTANTIATE_TEST_SUITE_P(Forms, SyntheticForms,
                         testing::Values(SyntheticForm::Zip, SyntheticForm::Split,
                                         SyntheticForm::Folder));

TEST(SyntheticSet, SmallProgramsLieAtTheStartOfTheirImages) {
  RomList list = GameRomList();
  SyntheticImages images;
  images.program = {0x4E, 0x71, 0x60, 0xFE, 0x12};  // nop; bra *; a lone byte
  images.sound = {0xC3, 0x00, 0x00};
  SyntheticSet set;
  std::string error;
  ASSERT_TRUE(MakeSyntheticSet(list, images, SyntheticSizes(), set, error)) << error;
  ASSERT_EQ(set.files.size(), 20u);
  // the first program file holds each 68000 word low byte first
  EXPECT_EQ(set.files[0].name, "mt3j.03d");
  // The image's fifth byte, 0x12, is paired with a zero from the padding; swapping that pair gives
  // 0x00, 0x12. Sound files keep the image's byte order.
  EXPECT_EQ(Bytes(set.files[0].bytes.begin(), set.files[0].bytes.begin() + 6),
            (Bytes{0x71, 0x4E, 0xFE, 0x60, 0x00, 0x12}));
  EXPECT_EQ(set.files[16].name, "mt3.01");
  EXPECT_EQ(Bytes(set.files[16].bytes.begin(), set.files[16].bytes.begin() + 3), images.sound);
  EXPECT_EQ(set.images.program.size(), 4u << 20);
  EXPECT_EQ(set.images.sound.size(), 2u * SyntheticSizes().sound_file);
  EXPECT_GE(set.images.sound.size(), 0x8000u);
  // The files come in role order: 8 program, 8 graphics, 2 sound, 2 samples. Index 17, for
  // example, is the second sound file, role[17 - 16].
  for (size_t i = 0; i < 20; i++) {
    const std::vector<RomFile>& role = i < 8    ? list.program
                                       : i < 16 ? list.graphics
                                       : i < 18 ? list.sound
                                                : list.samples;
    const RomFile& rom = role[i < 8 ? i : i < 16 ? i - 8 : i < 18 ? i - 16 : i - 18];
    EXPECT_EQ(set.files[i].name, rom.name);
    EXPECT_EQ(test::Crc(set.files[i].bytes), rom.crc) << rom.name;
    // The program files belong to this set alone; the other twelve are shared with the parent.
    EXPECT_EQ(set.files[i].shared, i >= 8) << rom.name;
  }
}

TEST(SyntheticSet, SplitPairHoldsTheSetsOwnFilesAndTheParents) {
  RomList list = GameRomList();
  SyntheticSet set;
  std::string error, path;
  // Empty images are accepted too.
  ASSERT_TRUE(MakeSyntheticSet(list, {}, SyntheticSizes(), set, error)) << error;
  test::TempFolder temp;
  ASSERT_TRUE(WriteSyntheticSet(set, list, SyntheticForm::Split, temp.path(), path, error));
  EXPECT_EQ(path, temp.path() + "/mtovj.zip");
  ZipArchive own, parent;
  ASSERT_TRUE(ReadZipArchive(path, own));
  ASSERT_TRUE(ReadZipArchive(temp.path() + "/mtov.zip", parent));
  ASSERT_EQ(own.members.size(), 8u);
  ASSERT_EQ(parent.members.size(), 12u);
  EXPECT_EQ(own.members[7].name, "mt3j.10b");
  EXPECT_EQ(parent.members[0].name, "mt3.13m");
  EXPECT_EQ(parent.members[11].name, "mt3.12m");
  RomSet loaded;
  // Without the parent zip the load must fail and name the first shared file, which shows that the
  // loader looked for the second zip beside the first.
  std::remove((temp.path() + "/mtov.zip").c_str());
  EXPECT_FALSE(LoadRomSet(path, list, loaded, error));
  EXPECT_EQ(error,
            "the set has no mt3.13m (it may be in the parent set's zip, which should be beside "
            "this one)");
}

TEST(SyntheticSet, RefusesImagesItCannotKeep) {
  RomList list = GameRomList();
  SyntheticSet set;
  std::string error;
  SyntheticImages images;
  // One byte more than the eight files hold: 8 * 0x80000 = 4194304.
  images.program.assign((4 << 20) + 1, 0);
  EXPECT_FALSE(MakeSyntheticSet(list, images, SyntheticSizes(), set, error));
  EXPECT_EQ(error, "the program image is longer than its files (4194305 > 4194304)");
  images.program.assign(0x80000, 0);
  // The first file covers 0 to 0x7FFFF, so its patch takes 0x7FFFC to 0x7FFFF. The byte pair swap
  // stays inside that range.
  images.program[0x7FFFE] = 1;  // in the first file's CRC patch
  EXPECT_FALSE(MakeSyntheticSet(list, images, SyntheticSizes(), set, error));
  EXPECT_EQ(error, "the program image's byte at 0x7fffe is needed for the CRC-32 of mt3j.03d");
  SyntheticSizes odd;
  // 0x8001 is long enough but odd, so it fails on evenness alone.
  odd.sample_file = 0x8001;
  EXPECT_FALSE(MakeSyntheticSet(list, {}, odd, set, error));
  EXPECT_EQ(error, "samples files must be even and at least 4 bytes long");
}

}  // namespace
}  // namespace kbx2recomp
