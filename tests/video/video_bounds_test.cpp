// Bases past video RAM, codes past the graphics image, rows and shifts out
// of range: reads stay inside the board's memories (the sanitizer build
// checks that) and give zero words or nothing drawn.
#include <gtest/gtest.h>

#include <climits>

#include "core/video/video.h"
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {
namespace {

constexpr uint32_t kBackground = kBackgroundColour;

int32_t FarShift(uint32_t code, uint16_t, uint32_t) { return code & 1 ? INT_MIN : INT_MAX; }
bool FarTiles(int32_t, int32_t, int32_t, int32_t, uint16_t* code, uint16_t* attribute) {
  *code = 0xFFFF;
  *attribute = 0xFFFF;
  return true;
}
void RaiseFar(uint16_t*, int32_t* last) { *last = 4093 + 1000; }

TEST(VideoBounds, EverythingPastTheEndDrawsWithinBounds) {
  TestBoard board(1001);  // a graphics image smaller than one tile row
  board.FillBlock(0, 3);  // block 0 is only partly inside
  for (size_t i = 0; i < board.video_ram.size(); i++) board.video_ram[i] = 0xFF;
  for (uint16_t& reg : board.regs_a) reg = 0xFFFF;
  for (uint16_t& reg : board.regs_b) reg = 0xFFFF;
  for (uint16_t& reg : board.output) reg = 0xFFFF;
  for (int i = 0; i < 1024; i++) board.SetObject(i, uint16_t(0xE000 | i), uint16_t(0x6000 | i), 0xFFFF, 0xFEFF);
  board.Latch();
  board.video.CopyPalette();
  board.video.filter = RaiseFar;
  board.Latch();
  board.video.mark = 1;

  Video& video = board.video;
  uint32_t pixels[kMaxPictureColumns + 16];
  for (int row : {0, 100, 223, -16, -1000, 224, 5000, INT_MAX, INT_MIN}) {
    RenderLinePlain(video, row, pixels);
    RenderLineWide(video, row, pixels);
  }
  video.side = INT_MAX;
  video.layer_shift[0] = INT_MIN;
  video.layer_shift[1] = INT_MAX;
  video.layer_shift[2] = -1;
  video.object_shift = FarShift;
  video.wide_tile = FarTiles;
  for (int row = 0; row < kPictureRows; row++) video.RenderLine(row, pixels);
  SUCCEED();
}

TEST(VideoBounds, MapsPastVideoRamReadZeroWords) {
  for (uint16_t base : {0x0300, 0x0380, 0x03FF}) {
    TestBoard board;
    board.regs_b[Video::kLayerControl] = kAllLayersControl;
    board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
    board.video.layers = 0x4;
    board.regs_a[Video::kMapBase + 1] = base;
    board.FillTile(1, 0, 6);  // tile 0, palette 0 everywhere
    for (uint8_t& byte : board.video_ram) byte = 0x11;  // tile 0x1111 if read
    for (uint32_t pixel : board.Row(17)) ASSERT_EQ(pixel, 1024u + 6) << std::hex << base;
  }
}

TEST(VideoBounds, RowScrollTablePastVideoRamReadsZero) {
  TestBoard board;
  board.regs_b[Video::kLayerControl] = kAllLayersControl;
  board.regs_a[Video::kVideoControl] = kAllLayersVideoControl | 1;
  board.regs_a[Video::kRowScrollBase] = 0x03F8;  // 0x3F800
  board.video.layers = 0x4;
  board.FillTile(1, 16, 2);
  board.SetTile(1, 8, 1, 16, 0);
  board.AlignLayer(1);
  for (size_t i = 0xC000; i < board.video_ram.size(); i++) board.video_ram[i] = 0x05;  // past the maps
  const std::vector<uint32_t> row = board.Row(20);
  EXPECT_EQ(row[127], kBackground);
  EXPECT_EQ(row[128], 1024u + 2);
  EXPECT_EQ(row[143], 1024u + 2);
}

// The image cut to its first size bytes.
void Cut(TestBoard& board, uint64_t size) {
  board.graphics.resize(size);
  board.video.graphics = board.graphics.data();
  board.video.graphics_size = board.graphics.size();
}

TEST(VideoBounds, RowsThatEndAtTheImagesEndAreDrawn) {
  struct Case {
    uint64_t size_past;  // image bytes past the end of the tile's row 0
    bool drawn;
  };
  for (const Case c : {Case{0, true}, Case{7, true}, Case{uint64_t(-1), false}}) {
    // the 16x16 tile 16's row 0 ends at 0x800808, object block 1's row 0 at 136
    const uint64_t tile_size = 0x800808 + c.size_past;
    TestBoard board(0x800900);
    board.FillTile(1, 16, 2);
    board.FillTile(0, 8, 1);  // under it
    board.FillBlock(1, 4);
    Cut(board, tile_size);
    board.regs_b[Video::kLayerControl] = kAllLayersControl;
    board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
    board.video.layers = 0x6;
    board.AlignLayer(0);
    board.AlignLayer(1);
    board.SetTile(0, 0, 0, 8, 0);
    board.SetTile(1, 0, 0, 16, 0);
    EXPECT_EQ(board.Row(0)[0], c.drawn ? 1024u + 2 : 512u + 1) << c.size_past;

    TestBoard objects(256);
    objects.PaintBlock(1, [](int, int q) { return q == 0 ? 4 : 15; });
    Cut(objects, 136 + c.size_past);
    objects.SetObject(0, 0x2000, 0, 1, 0);
    objects.EndObjects(1);
    objects.Latch();
    EXPECT_EQ(objects.Row(0)[0], c.drawn ? 4u : kBackground) << c.size_past;
  }
}

}  // namespace
}  // namespace kbx2recomp::test
