// The stand-in game's fight run for 600 frames as the game program runs it
// with --check-rewrites (every registration, then the step before each frame
// and the board's frame): each frame's controls, hit tests and push apart
// are compared with the stand-in's routines (the rewrites they call run
// inside them, compared as part of them), and so is every camera, scroll
// plane and floor-row rewrite as the players walk each stage from end to
// end; nothing differs, and the frame data measured the players all along.
// The game program's own run of the check, and its status, are in
// tests/port/program_test.cpp and the test game_check_rewrites_rounds.
#include <gtest/gtest.h>

#include <string>

#include "core/runtime/runtime.h"
#include "game/frame_data.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"

namespace kbx2recomp {
namespace {

constexpr int kRunFrames = 600;

TEST(CollisionRun, TheCheckFindsNoDifferenceIn600Frames) {
  testing::SetOnBoard game(kbx2test::TestPath(STAND_IN_GAME));
  ASSERT_TRUE(game.machine) << game.error;
  Machine& machine = *game.machine;
  RegisterGame();
  LoadFeatures("", "");
  SetRewrites(true, false);
  Game& record = *TheGame();
  for (int frame = 0; frame < kRunFrames; frame++) {
    record.before_frame(machine);
    machine.RunFrame();
    record.after_frame(machine);
  }
  SetRewrites(false, false);
  ::testing::internal::CaptureStderr();
  const bool same = ReportRewrites();
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(same) << report;
  // the latest registration is the one that ran
  const auto latest = [](const std::string& name) {
    const Hook* entry = nullptr;
    for (const Hook& hook : Hooks())
      if (hook.name == name) entry = &hook;
    return entry;
  };
  // the frame's own calls
  for (const char* name : {"AllHitTests", "PushApart", "ReadControls"}) {
    const Hook* entry = latest(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_GE(entry->calls, uint64_t(kRunFrames - 10)) << name;
  }
  EXPECT_GT(fight::TheFrames().step, uint32_t(kRunFrames / 2));
  // each camera, plane and floor-row rewrite reached
  for (const char* name :
       {"PlayersAcross", "PlayersUp", "CameraSetAcross", "CameraSetUp", "CameraAcross", "CameraUp",
        "Back8AcrossHalf", "Back8AcrossThreeQuarters", "Back8AcrossSevenEighths", "Back8AcrossFifteenSixteenths",
        "Back8AcrossWhole", "Back8AcrossRowBefore", "Back8AcrossRowAfter", "Back8PlaceAcross", "Back8UpStays",
        "Back8UpHalf", "Back8UpThreeQuarters", "Back8UpWhole", "Back8PlaceUp", "Back8Placed", "CameraPlaced",
        "Far32AcrossFiveEighths", "Far32AcrossThreeQuarters", "Far32AcrossSevenEighths", "Far32AcrossWhole",
        "Far32AcrossRow16", "Far32AcrossRow44", "Far32PlaceAcross", "Far32UpHalf", "Far32UpThreeQuarters",
        "Far32UpWhole", "Far32PlaceUp", "Far32Placed", "RowsFrame"}) {
    const Hook* entry = latest(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_GT(entry->calls, 0u) << name << " was never reached";
    EXPECT_EQ(entry->differed, 0u) << name;
  }
}

}  // namespace
}  // namespace kbx2recomp
