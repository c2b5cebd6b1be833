// Loading the palettes folder: the colour text format word by word and line
// by line with its messages, the character files and their two names, the
// step before each frame, and a changed program ROM file.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>

#include "game/services.h"
#include "tests/colours/colour_rig.h"

namespace kbx2recomp::testing {
namespace {

using namespace colours;

using ColourLoad = ColourRig;

// Writes small colour files and a program ROM file into a scratch palettes folder, runs the load,
// and compares both the messages and the bytes of the program with what they should be. The load
// puts the game's own colours back first, then takes colours from a ROM file, then from the
// character files, so a later source wins where two set the same colour. A test can therefore load
// again and again without one case leaking into the next. Said() returns the text of one call, and
// set.program is compared with made, the program as the rig built it, so a stray write anywhere in
// it also fails.
const char* const kNotASet = "not a set's name (LP MP HP LK MK HK PP KK AUTO1 AUTO2)";
const char* const kNotAColour = "not a colour (#RRGGBB, #RGB, or - for the game's own)";

// A # begins a colour word only when a hex digit follows; otherwise it ends the line as a comment.
// So "#comment" is kept as a word, c being a hex digit, while "#note" and "#x" cut off everything
// after them. Telling whether a kept word is really a colour is left to ParseColour.
TEST(ColourText, Words) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"#FFF - #808080 # rest", {"#FFF", "-", "#808080"}},
      {"  #c0ffee #note that", {"#c0ffee"}},
      {"#comment", {"#comment"}},
      {"\t[LP]\r", {"[LP]"}},
      {"a\vb\fc", {"a", "b", "c"}},
      {"#", {}},
      {"#x #FFF", {}},
      {"", {}},
      {" \r", {}},
      {"#0 #- x", {"#0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitColourLine(c.line), c.words) << c.line;
}

// Six digits are brought to four bits a channel by rounding to the nearest multiple of 17, not by
// dropping the low digit: C0 is 192, and 192 / 17 = 11.3 gives B, where a plain shift would give
// C. Likewise 08 falls to 0 and 09 rises to 1. Any word that is not # with exactly three or six
// hex digits gives -1, which no colour can be.
TEST(ColourText, Colours) {
  const struct {
    const char* word;
    int32_t colour;
  } cases[] = {
      {"#FFF", 0xFFF},     {"#0F8", 0x0F8},     {"#abc", 0xABC},   {"#c0ffee", 0xBFE}, {"#08F877", 0x0F7},
      {"#808080", 0x888},  {"#070707", 0x000},  {"#080808", 0x000}, {"#090909", 0x111}, {"#FFFFFF", 0xFFF}, {"#1234", -1},
      {"#12345", -1},      {"#comment", -1},    {"#GGG", -1},      {"FFF", -1},        {"-", -1},
      {"#", -1},           {"#12345G", -1},     {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseColour(c.word), c.colour) << c.word;
  // as written: channels times 17, read back unchanged
  EXPECT_EQ(ColourText(0x0F8), "#00FF88");
  EXPECT_EQ(ColourText(0xF1A), "#FF11AA");
  // Goes through all 4096 colours, since a written file must load back as the same colours; ASSERT
  // stops at the first mismatch instead of printing thousands.
  for (uint16_t colour = 0; colour < 0x1000; colour++) ASSERT_EQ(ParseColour(ColourText(colour)), colour);
}

// The folder is found by cutting the path at its last separator of either kind, then adding
// /palettes. A bare file name gives "./palettes", and no settings file gives an empty folder name,
// which the load takes as nothing to read.
TEST_F(ColourLoad, PalettesFolderBesideTheSettingsFile) {
  const struct {
    const char* settings;
    const char* folder;
  } cases[] = {
      {"", ""},
      {"settings.ini", "./palettes"},
      {"/settings.ini", "/palettes"},
      {"data/settings.ini", "data/palettes"},
      {"C:\\data\\settings.ini", "C:\\data/palettes"},
      {"a/b\\settings.ini", "a/b/palettes"},
  };
  for (const auto& c : cases) {
    LoadFeatures(c.settings, "");
    EXPECT_EQ(PalettesFolder(), c.folder) << c.settings;
  }
}

// One character's file: the colours it sets in character 0's sets (set,
// line, index, colour), the problems said (after the file's path) and the
// good set headers counted.
struct FileCase {
  const char* name;
  const char* text;
  // Sets are numbered in the order kNotASet lists them, LP 0 to AUTO2 9. Lines and indices count
  // from 0 too, but the line numbers in the messages count from 1 and include blank and comment
  // lines.
  std::vector<std::array<int, 4>> set;
  std::vector<std::string> said;
  int headers;
};

TEST_F(ColourLoad, ColourFilesLineByLine) {
  const std::string not_a_set = std::string(", line 1: ") + kNotASet;
  const std::string not_a_colour = std::string(": ") + kNotAColour;
  const FileCase cases[] = {
      {"comment ends the line", "[lp]\n#FFF - #808080 # rest\n", {{0, 0, 0, 0xFFF}, {0, 0, 2, 0x888}}, {}, 1},
      {"spaces inside the brackets", "[ lp ]\n#FFF\n", {}, {not_a_set}, 0},
      {"colour word, not comment", "[HK]\n#c0ffee #note it\n", {{5, 0, 0, 0xBFE}}, {}, 1},
      {"comment word is no colour", "[HK]\n- #comment #0F8\n", {{5, 0, 2, 0x0F8}}, {", line 2" + not_a_colour}, 1},
      {"five digits and four", "[MK]\n#1234 #12345 #08F877\n", {{4, 0, 2, 0x0F7}},
       {", line 2" + not_a_colour, ", line 2" + not_a_colour}, 1},
      {"a fifth line", "[MP]\n-\n-\n-\n-\n\n#FFF\n", {}, {", line 7: a set has four lines of colours"}, 1},
      {"seventeen words", "[PP]\n# all but the last\n#111 - - - - - - - - - - - - - - #222 #333\n",
       {{6, 0, 0, 0x111}, {6, 0, 15, 0x222}}, {", line 3: more than 16 colours: the rest are left out"}, 1},
      {"colours before a header", "#FFF\n[AUTO2]\n#EEE\n", {{9, 0, 0, 0xEEE}}, {}, 1},
      {"after a bad header", "[LP]\n#FFF\n[XX]\n#EEE\n[kk]\n-\n#DDD\n", {{0, 0, 0, 0xFFF}, {7, 1, 0, 0xDDD}},
       {std::string(", line 3: ") + kNotASet}, 2},
      {"carriage returns", "[LK]\r\n#123 #456\r\n", {{3, 0, 0, 0x123}, {3, 0, 1, 0x456}}, {}, 1},
      {"no closing bracket", "[auto1\n#ABC\n", {{8, 0, 0, 0xABC}}, {}, 1},
      {"more after the name", "[HP]extra words\n#ABC\n", {{2, 0, 0, 0xABC}}, {}, 1},
      {"a line of no colours counts", "[LP]\nnothing here\n#FFF\n", {{0, 1, 0, 0xFFF}},
       {", line 2" + not_a_colour, ", line 2" + not_a_colour}, 1},
      {"the header starts over", "[LP]\n#111\n[LP]\n#222\n", {{0, 0, 0, 0x222}}, {}, 2},
      {"no line feed at the end", "[MP]\n-\n#ABC", {{1, 1, 0, 0xABC}}, {}, 1},
      {"empty", "", {}, {}, 0},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is overwritten for each case, so the colours of the case before must be gone
    // after the load or the comparison of the whole program fails.
    Palette("Pellory.txt", c.text);
    std::string want;
    for (const std::string& line : c.said) want += palettes + "/Pellory.txt" + line + "\n";
    // The closing count is expected only when a header was good; a file with none gives its
    // problems alone, or nothing.
    if (c.headers > 0)
      want += "custom colours: " + std::to_string(c.headers) + (c.headers == 1 ? " set" : " sets") +
              " for 1 character from " + palettes + "\n";
    EXPECT_EQ(Said([] { LoadColours(); }), want);
    // every colour as the game has it, but those set
    std::vector<uint8_t> expected = made;
    // Colours are big-endian words whose top four bits are not part of the colour and stay as they
    // were. For 0xBFE the low half of the first byte becomes B and the second byte becomes FE.
    for (const auto& s : c.set) {
      const uint32_t at = PlaceAt(0, s[0], s[1], s[2]);
      expected[at] = uint8_t((expected[at] & 0xF0) | s[3] >> 8);
      expected[at + 1] = uint8_t(s[3]);
    }
    EXPECT_EQ(set.program, expected);
  }
}

// A header counts as a set even with no colours under it, so Pellory gives two and Brumel one.
// Grendak's only header is bad and Semphet has none, so neither counts as a character.
TEST_F(ColourLoad, CountsOfSetsAndCharacters) {
  Palette("Pellory.txt", "[LP]\n[MP]\n");
  Palette("Brumel.txt", "[HK]\n");
  Palette("Grendak.txt", "[XX]\n");
  Palette("Semphet.txt", "#FFF\n");
  EXPECT_EQ(Said([] { LoadColours(); }), palettes + "/Grendak.txt, line 1: " + kNotASet + "\n" +
                                             "custom colours: 3 sets for 2 characters from " + palettes + "\n");
  // The files of the first load are still there, so Grendak's message comes again, while the
  // emptied Brumel.txt drops out of both counts.
  Palette("Brumel.txt", "");
  Palette("Pellory.txt", "[LP]\n");
  EXPECT_EQ(Said([] { LoadColours(); }), palettes + "/Grendak.txt, line 1: " + kNotASet + "\n" +
                                             "custom colours: 1 set for 1 character from " + palettes + "\n");
}

TEST_F(ColourLoad, TheNameGoesBeforeTheExportName) {
  Palette("JJ Tamsk.txt", "[LP]\n#111 #bat\n");
  EXPECT_EQ(Said([] { LoadColours(); }), palettes + "/JJ Tamsk.txt, line 2: " + kNotAColour + "\n" +
                                             "custom colours: 1 set for 1 character from " + palettes + "\n");
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x111);
  Palette("Pellory.txt", "[LP]\n#222\n");
  // The message about #bat is gone too: once the file under the name can be read, the one under
  // the export name is not looked at.
  EXPECT_EQ(Said([] { LoadColours(); }), "custom colours: 1 set for 1 character from " + palettes + "\n");
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x222);
  // a folder under the name cannot be opened: the export name is read
  std::filesystem::remove(palettes + "/Pellory.txt");
  std::filesystem::create_directories(palettes + "/Pellory.txt");
  Said([] { LoadColours(); });
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x111);
  // a pipe is never waited on
  ASSERT_EQ(mkfifo((palettes + "/Dark Fenwold.txt").c_str(), 0600), 0);
  // Opening a pipe for reading blocks until something writes to it, so a load that tried would
  // hang here. Instead the export name of the same character, number 18, is read.
  Palette("Dark Harrik.txt", "[MP]\n#333\n");
  Said([] { LoadColours(); });
  EXPECT_EQ(Colour(18, 1, 0, 0), 0x333);
  // nor is a file far larger than any colour file read into memory
  std::filesystem::remove(palettes + "/Pellory.txt");
  Palette("Pellory.txt", "[LP]\n#444\n");
  // The file starts with a good [LP] set, so reading even its beginning would give 0x444 in place
  // of the export file's 0x111. The cast comes before the shift because 100 << 30 does not fit in
  // an int.
  std::filesystem::resize_file(palettes + "/Pellory.txt", std::uintmax_t(100) << 30);  // sparse
  Said([] { LoadColours(); });
  EXPECT_EQ(Colour(0, 0, 0, 0), 0x111);
}

