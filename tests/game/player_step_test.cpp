// The hook at the game's per-player routine: which object it measures, the
// step view it reads from the player record and its animation frame, the
// move log it feeds, and what a move's start takes from work RAM.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/runtime/runtime.h"
#include "game/frame_data.h"
#include "game/frame_log.h"
#include "recomp/game.h"
#include "tests/game/rig.h"

namespace kbx2recomp {
namespace {

// Drives the hook with hand-written work RAM and checks what it derives. The fixture rebuilds the
// feature list, resets the shared frame tracker and marks both players as fighting; each test then
// pokes bytes into a player record or its animation frame and passes the object through A6.
// Results are read back from process-wide state, the tracker and the move log, which outlive a
// test and so must be reset between measurements. The last test calls MoveStart directly, without
// the hook.
constexpr uint32_t kPlayerStep = 0x2244C;
constexpr uint32_t kFrame = 0xFFA000;  // an animation frame record in work RAM

class PlayerStepHook : public ::testing::Test {
 protected:
  PlayerStepHook() {
    *TheGame() = Game();
    // Assigning a new Game drops the earlier feature list, so the switch is declared again before
    // features are loaded.
    TheGame()->features.push_back({"frame_log", "Training mode", "Frame data log", "", 0, {}});
    LoadFeatures("", "");
    // Once a process, since the hook table outlives each test's fixture.
    static const bool registered = [] {
      RegisterFrames();
      return true;
    }();
    (void)registered;
    fight::TheFrames().Reset();
    // Both records point at the same frame, so a byte written there is seen by either player.
    for (const uint32_t player : {0xFF8400u, 0xFF8800u}) {
      Byte(player + 0x04, 2);  // fighting
      Long(player + 0x1C, kFrame);
    }
  }
  // The log is global, and the logging test expects its first entry not started.
  ~PlayerStepHook() override { fight::TheMoveLog().entries[0] = {}; }

  void Byte(uint32_t address, uint8_t value) { rig.PutByte(address, value); }
  void Word(uint32_t address, uint16_t value) { rig.PutWord(address, value); }
  void Long(uint32_t address, uint32_t value) { rig.PutLong(address, value); }
  // the hook as the 68000 reaches the routine with the object in A6
  void Step(uint32_t object) {
    rig.cpu().a[6] = object;
    // False means the hook only observes and the game's routine still runs.
    EXPECT_FALSE(RunHook(rig.cpu(), kPlayerStep));
  }

