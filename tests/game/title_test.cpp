// The skip to the title, after each frame, on the rig without board frames:
// the frame counter and the mode words written by hand as the board's boot
// writes them, fast-forward watched frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "game/training.h"
#include "tests/fresh_process.h"
#include "tests/game/board_rig.h"

namespace kbx2recomp {
namespace {

using testing::Features;
using testing::Rig;
using testing::StandInRig;

constexpr uint32_t kMode = 0xFF8000, kModeNext = 0xFF8004;

class Title : public ::testing::Test {
 protected:
  // A board just reset, with these features; the skip's record as after
  // another mode stood it aside (whatever a test before left in it).
  void Reset(const char* features) {
    Features("training_mode");
    TitleFrame(rig.machine);
    Features(features);
    SetFastForward(false);
    rig.machine.Reset();
  }
  // One frame with the mode words at mode and next; whether fast-forward
  // is asked after it.
  bool Frame(uint16_t mode, uint16_t next = 0) {
    rig.machine.frame++;
    rig.PutWord(kMode, mode);
    rig.PutWord(kModeNext, next);
    TitleFrame(rig.machine);
    return FastForward();
  }
  // frames of the boot before the introduction: the memory test (0), the
  // notices (6), then below 12
  void Boot() {
    for (int k = 0; k < 30; k++) ASSERT_TRUE(Frame(0)) << k;
    for (int k = 0; k < 30; k++) ASSERT_TRUE(Frame(6)) << k;
  }
  // A mode's start command, when its mode is built.
  const Command* Start(const char* name) {
    for (const Command& command : testing::Registered().commands)
      if (std::string(command.name) == name) return &command;
    return nullptr;
  }

