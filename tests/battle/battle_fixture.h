// The battle modes' tests on a board that only loops, with the game's work
// RAM written by hand: a machine, the battle registered, every process-wide
// setting the modes touch put back before each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle.h"
#include "game/battle_record.h"
#include "game/services.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/board/board_fixture.h"

namespace kbx2recomp::battle_fixture {

inline constexpr uint32_t kMainMode = 0xFF8000, kSubMode = 0xFF8004, kScreen = 0xFF808D;
inline constexpr uint32_t kKnockDown = 0xFF810C;
inline constexpr uint32_t kHealth1 = 0xFF8452, kHealth2 = 0xFF8450;

inline void ChoiceOnScreen() {
  PutRamWord(kMainMode, 2);
  PutRamWord(kSubMode, 2);
  *Ram(kScreen) = 3;
}

inline void PutRoundFought() {
  const uint16_t words[4] = {2, 4, 4, 6};
  for (int k = 0; k < 4; k++) PutRamWord(0xFF8000 + 4 * uint32_t(k), words[k]);
}

inline std::vector<std::string> Lines() {
  std::vector<std::string> texts;
  for (const HudLine& line : Hud()) texts.push_back(line.text);
  return texts;
}

class BattleTest : public ::testing::Test {
 protected:
  BattleTest() : set(testing::MakeSet(testing::LoopingProgram())), machine(set) {
    static const bool registered = [] {
      RegisterBattle();
      TheGame()->features.push_back({"training_mode", "Training mode", "Training", "", 0x8, {}});
      return true;
    }();
    (void)registered;
    SetRam(machine.work_ram.data());
    LoadFeatures("", "");
    EndBattle();
    TheBattle() = Battle{};
    SetFastForward(false);
    SetRunningAhead(false);
    *Wanted() = WantedFight{};
    *CameraAt() = CameraPlace{};
    SetHud({});
    SetBattleSeed(0x2468ACE1);
  }
  ~BattleTest() override {
    EndBattle();
    SetBattleSeed(std::nullopt);
  }

  // A mode started, then put at a state as if the game had got there.
  BattleRecord& Start(void (*start)(Machine&), int32_t state) {
    start(machine);
    BattleRecord& r = TheBattle().record;
    r.state = state;
    if (state != kToRound) PutRoundFought();
    return r;
  }
  void Frame() {
    BattleBeforeFrame(machine);
    BattleFrame(machine);
  }
  void Fill(uint32_t pixel) { std::fill(machine.picture.begin(), machine.picture.end(), pixel); }

  RomSet set;
  Machine machine;
};

inline void (*Action(const char* name))(Machine&) {
  for (const Command& command : TheGame()->commands)
    if (std::string(command.name) == name) return command.action;
  return nullptr;
}

}  // namespace kbx2recomp::battle_fixture