// The step before a frame loads only when the feature has just come on, counting the first frame,
// so an edit on disk stays unseen until the feature is switched off and on or the reload command
// is run.
TEST_F(ColourLoad, FirstFrameLoadsAndSoDoesEachChangeOfTheFeature) {
  Palette("Ashveil.txt", "[LP]\n#ABC\n");
  const std::string loaded = "custom colours: 1 set for 1 character from " + palettes + "\n";
  EXPECT_EQ(Said([this] { colours::BeforeFrame(*machine); }), loaded);
  EXPECT_EQ(Colour(5, 0, 0, 0), 0xABC);
  // a changed file waits for a reload
  Palette("Ashveil.txt", "[LP]\n#DEF\n");
  EXPECT_EQ(Said([this] { colours::BeforeFrame(*machine); }), "");
  EXPECT_EQ(Colour(5, 0, 0, 0), 0xABC);
  // switched off: the game's colours at the next frame, nothing read
  SetFeature("custom_colours", false);
  // Switching the feature does not touch the program by itself; the next BeforeFrame does.
  EXPECT_EQ(Colour(5, 0, 0, 0), 0xABC);
  EXPECT_EQ(Said([this] { colours::BeforeFrame(*machine); }), "");
  EXPECT_EQ(set.program, made);
  EXPECT_EQ(Said([this] { colours::BeforeFrame(*machine); }), "");
  SetFeature("custom_colours", true);
  EXPECT_EQ(Said([this] { colours::BeforeFrame(*machine); }), loaded);
  EXPECT_EQ(Colour(5, 0, 0, 0), 0xDEF);
  // the command loads at once
  Palette("Ashveil.txt", "[LP]\n#123\n");
  // The command is picked by its place in the game's record, so registering another one before it
  // would make this run the wrong command.
  const Command& reload = TheGame()->commands[4];
  EXPECT_EQ(Said([&] { reload.action(*machine); }), loaded);
  EXPECT_EQ(Colour(5, 0, 0, 0), 0x123);
}

