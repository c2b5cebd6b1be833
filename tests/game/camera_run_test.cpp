// The game program on the stand-in game, whose players walk each stage from
// end to end with the camera, the planes and the floor after them. Without
// a margin invisible walls play exactly as the board, the camera reaching
// the board's end stops; in wide play the camera stops 64 short of each
// end. (The stand-in's routines check every camera, plane and floor-row
// rewrite over the same 600 frames in collision_run_test.cpp.)
// KBX2RECOMP_TEST_PNG_DIR keeps the wide pictures at stage 1's and stage
// 12's end stops.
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
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

constexpr uint32_t kCameraX = 0xFF82A0;
constexpr uint32_t kStage = 0xFF8100;
constexpr uint32_t kLeftStop = 0xFF82C4, kRightStop = 0xFF82C6;

// The camera's least and most x on a stage.
struct Reach {
  int least = 0x7FFF, most = -0x8000;
};

struct Run {
  const char* features;
  int frames;
  std::string dump;       // work RAM and video after the last frame
  const char* pictures = nullptr;
};

// The camera's reach on each stage whose walk ended within the run.
std::map<int, Reach> Walk(const Run& run) {
  port::Port port;
  port.options.rom = kbx2test::TestPath(STAND_IN_GAME);
  port.options.headless = true;
  port.options.features = run.features;
  if (!run.dump.empty()) port.options.dump_ram = std::to_string(run.frames) + ":" + run.dump;
  std::string error;
  EXPECT_TRUE(port.Init(error)) << error;
  const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR");
  std::map<int, Reach> reach;
  std::map<int, int> kept;  // pictures kept: stage x 1024 + camera x
  int last = -1;
  for (int frame = 1; frame <= run.frames; frame++) {
    port.RunFrame();
    const int camera = int16_t(RamWord(kCameraX));
    if (camera == 0) continue;  // between stages
    last = RamWord(kStage) >> 1;
    Reach& stage = reach[last];
    stage.least = std::min(stage.least, camera);
    stage.most = std::max(stage.most, camera);
    // the first wide frame at each end stop of stages 1 and 12
    const bool at_stop = camera == int16_t(RamWord(kLeftStop)) || camera == int16_t(RamWord(kRightStop));
    if (keep && run.pictures && at_stop && (last == 0 || last == 11) && port.machine->width == 512 &&
        kept[last * 1024 + camera]++ == 0) {
      const std::string path = std::string(keep) + "/" + run.pictures + std::to_string(frame) + ".png";
      std::string message;
      EXPECT_TRUE(WritePng(path, port.machine->width, kPictureRows, port.machine->picture.data(), message))
          << message;
    }
  }
  SetRewrites(false, false);
  reach.erase(last);
  return reach;
}

// The board's end stops of a stage (0 to 11).
Reach Stops(int stage, int margin) {
  Reach stops;
  stops.least = (stage == 11 ? 160 : 256) + margin;
  stops.most = (stage == 11 ? 736 : 640) - margin;
  return stops;
}

TEST(CameraRun, WithoutAMarginAsTheBoard) {
  kbx2test::TempFolder folder("camera_run");
  const std::string board = (folder.path / "board").string(), walls = (folder.path / "walls").string();

  // invisible walls: the same game as widescreen off, the camera at the
  // board's end stops
  Walk({"", 600, board});
  const std::map<int, Reach> reach = Walk({"widescreen,widescreen_walls", 600, walls, "walls_"});
  EXPECT_GE(reach.size(), 9u);  // the walks are longer between the board's stops
  for (const auto& [stage, camera] : reach) {
    SCOPED_TRACE(stage + 1);
    EXPECT_EQ(camera.least, Stops(stage, 0).least);
    EXPECT_EQ(camera.most, Stops(stage, 0).most);
  }
  for (const char* part : {"", ".video", ".objects", ".regs"}) {
    const std::string one = kbx2test::ReadWhole(board + part), other = kbx2test::ReadWhole(walls + part);
    EXPECT_FALSE(one.empty()) << part;
    EXPECT_TRUE(one == other) << "the dumps " << part << " differ";
  }
}

TEST(CameraRun, WidePlayStopsTheCamera64ShortOfEachEnd) {
  const std::map<int, Reach> reach = Walk({"widescreen", 400, "", "wide_play_"});
  EXPECT_GE(reach.size(), 7u);
  EXPECT_EQ(reach.count(11), 1u);  // stage 12 comes first
  for (const auto& [stage, camera] : reach) {
    SCOPED_TRACE(stage + 1);
    EXPECT_EQ(camera.least, Stops(stage, 64).least);
    EXPECT_EQ(camera.most, Stops(stage, 64).most);
  }
}

}  // namespace
}  // namespace kbx2recomp
