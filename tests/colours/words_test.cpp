// The colour record of this game, single colours in the program, and the
// copy of the game's own colours, on a program of the game's layout and on
// forged ones whose tables point anywhere.
#include <cstring>

#include "game/model_viewer.h"
#include "game/services.h"
#include "tests/colours/colour_rig.h"

namespace kbx2recomp::testing {
namespace {

using namespace colours;

using ColourWords = ColourRig;

TEST_F(ColourWords, RecordOfThisGame) {
  const Description& d = TheDescription();
  ASSERT_EQ(d.characters.size(), 17u);
  EXPECT_STREQ(Name(0), "Pellory");
  EXPECT_STREQ(d.characters[0].export_name, "JJ Tamsk");
  EXPECT_EQ(d.characters[1].export_name, nullptr);
  EXPECT_STREQ(Name(11), "");
  EXPECT_STREQ(Name(24), "Ilvane Kagerin");
  EXPECT_STREQ(Name(18), "Dark Fenwold");
  EXPECT_STREQ(d.characters[15].export_name, "Dark Harrik");
  ASSERT_EQ(d.sets.size(), 10u);
  EXPECT_STREQ(d.sets[8], "AUTO1");
  EXPECT_EQ(d.lines, 4);
  EXPECT_STREQ(d.rom_file, "mt3j.10b");
  EXPECT_EQ(d.rom_place, 0x380000u);
  EXPECT_EQ(d.rom_size, 0x80000u);
  EXPECT_EQ(d.version_first, 0x38C198u);
  EXPECT_EQ(d.version_end, 0x38C298u);
  EXPECT_TRUE(d.swapped);
  EXPECT_STREQ(d.version, "the Japanese set's, 970519");
  // six comment lines, each with its line feed
  int lines = 0;
  for (const char* c = d.header; *c; c++) lines += *c == '\n';
  EXPECT_EQ(lines, 6);
  EXPECT_EQ(std::string(d.header).substr(0, 20), "# To change them, co");
  ASSERT_EQ(d.backgrounds.size(), 14u);
  EXPECT_STREQ(d.backgrounds[11], "Stage 12");
  EXPECT_STREQ(d.backgrounds[13], "Black");
  // the model viewer's entries
  EXPECT_EQ(d.start_viewer, StartModelViewer);
  EXPECT_EQ(d.viewer_running, ModelViewer);
  EXPECT_EQ(d.viewer_character, ModelCharacter);
  EXPECT_EQ(d.choice_character, ModelCharacterNumber);
  EXPECT_EQ(d.animation_step, ModelAnimationStep);
  EXPECT_EQ(d.animation_names, ModelAnimationNames);
  EXPECT_EQ(d.animation_for_line, ModelAnimationForLine);
}

TEST_F(ColourWords, RowsInTheGameRecord) {
  const Game& game = *TheGame();
  ASSERT_EQ(game.features.size(), 2u);  // and the editor's colours_animation
  const Feature& feature = game.features[0];
  EXPECT_STREQ(feature.name, "custom_colours");
  EXPECT_STREQ(feature.page, "Display");
  EXPECT_STREQ(feature.title, "Custom colours");
  EXPECT_EQ(feature.help, TheDescription().help);
  EXPECT_EQ(feature.flags, 0x2u);
  EXPECT_TRUE(feature.choices.empty());
  // the editor's page and four commands first, then the two on its page
  ASSERT_EQ(game.pages.size(), 1u);
  EXPECT_STREQ(game.pages[0].title, "Colour editor");
  EXPECT_STREQ(game.pages[0].parent, "Alternative modes");
  ASSERT_EQ(game.commands.size(), 6u);
  EXPECT_STREQ(game.commands[4].name, "colours_reload");
  EXPECT_STREQ(game.commands[4].title, "Load colour files again");
  EXPECT_STREQ(game.commands[5].name, "colours_write");
  EXPECT_STREQ(game.commands[5].title, "Write the game's colours");
  for (const Command& command : game.commands) {
    EXPECT_STREQ(command.page, "Colour editor");
    EXPECT_EQ(command.key, 0);
  }
}

TEST_F(ColourWords, LinesAreHeldWithinOneToEight) {
  const struct {
    int32_t given, kept;
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {8, 8}, {9, 8}};
  for (const auto& c : cases) {
    Description d = TheDescription();
    d.lines = c.given;
    *TheGame() = Game();
    Register(d);
    EXPECT_EQ(TheDescription().lines, c.kept) << c.given;
  }
  // the kept record handed back in is kept as it is
  *TheGame() = Game();
  Register(TheDescription());
  EXPECT_EQ(TheDescription().lines, 8);
}

TEST_F(ColourWords, SetAddressesComeFromTheGamesTable) {
  EXPECT_EQ(SetAddress(5, 3), ProgramLong(0x38C198 + 20) + 384);
  EXPECT_EQ(SetAddress(5, 3), PlaceAt(5, 3, 0, 0));
  EXPECT_EQ(SetAddress(24, 9), PlaceAt(24, 9, 0, 0));
  for (int id : {0, 13, 24})
    for (int s : {0, 9})
      for (int line : {0, 3})
        for (int index : {0, 15}) EXPECT_EQ(Colour(id, s, line, index), MadeColour(id, s, line, index));
}

TEST_F(ColourWords, ApplyDressesPlayerOne) {
  // where the game keeps player 1's colours in palette RAM
  const uint8_t base[4] = {0x00, 0x91, 0x40, 0x00};
  std::memcpy(Ram(0xFF80D0), base, 4);
  *Ram(0xFF858B) = 3;
  const struct {
    int id, lines;
  } cases[] = {{0, 4},  {1, 1},  {2, 1},  {3, 4},  {4, 1},  {5, 4},  {6, 4},  {7, 1},  {8, 1},
               {9, 1},  {10, 1}, {12, 4}, {13, 1}, {14, 1}, {15, 1}, {18, 4}, {24, 1}};
  for (const auto& c : cases) {
    int32_t lines = 0;
    const uint32_t at = TheDescription().apply(*machine, c.id, 7, lines);
    EXPECT_EQ(lines, c.lines) << c.id;
    EXPECT_EQ(at, 0x914000u + 3 * 32) << c.id;
    EXPECT_EQ(*Ram(0xFF87AE), 7);
    const uint8_t* p = Ram(0xFF87A4);
    EXPECT_EQ(uint32_t(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]), SetAddress(c.id, 7)) << c.id;
  }
}

TEST_F(ColourWords, ColourReadsTwelveBitsAndSetColourKeepsTheTopFour) {
  const uint32_t at = PlaceAt(3, 2, 1, 5);
  Program(at)[0] = 0x9F;
  Program(at)[1] = 0xFF;
  EXPECT_EQ(Colour(3, 2, 1, 5), 0x0FFF);
  const struct {
    uint16_t given;
    uint16_t word;
  } cases[] = {{0x0123, 0x9123}, {0xF456, 0x9456}, {0x7000, 0x9000}, {0x0FFF, 0x9FFF}};
  for (const auto& c : cases) {
    SetColour(3, 2, 1, 5, c.given);
    EXPECT_EQ(ProgramWord(at), c.word) << std::hex << c.given;
    EXPECT_EQ(Colour(3, 2, 1, 5), c.given & 0xFFF);
  }
  // the neighbours are untouched
  EXPECT_EQ(ProgramWord(at - 2), uint16_t(made[at - 2] << 8 | made[at - 1]));
  EXPECT_EQ(ProgramWord(at + 2), uint16_t(made[at + 2] << 8 | made[at + 3]));
}

TEST_F(ColourWords, TheGameReadsAChangedColourNext) {
  const uint32_t at = PlaceAt(8, 4, 0, 1);
  SetColour(8, 4, 0, 1, 0x0ABC);
  const uint16_t word = machine->Read16(at);
  EXPECT_EQ(word & 0x0FFF, 0x0ABC);
  EXPECT_EQ(word & 0xF000, made[at] << 8 & 0xF000);
  EXPECT_EQ(machine->Read8(at + 1), 0xBC);
}

TEST_F(ColourWords, TheCopyKeepsTheGamesColours) {
  EXPECT_EQ(Said([] { EXPECT_TRUE(KeepGameColours()); }), "");
  const ColourCopy& copy = GameColourCopy();
  // from the lowest colour address of both tables to the highest
  EXPECT_EQ(copy.start, kSetBlocksAt);
  EXPECT_EQ(copy.start + copy.bytes.size(), kColourDataEnd);
  EXPECT_GE(copy.start, 0x380000u);
  EXPECT_LE(copy.start + copy.bytes.size(), 0x400000u);
  EXPECT_EQ(ColourRanges().size(), 64u);
  SetColour(12, 6, 2, 14, 0x0555);
  EXPECT_EQ(Colour(12, 6, 2, 14), 0x0555);
  EXPECT_EQ(GameColour(12, 6, 2, 14), MadeColour(12, 6, 2, 14));
  PutBackGameColours();
  EXPECT_EQ(set.program, made);
}

// Forged sets: the tables are read from the program, and a set can hold any
// pointer there. Outside the ROM file or the program the copy is refused,
// once a run with one message, and nothing reaches past the program.
TEST_F(ColourWords, ForgedTablesAreRefusedOnce) {
  const struct {
    const char* name;
    uint32_t table;  // which table entry is forged
    uint32_t value;
  } cases[] = {
      {"past the file", kSetTableAt + 4 * 31, 0x3FFF00},
      {"before the file", kEffectTableAt, 0x37F000},
      {"wrapping", kSetTableAt + 4 * 7, 0xFFFFFF00},
      {"zero", kSetTableAt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> program = made;
    for (int k = 0; k < 4; k++) program[c.table + k] = uint8_t(c.value >> (24 - 8 * k));
    std::copy(program.begin(), program.end(), set.program.begin());
    ForgetColoursForTesting();
    EXPECT_EQ(Said([] { EXPECT_FALSE(KeepGameColours()); }),
              "custom colours: the ROM is not as expected; left alone\n");
    EXPECT_EQ(Said([] { EXPECT_FALSE(KeepGameColours()); }), "");
    EXPECT_EQ(ColourRanges().back().first, 0u);
    EXPECT_EQ(ColourRanges().back().end, 0u);
    EXPECT_TRUE(GameColourCopy().bytes.empty());
    // without a copy the game's colour is the program's
    EXPECT_EQ(GameColour(1, 0, 0, 0), Colour(1, 0, 0, 0));
  }
}

TEST_F(ColourWords, PlacesPastTheProgramReadZeroAndAreNeverWritten) {
  // a program that ends inside character 0's block: the view is shorter
  // than the bytes behind it, which must stay as they are
  const uint32_t end = PlaceAt(0, 2, 1, 0) + 1;
  SetProgram(set.program.data(), end);
  EXPECT_EQ(Colour(0, 2, 0, 15), MadeColour(0, 2, 0, 15));
  EXPECT_EQ(Colour(0, 2, 1, 0), 0);  // its second byte lies past the end
  EXPECT_EQ(Colour(0, 9, 3, 15), 0);
  SetColour(0, 2, 1, 0, 0x0FFF);
  SetColour(0, 9, 3, 15, 0x0FFF);
  EXPECT_EQ(set.program, made);
  // a program that ends inside the tables: the entries past its end read 0
  // and the copy is refused
  SetProgram(set.program.data(), kSetTableAt + 8);
  EXPECT_EQ(SetAddress(1, 0), kSetBlocksAt + kSetBlockBytes);
  EXPECT_EQ(SetAddress(3, 0), 0u);
  EXPECT_EQ(Said([] { EXPECT_FALSE(KeepGameColours()); }),
            "custom colours: the ROM is not as expected; left alone\n");
  // a long that would reach past the end reads 0
  SetProgram(set.program.data(), kSetTableAt + 6);
  EXPECT_EQ(ProgramLong(kSetTableAt), uint32_t(kSetBlocksAt));
  EXPECT_EQ(ProgramLong(kSetTableAt + 4), 0u);
  EXPECT_EQ(ProgramLong(0xFFFFFFFE), 0u);
}

TEST_F(ColourWords, SmallProgramWithoutTables) {
  // the board's looping program alone: no colour tables at all
  std::vector<uint8_t> small = LoopingProgram(0x1000);
  SetProgram(small.data(), uint32_t(small.size()));
  // the tables lie past the end and read 0
  EXPECT_EQ(SetAddress(4, 1), 128u);
  EXPECT_EQ(Said([] { EXPECT_FALSE(KeepGameColours()); }),
            "custom colours: the ROM is not as expected; left alone\n");
  Palette("Ulmoth.txt", "[MP]\n#FFF #FFF\n");
  EXPECT_EQ(Said([] { colours::LoadColours(); }), "");
  EXPECT_EQ(small, LoopingProgram(0x1000));
}

}  // namespace
}  // namespace kbx2recomp::testing