TEST_F(ColourLoad, OffOrWithoutASettingsFileTheGamesColoursStay) {
  Palette("Ashveil.txt", "[LP]\n#ABC\n");
  ASSERT_TRUE(KeepGameColours());
  SetColour(5, 0, 0, 1, 0x0777);  // undone by the load: every load starts from the game's
  Settings("");
  EXPECT_EQ(Said([this] { colours::BeforeFrame(*machine); }), "");
  EXPECT_EQ(set.program, made);
  // The feature is named here but the settings path is empty, so there is no folder to find
  // Ashveil.txt in. The colour set next must still be undone.
  LoadFeatures("", "custom_colours");
  SetColour(5, 0, 0, 1, 0x0777);
  EXPECT_EQ(Said([] { LoadColours(); }), "");
  EXPECT_EQ(set.program, made);
}

// A copy of mt3j.10b, changed as a palette tool changes it.
class ChangedRomFile : public ColourRig {
 protected:
  std::string RomPath() const { return palettes + "/mt3j.10b"; }
  void PutRomFile(const std::string& bytes) { Palette("mt3j.10b", bytes); }
  // a word of the file at a program address
  static void Poke(std::string& file, uint32_t address, uint16_t word) {
    file[(address - 0x380000) ^ 1] = char(word >> 8);
    file[(address - 0x380000 + 1) ^ 1] = char(word);
  }
  std::string NotThisSets() const {
    return RomPath() + ": not this set's mt3j.10b (the Japanese set's, 970519), changed or not; left alone\n";
  }
};

