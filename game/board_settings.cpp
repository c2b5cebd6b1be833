// The board's operator settings overridden from the menu. The game copies
// them from the EEPROM into work RAM when the board starts or is reset; the
// overrides replace those bytes right after, and again when a game begins
// after the operator's test menu was visited. While the test switch is held
// the board's own values are put back, so the test menu shows and edits what
// the EEPROM really holds. Nothing here is saved in a state.
#include <cstdint>
#include <iterator>

#include "core/runtime/runtime.h"
#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp {

namespace {

// the game's routines: the one that has just read the settings into work
// RAM, and two at which a game begins
constexpr uint32_t kSettingsRead = 0x116E;
constexpr uint32_t kGameBegins = 0x8F56;
constexpr uint32_t kGameBeginsTwo = 0xA4BA;

struct BoardSetting {
  Feature feature;
  uint32_t byte;  // its byte in work RAM
};

// choice 0 leaves the board's value; choice v writes v - 1
const BoardSetting kSettings[] = {
    {{"board_difficulty", "Board", "Difficulty", "How well the computer fights, 1 (easiest) to 8 (hardest).", 0,
      {"As the board is set", "1 (easiest)", "2", "3", "4", "5", "6", "7", "8 (hardest)"}},
     0xFF80A0},
    {{"board_attack", "Board", "Attack power", "How much damage a hit does, 1 (least) to 4.", 0,
      {"As the board is set", "1 (least)", "2", "3", "4 (most)"}},
     0xFF80A1},
    {{"board_timer", "Board", "Timer speed", "How fast the round's clock runs, 1 (slowest) to 4.", 0,
      {"As the board is set", "1 (slowest)", "2", "3", "4 (fastest)"}},
     0xFF80A2},
    {{"board_speed", "Board", "Game speed",
      "The game's speed: normal, one of three turbo speeds, or a free choice of speed for the players (free "
      "select 1 to 3).",
      0,
      {"As the board is set", "Normal", "Turbo 1", "Turbo 2", "Turbo 3", "Free select 1", "Free select 2",
       "Free select 3"}},
     0xFF80A3},
    {{"board_gauges", "Board", "Damage gauges", "How many health bars each fighter has.", 0,
      {"As the board is set", "1", "2", "3", "4"}},
     0xFF80A4},
    {{"board_event", "Board", "Event", "Normal, or one match only (and no continue).", 0,
      {"As the board is set", "Normal", "One match"}},
     0xFF80A5},
    {{"board_automatic", "Board", "Automatic", "Whether players may choose the automatic guard.", 0,
      {"As the board is set", "None", "Free select"}},
     0xFF80BB},
    {{"board_continue", "Board", "Continue", "Whether a game over can be continued.", 0,
      {"As the board is set", "No", "Yes"}},
     0xFF8098},
    {{"board_demo_sound", "Board", "Demo sound", "Whether the attract mode plays sound.", 0,
      {"As the board is set", "Off", "On"}},
     0xFF8099},
    {{"board_censorship", "Board", "Self-censorship", "The board's own restraint setting (自主規制).", 0,
      {"As the board is set", "Off", "On"}},
     0xFF808C},
};
constexpr size_t kCount = std::size(kSettings);

// one match only: no continue
constexpr uint32_t kEventByte = 0xFF80A5;
constexpr uint32_t kContinueByte = 0xFF8098;

struct BoardState {
  bool applied = false;  // an override was written since the settings were read
  bool pending = false;  // the board's values are back: the overrides wait for a game to begin
  uint8_t board[kCount] = {};  // the board's own values, taken before the overrides
};

BoardState state;

// The choice in force; a value beyond the choices (the settings file and
// --features take any number) leaves the board's value, as choice 0 does.
int Choice(const BoardSetting& setting) {
  const int value = FeatureValue(setting.feature.name);
  return value < int(setting.feature.choices.size()) ? value : 0;
}

void ApplyBoardSettings() {
  state.applied = false;
  for (size_t k = 0; k < kCount; k++) state.board[k] = *Ram(kSettings[k].byte);
  for (const BoardSetting& setting : kSettings) {
    const int choice = Choice(setting);
    if (choice < 1) continue;
    *Ram(setting.byte) = uint8_t(choice - 1);
    state.applied = true;
  }
  if (state.applied && *Ram(kEventByte) != 0) *Ram(kContinueByte) = 0;
}

bool SettingsRead(M68K&) {
  state.pending = false;
  ApplyBoardSettings();
  return false;
}

bool GameBegins(M68K&) {
  if (state.pending) {
    state.pending = false;
    ApplyBoardSettings();
  }
  return false;
}

}  // namespace

void RegisterBoard() {
  Game* game = TheGame();
  game->pages.push_back({"Board", "",
                         "The board's own settings, as its test menu has them (設定): each as the board is set "
                         "unless chosen here. Taken when the game starts or is reset.",
                         0});
  for (const BoardSetting& setting : kSettings) game->features.push_back(setting.feature);
  AddHook(kSettingsRead, "SettingsRead", SettingsRead);
  AddHook(kGameBegins, "GameBegins", GameBegins);
  AddHook(kGameBeginsTwo, "GameBeginsTwo", GameBegins);
}

void BoardBeforeFrame(Machine& machine) {
  if (!state.applied || machine.test == 0) return;
  for (size_t k = 0; k < kCount; k++) *Ram(kSettings[k].byte) = state.board[k];
  state.applied = false;
  state.pending = true;
}

}  // namespace kbx2recomp
