// The wide renderer against the plain one on seeded random boards: with no
// margin and no shifts both draw the same rows; with the full margin the
// wide row's middle 384 columns are the plain row.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/video/video.h"
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {
namespace {

constexpr int kStates = 300;
constexpr int kRowsPerState = 24;

// Graphics where about a third of the pixels are pen 15, and tile codes in
// the maps that mostly land inside them.
struct RandomBoards {
  std::mt19937 random{20261216};
  TestBoard board{kTileGraphics + 0x100000};

  RandomBoards() {
    for (uint8_t& byte : board.graphics) byte = (random() & 1) ? 0xFF : uint8_t(random());
  }

  uint16_t Word() { return uint16_t(random()); }

  void Next() {
    for (size_t i = 0; i < board.video_ram.size(); i += 4) {
      const uint32_t bits = random();
      board.video_ram[i] = uint8_t(bits >> 24) & 0x0F;  // tile code below 0x1000
      board.video_ram[i + 1] = uint8_t(bits >> 16);
      board.video_ram[i + 2] = uint8_t(bits >> 8);
      board.video_ram[i + 3] = uint8_t(bits);
    }
    for (uint16_t& reg : board.regs_a) reg = Word();
    for (uint16_t& reg : board.regs_b) reg = Word();
    for (uint16_t& reg : board.output) reg = Word();
    // map bases and the row-scroll table mostly inside video RAM
    for (int k = 0; k < 4; k++)
      if (random() % 8) board.regs_a[Video::kMapBase + k] &= 0x02FF;
    for (uint32_t& pixel : board.video.palette_cache) pixel = random() & 0xFFFFFF;

    const int count = int(random() % 1025);
    for (int i = 0; i < 1024; i++) {
      // mostly small objects, now and then up to 16 x 16 blocks
      uint16_t attribute = Word() & 0xFEFF;
      if (random() % 8) attribute &= 0x33FF;
      const uint16_t code = random() % 16 ? Word() & 0x1FFF : Word();
      board.SetObject(i, Word(), Word() & 0x7FFF, code, attribute);
    }
    if (count < 1024) board.EndObjects(count);
    board.Latch();

    Video& video = board.video;
    video.layers = random() % 16;
    video.mark = uint8_t(random() % 3);
  }
};

TEST(VideoDifferential, WideWithoutMarginEqualsPlain) {
  RandomBoards boards;
  for (int state = 0; state < kStates; state++) {
    boards.Next();
    const Video& video = boards.board.video;
    for (int k = 0; k < kRowsPerState; k++) {
      const int row = int(boards.random() % kPictureRows);
      uint32_t plain[kPictureColumns], wide[kPictureColumns];
      RenderLinePlain(video, row, plain);
      RenderLineWide(video, row, wide);
      for (int x = 0; x < kPictureColumns; x++)
        ASSERT_EQ(plain[x], wide[x]) << "state " << state << " row " << row << " column " << x;
    }
  }
}

TEST(VideoDifferential, WideMiddleEqualsPlain) {
  RandomBoards boards;
  for (int state = 0; state < kStates; state++) {
    boards.Next();
    boards.board.video.side = 64;
    const Video& video = boards.board.video;
    for (int k = 0; k < kRowsPerState; k++) {
      const int row = int(boards.random() % kPictureRows);
      uint32_t plain[kPictureColumns], wide[kMaxPictureColumns];
      RenderLinePlain(video, row, plain);
      video.RenderLine(row, wide);
      for (int x = 0; x < kPictureColumns; x++)
        ASSERT_EQ(plain[x], wide[kMaxSide + x]) << "state " << state << " row " << row << " column " << x;
    }
  }
}

bool HideNothing(uint32_t, uint16_t) { return false; }
int32_t ShiftNothing(uint32_t, uint16_t, uint32_t) { return 0; }

// With a hide test or an object shift every entry is visited; without them
// only those a quick test puts on the line. Callbacks that change nothing
// must give the same rows.
TEST(VideoDifferential, CallbacksThatChangeNothingChangeNoPixel) {
  RandomBoards boards;
  for (int state = 0; state < kStates / 3; state++) {
    boards.Next();
    Video& video = boards.board.video;
    video.side = state % 2 ? 64 : 0;
    video.layer_shift[0] = state % 3;  // plain and wide rows
    for (int k = 0; k < kRowsPerState; k++) {
      const int row = int(boards.random() % kPictureRows);
      uint32_t bare[kMaxPictureColumns], asked[kMaxPictureColumns];
      video.RenderLine(row, bare);
      video.hide = HideNothing;
      video.RenderLine(row, asked);
      ASSERT_TRUE(std::equal(bare, bare + kPictureColumns + 2 * video.side, asked)) << "state " << state << " row " << row;
      video.hide = nullptr;
      video.object_shift = ShiftNothing;
      video.RenderLine(row, asked);
      ASSERT_TRUE(std::equal(bare, bare + kPictureColumns + 2 * video.side, asked)) << "state " << state << " row " << row;
      video.object_shift = nullptr;
    }
  }
}

}  // namespace
}  // namespace kbx2recomp::test
