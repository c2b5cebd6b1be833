// The wide renderer: margins, layer shifts, object shifts and the wide-tile
// source at the edges of the board's window.
#include <gtest/gtest.h>

#include <climits>
#include <tuple>

#include "core/video/video.h"
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {
namespace {

constexpr uint32_t kBackground = kBackgroundColour;

// The 16x16 layer alone, tile code 16 + c at map column c (row 0 of the
// map at picture row 0), each code in its own pen.
TestBoard& ColumnsBoard(TestBoard& board) {
  board.regs_b[Video::kLayerControl] = kAllLayersControl;
  board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
  board.regs_a[Video::kScroll + 3] = uint16_t(-16);
  board.video.layers = 0x5;
  for (int c = 0; c < 64; c++) {
    board.FillTile(1, 16 + c, uint8_t(c % 15));
    board.SetTile(1, c, 0, uint16_t(16 + c), uint16_t(c / 15));
  }
  return board;
}

// the colour the columns board shows for map column c
uint32_t ColumnColour(int c) { return 1024 + (c / 15) * 16 + c % 15; }

TEST(VideoWide, LayerShiftWithoutMarginMovesTheLayer) {
  for (int shift : {10, -10, 64 * 16 + 3}) {
    TestBoard board;
    ColumnsBoard(board);
    const std::vector<uint32_t> plain = board.Row(0);
    board.video.layer_shift[1] = shift;
    const std::vector<uint32_t> shifted = board.Row(0);
    ASSERT_EQ(shifted.size(), size_t(kPictureColumns));
    // the same as the plain picture with the layer scrolled by -shift
    board.video.layer_shift[1] = 0;
    board.regs_a[Video::kScroll + 2] = uint16_t(-shift);
    EXPECT_EQ(board.Row(0), shifted) << shift;
    if (shift == 10) {
      EXPECT_EQ(shifted[10 + 64], plain[64]);
      EXPECT_EQ(shifted[383], plain[373]);
    }
  }
}

TEST(VideoWide, MarginsShowTheMapBesideTheBoardsView) {
  TestBoard board;
  ColumnsBoard(board);
  board.video.side = 64;
  const std::vector<uint32_t> row = board.Row(0);
  ASSERT_EQ(row.size(), 512u);
  // the board shows map column 4 at its column 0; the margins the four
  // columns either side, wrapping every 64
  for (int x = 0; x < 512; x++) ASSERT_EQ(row[x], ColumnColour(x / 16)) << x;
  board.regs_a[Video::kScroll + 2] = 2 * 16;
  const std::vector<uint32_t> scrolled = board.Row(0);
  EXPECT_EQ(scrolled[0], ColumnColour(2));
  EXPECT_EQ(scrolled[511], ColumnColour(33));
  board.regs_a[Video::kScroll + 2] = uint16_t(-4 * 16);
  EXPECT_EQ(board.Row(0)[0], ColumnColour(60));
}

TEST(VideoWide, ObjectsBesideTheBoardsViewShowInTheMargins) {
  struct Case {
    uint16_t x;
    int side;
    int left;  // first visible column, -1 none
  };
  const Case cases[] = {
      {960, 64, 0},   {1023, 64, 63}, {384, 64, 448}, {447, 64, 511}, {448, 64, -1},
      {944, 64, -1},  {945, 64, 0},   {0, 64, 64},    {960, 10, -1},  {1014, 10, 0},
      {0, 0, 0},      {383, 0, 383},  {1009, 0, 0},   {1008, 0, -1},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.FillBlock(3, 1);
    board.SetObject(0, uint16_t(0x2000 | c.x), 0, 3, 0);
    board.EndObjects(1);
    board.Latch();
    board.video.side = c.side;
    board.video.layer_shift[0] = 1;  // the wide renderer even with side 0
    const std::vector<uint32_t> row = board.Row(0);
    int left = -1;
    for (int x = 0; x < int(row.size()); x++)
      if (row[x] == 1) {
        left = x;
        break;
      }
    EXPECT_EQ(left, c.left) << "x " << c.x << " side " << c.side;
  }
}

std::vector<std::tuple<uint32_t, uint16_t, uint32_t>> shift_calls;
int32_t ShiftLowCodes(uint32_t code, uint16_t attribute, uint32_t number) {
  shift_calls.emplace_back(code, attribute, number);
  return code < 0x100 ? 10 : 0;
}
bool HideCodeFive(uint32_t code, uint16_t) { return code == 5; }

TEST(VideoWide, ObjectShiftMovesObjectsOnTheirOwn) {
  TestBoard board;
  ColumnsBoard(board);
  board.video.layers = 0x1;
  board.FillBlock(3, 1);
  board.FillBlock(0x103, 2);
  board.FillBlock(5, 3);
  board.SetObject(0, 0x2000 | 100, 0, 3, 0x0000);      // shifted: a view object
  board.SetObject(1, 0x2000 | 200, 0, 0x103, 0x0001);  // not shifted: a panel
  board.SetObject(2, 0x2000 | 300, 0x4000, 5, 0x0002);  // hidden
  board.EndObjects(3);
  board.Latch();
  board.video.side = 64;
  board.video.layer_shift[0] = board.video.layer_shift[1] = board.video.layer_shift[2] = 10;
  board.video.object_shift = ShiftLowCodes;
  board.video.hide = HideCodeFive;
  shift_calls.clear();
  const std::vector<uint32_t> row = board.Row(0);
  EXPECT_EQ(row[64 + 100 + 10 - 1], kBackground);
  EXPECT_EQ(row[64 + 100 + 10], 1u);
  EXPECT_EQ(row[64 + 200], 16u + 2);
  EXPECT_EQ(row[64 + 199], kBackground);
  // once for every entry that passes the hide test, with its list place;
  // the hidden one's code has bit 17 from its y word
  const std::vector<std::tuple<uint32_t, uint16_t, uint32_t>> want = {
      {0x103, 0x0001, 1}, {3, 0x0000, 0}, {0x20005, 0x0002, 2}};
  EXPECT_EQ(shift_calls, (std::vector<std::tuple<uint32_t, uint16_t, uint32_t>>{want[2], want[0], want[1]}));
}

struct WideTileCall {
  int32_t layer, column, row, x;
  bool operator==(const WideTileCall&) const = default;
};
std::vector<WideTileCall> wide_calls;
bool RecordWideTile(int32_t layer, int32_t column, int32_t row, int32_t x, uint16_t* code, uint16_t* attribute) {
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(*attribute, 0);
  wide_calls.push_back({layer, column, row, x});
  return false;
}

TEST(VideoWide, WideTileIsAskedOutsideTheBoardsWindowOnly) {
  struct Case {
    int layer, side, shift;
    uint16_t scroll_x;  // plus 64 for the map pixel at column 0
  };
  const Case cases[] = {
      {1, 64, 0, 0},  {1, 64, 0, 1},  {1, 64, 0, 15}, {0, 64, 0, 3},
      {2, 64, 0, 31}, {2, 0, 5, 0},   {1, 0, -7, 12}, {2, 64, 100, 7},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.regs_b[Video::kLayerControl] = kAllLayersControl;
    board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
    board.video.layers = 1u << (c.layer + 1);
    board.video.side = c.side;
    board.video.layer_shift[c.layer] = c.shift;
    board.video.wide_tile = RecordWideTile;
    board.regs_a[Video::kScroll + 2 * c.layer] = c.scroll_x;
    board.regs_a[Video::kScroll + 2 * c.layer + 1] = 40;
    wide_calls.clear();
    board.Row(3);
    const int size = 8 << c.layer, width = kPictureColumns + 2 * c.side;
    const int d = c.side + c.shift;
    // tiles from the first one cut by column 0 to the last before the
    // right edge; asked when not wholly inside columns d .. d + 383
    const int x0 = (c.scroll_x - d + 64) & (64 * size - 1);
    std::vector<WideTileCall> want;
    int column = x0 / size;
    for (int left = -(x0 % size); left < width; left += size, column = (column + 1) & 63) {
      const bool inside = left >= d && left + size - 1 <= d + 383;
      if (!inside) want.push_back({c.layer, column, (3 + 16 + 40) / size, left});
    }
    EXPECT_EQ(wide_calls, want) << "layer " << c.layer << " side " << c.side << " shift " << c.shift << " scroll " << c.scroll_x;
  }
}

TEST(VideoWide, WideTileEdgeColumns) {
  // 16x16 layer, window 64..447
  struct Case {
    uint16_t scroll_x;
    int edge_left;  // a tile's left edge on the line
    bool asked;
  };
  const Case cases[] = {
      {0, 64, false},   // left edge exactly at the window's first column
      {0, 432, false},  // last column exactly the window's last
      {1, 63, true},    // left edge one before
      {15, 433, true},  // last column one past
      {0, 48, true},
      {0, 448, true},
  };
  for (const Case& c : cases) {
    TestBoard board;
    board.regs_b[Video::kLayerControl] = kAllLayersControl;
    board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
    board.video.layers = 0x4;
    board.video.side = 64;
    board.video.wide_tile = RecordWideTile;
    board.regs_a[Video::kScroll + 2] = c.scroll_x;
    wide_calls.clear();
    board.Row(0);
    // with the window at 64 the first tile starts at -(scroll x AND 15)
    ASSERT_EQ((c.edge_left + (c.scroll_x & 15)) % 16, 0);
    bool asked = false;
    for (const WideTileCall& call : wide_calls) asked = asked || call.x == c.edge_left;
    EXPECT_EQ(asked, c.asked) << "scroll " << c.scroll_x << " left edge " << c.edge_left;
  }
}

bool MarginTilesFromTheSource(int32_t layer, int32_t column, int32_t, int32_t x, uint16_t* code, uint16_t* attribute) {
  if (x >= 0) return false;  // only the first tile, cut by column 0
  *code = 2;
  *attribute = uint16_t(0x20 | (column & 31));
  return true;
}

TEST(VideoWide, WideTileReplacesTheMapEntry) {
  TestBoard board;
  ColumnsBoard(board);
  board.PaintTile(1, 2, [](int m, int) { return m < 8 ? 7 : 15; });  // opaque left half
  board.video.side = 64;
  board.regs_a[Video::kScroll + 2] = 4;  // first tile from column -4
  board.video.wide_tile = MarginTilesFromTheSource;
  const std::vector<uint32_t> row = board.Row(0);
  // mirrored: the opaque half on the right, columns 4..11; palette 0 from
  // the source's attribute for map column 0
  EXPECT_EQ(row[3], kBackground);
  EXPECT_EQ(row[4], 1024u + 7);
  EXPECT_EQ(row[11], 1024u + 7);
  EXPECT_EQ(row[12], ColumnColour(1));
}

TEST(VideoWide, SideOutsideItsRangeStaysInsideTheRow) {
  for (int side : {65, 1000, INT_MAX, -1, INT_MIN}) {
    TestBoard board;
    ColumnsBoard(board);
    board.video.side = side;
    const int width = side > 64 ? 512 : 384;
    std::vector<uint32_t> row(width + 64, 0x5A5A5A5A);
    board.video.RenderLine(0, row.data());
    for (int x = width; x < width + 64; x++) ASSERT_EQ(row[x], 0x5A5A5A5Au) << side;
    EXPECT_EQ(row[width - 1], side > 64 ? ColumnColour(31) : ColumnColour(27)) << side;
  }
}

}  // namespace
}  // namespace kbx2recomp::test
