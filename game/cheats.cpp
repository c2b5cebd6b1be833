// Conveniences for a home player: free play, and special gauges kept full,
// written into work RAM after every frame. No damage, one-hit knockouts and
// the still clock are the fight rewrites' (they read these features). The
// same registration hands the game's settings-memory routines to their
// native replacements.
#include <cstdint>

#include "game/services.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// where the game's two routines find their arguments, and how long the
// EEPROM's bit-serial talk takes them
constexpr SettingsMemory kSettingsMemory = {
    0x214C,   // reads EEPROM words into work RAM
    0x2214,   // writes work-RAM words to the EEPROM
    -0x729A,  // long: the work-RAM address of the words
    -0x7290,  // word: the first word's byte offset
    -0x7294,  // word: the word count less one
    0x87,     // byte held at 1 while the 68000 waits
    0x73,     // read: cycles before the first word
    0x206E,   // read: cycles a word
    0x1037,   // write: cycles before the first word
    0x3D60,   // write: cycles a word
};

constexpr uint8_t kFreePlayCredits = 2;
// each player's two health words, 288 full
constexpr uint32_t kHealth[4] = {0xFF8450, 0xFF8452, 0xFF8850, 0xFF8852};
constexpr uint16_t kFullHealth = 288;
constexpr uint8_t kLongestRound = 99;
constexpr uint32_t kGauge1 = 0xFF8509, kGauge2 = 0xFF8909;  // bytes
constexpr uint8_t kFullGauge = 99;

// Health words beyond full or a clock outside a round's seconds: no round is
// being fought, and the gauges are left alone.
bool RoundUnderWay() {
  for (const uint32_t health : kHealth)
    if (RamWord(health) > kFullHealth) return false;
  const uint8_t clock = *Ram(kClock);
  return clock >= 1 && clock <= kLongestRound;
}

}  // namespace

void RegisterCheats() {
  AddSettingsMemory(kSettingsMemory);
  std::vector<Feature>& features = TheGame()->features;
  features.push_back({"free_play", "Game", "Free play", "Start works without a coin.",
                      recomp::kFeatureEnhanced, {}});
  features.push_back({"no_damage", "Cheats", "No damage", "Player 1's health does not go down.", 0, {}});
  features.push_back({"no_damage_2", "Cheats", "No damage, player 2",
                      "Player 2's health does not go down (the opponent's, in a one-player game).", 0, {}});
  features.push_back({"one_hit", "Cheats", "One-hit knockouts",
                      "Player 2 (the opponent, in a one-player game) goes down with the first hit.", 0, {}});
  features.push_back({"full_gauge", "Cheats", "Full gauge", "Player 1 always has special gauges to spend.", 0, {}});
  features.push_back({"full_gauge_2", "Cheats", "Full gauge, player 2",
                      "Player 2 always has special gauges to spend.", 0, {}});
  features.push_back({"infinite_time", "Cheats", "Infinite time", "The round's clock stands still.", 0, {}});
}

void CheatsFrame(Machine&) {
  if (FeatureOn("free_play") && !AttractMode() && *Ram(kCredits) < kFreePlayCredits) *Ram(kCredits) = kFreePlayCredits;
  if (!RoundUnderWay()) return;
  if (FeatureOn("full_gauge")) *Ram(kGauge1) = kFullGauge;
  if (FeatureOn("full_gauge_2")) *Ram(kGauge2) = kFullGauge;
}

}  // namespace kbx2recomp
