// Colour files written from the program: the game's colours into
// palettes/original, one character's changes into palettes, what they give
// back when loaded, and writes that fail.
#include "tests/colours/colour_rig.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp::testing {
namespace {

using namespace colours;
using kbx2test::ReadWhole;

using ColourWrite = ColourRig;

std::string Golden(const char* name) {
  return ReadWhole(std::filesystem::path(kbx2test::TestPath(GOLDEN_FOLDER)) / name);
}

TEST_F(ColourWrite, GamesColoursIntoOriginal) {
  // changed colours in the program are not the game's
  Palette("Pellory.txt", "[LP]\n#FFF #FFF\n");
  const Command& write = TheGame()->commands[5];
  // before the first frame: loads first, then writes
  const std::string original = palettes + "/original";
  EXPECT_EQ(Said([&] { write.action(*machine); }),
            "custom colours: 1 set for 1 character from " + palettes + "\n" +
                "custom colours: the game's colours written to " + original + "\n");
  EXPECT_EQ(Colour(0, 0, 0, 0), 0xFFF);
  EXPECT_EQ(ReadWhole(original + "/Pellory.txt"), Golden("Pellory.txt"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(original)) files += entry.is_regular_file();
  EXPECT_EQ(files, 17);
  // always under the name; the export name only in the first line
  const std::string dark = ReadWhole(original + "/Dark Fenwold.txt");
  EXPECT_EQ(dark.substr(0, dark.find('\n')), "# Dark Fenwold (Dark Harrik): the game's own colours.");
  const std::string brumel = ReadWhole(original + "/Brumel.txt");
  EXPECT_EQ(brumel.substr(0, brumel.find('\n')), "# Brumel: the game's own colours.");
  // a second write loads nothing again
  EXPECT_EQ(Said([&] { write.action(*machine); }), "custom colours: the game's colours written to " + original + "\n");
}

TEST_F(ColourWrite, WrittenColoursLoadBackAsTheGames) {
  Said([] { WriteGameColours(); });
  for (const Character& character : TheDescription().characters)
    std::filesystem::copy_file(palettes + "/original/" + character.name + ".txt",
                               palettes + "/" + character.name + ".txt");
  EXPECT_EQ(Said([] { LoadColours(); }), "custom colours: 170 sets for 17 characters from " + palettes + "\n");
  EXPECT_EQ(set.program, made);
}

TEST_F(ColourWrite, NothingToWriteTo) {
  LoadFeatures("", "custom_colours");
  EXPECT_EQ(Said([] { WriteGameColours(); }), "custom colours: no data folder to write to\n");
  // a set whose colours are not as expected has no copy to write from
  Settings("custom_colours");
  ForgetColoursForTesting();
  Program(kSetTableAt)[0] = 0x7F;
  EXPECT_EQ(Said([] { WriteGameColours(); }),
            "custom colours: the ROM is not as expected; left alone\ncustom colours: no data folder to write to\n");
  EXPECT_FALSE(std::filesystem::exists(palettes));
}

TEST_F(ColourWrite, FailedWritesAreToldAndKeepTheOlderFiles) {
  // a file where the folder should be
  kbx2test::WriteWhole(palettes, "in the way");
  std::string want;
  for (const Character& character : TheDescription().characters)
    want += "custom colours: cannot write " + palettes + "/original/" + character.name + ".txt\n";
  EXPECT_EQ(Said([] { WriteGameColours(); }), want);
  EXPECT_EQ(ReadWhole(palettes), "in the way");
  SetColour(0, 0, 0, 0, 0x0ABC);
  EXPECT_FALSE(SaveColours(0));
  EXPECT_EQ(ReadWhole(palettes), "in the way");

  // a disk that takes no more: the older files stay whole
  std::filesystem::remove(palettes);
  Palette("original/Pellory.txt", "older\n");
  Palette("Pellory.txt", "# older\n");
  // every line of every set changed: a file longer than the limit
  for (int s = 0; s < 10; s++)
    for (int line = 0; line < 4; line++) SetColour(0, s, line, 0, 0x0ABC);
  {
    kbx2test::FileSizeLimit limit(3000);
    ASSERT_TRUE(limit.active());
    const std::string said = Said([] { WriteGameColours(); });
    EXPECT_NE(said.find("custom colours: cannot write " + palettes + "/original/Pellory.txt\n"), std::string::npos);
    EXPECT_EQ(said.find("written"), std::string::npos);
    EXPECT_FALSE(SaveColours(0));
  }
  EXPECT_EQ(ReadWhole(palettes + "/original/Pellory.txt"), "older\n");
  EXPECT_EQ(ReadWhole(palettes + "/Pellory.txt"), "# older\n");
}

TEST_F(ColourWrite, SaveWritesWhatDiffersFromTheGame) {
  Said([] { LoadColours(); });
  const std::string path = palettes + "/Pellory.txt";
  // only line 2 of HK
  for (int index = 0; index < 16; index++) SetColour(0, 5, 2, index, uint16_t(0x111 * (index % 16)));
  EXPECT_TRUE(SaveColours(0));
  EXPECT_EQ(ReadWhole(path), Golden("hk_line_2.txt"));
  // all back as the game's: the file goes
  PutBackGameColours();
  EXPECT_TRUE(SaveColours(0));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(SaveColours(0));  // no file to remove is no failure
  // no such character, no settings file
  EXPECT_FALSE(SaveColours(11));
  LoadFeatures("", "custom_colours");
  SetColour(0, 0, 0, 0, 0x0ABC);
  EXPECT_FALSE(SaveColours(0));
}

TEST_F(ColourWrite, SaveKeepsToAFileUnderTheExportName) {
  Said([] { LoadColours(); });
  SetColour(2, 1, 0, 3, 0x0ABC);
  const struct {
    const char* present;  // "" none
    const char* written;
  } cases[] = {{"Harrik.txt", "Harrik.txt"}, {"Fenwold.txt", "Fenwold.txt"}, {"", "Fenwold.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    std::filesystem::remove_all(palettes);
    if (*c.present) Palette(c.present, "# older\n");
    EXPECT_TRUE(SaveColours(2));
    const std::string text = ReadWhole(palettes + "/" + c.written);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "# Fenwold: colours made with the colour editor (the sets and lines that are not the game's;");
    EXPECT_NE(text.find("\n[MP]\n#"), std::string::npos);
    // both names never at once
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(palettes)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
  }
}

// Saved colours come back from the file at the next load: without a changed
// ROM file, and with one, whose colours the file keeps with "-" and whose
// changes put back to the game's stay put back.
TEST_F(ColourWrite, SavedColoursLoadBackTheSame) {
  for (bool with_rom : {false, true}) {
    SCOPED_TRACE(with_rom ? "with a ROM file" : "without");
    std::filesystem::remove_all(palettes);
    if (with_rom) {
      std::string file = RomFile();
      for (int index = 0; index < 16; index++) {
        const uint32_t at = PlaceAt(13, 0, 0, index) - 0x380000;
        file[at ^ 1] = char(0x70 | index);
        file[(at + 1) ^ 1] = char(index * 16);
        const uint32_t other = PlaceAt(13, 3, 1, index) - 0x380000;
        file[(other + 1) ^ 1] = char(0xEE);
      }
      Palette("mt3j.10b", file);
    }
    Said([] { LoadColours(); });
    // the editor's work: LP line 0 back to the game's, a new MP line 1, and
    // a colour of line 3 of AUTO2
    for (int index = 0; index < 16; index++) {
      SetColour(13, 0, 0, index, GameColour(13, 0, 0, index));
      SetColour(13, 1, 1, index, uint16_t(0xF00 | index));
    }
    SetColour(13, 9, 3, 7, 0x0123);
    const std::vector<uint8_t> edited = set.program;
    ASSERT_TRUE(SaveColours(13));
    Said([] { LoadColours(); });
    EXPECT_EQ(set.program, edited);
    if (with_rom) {
      EXPECT_NE(ProgramWord(PlaceAt(13, 3, 1, 0)) & 0xFF, made[PlaceAt(13, 3, 1, 0) + 1]);
      EXPECT_NE(ReadWhole(palettes + "/Suu-Rin.txt").find("\n[LP]\n#"), std::string::npos);
    } else {
      EXPECT_EQ(ReadWhole(palettes + "/Suu-Rin.txt").find("[LP]"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kbx2recomp::testing
