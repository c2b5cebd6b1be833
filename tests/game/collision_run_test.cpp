// The stand-in game's fight run for 600 frames as the game program runs it
// with --check-rewrites (every registration, then the step before each frame
// and the board's frame): each frame's controls, hit tests and push apart
// are compared with the stand-in's routines (the rewrites they call run
// inside them, compared as part of them), and nothing differs; the frame
// data measured the players all along.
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
  // the frame's own calls (the latest registration is the one that ran)
  for (const char* name : {"AllHitTests", "PushApart", "ReadControls"}) {
    const Hook* entry = nullptr;
    for (const Hook& hook : Hooks())
      if (std::string(hook.name) == name) entry = &hook;
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_GE(entry->calls, uint64_t(kRunFrames - 10)) << name;
  }
  EXPECT_GT(fight::TheFrames().step, uint32_t(kRunFrames / 2));
}

}  // namespace
}  // namespace kbx2recomp
