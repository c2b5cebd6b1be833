// The saved-set library: its folder, the list in natural order, saving under
// the first free number, reading a set back into what the caller gives, and
// removing one.
#include "tests/colours/colour_rig.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp::testing {
namespace {

using namespace colours;
using kbx2test::ReadWhole;

using ColourLibrary = ColourRig;

// The comparison must be a strict order for sorting, so names that tie answer false both ways
// round: case and leading zeros make no difference, as with "Pellory 007" and "Pellory 7". A tie
// inside a name goes on to what follows it: in "a1b" and "a01c" the numbers are equal and b before
// c decides. The runs of about thirty digits are past any 64-bit integer, so a run can't simply be
// parsed into one.
TEST(NaturalOrder, DigitRunsAreNumbersOfAnyLength) {
  const struct {
    const char* a;
    const char* b;
    bool before;
  } cases[] = {
      {"Pellory 2", "Pellory 10", true},
      {"Pellory 10", "Pellory 2", false},
      {"pellory 3", "Pellory 10", true},
      {"Pellory 2", "pellory 3", true},
      {"Pellory 2", "pellory 2", false},
      {"pellory 2", "Pellory 2", false},
      {"Pellory 007", "Pellory 7", false},
      {"Pellory 7", "Pellory 007", false},
      {"Pellory 007", "Pellory 8", true},
      {"Pellory 99999999999999999999999999999", "Pellory 100000000000000000000000000000", true},
      {"Pellory 100000000000000000000000000000", "Pellory 99", false},
      {"Pellory", "Pellory 1", true},
      {"Pellory 1", "Pellory", false},
      {"", "", false},
      {"", "a", true},
      {"a1b", "a01c", true},
      {"a1", "a.", false},  // a digit against another character: as characters
      {"A", "_", false},    // lower-cased first: 'a' comes after '_'
  };
  for (const auto& c : cases) EXPECT_EQ(NaturalBefore(c.a, c.b), c.before) << c.a << " | " << c.b;
}

TEST_F(ColourLibrary, FolderAndList) {
  // Character 0 has a folder; 11 is the id without one, used in these tests for the refusals.
  EXPECT_EQ(SavedSetsFolder(0), palettes + "/library/Pellory");
  EXPECT_EQ(SavedSetsFolder(11), "");
  EXPECT_TRUE(SavedSets(0).empty());  // no folder yet
  const std::string huge = "Pellory 1234567890123456789012345678901234567890";
  for (const char* name : {"Pellory 10.txt", "pellory 3.txt", "Pellory 2.txt", "notes.TXT", "old.txt.bak", ".txt"})
    Palette(std::string("library/Pellory/") + name, "");
  Palette("library/Pellory/" + huge + ".txt", "");
  std::filesystem::create_directories(palettes + "/library/Pellory/folder.txt");
  std::filesystem::create_symlink("Pellory 2.txt", palettes + "/library/Pellory/Linked.txt");
  std::filesystem::create_symlink("nowhere.txt", palettes + "/library/Pellory/Dangling.txt");
  // The order is neither that of creation nor plain character order, which would put 10 before 2.
  // A link to a file counts; a dangling link, a folder named like a set, an upper-case extension
  // and a bare ".txt" do not.
  EXPECT_EQ(SavedSets(0), (std::vector<std::string>{"Linked", "Pellory 2", "pellory 3", "Pellory 10", huge}));
  LoadFeatures("", "");
  EXPECT_EQ(SavedSetsFolder(0), "");
  EXPECT_TRUE(SavedSets(0).empty());
}

TEST_F(ColourLibrary, SaveTakesTheFirstFreeNumber) {
  // Index 10 gives 0xA0A and index 15 gives 0xF0F, so each place in the line has its own colour
  // and a shifted one would show in the golden file.
  for (int index = 0; index < 16; index++) SetColour(0, 5, 1, index, uint16_t(index * 0x101));
  // Empty files are enough to take the numbers 1 and 3. The gap at 2 is filled first, then 4
  // follows.
  Palette("library/Pellory/Pellory 1.txt", "");
  Palette("library/Pellory/Pellory 3.txt", "");
  std::string name = "unchanged";
  ASSERT_TRUE(SaveSet(0, 5, name));
  EXPECT_EQ(name, "Pellory 2");
  EXPECT_EQ(ReadWhole(palettes + "/library/Pellory/Pellory 2.txt"),
            ReadWhole(std::filesystem::path(kbx2test::TestPath(GOLDEN_FOLDER)) / "saved_set.txt"));
  ASSERT_TRUE(SaveSet(0, 0, name));
  EXPECT_EQ(name, "Pellory 4");
  // the folder is made when missing
  ASSERT_TRUE(SaveSet(24, 9, name));
  EXPECT_EQ(name, "Ilvane Kagerin 1");
  EXPECT_EQ(SavedSets(24), std::vector<std::string>{"Ilvane Kagerin 1"});
}

// The name is left alone when there is no folder to save in, but holds the name that was tried
// when the writing itself fails. Callers must therefore go by the result and not by the name.
TEST_F(ColourLibrary, FailedSaves) {
  std::string name = "unchanged";
  EXPECT_FALSE(SaveSet(11, 0, name));
  EXPECT_EQ(name, "unchanged");
  // a file where the library's folder should be
  Palette("library", "in the way");
  EXPECT_FALSE(SaveSet(0, 0, name));
  EXPECT_EQ(name, "Pellory 1");
  EXPECT_EQ(ReadWhole(palettes + "/library"), "in the way");
  // The file has to go first, or the next call could not make folders under that path.
  std::filesystem::remove(palettes + "/library");
  // a disk that takes no more
  Palette("library/Pellory/Pellory 1.txt", "older\n");
  {
    kbx2test::FileSizeLimit limit(100);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(SaveSet(0, 0, name));
  }
  EXPECT_EQ(name, "Pellory 2");
  // The save that broke off leaves no partial file behind to be listed as a set.
  EXPECT_EQ(SavedSets(0), std::vector<std::string>{"Pellory 1"});
  EXPECT_EQ(ReadWhole(palettes + "/library/Pellory/Pellory 1.txt"), "older\n");
  LoadFeatures("", "");
  name = "unchanged";
  EXPECT_FALSE(SaveSet(0, 0, name));
  EXPECT_EQ(name, "unchanged");
}

TEST_F(ColourLibrary, ReadFillsOnlyTheLinesItHas) {
  const struct {
    const char* name;
    const char* text;
    bool read;
    // Places not listed here must keep what the caller had in them. Words that are no colour still
    // use up a place, so #abc lands at index 3; lines of such words still use up a row, so #444
    // lands in row 3 and the fifth line is dropped.
    std::vector<std::array<uint16_t, 3>> set;  // row, index, colour
  } cases[] = {
      {"two lines", "# a comment\n#111 - #222\n\n#333\n", true, {{0, 0, 0x111}, {0, 2, 0x222}, {1, 0, 0x333}}},
      {"a set header", "[HK]\n#111 - #222\n#333\n", true, {{0, 0, 0x111}, {0, 2, 0x222}, {1, 0, 0x333}}},
      {"words not colours", "#111 nope #12345 #abc\n", true, {{0, 0, 0x111}, {0, 3, 0xABC}}},
      {"more than 16", "- - - - - - - - - - - - - - - #FFF #EEE\n", true, {{0, 15, 0xFFF}}},
      {"five lines of four", "#1\n#2\n#3\n#444\n#555\n", true, {{3, 0, 0x444}}},
      {"comments only", "# nothing\n\n   \n", false, {}},
      {"empty", "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Palette("library/Pellory/set.txt", c.text);
    uint16_t colours[8][16];
    // The fill runs from 0xA00 to 0xA7F, different in every place and equal to no colour in the
    // cases, so a stray write shows.
    for (int row = 0; row < 8; row++)
      for (int index = 0; index < 16; index++) colours[row][index] = uint16_t(0xA00 + row * 16 + index);
    uint16_t expected[8][16];
    std::memcpy(expected, colours, sizeof colours);
    for (const auto& s : c.set) expected[s[0]][s[1]] = s[2];
    EXPECT_EQ(ReadSavedSet(0, "set", colours), c.read);
    EXPECT_EQ(std::memcmp(colours, expected, sizeof colours), 0);
  }
  uint16_t colours[8][16] = {};
  EXPECT_FALSE(ReadSavedSet(0, "missing", colours));
  EXPECT_FALSE(ReadSavedSet(11, "set", colours));
}

TEST_F(ColourLibrary, SavedSetReadsBackAsSaved) {
  // The largest value is 63 * 61 = 3843, below 0xFFF, so the mask cuts nothing and all 64 colours
  // differ.
  for (int line = 0; line < 4; line++)
    for (int index = 0; index < 16; index++) SetColour(7, 2, line, index, uint16_t((line * 16 + index) * 61 & 0xFFF));
  std::string name;
  ASSERT_TRUE(SaveSet(7, 2, name));
  uint16_t colours[8][16] = {};
  ASSERT_TRUE(ReadSavedSet(7, name, colours));
  for (int line = 0; line < 4; line++)
    for (int index = 0; index < 16; index++) EXPECT_EQ(colours[line][index], Colour(7, 2, line, index));
  // The array has eight rows but the set four, so the fifth stays as the caller left it.
  EXPECT_EQ(colours[4][0], 0);
}

TEST_F(ColourLibrary, Remove) {
  Palette("library/Pellory/Pellory 1.txt", "");
  EXPECT_TRUE(RemoveSavedSet(0, "Pellory 1"));
  // Removing a set that is already gone is reported as a failure.
  EXPECT_FALSE(RemoveSavedSet(0, "Pellory 1"));
  EXPECT_FALSE(std::filesystem::exists(palettes + "/library/Pellory/Pellory 1.txt"));
  EXPECT_FALSE(RemoveSavedSet(11, "Pellory 1"));
}

}  // namespace
}  // namespace kbx2recomp::testing
