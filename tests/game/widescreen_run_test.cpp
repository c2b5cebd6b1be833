// The game program's run of the stand-in game with widescreen on: every
// frame is drawn 512 columns wide where the camera allows (in its stage's
// range on this frame's and the last frame's reading, and no object that
// needs the board's picture) and 384 elsewhere, and the plan agrees with
// the map under the board's picture all along (MTOV_WIDE_CHECK).
// KBX2RECOMP_TEST_PNG_DIR keeps a few of the frames as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "core/image/png.h"
#include "port/port.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {
namespace {

// the game's RAM
constexpr uint32_t kStage = 0xFF8100;
constexpr uint32_t kCameraX = 0xFF8290;
// the stand-in game's (stage.s): frames since its stage began; its object
// list (objects.s) holds the object that needs the board's picture in frames
// 20 to 23 of every 32
constexpr uint32_t kStageFrame = 0xFF0110;
constexpr uint32_t kBlocks = 0xFF4302;  // the plan's 8 block numbers
constexpr uint32_t kBackX = 0xFF8220;

// stage 12's first wide frame at its left end, its middle, its right end,
// a frame of the object, and stage 1 from its right end
constexpr uint64_t kKept[] = {7, 29, 52, 54, 61};
constexpr int kFrames = 240;  // stage 12, stages 1 to 4 and some of 5

bool InRange(int camera, uint16_t stage) {
  return stage >> 1 == 11 ? camera >= 160 && camera <= 736 : camera >= 256 && camera <= 640;
}

TEST(WidescreenRun, WideWhereTheCameraAllowsAndThePlanAgreesWithTheMap) {
  setenv("MTOV_WIDE_CHECK", "1", 1);
  port::Port port;
  port.options.rom = STAND_IN_GAME;
  port.options.headless = true;
  port.options.features = "widescreen";
  std::string error;
  ASSERT_TRUE(port.Init(error)) << error;
  const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR");

  ::testing::internal::CaptureStderr();
  int wide = 0, narrow = 0, object = 0;
  int previous = int16_t(RamWord(kCameraX));
  for (uint64_t frame = 1; frame <= kFrames; frame++) {
    const int camera = int16_t(RamWord(kCameraX));
    const uint16_t stage = RamWord(kStage);
    const bool needs_board = (RamWord(kStageFrame) & 31) >= 20 && (RamWord(kStageFrame) & 31) < 24;
    const bool allowed = InRange(camera, stage) && InRange(previous, stage) && !needs_board;
    previous = camera;
    const uint64_t blocks = uint64_t(RamLong(kBlocks)) << 32 | RamLong(kBlocks + 4);
    const int back_x = int16_t(RamWord(kBackX));
    port.RunFrame();
    const int width = port.machine->width;
    EXPECT_EQ(width, allowed ? 512 : 384) << "frame " << frame << ", camera " << camera;
    if (width == 512) {
      // what the tile source reads while the frame is drawn stays what the
      // map was drawn from: the same blocks, the back plane near its place
      EXPECT_EQ(uint64_t(RamLong(kBlocks)) << 32 | RamLong(kBlocks + 4), blocks) << "frame " << frame;
      EXPECT_LT(std::abs(int16_t(RamWord(kBackX)) - back_x), 64) << "frame " << frame;
    }
    (width == 512 ? wide : narrow)++;
    object += needs_board && InRange(camera, stage);
    if (keep && std::find(std::begin(kKept), std::end(kKept), frame) != std::end(kKept)) {
      const std::string path = std::string(keep) + "/widescreen_" + std::to_string(frame) + ".png";
      std::string message;
      EXPECT_TRUE(WritePng(path, width, kPictureRows, port.machine->picture.data(), message)) << message;
    }
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(wide, kFrames * 3 / 4);
  EXPECT_GT(narrow, 20);
  EXPECT_GE(object, 8);

  // a line each time the comparison stops applying, at every interlude
  std::istringstream lines(said);
  int reports = 0;
  const std::regex report("widescreen: stage (\\d+), (\\d+) tiles of the plan against the map, 0 differ");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(line, match, report)) << line;
    if (match.size() == 3) {
      reports++;
      EXPECT_GT(std::stol(match[2]), 10000);
    }
  }
  EXPECT_GE(reports, 5);
}

}  // namespace
}  // namespace kbx2recomp
