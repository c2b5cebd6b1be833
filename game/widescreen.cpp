// The widescreen: before every frame it decides from the game's RAM whether
// the frame can be drawn 512 columns wide, how far the view is shifted to
// stay on the stage, and hands the video the margins, the shifts, the
// object shift and the tile source. The game only ever fills the 8x8
// layer's map under the board's 384 columns; the tiles beyond come from the
// stage's plan in the program, which the map is drawn from.
#include "game/widescreen.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "core/video/video_ram.h"
#include "game/services.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// game RAM
constexpr uint32_t kPlanShown = 0xFF8203;  // not 0: the 8x8 layer is drawn from the plan
constexpr uint32_t kBackX = 0xFF8220;      // the 8x8 plane's x: plan x of the board picture's left edge
constexpr uint32_t kBlocks = 0xFF4302;     // the plan's block numbers, 4 across, 2 down, row by row

// the stage plan: blocks of 256 x 256 pixels, a block 8 x 8 cells of 32 x
// 32, a cell 4 x 4 tiles of the 8x8 layer; cells and tiles column by column
constexpr uint32_t kPlanCells = 0x35AD18;  // 64 cell words a block
constexpr uint32_t kPlanTiles = 0x35C918;  // 16 tiles a cell: code word, attribute word

// the last stage's camera goes further than the others'
constexpr uint16_t kLastStage = 11;
constexpr CameraRange kCameraRange = {256, 640};
constexpr CameraRange kLastStageRange = {160, 736};

// an object whose tiles need the board's own picture (palette 3, these
// codes) keeps its frame 384 wide
constexpr uint16_t kBoardOnlyPalette = 3;
constexpr uint32_t kBoardOnlyFirst = 0x2C600;
constexpr uint32_t kBoardOnlyLast = 0x2FDFF;
constexpr int kObjects = 1024;
constexpr size_t kObjectBankBytes = 0x2000;

// the 8x8 layer's tile map repeats every 512 pixels
constexpr int64_t kMapPixels = 512;

// the comparison of the plan with the map looks at the board's window less
// 32 columns on each side, its 224 lines, and reports every 1000 frames
constexpr int32_t kCompareFrom = 32;
constexpr int32_t kCompareTo = 352;
constexpr uint64_t kReportFrames = 1000;

struct State {
  uint8_t play = 0;   // wide play: widescreen on, invisible walls off
  uint8_t frame = 0;  // the frame about to run is drawn wide
  int32_t view_shift = 0;
  int32_t last_camera = 0;
  Machine* tile_machine = nullptr;  // the tile source reads the plan through it
  int64_t plan_tiles = 0;
  int64_t plan_differences = 0;
  int32_t plan_stage = 0;
};

State wide;

bool Within(int32_t camera, CameraRange range) { return camera >= range.low && camera <= range.high; }

// The view moved back onto the stage near either end stop: the camera's
// distance beyond the stops narrowed by the margin, -64 to 64.
int32_t ViewShift(int32_t camera, CameraRange range) {
  return camera - std::clamp(camera, range.low + kWideColumns, range.high - kWideColumns);
}

int32_t CameraX() { return int16_t(RamWord(kCameraX)); }

uint16_t Word(const uint8_t* bytes) { return uint16_t(bytes[0] << 8 | bytes[1]); }

// An object before the list's end that needs the board's picture.
bool BoardOnlyObject(const Machine& machine) {
  const uint8_t* entry = machine.object_ram.data() + kObjectBankBytes * machine.object_bank;
  for (int i = 0; i < kObjects; i++, entry += 8) {
    const uint16_t y = Word(entry + 2), tile = Word(entry + 4), attribute = Word(entry + 6);
    if ((y & 0x8000) || (attribute >> 8) == 0xFF) return false;
    // the tile word's low byte picks within a row of blocks: not looked at
    const uint32_t code = uint32_t((y >> 13) & 3) << 16 | (tile & 0xFF00u);
    if ((attribute & 0x1F) == kBoardOnlyPalette && code >= kBoardOnlyFirst && code <= kBoardOnlyLast) return true;
  }
  return false;
}

void Hand(Video& video, bool wide_frame, int32_t shift) {
  video.side = wide_frame ? kWideColumns : 0;
  for (int32_t& layer : video.layer_shift) layer = shift;
  video.object_shift = wide_frame ? WideObjectShift : nullptr;
  video.wide_tile = wide_frame && *Ram(kPlanShown) != 0 ? WideTile : nullptr;
}

// The plan's tile at (x, y), taken modulo the plan's 1024 x 512 pixels.
void PlanTile(Machine& machine, int64_t x, int64_t y, uint16_t* code, uint16_t* attribute) {
  const uint32_t block = *Ram(kBlocks + uint32_t((x >> 8) & 3) + 4 * uint32_t((y >> 8) & 1));
  const uint32_t cell =
      machine.Read16(kPlanCells + block * 128 + uint32_t((x >> 5) & 7) * 16 + uint32_t((y >> 5) & 7) * 2);
  const uint32_t tile = kPlanTiles + cell * 64 + uint32_t(((x >> 3) & 3) * 4 + ((y >> 3) & 3)) * 4;
  *code = machine.Read16(tile);
  *attribute = machine.Read16(tile + 2);
}

bool ComparisonOn() {
  static const bool on = std::getenv("MTOV_WIDE_CHECK") != nullptr;
  return on;
}