TEST_F(ChangedRomFile, ChangedColoursAreTakenWholeAndNothingElse) {
  std::string file = RomFile();
  Poke(file, PlaceAt(0, 0, 0, 1), 0x5A5A);
  Poke(file, PlaceAt(24, 9, 3, 15), 0x0123);
  // The last word of the last effect block, which is also the last word of all the colour data, so
  // an end taken one word short would show.
  Poke(file, kEffectBlocksAt + 31 * kEffectBlockBytes + kEffectBlockBytes - 2, 0x0FFF);
  Poke(file, 0x3A8000, 0x1111);  // not a colour
  PutRomFile(file);
  EXPECT_EQ(Said([] { LoadColours(); }),
            RomPath() + ": 1 word changed outside the characters' colours (the first at 3A8000) left as the game's\n" +
                "custom colours: 3 colours from " + palettes + "/mt3j.10b\n");
  EXPECT_EQ(ProgramWord(PlaceAt(0, 0, 0, 1)), 0x5A5A);  // the brightness bits too
  EXPECT_EQ(ProgramWord(PlaceAt(24, 9, 3, 15)), 0x0123);
  EXPECT_EQ(ProgramWord(kColourDataEnd - 2), 0x0FFF);
  EXPECT_EQ(ProgramWord(0x3A8000), 0);
  // the game's copy is as it was, and the character files go before the file
  EXPECT_EQ(GameColour(0, 0, 0, 1), MadeColour(0, 0, 0, 1));
  Palette("Pellory.txt", "[LP]\n- #FED\n");
  Said([] { LoadColours(); });
  // The 5 comes from the ROM file's 0x5A5A and FED from Pellory.txt, which shows the order of the
  // two: a character file changes twelve bits on top of what the ROM file gave.
  EXPECT_EQ(ProgramWord(PlaceAt(0, 0, 0, 1)), 0x5FED);
}

