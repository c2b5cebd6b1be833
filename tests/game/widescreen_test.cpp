// The widescreen on the rig: the decision before each frame and the view
// shift, what the video is handed, the stage plan's tiles beyond the board's
// columns, spare machines, and the comparison of the plan with the map
// (on in this whole program: MTOV_WIDE_CHECK is set before main). Then the
// stand-in game run with widescreen on, frame by frame as the game program
// runs it: every frame is drawn 512 columns wide where the camera allows
// and 384 elsewhere, and the plan agrees with the map all along;
// KBX2RECOMP_TEST_PNG_DIR keeps a few of its frames as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/image/png.h"
#include "core/rom/rom_set.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/ram_words.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"

namespace kbx2recomp {
namespace {

const bool kComparisonOn = setenv("MTOV_WIDE_CHECK", "1", 1) == 0;

using testing::Rig;

// the game's RAM
constexpr uint32_t kStage = 0xFF8100;
constexpr uint32_t kPlanShown = 0xFF8203;
constexpr uint32_t kBackX = 0xFF8220;
constexpr uint32_t kCameraX = 0xFF8290;
constexpr uint32_t kBlocks = 0xFF4302;
// the plan in the program
constexpr uint32_t kCells = 0x35AD18;
constexpr uint32_t kTiles = 0x35C918;
// the stage words of stage 1, 11 and 12
constexpr uint16_t kFirst = 0, kEleventh = 20, kLast = 22;

void Features(const char* text) {
  static const bool registered = [] {
    RegisterGame();
    return true;
  }();
  (void)registered;
  LoadFeatures("", text);
}

// A tile of the plan as the tests lay it out: the cell number in the code,
// the tile's place in its cell in the attribute.
struct PlanTile {
  uint16_t code, attribute;
  bool operator==(const PlanTile&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlanTile& t) { return out << t.code << "/" << t.attribute; }

// Where (x, y) lies in the plan: blocks 0 to 7 in their places, cell n of
// a block numbered block x 64 + column x 8 + row.
PlanTile PlanAt(int x, int y) {
  x &= 1023;
  y &= 511;
  const int block = x / 256 + 4 * (y / 256);
  const int cell = block * 64 + (x % 256) / 32 * 8 + (y % 256) / 32;
  return {uint16_t(cell), uint16_t((x % 32) / 8 * 4 + (y % 32) / 8)};
}

class WidescreenCore : public ::testing::Test {
 protected:
  WidescreenCore() { rig.PutWord(kStage, kFirst); }

  // A frame with the camera at previous, then one with it at now: true
  // when the second is drawn wide.
  bool Frames(int previous, int now) {
    rig.PutWord(kCameraX, uint16_t(previous));
    WidescreenBeforeFrame(rig.machine);
    rig.PutWord(kCameraX, uint16_t(now));
    WidescreenBeforeFrame(rig.machine);
    return WideSide() != 0;
  }
  int ViewShift() const { return WideStage() - WideSide(); }

  void LayPlan() {
    for (int k = 0; k < 8; k++) rig.PutByte(kBlocks + k, uint8_t(k));
    for (int cell = 0; cell < 512; cell++) {
      rig.PutWord(kCells + 2 * cell, uint16_t(cell));
      for (int tile = 0; tile < 16; tile++) {
        rig.PutWord(kTiles + 64 * cell + 4 * tile, uint16_t(cell));
        rig.PutWord(kTiles + 64 * cell + 4 * tile + 2, uint16_t(tile));
      }
    }
  }
  PlanTile Tile(int column, int row, int x) {
    PlanTile tile{0xEEEE, 0xEEEE};
    EXPECT_TRUE(WideTile(0, column, row, x, &tile.code, &tile.attribute));
    return tile;
  }
  void PutObject(uint8_t bank, int index, std::array<uint16_t, 4> words) {
    for (int k = 0; k < 4; k++) {
      rig.machine.object_ram[bank * 0x2000 + index * 8 + 2 * k] = uint8_t(words[k] >> 8);
      rig.machine.object_ram[bank * 0x2000 + index * 8 + 2 * k + 1] = uint8_t(words[k]);
    }
  }

