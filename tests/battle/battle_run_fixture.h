// Runs of the stand-in game through the game program's run (port::Port)
// for the battle modes' tests, the seed fixed: commands, frames, waits for a
// state, and RAM written between the game's frame and the enhancements'
// steps after it, where the game's own would be.
// KBX2RECOMP_TEST_PNG_DIR keeps the pictures a person looks at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/battle.h"
#include "game/battle_record.h"
#include "game/services.h"
#include "port/outputs.h"
#include "port/port.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp::battle_run {

using kbx2test::ReadWhole;
using kbx2test::TempFolder;
using kbx2test::WriteWhole;

inline constexpr uint32_t kSeed = 0x2468ACE1;
inline constexpr int kLimit = 20000;  // frames any wait below may take

// the game's work RAM
inline constexpr uint32_t kMainMode = 0xFF8000;
inline constexpr uint32_t kKnockDown = 0xFF810C;  // 1 player 2 went down, 2 player 1
inline constexpr uint32_t kHealth1 = 0xFF8452, kHealth2 = 0xFF8450;
inline constexpr uint32_t kComputer1 = 0xFF87B4, kComputer2 = 0xFF8BB4;
inline constexpr uint32_t kClock = 0xFF8109;
inline constexpr uint32_t kScreen = 0xFF808D;      // 3 while the characters are chosen
inline constexpr uint32_t kCharacter1 = 0xFF8782;  // player 1's character
inline constexpr uint32_t kX1 = 0xFF8410, kX2 = 0xFF8810;  // the players' places across (words)
inline constexpr uint32_t kHealthWords[4] = {0xFF8450, 0xFF8452, 0xFF8850, 0xFF8852};

// Whole runs of fights take the sanitizer build many times as long: the
// optimized build runs them, and battle_test, stages_test and the refused
// sections cover their code under the sanitizers. KBX2RECOMP_LONG_RUNS set
// runs them there too, by hand.
#if defined(__SANITIZE_ADDRESS__)
#define LONG_RUN()                              \
  if (!std::getenv("KBX2RECOMP_LONG_RUNS")) \
  GTEST_SKIP() << "a long run of fights: the optimized build runs it"
#else
#define LONG_RUN() (void)0
#endif

// ---- between the game's frame and the enhancements' steps after it

struct KnockDown {
  uint8_t who;  // 1 player 2, 2 player 1
  int16_t health1, health2;  // player 1's two health words then
};
inline std::optional<KnockDown> knock_down;  // on the next frame
inline bool keep_health = false;  // both players' health full after each frame: the game knocks nobody out
inline std::vector<uint32_t> drawn;  // the picture as the game drew it, this frame
inline void (*game_after)(Machine&) = nullptr;

inline void AfterTheGame(Machine& machine) {
  drawn.assign(machine.picture.begin(), machine.picture.begin() + size_t(machine.width) * kPictureRows);
  if (keep_health)
    for (uint32_t word : kHealthWords) PutRamWord(word, 288);
  if (knock_down) {
    *Ram(kKnockDown) = knock_down->who;
    PutRamWord(kHealth1, uint16_t(knock_down->health1));
    PutRamWord(kHealth2, uint16_t(knock_down->health2));
    knock_down.reset();
  }
  game_after(machine);
}

inline void KnockDownNext(uint8_t who, int16_t health1 = 200, int16_t health2 = 150) {
  knock_down = KnockDown{who, health1, health2};
}

inline std::vector<std::string> Lines() {
  std::vector<std::string> texts;
  for (const HudLine& line : Hud()) texts.push_back(line.text);
  return texts;
}

// Each colour times keep / 256: what a darkening by 256 - keep leaves.
inline uint32_t Dimmed(uint32_t pixel, uint32_t keep) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16}) out |= ((pixel >> shift & 0xFF) * keep >> 8) << shift;
  return out;
}

inline void RunCommand(port::Port& run, const char* name) {
  const std::vector<kbx2recomp::Command>& commands = TheGame()->commands;
  for (size_t i = 0; i < commands.size(); i++)
    if (std::string(commands[i].name) == name) return run.RunCommand(unsigned(i));
  ADD_FAILURE() << "no command " << name;
}
inline void Frame(port::Port& run, uint16_t player1 = 0) {
  run.input[0] = player1;
  run.RunFrame();
  run.machine->audio.clear();
}
// Frames until the mode reaches the state, player 1 pressing light punch
// now and then (the character choice takes it); false past the limit.
inline bool Until(port::Port& run, int32_t state) {
  for (int k = 0; k < kLimit && TheBattle().record.state != state; k++)
    Frame(run, k % 8 < 2 ? 0x10 : 0);
  return TheBattle().record.state == state;
}

class BattleRun : public ::testing::Test {
 protected:
  BattleRun() {
    SetBattleSeed(kSeed);
    knock_down.reset();
    keep_health = false;
  }
  ~BattleRun() override {
    EndBattle();
    SetBattleSeed(std::nullopt);
  }

  // A run of the stand-in game, on a port of its own.
  std::unique_ptr<port::Port> Run(const std::string& features = "", const std::string& hash_log = "") {
    auto run = std::make_unique<port::Port>();
    run->options.rom = kbx2test::TestPath(STAND_IN_GAME);
    run->options.eeprom = Path("eeprom.bin");
    run->options.features = features;
    run->options.hash_log = hash_log;
    std::string error;
    EXPECT_TRUE(run->Init(error)) << error;
    Game& game = *TheGame();
    if (game_after == nullptr) {
      game_after = game.after_frame;
      game.after_frame = AfterTheGame;
    }
    EndBattle();
    SetFastForward(false);
    return run;
  }
  std::string Path(const std::string& name) const { return (folder.path / name).string(); }

  void Keep(port::Port& run, const std::string& name) {
    const char* folder_kept = std::getenv("KBX2RECOMP_TEST_PNG_DIR");
    if (!folder_kept) return;
    std::vector<uint32_t> pixels;
    run.Shown(pixels);
    port::WritePng(std::string(folder_kept) + "/" + name + ".png", pixels.data(), run.machine->width, kPictureRows);
  }

  TempFolder folder{"battle_run"};
};

inline bool ChoiceOnScreen() { return RamWord(kMainMode) == 2 && RamWord(kMainMode + 4) == 2 && *Ram(kScreen) == 3; }

}  // namespace kbx2recomp::battle_run
