// Golden scenes: whole pictures drawn from hand-made video RAM, registers,
// colours and graphics, each kept as the CRC-32 of its pixels. With
// KBX2RECOMP_TEST_PNG_DIR set, each picture is also written there as
// <scene>.png for a person to look at.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/image/png.h"
#include "core/video/video.h"
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {
namespace {

constexpr uint32_t kPaletteAt = 0x2C000;  // six palettes packed from here

uint16_t Colour(int r, int g, int b, int brightness = 15) {
  return uint16_t(brightness << 12 | (r & 15) << 8 | (g & 15) << 4 | (b & 15));
}

// Colours in video RAM, copied into the cache the way the game does it: a
// write to the palette base with all six palettes chosen.
void LoadPalettes(TestBoard& board) {
  auto put = [&](int palette, int index, uint16_t colour) {
    board.PutWord(kPaletteAt + palette * 1024 + index * 2, colour);
  };
  for (int s = 0; s < 32; s++) {
    // objects: sub-palette s a ramp of one hue, dark to light
    const int r = (s * 5) % 16, g = (s * 11 + 4) % 16, b = (s * 7 + 9) % 16;
    for (int i = 0; i < 16; i++) put(0, s * 16 + i, Colour(r * i / 15 + i / 3, g * i / 15 + i / 4, b * i / 15 + i / 5));
    // 8x8 layer: warm; 16x16: greens; 32x32: a blue-violet sky
    for (int i = 0; i < 16; i++) {
      put(1, s * 16 + i, Colour(15, 8 + i / 2, (i * s) / 31));
      put(2, s * 16 + i, Colour(i / 4 + s / 8, 4 + i * 11 / 15, i / 3, 8 + i / 2));
      put(3, s * 16 + i, Colour(2 + s / 4 + i / 5, 1 + i / 4, 6 + i * 9 / 15, 6 + s / 4));
    }
  }
  put(5, 511, Colour(1, 2, 3));
  board.regs_a[Video::kPaletteBase] = uint16_t(kPaletteAt >> 8);
  board.regs_b[Video::kPaletteControl] = 0x3F;
  board.video.CopyPalette();
}

// Graphics shared by the scenes.
//   32x32 tiles 8..11: rings, bricks, a gradient, a diagonal lattice
//   16x16 tiles 16..19: checker with holes, diamonds, grass, stripes
//   8x8 tiles 16..17: a frame corner, dots
//   object blocks 1: the letter F; 2: a ball; 0x200..: a 3 x 4 block figure
void PaintGraphics(TestBoard& board) {
  board.PaintTile(2, 8, [](int m, int p) {
    const double d = std::hypot(m - 15.5, p - 15.5);
    return int(d) % 8 < 4 ? 2 + int(d) / 2 : 1;
  });
  board.PaintTile(2, 9, [](int m, int p) {
    const int course = p / 8, shift = course % 2 ? 8 : 0;
    return (p % 8 == 7 || (m + shift) % 16 == 15) ? 2 : 6 + (m + p) % 3;
  });
  board.PaintTile(2, 10, [](int, int p) { return p * 14 / 31; });
  board.PaintTile(2, 11, [](int m, int p) { return (m + p) % 8 == 0 || (m - p + 32) % 8 == 0 ? 12 : 15; });
  board.PaintTile(1, 16, [](int m, int p) { return ((m / 4 + p / 4) % 2) ? 15 : 4 + (m + p) / 4; });
  board.PaintTile(1, 17, [](int m, int p) {
    const int d = std::abs(m - 8) + std::abs(p - 8);
    return d < 7 ? 14 - d : 15;
  });
  board.PaintTile(1, 18, [](int m, int p) { return (m * 7 + p * 3) % 11 < 3 ? 15 : 3 + (m * 5 % 7); });
  board.PaintTile(1, 19, [](int m, int p) { return p % 4 < 2 ? 9 : 15; });
  board.PaintTile(0, 16, [](int m, int p) { return (m < 2 || p < 2) ? 14 : (m == 2 || p == 2) ? 6 : 15; });
  board.PaintTile(0, 17, [](int m, int p) { return (m % 4 == 1 && p % 4 == 1) ? 12 : 15; });
  board.PaintBlock(1, [](int m, int q) {
    const bool bar = m >= 2 && m <= 4 && q >= 1 && q <= 14;
    const bool top = q >= 1 && q <= 3 && m >= 2 && m <= 13;
    const bool middle = q >= 7 && q <= 9 && m >= 2 && m <= 10;
    return bar || top || middle ? std::min(14, 3 + (m + q) / 3) : 15;
  });
  board.PaintBlock(2, [](int m, int q) {
    const double d = std::hypot(m - 7.5, q - 7.5);
    if (d > 7.6) return 15;
    return std::max(1, 14 - int(std::hypot(m - 5.0, q - 5.0) * 1.4));
  });
  // a figure of 3 x 4 blocks, 48 x 64 pixels: a shaded body with a head
  for (int jj = 0; jj < 4; jj++)
    for (int ii = 0; ii < 3; ii++)
      board.PaintBlock(0x200 + 16 * jj + ii, [&](int m, int q) {
        const double x = ii * 16 + m + 0.5, y = jj * 16 + q + 0.5;
        const double head = std::hypot(x - 24, y - 10), body = std::hypot((x - 24) / 18, (y - 40) / 22);
        if (head < 8) return std::max(2, 13 - int(head));
        if (body < 1) return std::max(1, 12 - int(body * 9) - (x > 30 ? 2 : 0));
        return 15;
      });
}

// A map filled by a function of (column, row) giving (code, attribute).
template <typename EntryOf>
void FillMap(TestBoard& board, int layer, EntryOf entry_of) {
  for (int c = 0; c < 64; c++)
    for (int r = 0; r < 64; r++) {
      const auto [code, attribute] = entry_of(c, r);
      board.SetTile(layer, c, r, uint16_t(code), uint16_t(attribute));
    }
}

struct Entry {
  int code, attribute;
};

void Landscape(TestBoard& board) {
  board.regs_b[Video::kLayerControl] = 0x06CE;  // 32x32 bottom, 16x16, 8x8 on top
  board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
  FillMap(board, 2, [](int c, int r) { return Entry{8 + (c + r) % 4, (c * 3 + r) % 32 | ((c + r) % 5 == 0 ? 0x20 : 0)}; });
  // ground from map row 7 down
  FillMap(board, 1, [](int c, int r) { return r < 7 ? Entry{0, 0} : Entry{16 + (c * 7 + r) % 4, r % 32 | (c % 3 == 0 ? 0x40 : 0)}; });
  // a panel: a framed box of dots at columns 4..43, rows 1..4
  FillMap(board, 0, [](int c, int r) {
    if (c < 4 || c > 43 || r < 1 || r > 4) return Entry{0, 0};
    const bool edge = c == 4 || c == 43 || r == 1 || r == 4;
    return Entry{edge ? 16 : 17, (c == 43 ? 0x20 : 0) | (r == 4 ? 0x40 : 0) | (edge ? 3 : 20)};
  });
  for (int layer = 0; layer < 3; layer++) board.AlignLayer(layer);
  board.regs_a[Video::kScroll + 4] = 37;  // 32x32 x
  board.regs_a[Video::kScroll + 5] = 11;
}

void SceneLayers(TestBoard& board) {
  Landscape(board);
  // a wave on the 16x16 layer through the row-scroll table
  board.regs_a[Video::kVideoControl] |= 1;
  board.regs_a[Video::kRowScrollBase] = 0xC0;  // 0xC000
  board.regs_a[Video::kRowScrollStart] = 0x3F0;
  for (int k = 0; k < 1024; k++) board.PutWord(0xC000 + 2 * k, uint16_t(int(std::lround(12 * std::sin(k / 9.0)))));
}

void SceneObjects(TestBoard& board) {
  board.regs_b[Video::kLayerControl] = 0x06C8;  // only the 32x32 layer enabled
  board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
  FillMap(board, 2, [](int c, int r) { return Entry{10, 4 + (r % 2)}; });
  board.AlignLayer(2);
  board.output[Video::kObjectOffsetX] = 8;
  board.output[Video::kObjectOffsetY] = 4;
  int n = 0;
  // the four mirrorings of F, then the same with bit 7 (offsets ignored)
  for (int k = 0; k < 8; k++)
    board.SetObject(n++, uint16_t(0x2000 | (24 + 40 * k)), 20, 1, uint16_t(((k & 3) << 5) | (k >= 4 ? 0x80 : 0) | (3 + k)));
  // figures: plain, mirrored, flipped
  board.SetObject(n++, 0x2000 | 30, 60, 0x200, 0x3200 | 9);
  board.SetObject(n++, 0x2000 | 100, 60, 0x200, 0x3220 | 12);
  board.SetObject(n++, 0x2000 | 170, 60, 0x200, 0x3240 | 20);
  // a 3-wide object whose codes wrap within their row of 16
  board.SetObject(n++, 0x2000 | 240, 60, 0x20E, 0x3200 | 15);
  // balls overlapping: later entries on top; some cut by the edges
  for (int k = 0; k < 12; k++)
    board.SetObject(n++, uint16_t(0x2000 | (250 + 9 * k)), uint16_t(140 + 5 * (k % 3)), 2, uint16_t(k % 32));
  board.SetObject(n++, 0x2000 | 1020, 200, 2, 5);  // off the left edge
  board.SetObject(n++, 0x2000 | 376, 200, 2, 6);   // off the right edge
  board.SetObject(n++, 0x2000 | 180, 1020, 2, 7);  // off the top
  board.SetObject(n++, 0x2000 | 200, 218, 2, 8);   // off the bottom
  board.EndObjects(n);
  board.Latch();
}

void ScenePriorities(TestBoard& board) {
  board.regs_b[Video::kLayerControl] = kAllLayersControl;  // 8x8, 16x16, 32x32
  board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
  // each layer in horizontal bands; the 32x32 lattice on top
  FillMap(board, 0, [](int, int r) { return Entry{r % 8 < 5 ? 17 : 0, 2}; });
  FillMap(board, 1, [](int c, int r) { return Entry{(r / 2) % 3 == 1 ? 16 : 0, 20}; });
  FillMap(board, 2, [](int c, int r) { return Entry{r % 2 ? 11 : 0, 30}; });
  for (int layer = 0; layer < 3; layer++) board.AlignLayer(layer);
  // 8x8 priority 5, 16x16 2 above it, 32x32 6 on top
  board.output[Video::kLayerPriorities] = 0x6250;
  int n = 0;
  for (int k = 0; k < 8; k++)
    for (int j = 0; j < 12; j++)
      board.SetObject(n++, uint16_t(k << 13 | (8 + 47 * k)), uint16_t(4 + 18 * j), 2, uint16_t(k * 4));
  board.EndObjects(n);
  board.Latch();
}

int32_t ShiftFigures(uint32_t code, uint16_t, uint32_t) { return code >= 0x200 ? 10 : 0; }
bool MarginTiles(int32_t layer, int32_t column, int32_t row, int32_t, uint16_t* code, uint16_t* attribute) {
  if (layer != 1 || row < 6) return false;
  *code = 19;
  *attribute = uint16_t((column + row) % 32);
  return true;
}

void SceneWide(TestBoard& board) {
  Landscape(board);
  SceneObjects(board);
  board.regs_b[Video::kLayerControl] = 0x06CE;
  Video& video = board.video;
  video.side = 64;
  video.layer_shift[0] = video.layer_shift[1] = video.layer_shift[2] = 10;
  video.object_shift = ShiftFigures;
  video.wide_tile = MarginTiles;
}

struct Scene {
  const char* name;
  void (*build)(TestBoard&);
  uint32_t crc;
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class VideoGolden : public testing::TestWithParam<Scene> {};

TEST_P(VideoGolden, PictureMatches) {
  const Scene& scene = GetParam();
  TestBoard board;
  PaintGraphics(board);
  LoadPalettes(board);
  scene.build(board);
  const std::vector<uint32_t> picture = board.Frame();
  const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(picture.data()), uInt(picture.size() * 4));
  if (const char* dir = std::getenv("KBX2RECOMP_TEST_PNG_DIR")) {
    std::string message;
    EXPECT_TRUE(WritePng(std::string(dir) + "/" + scene.name + ".png", board.Width(), kPictureRows, picture.data(), message))
        << message;
  }
  EXPECT_EQ(crc, scene.crc) << scene.name << std::hex << ": 0x" << crc;
}

INSTANTIATE_TEST_SUITE_P(Scenes, VideoGolden,
                         testing::Values(Scene{"layers", SceneLayers, 0x91cdc904}, Scene{"objects", SceneObjects, 0xc3b8ac8f},
                                         Scene{"priorities", ScenePriorities, 0x989f030e}, Scene{"wide", SceneWide, 0x5d98f933}),
                         [](const testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kbx2recomp::test
