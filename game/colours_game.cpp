// This game's colours: its seventeen characters, the ten sets each one can
// be chosen in, where the game keeps their palette words, and the program
// ROM file a palette tool changes.
#include "game/colours.h"
#include "game/model_viewer.h"
#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp {

namespace {

// The game's two tables of 32 colour addresses, one a character number: the
// block of ten sets (the character's own line and three of effects each),
// and the block of the colours its moves lay on others.
constexpr uint32_t kSetTable = 0x38C198;
constexpr uint32_t kEffectTable = 0x38C218;
constexpr uint32_t kSetBytes = 4 * 16 * 2;
constexpr uint32_t kSetBlock = 10 * kSetBytes;
constexpr uint32_t kEffectBlock = 0x840;

// Work RAM of player 1's record: the set chosen, the address its colours are
// copied from, and where they go in palette RAM.
constexpr uint32_t kPlayerSet = 0xFF87AE;
constexpr uint32_t kPlayerColours = 0xFF87A4;
constexpr uint32_t kPaletteBase = 0xFF80D0;
constexpr uint32_t kPlayerPalette = 0xFF858B;
// bit n: character n shows one line in palette RAM, the others four
constexpr uint32_t kOneLine = 0xEF92EF96;

uint32_t RamLong(uint32_t address) {
  uint32_t value = 0;
  for (uint32_t k = 0; k < 4; k++) value = value << 8 | *Ram(address + k);
  return value;
}

void SetRamLong(uint32_t address, uint32_t value) {
  for (uint32_t k = 0; k < 4; k++) *Ram(address + k) = uint8_t(value >> (24 - 8 * k));
}

uint32_t GameSetAddress(int32_t id, int32_t set) {
  return uint32_t(set) * kSetBytes + colours::ProgramLong(kSetTable + 4 * uint32_t(id));
}

std::vector<colours::ColourRange> GameColourRanges() {
  std::vector<colours::ColourRange> ranges;
  for (uint32_t i = 0; i < 32; i++) {
    const uint32_t p = colours::ProgramLong(kSetTable + 4 * i);
    ranges.push_back({p, p + kSetBlock});
  }
  for (uint32_t i = 0; i < 32; i++) {
    const uint32_t q = colours::ProgramLong(kEffectTable + 4 * i);
    ranges.push_back({q, q + kEffectBlock});
  }
  return ranges;
}

uint32_t WearSet(Machine&, int32_t id, int32_t set, int32_t& lines) {
  *Ram(kPlayerSet) = uint8_t(set);
  SetRamLong(kPlayerColours, GameSetAddress(id, set));
  lines = (kOneLine >> (uint32_t(id) & 31) & 1) ? 1 : 4;
  return RamLong(kPaletteBase) + 32 * uint32_t(*Ram(kPlayerPalette));
}

}  // namespace

void RegisterColours() {
  colours::Description d;
  d.characters = {{0, "Pellory", "JJ Tamsk"},   {1, "Haldrune", nullptr},   {2, "Fenwold", "Harrik"},
                  {3, "Grendak", nullptr},      {4, "Ulmoth", "Lord Skarn"}, {5, "Ashveil", nullptr},
                  {6, "Semphet", nullptr},      {7, "Mirabette", nullptr},  {8, "Kagerin", nullptr},
                  {9, "Nerrow", "Tidemar"},     {10, "Brumel", nullptr},    {12, "X-Lark", nullptr},
                  {13, "Suu-Rin", "Tza-Wen"},   {14, "Corvessa", nullptr},  {15, "Oskaran", nullptr},
                  {18, "Dark Fenwold", "Dark Harrik"}, {24, "Ilvane Kagerin", nullptr}};
  d.sets = {"LP", "MP", "HP", "LK", "MK", "HK", "PP", "KK", "AUTO1", "AUTO2"};
  d.lines = 4;
  d.set_address = GameSetAddress;
  d.colour_ranges = GameColourRanges;
  d.rom_file = "mt3j.10b";
  d.rom_place = 0x380000;
  d.rom_size = 0x80000;
  // the two tables of colour addresses tell the program's version
  d.version_first = kSetTable;
  d.version_end = kEffectTable + 32 * 4;
  d.swapped = true;
  d.version = "the Japanese set's, 970519";
  d.help =
      "Characters in the colours of the files in the \"palettes\" folder in the game's data folder: a mt3j.10b "
      "changed with PalMod, and text files, one a character (Ashveil.txt), which go before it. With no files the "
      "game's own colours. They are taken when a player is coloured: at the next round.";
  d.header =
      "# To change them, copy this file to the palettes folder and change the colours there. Each set\n"
      "# is chosen by the buttons in its name ([PP]: two punches at once, [KK]: two kicks; [AUTO1] and\n"
      "# [AUTO2]: chosen for auto guard) and has four lines of 16 colours; the character is drawn in\n"
      "# the first line's, the others are its effects. The 16th colour of a line is never seen. A\n"
      "# colour is #RRGGBB or #RGB, rounded to the board's 16 levels of each; - keeps the game's.\n"
      "# Sets and lines that are left out keep the game's colours.\n";
  d.apply = WearSet;
  d.start_viewer = StartModelViewer;
  d.viewer_running = ModelViewer;
  d.viewer_character = ModelCharacter;
  d.choice_character = ModelCharacterNumber;
  d.animation_step = ModelAnimationStep;
  d.animation_names = ModelAnimationNames;
  d.animation_for_line = ModelAnimationForLine;
  d.backgrounds = {"Stage 1", "Stage 2", "Stage 3", "Stage 4",  "Stage 5",  "Stage 6", "Stage 7",
                   "Stage 8", "Stage 9", "Stage 10", "Stage 11", "Stage 12", "White",   "Black"};
  colours::Register(d);
}

}  // namespace kbx2recomp