  testing::Rig rig;
};

// State, action, freeze_byte and air_attack go into the player record, the rest into the animation
// frame. Freeze_byte and frame_13 stay 0 here; the freeze has its own test.
struct ViewCase {
  const char* name;
  uint8_t state, action, freeze_byte, frame_13, air_attack, attack_index, frame_17;
  uint8_t code;
};

TEST_F(PlayerStepHook, ReadsTheStepFromThePlayerAndItsFrame) {
  const ViewCase cases[] = {
      {"standing", 0, 0, 0, 0, 0, 0, 0, fight::kFree},
      {"walking", 0, 2, 0, 0, 0, 0, 0, fight::kFree},
      {"crouching", 0, 4, 0, 0, 0, 0, 0, fight::kFree},
      {"free 8", 0, 8, 0, 0, 0, 0, 0, fight::kFree},
      {"free 12", 0, 12, 0, 0, 0, 0, 0, fight::kFree},
      {"another action begins a move", 0, 10, 0, 0, 0, 0, 0, fight::kStartup},
      {"free action, state not 0", 3, 0, 0, 0, 0, 0, 0, fight::kOther},
      {"in the air", 0, 6, 0, 0, 0, 0, 0, fight::kAirborne},
      {"an air attack", 0, 6, 0, 0, 1, 0, 0, fight::kStartup},
      {"its box out", 0, 6, 0, 0, 1, 5, 0, fight::kActive},
      {"a box out", 0, 10, 0, 0, 0, 5, 0x7F, fight::kActive},
      {"a box whose bit 7 is set is not out", 0, 10, 0, 0, 0, 5, 0x80, fight::kStartup},
      {"reeling", 2, 10, 0, 0, 0, 0, 0, fight::kReeling},
      {"another state", 1, 10, 0, 0, 0, 0, 0, fight::kOther},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the step count would grow from case to case instead of being 1.
    fight::TheFrames().Reset();
    Byte(0xFF8405, c.state);
    Byte(0xFF8406, c.action);
    Byte(0xFF845C, c.freeze_byte);
    Byte(0xFF8505, c.air_attack);
    Byte(kFrame + 0x0A, c.attack_index);
    Byte(kFrame + 0x13, c.frame_13);
    Byte(kFrame + 0x17, c.frame_17);
    Step(0xFF8400);
    EXPECT_EQ(fight::TheFrames().step, 1u);
    EXPECT_EQ(fight::TheFrames().players[0].code, c.code);
  }
}

TEST_F(PlayerStepHook, FreezeNeedsTheFramesByteAtZero) {
  Byte(0xFF8406, 10);
  Byte(0xFF845C, 1);
  for (const uint8_t frame_13 : {0, 1}) {
    fight::TheFrames().Reset();
    Byte(kFrame + 0x13, frame_13);
    Step(0xFF8400);
    // Held needs both conditions: with the player's byte at 1, a frame byte of 0 gives 1 and a
    // frame byte of 1 gives 0.
    EXPECT_EQ(fight::TheFrames().players[0].held, frame_13 == 0 ? 1 : 0);
  }
}

TEST_F(PlayerStepHook, OnlyFightingPlayersAreMeasured) {
  Byte(0xFF8806, 10);
  Step(0xFF8C00);  // a companion
  Step(0xFF9400);  // a thing thrown
  EXPECT_EQ(fight::TheFrames().step, 0u);
  Step(0xFF8800);
  EXPECT_EQ(fight::TheFrames().players[1].code, fight::kStartup);
  EXPECT_EQ(fight::TheFrames().step, 0u);  // counted by player 1's steps
  // With any value but 2 tried here, player 1 is skipped and the count stays at 0.
  Byte(0xFF8404, 3);
  Step(0xFF8400);
  EXPECT_EQ(fight::TheFrames().step, 0u);
  Byte(0xFF8404, 2);
  Step(0x5AFF8400);  // the address is 24 bits
  EXPECT_EQ(fight::TheFrames().step, 1u);
}

TEST_F(PlayerStepHook, FeedsTheMoveLogWhileItIsOn) {
  Byte(0xFF8406, 10);
  Step(0xFF8400);
  EXPECT_EQ(fight::TheMoveLog().entries[0].started, 0);
  LoadFeatures("", "frame_log=1");
  // Puts the tracker back where the first step found it, so only the switch differs between the
  // two.
  fight::TheFrames().Reset();
  Step(0xFF8400);
  EXPECT_EQ(fight::TheMoveLog().entries[0].started, 1);
}

TEST_F(PlayerStepHook, MoveStartTakesCharacterControlsAirAndAnimation) {
  Byte(0xFF8B82, 13);   // player 2: Suu-Rin
  Byte(0xFF805C, 0x21); // light punch, medium kick
  Byte(0xFF805D, 0x06); // down and left
  Word(0xFF8814, 0x28); // on the floor
  Long(0xFF881C, 0x0123ABCD);
  fight::MoveLog::Start start = MoveStart(1);
  EXPECT_EQ(start.character, "Suu-Rin");
  EXPECT_EQ(start.input, "1 LP MK");
  EXPECT_EQ(start.air, 0);
  EXPECT_EQ(start.move, 0x0123ABCDu);
  Word(0xFF8814, 0x30);
  EXPECT_EQ(MoveStart(1).air, 1);
  // Back at floor height, action 6 alone must still count as in the air.
  Word(0xFF8814, 0x28);
  Byte(0xFF8806, 6);
  EXPECT_EQ(MoveStart(1).air, 1);
  // An id without a name gives a question mark. Player 1's input is 5, no direction or button, so
  // player 2's controls do not leak into it.
  Byte(0xFF8782, 11);
  EXPECT_EQ(MoveStart(0).character, "?");
  EXPECT_EQ(MoveStart(0).input, "5");
}

}  // namespace
}  // namespace kbx2recomp