void ReportPlan() {
  std::fprintf(stderr, "widescreen: stage %d, %" PRId64 " tiles of the plan against the map, %" PRId64 " differ\n",
               wide.plan_stage, wide.plan_tiles, wide.plan_differences);
}

// Counts the tiles of the 8x8 layer's map, under the board's picture, that
// differ from the stage plan.
void ComparePlan(Machine& machine, int32_t camera) {
  if (!Within(camera, StageCameraRange()) || *Ram(kPlanShown) == 0) {
    if (wide.plan_tiles != 0) ReportPlan();
    wide.plan_tiles = 0;
    wide.plan_differences = 0;
    return;
  }
  wide.plan_stage = RamWord(kStageWord) >> 1;
  if (machine.frame % kReportFrames == 0 && wide.plan_tiles != 0) ReportPlan();
  const int32_t w = int16_t(RamWord(kBackX));
  // the map's y at the picture's first row (the board's first visible line)
  const uint32_t v = uint32_t(machine.regs_a[Video::kScroll + 1]) + Machine::kFirstVisibleLine;
  const uint32_t map = (uint32_t(machine.regs_a[Video::kMapBase]) << 8) & 0x3C000;
  const uint8_t* video_ram = machine.video_ram.data();
  for (int32_t x = (w & ~7) + kCompareFrom; x < w + kCompareTo; x += 8) {
    uint32_t row = (v & 0x1FF) >> 3;
    for (uint32_t y = v & 0x1F8; y < (v & 0x1FF) + kPictureRows; y += 8, row++) {
      uint16_t code, attribute;
      PlanTile(machine, x, y, &code, &attribute);
      const uint32_t entry = map + ((row * 4) & 0x7C) + uint32_t((x >> 3) & 63) * 128 + ((row * 256) & 0x2000);
      wide.plan_tiles++;
      if (VideoRamWord(video_ram, entry) != code || VideoRamWord(video_ram, entry + 2) != attribute)
        wide.plan_differences++;
    }
  }
}

}  // namespace

CameraRange StageCameraRange() { return RamWord(kStageWord) >> 1 == kLastStage ? kLastStageRange : kCameraRange; }

bool WidePlay() { return wide.play != 0; }

int WideMargin() { return kWideColumns * wide.play; }

int WideSide() { return kWideColumns * wide.frame; }

int WideStage() { return WideSide() + wide.view_shift; }

int WidescreenWidth() { return FeatureOn("widescreen") ? kMaxPictureColumns : kPictureColumns; }

int32_t WideObjectShift(uint32_t code, uint16_t attribute, uint32_t) {
  return ThePanel(code, attribute) ? 0 : wide.view_shift;
}

bool WideTile(int32_t layer, int32_t column, int32_t row, int32_t x, uint16_t* code, uint16_t* attribute) {
  if (layer != 0 || !wide.tile_machine) return false;
  // the world x that picture column x shows, and the one of the map's
  // column (same modulo 512) nearest to it; >> floors, also below 0
  const int64_t shown = int64_t(int16_t(RamWord(kBackX))) + x - WideSide() - wide.view_shift;
  const int64_t from = 8 * int64_t(column);
  const int64_t world_x = from + kMapPixels * ((shown + kMapPixels / 2 - from) >> 9);
  PlanTile(*wide.tile_machine, world_x, 8 * int64_t(row), code, attribute);
  return true;
}

void WidescreenBeforeFrame(Machine& machine) {
  const int32_t camera = CameraX();
  const int32_t previous = wide.last_camera;
  wide.last_camera = camera;
  wide.frame = 0;
  wide.view_shift = 0;
  wide.play = 0;
  if (FeatureOn("widescreen")) {
    wide.play = !FeatureOn("widescreen_walls");
    // the picture drawn this frame follows the camera of the frame before
    const CameraRange range = StageCameraRange();
    if (Within(camera, range) && Within(previous, range) && !BoardOnlyObject(machine)) {
      wide.frame = 1;
      wide.view_shift = ViewShift(previous, range);
    }
  }
  Hand(machine.video, wide.frame, wide.view_shift);
  wide.tile_machine = &machine;
  if (ComparisonOn()) ComparePlan(machine, camera);
}

void WideForSpare(Machine& machine) {
  // the spare is drawn as wide as the live frame, shifted by its own camera
  int32_t shift = 0;
  if (wide.frame) {
    const int32_t camera = CameraX();
    const CameraRange range = StageCameraRange();
    if (Within(camera, range)) shift = ViewShift(camera, range);
  }
  wide.view_shift = shift;
  Hand(machine.video, wide.frame, shift);
}

void WideForPort(Machine& machine) { wide.view_shift = machine.video.layer_shift[1]; }

void RegisterWidescreen() {
  Game* game = TheGame();
  game->features.push_back(
      {"widescreen", "Display", "Widescreen",
       "Fights are shown and played in 16:9, with more of the stage on each side: the players can go to the wide "
       "picture's edges, so they can stand further apart than on the board. Off unless switched on here, in every "
       "preset: it changes how the game plays.",
       recomp::kFeatureLauncherVideo,
       {}});
  game->features.push_back(
      {"widescreen_walls", "Display", "Invisible walls",
       "With widescreen: fights are still shown in 16:9, but played exactly as on the board. The players are "
       "stopped where the board's picture ends, by walls that are not seen, and the camera goes as far as the "
       "board's; near a stage's end the view stays on the stage, so the play area is then to one side of the "
       "picture. Nothing without widescreen.",
       0,
       {}});
  game->picture_width = WidescreenWidth;
}

}  // namespace kbx2recomp
