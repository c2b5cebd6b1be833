// The game program on the stand-in game, whose players walk each stage from
// end to end with the camera, the planes and the floor after them: every
// camera, plane and floor-row rewrite agrees with the stand-in's routine
// over 600 frames under --check-rewrites; invisible walls play exactly as
// the board; in wide play the camera stops 64 short of each end stop.
// KBX2RECOMP_TEST_PNG_DIR keeps the wide pictures at the end stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "core/image/png.h"
#include "core/runtime/runtime.h"
#include "port/port.h"
#include "recomp/ram_words.h"
#include "tests/file/file_test_support.h"
#include "tests/port/run_support.h"

namespace kbx2recomp {
namespace {

constexpr uint32_t kCameraX = 0xFF82A0;
constexpr uint32_t kStage = 0xFF8100;
constexpr uint32_t kLeftStop = 0xFF82C4, kRightStop = 0xFF82C6;
constexpr int kFrames = 600;  // every stage's walk

std::vector<std::string> StandInGame(std::vector<std::string> more) {
  std::vector<std::string> args = {"--rom", STAND_IN_GAME, "--headless", "--frames", std::to_string(kFrames)};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(CameraRun, EveryRewriteAgreesWithTheStandInsRoutine) {
  const port::testing::Ran ran = port::testing::RunProgram(StandInGame({"--check-rewrites"}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  const char* const names[] = {
      "PlayersAcross", "PlayersUp", "CameraSetAcross", "CameraSetUp", "CameraAcross", "CameraUp",
      "Back8AcrossHalf", "Back8AcrossThreeQuarters", "Back8AcrossSevenEighths", "Back8AcrossFifteenSixteenths",
      "Back8AcrossWhole", "Back8AcrossRowBefore", "Back8AcrossRowAfter", "Back8PlaceAcross", "Back8UpStays",
      "Back8UpHalf", "Back8UpThreeQuarters", "Back8UpWhole", "Back8PlaceUp", "Back8Placed", "CameraPlaced",
      "Far32AcrossFiveEighths", "Far32AcrossThreeQuarters", "Far32AcrossSevenEighths", "Far32AcrossWhole",
      "Far32AcrossRow16", "Far32AcrossRow44", "Far32PlaceAcross", "Far32UpHalf", "Far32UpThreeQuarters",
      "Far32UpWhole", "Far32PlaceUp", "Far32Placed", "RowsFrame"};
  std::map<std::string, const Hook*> hooks;
  for (const Hook& hook : Hooks()) hooks[hook.name] = &hook;
  for (const char* name : names) {
    ASSERT_TRUE(hooks.count(name)) << name;
    EXPECT_GT(hooks[name]->calls, 0u) << name << " was never reached";
    EXPECT_EQ(hooks[name]->differed, 0u) << name;
  }
}

TEST(CameraRun, InvisibleWallsPlayAsTheBoard) {
  kbx2test::TempFolder folder("invisible_walls");
  const std::string board = (folder.path / "board").string(), walls = (folder.path / "walls").string();
  ASSERT_EQ(port::testing::RunProgram(StandInGame({"--dump-ram", "600:" + board})).status, 0);
  ASSERT_EQ(port::testing::RunProgram(
                StandInGame({"--features", "widescreen,widescreen_walls", "--dump-ram", "600:" + walls}))
                .status,
            0);
  for (const char* part : {"", ".video", ".objects", ".regs"}) {
    const std::string one = kbx2test::ReadWhole(board + part), other = kbx2test::ReadWhole(walls + part);
    EXPECT_FALSE(one.empty()) << part;
    EXPECT_TRUE(one == other) << "the dumps " << part << " differ";
  }
}

// The camera's x over the walks: its least and most on each stage whose
// walk ended within the run.
struct Reach {
  int least = 0x7FFF, most = -0x8000;
};

std::map<int, Reach> CameraReach(const char* features, const char* pictures) {
  port::Port port;
  port.options.rom = STAND_IN_GAME;
  port.options.headless = true;
  port.options.features = features;
  std::string error;
  EXPECT_TRUE(port.Init(error)) << error;
  const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR");
  std::map<int, Reach> reach;
  std::map<int, int> kept;  // pictures kept: stage x 1024 + camera x
  int last = -1;
  for (int frame = 1; frame <= kFrames; frame++) {
    port.RunFrame();
    const int camera = int16_t(RamWord(kCameraX));
    if (camera == 0) continue;  // between stages
    last = RamWord(kStage) >> 1;
    Reach& stage = reach[last];
    stage.least = std::min(stage.least, camera);
    stage.most = std::max(stage.most, camera);
    // the first wide frame at each end stop of stages 1 and 12
    const bool at_stop = camera == int16_t(RamWord(kLeftStop)) || camera == int16_t(RamWord(kRightStop));
    if (keep && at_stop && (last == 0 || last == 11) && port.machine->width == 512 &&
        kept[last * 1024 + camera]++ == 0) {
      const std::string path = std::string(keep) + "/" + pictures + std::to_string(frame) + ".png";
      std::string message;
      EXPECT_TRUE(WritePng(path, port.machine->width, kPictureRows, port.machine->picture.data(), message))
          << message;
    }
  }
  reach.erase(last);
  return reach;
}

TEST(CameraRun, WidePlayStopsTheCamera64ShortOfEachEnd) {
  const std::map<int, Reach> wide = CameraReach("widescreen", "wide_play_");
  const std::map<int, Reach> walls = CameraReach("widescreen,widescreen_walls", "walls_");
  EXPECT_GE(wide.size(), 11u);
  EXPECT_GE(walls.size(), 9u);  // the walks are longer between the board's stops
  for (const auto& [stage, reach] : wide) {
    SCOPED_TRACE(stage + 1);
    const int low = stage == 11 ? 160 : 256, high = stage == 11 ? 736 : 640;
    EXPECT_EQ(reach.least, low + 64);
    EXPECT_EQ(reach.most, high - 64);
    if (walls.count(stage)) {
      EXPECT_EQ(walls.at(stage).least, low);
      EXPECT_EQ(walls.at(stage).most, high);
    }
  }
}

}  // namespace
}  // namespace kbx2recomp