TEST_F(ChangedRomFile, CountsAndTheFirstAddressOutside) {
  std::string file = RomFile();
  Poke(file, 0x3FFF00, 0x2222);
  // Poked second but lower in the program, so the message must name the lowest address and not the
  // latest change.
  Poke(file, 0x380010, 0x3333);
  Poke(file, PlaceAt(3, 1, 1, 1), 0x0444);
  PutRomFile(file);
  EXPECT_EQ(Said([] { LoadColours(); }),
            RomPath() + ": 2 words changed outside the characters' colours (the first at 380010) left as the game's\n" +
                "custom colours: 1 colour from " + palettes + "/mt3j.10b\n");
  // the very file the program came from changes nothing and says nothing
  PutRomFile(RomFile());
  EXPECT_EQ(Said([] { LoadColours(); }), "");
  EXPECT_EQ(set.program, made);
}

TEST_F(ChangedRomFile, FilesOfAnotherVersionOrSizeAreLeftAlone) {
  std::string version = RomFile();
  // Lies within the bytes from 0x38C198 to 0x38C298 that tell the version; a difference there
  // refuses the whole file, where one elsewhere outside the colours is only counted.
  Poke(version, 0x38C200, 0x1234);
  std::string shorter = RomFile(), longer = RomFile();
  shorter.pop_back();
  longer += '\0';
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"another version", version}, {"a byte short", shorter}, {"a byte more", longer}, {"empty", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
    // A changed colour goes into each file with room for it, so one taken by mistake would alter
    // the program. The empty file has no byte to poke.
    if (bytes.size() > 0x10000) Poke(bytes, PlaceAt(0, 0, 0, 0), 0x0FFF);
    PutRomFile(bytes);
    EXPECT_EQ(Said([] { LoadColours(); }), NotThisSets());
    EXPECT_EQ(set.program, made);
  }
}

TEST_F(ChangedRomFile, AHugeFileIsNeverRead) {
  Palette("mt3j.10b", "");
  // truncate does not create a file, so an empty one is written first; growing it this way need
  // not store 1 GiB on disk.
  ASSERT_EQ(truncate(RomPath().c_str(), off_t(1) << 30), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Said([] { LoadColours(); }), NotThisSets());
  // a read of 1 GiB would take seconds; the size alone is looked at
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(set.program, made);
}

// Having no ROM file is the usual case and a folder of that name is treated alike, so neither gets
// the message a wrong file does.
TEST_F(ChangedRomFile, AFolderOrNoFileSaysNothing) {
  EXPECT_EQ(Said([] { LoadColours(); }), "");
  std::filesystem::create_directories(RomPath());
  EXPECT_EQ(Said([] { LoadColours(); }), "");
  EXPECT_EQ(set.program, made);
}

TEST_F(ChangedRomFile, TheFileMustLieInsideTheProgram) {
  std::string file = RomFile();
  Poke(file, PlaceAt(2, 2, 2, 2), 0x0FFF);
  PutRomFile(file);
  // a program that ends before the file does (its colours still inside)
  KeepGameColours();
  // Only the length changes, the bytes behind it stay. The file would cover 0x380000 to 0x400000,
  // past the new end at 0x3F0000, so it is refused even though its size and version are right.
  SetProgram(set.program.data(), 0x3F0000);
  EXPECT_EQ(Said([] { LoadColours(); }), NotThisSets());
  EXPECT_EQ(set.program, made);
}

}  // namespace
}  // namespace kbx2recomp::testing
