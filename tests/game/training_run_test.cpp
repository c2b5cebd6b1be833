// A training session on the stand-in game, run as the game program runs
// it (the game record's steps around every frame): the boot to the
// character choice, player 1 choosing both characters, the round on the
// chosen stage with the clock still and nobody knocked out, the aids
// starting after the fight's first frame, hit boxes a frame late, and
// "Start over" with each stick direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hit_boxes.h"
#include "game/services.h"
#include "game/training.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"
#include "tests/game/training_fixture.h"

namespace kbx2recomp::training_run {
namespace {

constexpr uint16_t kRight = 0x1, kLeft = 0x2, kDown = 0x4, kUp = 0x8, kLightPunch = 0x10;
constexpr uint16_t kStart = 0x400, kCoin = 0x800;
constexpr uint32_t kP1 = 0xFF8400, kP2 = 0xFF8800;
constexpr uint32_t kCredits = 0xFF8076, kScreen = 0xFF808D, kStage = 0xFF8100, kClock = 0xFF8109;
constexpr uint32_t kKnockDown = 0xFF810C, kCameraX = 0xFF8290;

struct Session {
  testing::SetOnBoard game{kbx2test::TestPath(STAND_IN_GAME)};
  Machine& machine() { return *game.machine; }

  uint8_t Byte(uint32_t address) { return *Ram(address); }
  uint16_t Word(uint32_t address) { return RamWord(address); }
  int16_t Health(uint32_t player) { return int16_t(Word(player + 0x52)); }
  bool Round() { return Word(0xFF8000) == 2 && Word(0xFF8004) == 4 && Word(0xFF8008) == 4 && Word(0xFF800C) == 6; }

  // a frame as the program runs it, player 1's and player 2's controls
  // given; what reached the board after the step before the frame
  std::pair<uint16_t, uint16_t> Frame(uint16_t player1 = 0, uint16_t player2 = 0) {
    Machine& m = machine();
    m.players[0] = player1;
    m.players[1] = player2;
    TheGame()->before_frame(m);
    const std::pair<uint16_t, uint16_t> reached{uint16_t(m.players[0]), uint16_t(m.players[1])};
    m.RunFrame();
    TheGame()->after_frame(m);
    return reached;
  }

  // the boot, then player 1 choosing both characters with light punch, up
  // to the round's first fighting frame
  bool ToRound() {
    StartTraining(machine());
    for (int k = 0; k < 4000 && Booting(); k++) Frame();
    for (int k = 0; k < 8; k++) Frame(kLightPunch);
    for (int k = 0; k < 4; k++) Frame();
    for (int k = 0; k < 8; k++) Frame(kLightPunch);
    for (int k = 0; k < 200 && !Round(); k++) Frame();
    return Round();
  }
};

TEST(TrainingRun, FromTheBootToARoundOnTheStageChosen) {
  testing::Features("training_stage=5,input_display");
  Session s;
  ASSERT_TRUE(s.game.machine) << s.game.error;
  StartTraining(s.machine());
  EXPECT_TRUE(FastForward());
  // coin on player 1 six frames in sixteen up to two credits, then start on
  // both, until the choice is on screen
  std::string pressed;
  int frames = 0;
  while (Booting() && frames++ < 4000) {
    const auto [p1, p2] = s.Frame();
    pressed += p1 == kCoin && p2 == 0 ? 'c' : p1 == kStart && p2 == kStart ? 's' : p1 == 0 && p2 == 0 ? '.' : '?';
  }
  ASSERT_FALSE(Booting());
  EXPECT_EQ(pressed.find('?'), std::string::npos) << pressed;
  // the stand-in counts a coin as it goes in: the second makes two credits
  EXPECT_EQ(pressed.substr(0, 22), "cccccc..........csssss") << pressed;
  // (a start is taken only at the title: coins again until the choice shows)
  EXPECT_EQ(s.Byte(kScreen), 3);
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(s.Byte(kP1 + 0x04), 3);
  EXPECT_EQ(s.Byte(kP2 + 0x04), 3);

  // player 1 chooses; the button still held does not choose for player 2
  for (int k = 0; k < 20; k++) s.Frame(kLightPunch);
  EXPECT_EQ(s.Byte(kP1 + 0x04), 4);
  EXPECT_EQ(s.Byte(kP2 + 0x04), 3);
  // player 1's stick moves player 2's cursor; pressed again, the button
  // chooses for player 2
  s.Frame(kRight);
  s.Frame();
  EXPECT_EQ(s.Byte(kP2 + 0x382), 2);
  // both chosen: the rounds begin on Ashmanor at once, the fight with
  // them (the clock set, full health); the HUD empty on its first frame
  s.Frame(kLightPunch);
  EXPECT_EQ(s.Byte(kP2 + 0x382), 2);
  EXPECT_EQ(s.Word(0xFF8004), 4);
  EXPECT_EQ(s.Word(kStage), (5 - 1) * 2);
  EXPECT_EQ(s.Byte(kClock), 99);
  EXPECT_TRUE(Hud().empty());
  s.Frame();
  EXPECT_FALSE(Hud().empty());
  int to_round = 0;
  while (!s.Round() && to_round++ < 200) s.Frame();
  EXPECT_TRUE(s.Round());
}

// a session on the stand-in game at its round's first fighting frame
class TrainingRound : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Features("");
    ASSERT_TRUE(s.game.machine) << s.game.error;
    ASSERT_TRUE(s.ToRound());
  }
  Session s;
};

