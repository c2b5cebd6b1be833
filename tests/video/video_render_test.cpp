// The plain line renderer: tile layers, order and enables, row scroll,
// objects with their placement, block codes, mirroring, priorities, the hide
// test and the marking. Every cached colour is its own index, so a pixel
// tells which colour index the renderer chose.
#include <gtest/gtest.h>

#include "core/video/video.h"
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {
namespace {

constexpr uint32_t kBackground = kBackgroundColour;

uint32_t TileColour(int layer, int palette, int pen) { return (layer + 1) * 512 + palette * 16 + pen; }
uint32_t ObjectColour(int palette, int pen) { return palette * 16 + pen; }

// Tile codes whose graphics lie apart from each other and from every
// layer's tile 0 (which the empty maps show).
constexpr uint16_t kCode[3] = {16, 16, 8};

// All three layers on, map pixel (0, 0) at picture (0, 0).
TestBoard& ShowAllLayers(TestBoard& board) {
  board.regs_b[Video::kLayerControl] = kAllLayersControl;
  board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
  for (int layer = 0; layer < 3; layer++) board.AlignLayer(layer);
  return board;
}

TEST(VideoRender, LayerMaskZeroDrawsOnlyTheBackground) {
  TestBoard board;
  ShowAllLayers(board);
  for (int layer = 0; layer < 3; layer++) {
    board.FillTile(layer, 0, 1);  // every map entry is tile 0: opaque
  }
  board.FillBlock(0, 1);
  board.SetObject(0, 10, 10, 0, 0);
  board.Latch();
  board.video.layers = 0;
  for (uint32_t pixel : board.Frame()) ASSERT_EQ(pixel, kBackground);
}

TEST(VideoRender, TilesOfEveryLayerWithMirroring) {
  // pen of tile pixel (m, p): m + p, so 15 shows through on one diagonal
  auto pen_of = [](int m, int p) { return (m + p) & 15; };
  for (int layer = 0; layer < 3; layer++) {
    for (uint16_t mirror : {0x00, 0x20, 0x40, 0x60}) {
      TestBoard board;
      ShowAllLayers(board);
      board.video.layers = 1u << (layer + 1);
      board.PaintTile(layer, 1, pen_of);
      board.SetTile(layer, 2, 1, 1, uint16_t(mirror | 3 | 0xFF80));  // unused attribute bits set
      const int size = 8 << layer;
      for (int p = 0; p < size; p++) {
        const std::vector<uint32_t> row = board.Row(size + p);
        for (int x = 0; x < kPictureColumns; x++) {
          uint32_t want = kBackground;
          if (x >= 2 * size && x < 3 * size) {
            const int m = (mirror & 0x20) ? 3 * size - 1 - x : x - 2 * size;
            const int pen = pen_of(m, (mirror & 0x40) ? size - 1 - p : p);
            if (pen != 15) want = TileColour(layer, 3, pen);
          }
          ASSERT_EQ(row[x], want) << "layer " << layer << " mirror " << mirror << " p " << p << " x " << x;
        }
      }
    }
  }
}

TEST(VideoRender, EightPixelTilesTakeRowHalvesByColumn) {
  TestBoard board;
  ShowAllLayers(board);
  uint8_t pens[16];
  for (int m = 0; m < 16; m++) pens[m] = m < 8 ? 1 : 2;
  for (int p = 0; p < 8; p++) board.PutRow(TileRowAddress(0, 5, p), pens, 16);
  board.SetTile(0, 0, 0, 5, 0);
  board.SetTile(0, 1, 0, 5, 0);
  const std::vector<uint32_t> row = board.Row(3);
  EXPECT_EQ(row[0], TileColour(0, 0, 1));
  EXPECT_EQ(row[7], TileColour(0, 0, 1));
  EXPECT_EQ(row[8], TileColour(0, 0, 2));
  EXPECT_EQ(row[15], TileColour(0, 0, 2));
}

TEST(VideoRender, ScrollAndMapWrap) {
  TestBoard board;
  ShowAllLayers(board);
  board.video.layers = 0x4;
  board.FillTile(1, 1, 1);
  board.FillTile(1, 2, 2);
  board.SetTile(1, 63, 63, 1, 0);
  board.SetTile(1, 0, 0, 2, 0);
  // map pixel column 63 x 16 + 8 at picture column 0, map row 63 x 16 + 15 on row 0
  board.regs_a[Video::kScroll + 2] = uint16_t(63 * 16 + 8 - 64);
  board.regs_a[Video::kScroll + 3] = uint16_t(63 * 16 + 15 - 16);
  const std::vector<uint32_t> top = board.Row(0);
  EXPECT_EQ(top[0], TileColour(1, 0, 1));
  EXPECT_EQ(top[7], TileColour(1, 0, 1));
  EXPECT_EQ(top[8], kBackground);  // map column 0 of row 63 is tile 0
  const std::vector<uint32_t> next = board.Row(1);
  EXPECT_EQ(next[7], kBackground);
  EXPECT_EQ(next[8], TileColour(1, 0, 2));
  EXPECT_EQ(next[23], TileColour(1, 0, 2));
  EXPECT_EQ(next[24], kBackground);
}

TEST(VideoRender, RowScrollMovesOnlyTheSixteenPixelLayer) {
  struct Case {
    uint16_t video_control;
    uint16_t start;
    int shifted_by;  // picture columns the 16x16 layer moves left on row 5
  };
  const Case cases[] = {{0x0C, 0, 0}, {0x0D, 0, 24}, {0x0D, 0x3F8, 40}};
  for (const Case& c : cases) {
    TestBoard board;
    ShowAllLayers(board);
    board.regs_a[Video::kVideoControl] = c.video_control;
    board.regs_a[Video::kRowScrollBase] = 0x00C8;  // table at 0xC800
    board.regs_a[Video::kRowScrollStart] = c.start;
    board.PutWord(0xC800 + ((21 + 0) & 0x3FF) * 2, 24);  // line 21 = row 5
    board.PutWord(0xC800 + ((0x3F8 + 21) & 0x3FF) * 2, 40);
    board.FillTile(0, kCode[0], 1);
    board.FillTile(1, kCode[1], 2);
    board.SetTile(0, 8, 0, kCode[0], 0);  // 8x8 at columns 64..71
    board.SetTile(1, 8, 0, kCode[1], 0);  // 16x16 at columns 128..143
    const std::vector<uint32_t> row = board.Row(5);
    EXPECT_EQ(row[64], TileColour(0, 0, 1));
    EXPECT_EQ(row[71], TileColour(0, 0, 1));
    EXPECT_EQ(row[128 - c.shifted_by], TileColour(1, 0, 2)) << c.video_control;
    EXPECT_EQ(row[143 - c.shifted_by], TileColour(1, 0, 2));
    EXPECT_EQ(row[144 - c.shifted_by], kBackground);
    EXPECT_EQ(row[127 - c.shifted_by], c.shifted_by == 64 ? TileColour(0, 0, 1) : kBackground);
  }
}

// Layer 1 opaque on columns 0..191, layer 2 on 64..255, layer 3 on 128..319:
// which layer shows at columns 32, 100, 200, 300 and 350.
struct OrderCase {
  uint16_t layer_control, video_control;
  uint32_t layers;
  int shown[5];  // layer code, 0 background
};

TEST(VideoRender, LayerControlOrderAndEnables) {
  const OrderCase cases[] = {
      {0x0E4E, 0x0C, 0xF, {1, 2, 3, 3, 0}},  // positions 1, 2, 3, 0
      {0x390E, 0x0C, 0xF, {1, 2, 3, 3, 0}},  // positions 0, 1, 2, 3
      {0x0BCE, 0x0C, 0xF, {0, 2, 2, 3, 0}},  // 3, 3, 2, 0: never the 8x8 layer
      {0x06CE, 0x0C, 0xF, {1, 1, 2, 3, 0}},  // 3, 2, 1 bottom to top
      {0x390C, 0x0C, 0xF, {0, 2, 3, 3, 0}},  // 8x8 enable clear
      {0x390E, 0x08, 0xF, {1, 1, 3, 3, 0}},  // second 16x16 enable clear
      {0x390A, 0x0C, 0xF, {1, 1, 3, 3, 0}},  // first 16x16 enable clear
      {0x390E, 0x04, 0xF, {1, 2, 2, 0, 0}},  // second 32x32 enable clear
      {0x390E, 0x0C, 0x9, {0, 0, 3, 3, 0}},  // layer mask: objects and 32x32
      {0x390E, 0x0C, 0x6, {1, 2, 2, 0, 0}},
  };
  for (const OrderCase& c : cases) {
    TestBoard board;
    ShowAllLayers(board);
    board.regs_b[Video::kLayerControl] = c.layer_control;
    board.regs_a[Video::kVideoControl] = c.video_control;
    board.video.layers = c.layers;
    for (int layer = 0; layer < 3; layer++) {
      const int size = 8 << layer;
      board.FillTile(layer, kCode[layer], 1);
      for (int x = 64 * layer; x < 64 * layer + 192; x += size) board.SetTile(layer, x / size, 0, kCode[layer], 0);
    }
    const std::vector<uint32_t> row = board.Row(0);
    const int columns[5] = {32, 100, 200, 300, 350};
    for (int k = 0; k < 5; k++) {
      const uint32_t want = c.shown[k] ? TileColour(c.shown[k] - 1, 0, 1) : kBackground;
      EXPECT_EQ(row[columns[k]], want) << std::hex << "control " << c.layer_control << " column " << std::dec << columns[k];
    }
  }
}

// The bounding box of the pixels of one colour in a frame.
struct Box {
  int left = 1000, top = 1000, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};

Box Find(const std::vector<uint32_t>& frame, int width, uint32_t colour) {
  Box box;
  for (int y = 0; y < kPictureRows; y++)
    for (int x = 0; x < width; x++)
      if (frame[y * width + x] == colour) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST(VideoObjects, PlacementOffsetsAndWrap) {
  struct Case {
    uint16_t x, y, attribute, offset_x, offset_y;
    Box box;  // the visible pixels; all defaults: none
  };
  const Box none;
  const Case cases[] = {
      {0, 0, 0, 0, 0, {0, 0, 15, 15}},
      {100, 50, 0, 0, 0, {100, 50, 115, 65}},
      {0xE064, 50, 0, 0, 0, {100, 50, 115, 65}},  // priority bits are no position
      {100, 50, 0, 10, 20, {90, 30, 105, 45}},
      {100, 50, 0x80, 10, 20, {100, 50, 115, 65}},  // bit 7: the offsets do not apply
      {1020, 1020, 0, 0, 0, {0, 0, 11, 11}},      // both wrap at 1024
      {380, 215, 0, 0, 0, {380, 215, 383, 223}},
      {1009, 0, 0, 0, 0, {0, 0, 0, 15}},
      {1008, 0, 0, 0, 0, none},
      {944, 0, 0, 0, 0, none},
      {960, 0, 0, 0, 0, none},
      {0, 224, 0, 0, 0, none},
      {0, 1009, 0, 0, 0, {0, 0, 15, 0}},
      {0x1000 | 1000, 0x1000 | 3, 0x0100, 0, 0, {0, 3, 7, 18}},  // two blocks, the first off the left
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.FillBlock(7, 1);
    board.FillBlock(8, 1);
    board.SetObject(0, uint16_t(c.x | 0x2000), c.y, 7, uint16_t(c.attribute | 2));  // priority 1 at least
    board.EndObjects(1);
    board.output[Video::kObjectOffsetX] = c.offset_x;
    board.output[Video::kObjectOffsetY] = c.offset_y;
    board.Latch();
    EXPECT_EQ(Find(board.Frame(), kPictureColumns, ObjectColour(2, 1)), c.box) << "x " << c.x << " y " << c.y;
  }
}

TEST(VideoObjects, BlockCodesWrapWithinRowsOfSixteen) {
  struct Case {
    uint16_t attribute;
    uint32_t blocks[3];  // left to right
  };
  const Case cases[] = {
      {0x0200, {0x10E, 0x10F, 0x100}},
      {0x0220, {0x110, 0x10F, 0x10E}},  // mirrored: code + ii, right to left
      {0x0240, {0x10E, 0x10F, 0x110}},  // flipped: no wrap either
  };
  for (const Case& c : cases) {
    TestBoard board;
    for (int k = 0; k < 3; k++) board.FillBlock(c.blocks[k], uint8_t(k + 1));
    board.SetObject(0, 0x2000 | 0, 0, 0x10E, c.attribute);
    board.EndObjects(1);
    board.Latch();
    const std::vector<uint32_t> row = board.Row(4);
    for (int k = 0; k < 3; k++) {
      EXPECT_EQ(row[16 * k], ObjectColour(0, k + 1)) << std::hex << c.attribute << " block " << k;
      EXPECT_EQ(row[16 * k + 15], ObjectColour(0, k + 1));
    }
  }
}

TEST(VideoObjects, RowsOfBlocksFlipsAndHighCodeBits) {
  // code 0x10020 (y bits 13-14 give bits 16-17), two blocks down
  auto pen_of = [](int m, int q) { return (m + 2 * q) % 15; };
  for (uint16_t flip : {0x00, 0x20, 0x40, 0x60}) {
    TestBoard board;
    board.PaintBlock(0x10020, pen_of);
    board.PaintBlock(0x10030, [&](int m, int q) { return pen_of(15 - m, q) ^ 1; });
    board.SetObject(0, 0x2000 | 40, 0x2000 | 8, 0x0020, uint16_t(0x1000 | flip));
    board.EndObjects(1);
    board.Latch();
    const std::vector<uint32_t> frame = board.Frame();
    for (int j = 0; j < 2; j++)
      for (int q = 0; q < 16; q++)
        for (int m = 0; m < 16; m++) {
          const int jj = (flip & 0x40) ? 1 - j : j;
          const int qq = (flip & 0x40) ? 15 - q : q;
          const int mm = (flip & 0x20) ? 15 - m : m;
          const int pen = jj == 0 ? pen_of(mm, qq) : pen_of(15 - mm, qq) ^ 1;
          const uint32_t want = pen == 15 ? kBackground : ObjectColour(0, pen);
          ASSERT_EQ(frame[(8 + 16 * j + q) * kPictureColumns + 40 + m], want)
              << "flip " << flip << " j " << j << " q " << q << " m " << m;
        }
  }
}

TEST(VideoObjects, LaterEntriesShowAndPriorityZeroOnlyTakesPixels) {
  TestBoard board;
  board.FillBlock(1, 1);
  board.FillBlock(2, 2);
  board.FillBlock(3, 3);
  board.SetObject(0, 0x2000 | 0, 0, 1, 0);   // priority 1
  board.SetObject(1, 0x2000 | 8, 0, 2, 0);   // priority 1, later: shows over entry 0
  board.SetObject(2, 0x2000 | 32, 0, 1, 0);  // under entry 3 from column 40
  board.SetObject(3, 0x0000 | 40, 0, 3, 0);  // priority 0, later still
  board.EndObjects(4);
  board.Latch();
  const std::vector<uint32_t> row = board.Row(0);
  EXPECT_EQ(row[0], ObjectColour(0, 1));
  EXPECT_EQ(row[7], ObjectColour(0, 1));
  EXPECT_EQ(row[8], ObjectColour(0, 2));
  EXPECT_EQ(row[23], ObjectColour(0, 2));
  EXPECT_EQ(row[39], ObjectColour(0, 1));
  for (int x = 40; x < 56; x++) EXPECT_EQ(row[x], kBackground) << x;
}

TEST(VideoObjects, PenFifteenIsTransparent) {
  TestBoard board;
  ShowAllLayers(board);
  board.video.layers = 0x5;
  board.FillTile(1, 0, 4);  // the whole 16x16 map shows pen 4
  board.PaintBlock(1, [](int m, int) { return m; });
  board.SetObject(0, 0x2000 | 10, 0, 1, 0);
  board.EndObjects(1);
  board.Latch();
  const std::vector<uint32_t> row = board.Row(0);
  EXPECT_EQ(row[10], ObjectColour(0, 0));
  EXPECT_EQ(row[24], ObjectColour(0, 14));
  EXPECT_EQ(row[25], TileColour(1, 0, 4));
}

// Regions of the layer sets 1 {bottom}, 3 {bottom, middle}, 7 {all}, 6
// {middle, top}, 4 {top} and 0 {none}, with layers 1, 2, 3 bottom to top.
TEST(VideoObjects, PriorityMasks) {
  struct Case {
    int priority[3];  // of the 8x8, 16x16 and 32x32 layers
    int object;
    bool shown[6];
  };
  const Case cases[] = {
      {{0, 0, 0}, 1, {1, 1, 1, 1, 1, 1}},
      {{7, 7, 7}, 7, {0, 0, 0, 0, 0, 1}},
      {{3, 3, 3}, 4, {1, 1, 1, 1, 1, 1}},
      {{5, 2, 0}, 3, {0, 1, 1, 1, 1, 1}},  // the 16x16 layer covers the 8x8 one
      {{4, 0, 0}, 4, {0, 1, 1, 1, 1, 1}},
      {{0, 0, 6}, 6, {1, 1, 0, 0, 0, 1}},
      {{5, 7, 0}, 6, {1, 0, 1, 1, 1, 1}},
      {{2, 5, 5}, 5, {1, 0, 0, 0, 0, 1}},
      {{6, 6, 2}, 3, {0, 0, 1, 1, 1, 1}},
      {{6, 6, 2}, 7, {1, 1, 1, 1, 1, 1}},
  };
  const int columns[6] = {32, 96, 160, 224, 288, 352};
  for (const Case& c : cases) {
    TestBoard board;
    ShowAllLayers(board);
    for (int layer = 0; layer < 3; layer++) {
      const int size = 8 << layer;
      board.FillTile(layer, kCode[layer], 1);
      for (int x = 64 * layer; x < 64 * layer + 192; x += size) board.SetTile(layer, x / size, 0, kCode[layer], 0);
    }
    board.FillBlock(1, 9);
    for (int k = 0; k < 6; k++) board.SetObject(k, uint16_t(c.object << 13 | (columns[k] - 8)), 0, 1, 0);
    board.EndObjects(6);
    board.output[Video::kLayerPriorities] = uint16_t(c.priority[0] << 4 | c.priority[1] << 8 | c.priority[2] << 12);
    board.Latch();
    const std::vector<uint32_t> row = board.Row(0);
    for (int k = 0; k < 6; k++)
      EXPECT_EQ(row[columns[k]] == ObjectColour(0, 9), c.shown[k])
          << "priorities " << c.priority[0] << c.priority[1] << c.priority[2] << " object " << c.object
          << " region " << k;
  }
}

TEST(VideoObjects, MarkingGivesThePaletteOfTheColourShown) {
  for (uint8_t mark : {1, 2}) {
    TestBoard board;
    ShowAllLayers(board);
    board.video.mark = mark;
    board.FillTile(0, kCode[0], 1);
    board.SetTile(0, 8, 0, kCode[0], 7);  // columns 64..71, palette 7, priority 3
    board.FillBlock(1, 5);
    board.SetObject(0, 0x2000 | 0, 0, 1, 2);     // over the background
    board.SetObject(1, 0x2000 | 60, 0, 1, 2);    // partly behind the tile
    board.SetObject(2, 0x0000 | 100, 0, 1, 12);  // priority 0: hidden
    board.EndObjects(3);
    board.output[Video::kLayerPriorities] = 0x0030;
    board.Latch();
    const std::vector<uint32_t> row = board.Row(0);
    const uint32_t on = mark == 1;
    EXPECT_EQ(row[0], ObjectColour(2, 5) | (on * 0x82u) << 24);
    EXPECT_EQ(row[63], ObjectColour(2, 5) | (on * 0x82u) << 24);
    EXPECT_EQ(row[64], TileColour(0, 7, 1) | (on * 0x87u) << 24);
    EXPECT_EQ(row[75], ObjectColour(2, 5) | (on * 0x82u) << 24);
    EXPECT_EQ(row[100], kBackground | (on * 0x9Fu) << 24);
    EXPECT_EQ(row[90], kBackground);  // nothing took it: no marking
    EXPECT_EQ(row[120], kBackground);
  }
}

uint32_t hidden_code = 0;
int hide_calls = 0;
bool HideOne(uint32_t code, uint16_t attribute) {
  hide_calls++;
  return code == hidden_code && attribute == 0x0003;
}

TEST(VideoObjects, HideTestSkipsTheWholeObject) {
  TestBoard board;
  board.FillBlock(1, 1);
  board.graphics.resize(0x2000000, 0xFF);
  board.video.graphics = board.graphics.data();
  board.video.graphics_size = board.graphics.size();
  board.FillBlock(0x30001, 2);
  board.SetObject(0, 0x2000 | 0, 0, 1, 0);
  board.SetObject(1, 0x0000 | 0, 0x6000, 0x0001, 0x0003);  // priority 0, code 0x30001
  board.EndObjects(2);
  board.Latch();
  EXPECT_EQ(board.Row(0)[0], kBackground);  // taken by the priority-0 object
  hidden_code = 0x30001;
  board.video.hide = HideOne;
  hide_calls = 0;
  EXPECT_EQ(board.Row(0)[0], ObjectColour(0, 1));  // hidden: takes nothing
  EXPECT_EQ(hide_calls, 2);                        // every entry, every line
}

}  // namespace
}  // namespace kbx2recomp::test