  Rig& rig = StandInRig();
};

TEST_F(Title, OffAsksNothing) {
  Reset("");
  SetFastForward(true);  // someone else's request stays as it is
  for (const uint16_t mode : {0, 0, 6, 8, 12, 20, 24, 25, 40}) EXPECT_TRUE(Frame(mode, 16)) << mode;
  SetFastForward(false);
  for (const uint16_t mode : {0, 6, 24}) EXPECT_FALSE(Frame(mode)) << mode;
}

TEST_F(Title, TheTitleEndsTheSkip) {
  const struct {
    const char* name;
    uint16_t mode, next;
    bool ends;
  } cases[] = {
      {"24, next word 16", 24, 16, true}, {"24, next word 15", 24, 15, false},
      {"25", 25, 0, true},                {"48", 48, 0, true},
      {"20 (the introduction)", 20, 0, false}, {"12", 12, 0, false},
  };
  for (const auto& c : cases) {
    Reset("skip_intro");
    Boot();
    ASSERT_TRUE(Frame(12));
    EXPECT_EQ(Frame(c.mode, c.next), !c.ends) << c.name;
    EXPECT_EQ(Frame(12), !c.ends) << c.name << ": the skip does not come back";
  }
}

// After the notices (6), a mode word below 12 other than 0 and 6 ends it;
// before them it does not.
TEST_F(Title, BelowTwelveAfterSixEndsTheSkip) {
  Reset("skip_intro");
  EXPECT_TRUE(Frame(0));
  EXPECT_TRUE(Frame(8));
  EXPECT_TRUE(Frame(6));
  EXPECT_TRUE(Frame(0));
  EXPECT_TRUE(Frame(6));
  EXPECT_FALSE(Frame(8));
  EXPECT_FALSE(Frame(0));
}

TEST_F(Title, ABootThatNeverReachesTheTitleRunsAtNormalSpeedAfter6000Frames) {
  Reset("skip_intro");
  for (int k = 1; k <= 6000; k++) ASSERT_TRUE(Frame(0)) << k;
  EXPECT_FALSE(Frame(0));
  EXPECT_FALSE(Frame(0));
}

TEST_F(Title, AResetSkipsAgain) {
  Reset("skip_intro");
  Boot();
  EXPECT_FALSE(Frame(24, 16));
  EXPECT_FALSE(Frame(30));
  rig.machine.Reset();
  EXPECT_TRUE(Frame(0));
  Boot();
  // not a reset: the mode word 0 at a later frame
  EXPECT_FALSE(Frame(25));
  EXPECT_FALSE(Frame(0));
}

// The stand-in game's own boot, run as the program runs it (the game
// record's steps around every frame): the main mode word 0, 4 (the board's
// test), 6 (the notices), the introduction (16 to 23), then the title (24,
// the word after it rising from 0). The boot runs fast-forward to the frame
// that shows the title (the word after it past 15), and again after a
// reset.
TEST_F(Title, TheStandInsBootRunsUnseenToItsTitle) {
  Reset("skip_intro");
  Game& game = testing::Registered();
  for (int boot = 0; boot < 2; boot++) {
    rig.machine.Reset();
    int frame = 1;
    for (; frame <= 200; frame++) {
      game.before_frame(rig.machine);
      rig.machine.RunFrame();
      game.after_frame(rig.machine);
      if (rig.Word(kMode) == 24 && rig.Word(kModeNext) > 15) break;
      ASSERT_TRUE(FastForward()) << "boot " << boot << ", frame " << frame << ", mode " << rig.Word(kMode);
    }
    ASSERT_LE(frame, 200) << "the title never came";
    EXPECT_EQ(rig.Word(kModeNext), 16);
    EXPECT_FALSE(FastForward());
    for (int more = 0; more < 10; more++) {
      game.before_frame(rig.machine);
      rig.machine.RunFrame();
      game.after_frame(rig.machine);
      EXPECT_FALSE(FastForward()) << more;
    }
  }
}

// Training switched on from the menu, without its boot, never asks for
// fast-forward itself: the skip's request is withdrawn so that the fight is
// seen and heard. The skip does not resume once training is off again.
TEST_F(Title, TrainingSwitchedOnDirectlyRunsAtNormalSpeed) {
  Reset("skip_intro");
  Boot();
  ASSERT_FALSE(Booting());
  Features("skip_intro,training_mode");
  EXPECT_FALSE(Frame(6));
  Features("skip_intro");
  EXPECT_FALSE(Frame(6));
}

// Training started from the menu boots fast on its own request: the skip
// stands aside and leaves it.
TEST_F(Title, TrainingStartedFromTheMenuKeepsItsFastBoot) {
  const Command* start = Start("training_start");
  if (!start) GTEST_SKIP() << "training is not built yet: nothing can start its boot";
  kbx2test::InAFreshProcess([&] {
    Reset("skip_intro");
    Boot();
    start->action(rig.machine);
    ASSERT_TRUE(Booting());
    EXPECT_TRUE(Frame(0));
  });
}

// Attract mode showing everything never asks for fast-forward itself.
TEST_F(Title, AttractModeShowingEverythingRunsAtNormalSpeed) {
  const Command* start = Start("attract_start");
  if (!start) GTEST_SKIP() << "attract mode is not built yet: nothing can start its show";
  kbx2test::InAFreshProcess([&] {
    Reset("skip_intro,attract_show=0");
    Boot();
    start->action(rig.machine);
    ASSERT_TRUE(AttractMode());
    EXPECT_FALSE(Frame(0));
  });
}

// Every mode steers fast-forward itself: the skip leaves the request as the
// mode made it. Each starts in a process of its own.
TEST_F(Title, EachModeStandsItAside) {
  std::string missing;
  for (const char* name : {"attract_start", "viewer_start", "survival_start", "endless_start", "ringout_start",
                           "model_start", "training_start"}) {
    const Command* start = Start(name);
    if (!start) {
      missing += std::string(" ") + name;
      continue;
    }
    kbx2test::InAFreshProcess([&] {
      Reset("skip_intro,attract_show=1");
      Boot();
      start->action(rig.machine);
      for (bool asked : {false, true}) {
        SetFastForward(asked);
        rig.machine.frame++;
        TitleFrame(rig.machine);
        EXPECT_EQ(FastForward(), asked) << name;
      }
    });
  }
  if (!missing.empty()) GTEST_SKIP() << "not built yet, so not started:" << missing;
}

}  // namespace
}  // namespace kbx2recomp