  Rig rig;
};

struct CameraCase {
  uint16_t stage;
  int previous, now;
  bool wide;
};

TEST_F(WidescreenCore, CameraInTheStagesRangeOnBothCallsMakesTheFrameWide) {
  Features("widescreen");
  const CameraCase cases[] = {
      {kFirst, 256, 256, true},      {kFirst, 640, 640, true},     {kFirst, 255, 255, false},
      {kFirst, 641, 641, false},     {kFirst, 255, 256, false},    {kFirst, 641, 640, false},
      {kFirst, 256, 255, false},     {kFirst, 300, 600, true},     {kFirst, 160, 160, false},
      {kEleventh, 736, 736, false},  {kLast, 160, 160, true},      {kLast, 736, 736, true},
      {kLast + 1, 736, 736, true},   {kLast, 159, 159, false},     {kLast, 737, 737, false},
      {kLast, 159, 160, false},      {kFirst, -1, 400, false},     {kFirst, 0xFFFF, 0xFFFF, false},
  };
  for (const CameraCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.stage) + ": " + std::to_string(c.previous) + ", " + std::to_string(c.now));
    rig.PutWord(kStage, c.stage);
    EXPECT_EQ(Frames(c.previous, c.now), c.wide);
    EXPECT_EQ(rig.machine.video.side, c.wide ? 64 : 0);
  }
}

struct ShiftCase {
  uint16_t stage;
  int previous, now;
  int shift;
};

TEST_F(WidescreenCore, ViewShiftKeepsThePictureOnTheStageFromTheCameraOneFrameEarlier) {
  const ShiftCase cases[] = {
      {kFirst, 256, 256, -64}, {kFirst, 300, 300, -20}, {kFirst, 320, 320, 0},  {kFirst, 448, 448, 0},
      {kFirst, 576, 576, 0},   {kFirst, 600, 600, 24},  {kFirst, 640, 640, 64}, {kFirst, 256, 400, -64},
      {kFirst, 640, 500, 64},  {kLast, 160, 160, -64},  {kLast, 224, 224, 0},   {kLast, 672, 672, 0},
      {kLast, 736, 736, 64},   {kLast, 256, 256, 0},
  };
  for (const char* features : {"widescreen,widescreen_walls", "widescreen"}) {
    Features(features);
    for (const ShiftCase& c : cases) {
      SCOPED_TRACE(std::string(features) + " " + std::to_string(c.previous) + ", " + std::to_string(c.now));
      rig.PutWord(kStage, c.stage);
      ASSERT_TRUE(Frames(c.previous, c.now));
      EXPECT_EQ(ViewShift(), c.shift);
      EXPECT_EQ(WideStage(), 64 + c.shift);
      for (int layer = 0; layer < 3; layer++) EXPECT_EQ(rig.machine.video.layer_shift[layer], c.shift);
    }
  }
}

TEST_F(WidescreenCore, MarginIsWidePlaysAlone) {
  Features("widescreen");
  Frames(400, 400);
  EXPECT_TRUE(WidePlay());
  EXPECT_EQ(WideMargin(), 64);
  Frames(100, 100);  // a narrow frame keeps the wider play area
  EXPECT_EQ(WideMargin(), 64);
  Features("widescreen,widescreen_walls");
  Frames(400, 400);
  EXPECT_FALSE(WidePlay());
  EXPECT_EQ(WideMargin(), 0);
  EXPECT_EQ(WideSide(), 64);
  Features("widescreen_walls");  // nothing without widescreen
  Frames(400, 400);
  EXPECT_FALSE(WidePlay());
  EXPECT_EQ(WideSide(), 0);
}

TEST_F(WidescreenCore, VideoGetsTheFunctionsOnlyForAWideFrame) {
  Features("widescreen");
  rig.PutByte(kPlanShown, 1);
  ASSERT_TRUE(Frames(600, 600));
  const Video& video = rig.machine.video;
  EXPECT_EQ(video.object_shift, WideObjectShift);
  EXPECT_EQ(video.wide_tile, WideTile);
  rig.PutByte(kPlanShown, 0);  // no plan: no tiles from it
  ASSERT_TRUE(Frames(600, 600));
  EXPECT_EQ(video.object_shift, WideObjectShift);
  EXPECT_EQ(video.wide_tile, nullptr);
  rig.PutByte(kPlanShown, 1);
  ASSERT_FALSE(Frames(600, 700));
  EXPECT_EQ(video.side, 0);
  for (int layer = 0; layer < 3; layer++) EXPECT_EQ(video.layer_shift[layer], 0);
  EXPECT_EQ(video.object_shift, nullptr);
  EXPECT_EQ(video.wide_tile, nullptr);
}

TEST_F(WidescreenCore, OffLeavesEverythingAsTheBoards) {
  Features("widescreen,widescreen_walls");
  rig.PutByte(kPlanShown, 1);
  ASSERT_TRUE(Frames(640, 640));
  EXPECT_EQ(WidescreenWidth(), 512);
  Features("-widescreen");
  EXPECT_FALSE(Frames(640, 640));
  EXPECT_FALSE(WidePlay());
  EXPECT_EQ(WideMargin(), 0);
  EXPECT_EQ(WideSide(), 0);
  EXPECT_EQ(WideStage(), 0);
  const Video& video = rig.machine.video;
  EXPECT_EQ(video.side, 0);
  for (int layer = 0; layer < 3; layer++) EXPECT_EQ(video.layer_shift[layer], 0);
  EXPECT_EQ(video.object_shift, nullptr);
  EXPECT_EQ(video.wide_tile, nullptr);
  EXPECT_EQ(WidescreenWidth(), 384);
  EXPECT_EQ(TheGame()->picture_width(), 384);
}

TEST_F(WidescreenCore, PanelObjectsStayWhereTheBoardPutsThem) {
  Features("widescreen,widescreen_walls");
  ASSERT_TRUE(Frames(640, 640));
  const struct {
    uint32_t code;
    uint16_t attribute;
    int32_t shift;
  } cases[] = {
      {0x100, 0x0000, 0},    {0x100, 0x0F04, 0},   {0x100, 0x0005, 64},  {0x100, 0x001F, 64},
      {0x13800, 0x0010, 0},  {0x143FF, 0x0010, 0}, {0x137FF, 0x0010, 64}, {0x14400, 0x0010, 64},
  };
  for (const auto& c : cases) EXPECT_EQ(WideObjectShift(c.code, c.attribute, 7), c.shift) << std::hex << c.code;
}

struct ObjectCase {
  const char* name;
  std::vector<std::array<uint16_t, 4>> entries;  // x, y, tile, attribute
  uint8_t bank;
  bool wide;
};

TEST_F(WidescreenCore, ObjectNeedingTheBoardsPictureKeepsTheFrameNarrow) {
  Features("widescreen");
  const std::array<uint16_t, 4> other = {10, 20, 0x0300, 0x0007};
  const std::array<uint16_t, 4> end = {0, 0x8000, 0, 0};
  const ObjectCase cases[] = {
      {"0x2C600", {{0, 0x4000 | 100, 0xC600, 0x0003}}, 0, false},
      {"0x2FDFF", {other, {0, 0x4000 | 100, 0xFDFF, 0x0003}}, 0, false},
      {"low byte not looked at", {{0, 0x4000, 0xFD00, 0x0F23}}, 0, false},
      {"0x2FE00", {{0, 0x4000 | 100, 0xFE00, 0x0003}}, 0, true},
      {"0x2C5FF", {{0, 0x4000 | 100, 0xC5FF, 0x0003}}, 0, true},
      {"0x0C600", {{0, 100, 0xC600, 0x0003}}, 0, true},
      {"palette 4", {{0, 0x4000 | 100, 0xC600, 0x0004}}, 0, true},
      {"after the end", {other, end, {0, 0x4000, 0xC600, 0x0003}}, 0, true},
      {"after an end by its attribute", {other, {0, 0, 0, 0xFF00}, {0, 0x4000, 0xC600, 0x0003}}, 0, true},
      {"in the bank shown", {{0, 0x4000, 0xC600, 0x0003}}, 1, false},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(rig.machine.object_ram.begin(), rig.machine.object_ram.end(), 0);
    for (size_t k = 0; k < c.entries.size(); k++) PutObject(c.bank, int(k), c.entries[k]);
    PutObject(c.bank, int(c.entries.size()), end);
    rig.machine.object_bank = c.bank;
    EXPECT_EQ(Frames(400, 400), c.wide);
    // the other bank is not what the video shows
    rig.machine.object_bank = uint8_t(1 - c.bank);
    PutObject(uint8_t(1 - c.bank), 0, end);
    EXPECT_TRUE(Frames(400, 400));
  }
  // a whole list without an end
  for (int k = 0; k < 1024; k++) PutObject(0, k, other);
  rig.machine.object_bank = 0;
  EXPECT_TRUE(Frames(400, 400));
  PutObject(0, 1023, {0, 0x4000, 0xC600, 0x0003});
  EXPECT_FALSE(Frames(400, 400));
}

TEST_F(WidescreenCore, TileSourceTakesThePlansTileTheColumnShows) {
  Features("widescreen");
  LayPlan();
  rig.PutByte(kPlanShown, 1);
  ASSERT_TRUE(Frames(448, 448));  // no shift
  rig.PutWord(kBackX, 296);
  EXPECT_EQ(Tile(29, 0, 0), PlanAt(232, 0));
  EXPECT_EQ(Tile(28, 0, 504), PlanAt(736, 0));
  EXPECT_NE(Tile(28, 0, 504), PlanAt(224, 0));
  EXPECT_EQ(Tile(28, 40, 504), PlanAt(736, 320));  // rows: y 8 x row
  EXPECT_EQ(Tile(0, 63, 440), PlanAt(512, 504));
  // a picture column left of the plan's 0: the numerator is below 0
  rig.PutWord(kBackX, 0);
  EXPECT_EQ(Tile(63, 0, 0), PlanAt(-8, 0));
  EXPECT_EQ(Tile(62, 5, 0), PlanAt(-16, 40));
  rig.PutWord(kBackX, 0xFF00);  // -256
  EXPECT_EQ(Tile(0, 0, 0), PlanAt(-512, 0));
  EXPECT_EQ(Tile(24, 0, 500), PlanAt(192, 0));
  // the view shift moves what a column shows
  ASSERT_TRUE(Frames(640, 640));
  rig.PutWord(kBackX, 296);
  EXPECT_EQ(Tile(21, 0, 0), PlanAt(168, 0));
  EXPECT_EQ(Tile(20, 0, 504), PlanAt(672, 0));
  // only the 8x8 layer's
  for (int layer : {1, 2}) {
    uint16_t code = 0x1111, attribute = 0x2222;
    EXPECT_FALSE(WideTile(layer, 29, 0, 0, &code, &attribute)) << layer;
    EXPECT_EQ(code, 0x1111);
    EXPECT_EQ(attribute, 0x2222);
  }
}

TEST_F(WidescreenCore, TileSourceReadsBlocksFromRamAndThePlanFromTheProgram) {
  Features("widescreen");
  LayPlan();
  rig.PutByte(kPlanShown, 1);
  ASSERT_TRUE(Frames(448, 448));
  rig.PutWord(kBackX, 296);
  rig.PutByte(kBlocks + 3, 5);  // the fourth block across shows block 5
  rig.PutWord(kCells + 5 * 128 + 3 * 16 + 2 * 2, 77);  // its cell (3, 2)
  EXPECT_EQ(Tile(8 * 12 + 4 * 3 + 1 - 64, 4 * 2 + 3, 504), (PlanTile{77, 7}));  // x 872, y 88
}

TEST_F(WidescreenCore, SpareFramesGetTheirOwnViewShiftAndTheLiveOneComesBack) {
  Features("widescreen,widescreen_walls");
  // the spare's board: its camera at the right end of stage 1
  Spare spare;
  rig.PutWord(kCameraX, 640);
  Archive saving{&spare.state, 0, 1, 1};
  rig.machine.Serialize(saving);
  struct Seen {
    int stage, side, layers[3];
    bool shift, tiles;
  } seen{};
  auto look = [&](Machine& machine) {
    seen = {WideStage(), machine.video.side, {}, machine.video.object_shift == WideObjectShift,
            machine.video.wide_tile == WideTile};
    for (int k = 0; k < 3; k++) seen.layers[k] = machine.video.layer_shift[k];
  };

  rig.PutByte(kPlanShown, 1);
  ASSERT_TRUE(Frames(256, 256));  // the live game at the left end
  RunSpare(rig.machine, spare, look, nullptr, nullptr);
  EXPECT_EQ(seen.stage, 64 + 64);
  EXPECT_EQ(seen.side, 64);
  for (int layer : seen.layers) EXPECT_EQ(layer, 64);
  EXPECT_TRUE(seen.shift);
  EXPECT_FALSE(seen.tiles);  // the spare shows no plan
  EXPECT_EQ(WideStage(), 0);
  EXPECT_EQ(rig.machine.video.layer_shift[1], -64);
  EXPECT_EQ(rig.machine.video.wide_tile, WideTile);

  // the spare's camera out of its range: wide, but not shifted
  rig.PutWord(kCameraX, 900);
  spare.state.clear();
  Archive again{&spare.state, 0, 1, 1};
  rig.machine.Serialize(again);
  ASSERT_TRUE(Frames(600, 600));
  RunSpare(rig.machine, spare, look, nullptr, nullptr);
  EXPECT_EQ(seen.stage, 64);
  EXPECT_EQ(seen.side, 64);
  EXPECT_EQ(WideStage(), 64 + 24);

  // a narrow live frame: the spare's frame is narrow too
  ASSERT_FALSE(Frames(100, 100));
  RunSpare(rig.machine, spare, look, nullptr, nullptr);
  EXPECT_EQ(seen.stage, 0);
  EXPECT_EQ(seen.side, 0);
  for (int layer : seen.layers) EXPECT_EQ(layer, 0);
  EXPECT_FALSE(seen.shift);
  EXPECT_FALSE(seen.tiles);
  EXPECT_EQ(WideStage(), 0);
}

// The 8x8 layer's map entry of a column and row (64 x 64, a column at a
// time in strips of 32 rows), as the video reads it.
uint32_t MapEntry(uint32_t map, int x, int y) {
  const int column = (x >> 3) & 63, row = (y >> 3) & 63;
  return map + column * 128 + (row & 31) * 4 + (row >> 5) * 0x2000;
}

TEST_F(WidescreenCore, PlanComparisonReportsEvery1000FramesAndWhenItStops) {
  ASSERT_TRUE(kComparisonOn);
  Features("-widescreen");  // it runs whether widescreen is on or not
  LayPlan();
  rig.PutByte(kPlanShown, 1);
  rig.PutWord(kStage, 4);  // stage 3
  rig.PutWord(kBackX, 296);
  const uint32_t map = 0x10000;
  rig.machine.regs_a[Video::kMapBase] = uint16_t(map >> 8);
  rig.machine.regs_a[Video::kScroll + 1] = 100;  // the picture from map y 116
  // the map as the plan has it under the board's picture, but for two tiles
  for (int x = 296 - 8; x < 296 + 384 + 8; x += 8) {
    for (int y = 112; y < 116 + 224 + 8; y += 8) {
      const PlanTile tile = PlanAt(x, y);
      rig.PutWord(0x900000 + MapEntry(map, x, y), tile.code);
      rig.PutWord(0x900000 + MapEntry(map, x, y) + 2, tile.attribute);
    }
  }
  rig.PutWord(0x900000 + MapEntry(map, 328, 112), 0);         // the first column and row compared
  rig.PutWord(0x900000 + MapEntry(map, 640, 336) + 2, 0x55);  // the last ones
  rig.PutWord(0x900000 + MapEntry(map, 320, 200), 0);         // not compared

  // a frame it does not apply to ends whatever an earlier test counted
  rig.PutWord(kCameraX, 0);
  WidescreenBeforeFrame(rig.machine);
  ::testing::internal::CaptureStderr();
  const struct {
    uint64_t frame;
    int camera;
    uint8_t plan;
  } frames[] = {
      {0, 448, 1},     // counted, nothing to say yet: 40 columns, 29 rows
      {1, 448, 1},     // counted
      {1000, 448, 1},  // says so, then counts
      {1001, 640, 1},  // counted
      {2000, 641, 1},  // out of the camera's range: says so once more and starts again
      {2001, 0, 1},    // nothing counted, nothing to say
      {3000, 448, 0},  // no plan shown: no comparison
      {4000, 448, 1},  // counted, nothing said
  };
  for (const auto& f : frames) {
    rig.machine.frame = f.frame;
    rig.PutWord(kCameraX, uint16_t(f.camera));
    rig.PutByte(kPlanShown, f.plan);
    WidescreenBeforeFrame(rig.machine);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "widescreen: stage 2, 2320 tiles of the plan against the map, 4 differ\n"
            "widescreen: stage 2, 4640 tiles of the plan against the map, 8 differ\n");
}

// ---- the stand-in game run with widescreen on

// the stand-in game's (stage.s): frames since its stage began; its object
// list (objects.s) holds the object that needs the board's picture in frames
// 20 to 23 of every 32
constexpr uint32_t kStageFrame = 0xFF0110;

// stage 12's first wide frame at its left end, its middle, its right end,
// a frame of the object, and stage 1 from its right end
constexpr uint64_t kKept[] = {7, 29, 52, 54, 61};
constexpr int kFrames = 240;  // stage 12, stages 1 to 4 and some of 5

bool InRange(int camera, uint16_t stage) {
  return stage >> 1 == 11 ? camera >= 160 && camera <= 736 : camera >= 256 && camera <= 640;
}

TEST(WidescreenRun, WideWhereTheCameraAllowsAndThePlanAgreesWithTheMap) {
  testing::SetOnBoard game(kbx2test::TestPath(STAND_IN_GAME));
  ASSERT_TRUE(game.machine) << game.error;
  Machine& machine = *game.machine;
  Features("widescreen");
  const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR");

  // a frame the plan's comparison does not apply to says what an earlier
  // test of this program counted
  WidescreenBeforeFrame(machine);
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
    TheGame()->before_frame(machine);
    machine.RunFrame();
    const int width = machine.width;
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
      EXPECT_TRUE(WritePng(path, width, kPictureRows, machine.picture.data(), message)) << message;
    }
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(wide, kFrames * 3 / 4);
  EXPECT_GT(narrow, 20);
  EXPECT_GE(object, 8);

  // a line each time the comparison stops applying, at every interlude
  std::istringstream lines(said);
  int reports = 0;
  for (std::string line; std::getline(lines, line);) {
    int stage = -1, end = 0;
    long tiles = 0;
    const int read = std::sscanf(line.c_str(), "widescreen: stage %d, %ld tiles of the plan against the map, 0 differ%n",
                                 &stage, &tiles, &end);
    EXPECT_TRUE(read == 2 && end == int(line.size()) && stage >= 0 && stage < 12) << line;
    reports++;
    EXPECT_GT(tiles, 10000) << line;
  }
  EXPECT_GE(reports, 5);
}

}  // namespace
}  // namespace kbx2recomp