TEST_F(TrainingRound, TheClockStaysAndAHitToZeroLeavesZero) {
  for (int k = 0; k < 200; k++) s.Frame();
  EXPECT_EQ(s.Byte(kClock), 99);
  // player 1 walks up to player 2 and punches again and again, player 2
  // nearly out of health
  for (int k = 0; k < 40; k++) s.Frame(kRight);
  PutRamWord(kP2 + 0x50, 10);
  PutRamWord(kP2 + 0x52, 10);
  for (int k = 0; k < 120; k++) s.Frame(k % 24 == 0 ? kLightPunch : 0);
  EXPECT_EQ(s.Health(kP2), 0);
  EXPECT_EQ(int16_t(s.Word(kP2 + 0x50)), 0);
  EXPECT_EQ(s.Byte(kKnockDown), 0);
  EXPECT_TRUE(s.Round());
  EXPECT_EQ(s.Byte(kClock), 99);
}

TEST_F(TrainingRound, OutsideTrainingAHitToZeroKnocksOutAndTheClockRuns) {
  SetFeature("training_mode", false);
  for (int k = 0; k < 70; k++) s.Frame(k < 40 ? kRight : 0);
  EXPECT_LT(s.Byte(kClock), 99);
  PutRamWord(kP2 + 0x50, 10);
  PutRamWord(kP2 + 0x52, 10);
  for (int k = 0; k < 120 && s.Byte(kKnockDown) == 0; k++) s.Frame(k % 24 == 0 ? kLightPunch : 0);
  EXPECT_EQ(s.Byte(kKnockDown), 1);  // player 2 down
  EXPECT_EQ(s.Word(0xFF800C), 8);
}

TEST_F(TrainingRound, HitBoxesShowAFrameLate) {
  SetFeature("hit_boxes", true);
  s.Frame();
  EXPECT_TRUE(Boxes().empty());
  const std::vector<HudBox> now = fight::HitBoxes(s.machine());
  ASSERT_FALSE(now.empty());
  s.Frame(kRight);
  const std::vector<HudBox> boxes = Boxes();
  ASSERT_GE(boxes.size(), now.size());
  for (size_t k = 0; k < now.size(); k++) {
    EXPECT_EQ(boxes[k].x, now[k].x) << k;
    EXPECT_EQ(boxes[k].y, now[k].y) << k;
  }
}

TEST_F(TrainingRound, StartOverWithEachStickDirection) {
  const uint16_t camera = s.Word(kCameraX);
  struct Case {
    uint16_t stick;
    int place;  // restart_at after
    uint16_t camera, x1, x2;
  };
  const Case cases[] = {
      {kLeft, 1, 256, 280, 400},  {kRight, 2, 640, 880, 1000},        {kDown, 5, 640, 1000, 880},
      {kUp, 0, camera, 554, 728}, {kDown | kUp, 3, camera, 728, 554}, {0, 3, camera, 728, 554},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 30; k++) s.Frame(kRight);
    s.machine().players[0] = c.stick;
    RestartTraining(s.machine());
    EXPECT_EQ(FeatureValue("restart_at"), c.place) << c.stick;
    EXPECT_EQ(s.Word(kCameraX), c.camera) << c.stick;
    EXPECT_EQ(s.Word(kP1 + 0x10), c.x1) << c.stick;
    EXPECT_EQ(s.Word(kP2 + 0x10), c.x2) << c.stick;
    EXPECT_TRUE(s.Round());
    EXPECT_EQ(s.Health(kP2), 288);
    // the round goes on from there
    s.Frame();
    EXPECT_TRUE(s.Round());
  }
  // with widescreen's wider play area the right corner leaves room for it
  SetFeature("widescreen", true);
  s.Frame();
  s.machine().players[0] = kRight;
  RestartTraining(s.machine());
  EXPECT_EQ(s.Word(kCameraX), 640 - 64);
  EXPECT_EQ(s.Word(kP1 + 0x10), 1000);  // still swapped
  EXPECT_EQ(s.Word(kP2 + 0x10), 880);
}

}  // namespace
}  // namespace kbx2recomp::training_run
