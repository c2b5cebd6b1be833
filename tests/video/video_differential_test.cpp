// The renderers on seeded random boards: both against a pixel-by-pixel
// model of the board's rules (the wide one with its margins, shifts and
// callbacks), and the wide one against the plain one (with no margin and no
// shifts both draw the same rows; with the full margin the wide row's middle
// 384 columns are the plain row).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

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

// A row worked out pixel by pixel, straight from the board's rules and
// without the renderers' short cuts (whole-row unpacking, vector runs, the
// quick test that picks the objects of a line): the plain row, or the wide
// one when any widescreen field is set.
std::vector<uint32_t> ModelRow(const TestBoard& board, int row) {
  const Video& video = board.video;
  const bool wide = video.side != 0 || video.layer_shift[0] != 0 || video.layer_shift[1] != 0 ||
                    video.layer_shift[2] != 0 || video.object_shift || video.wide_tile;
  const int side = wide ? std::clamp(video.side, 0, kMaxSide) : 0;
  const int width = kPictureColumns + 2 * side;
  const uint16_t* a = board.regs_a;
  auto word = [&](uint32_t offset) {
    return offset + 1 < kVideoRamSize ? uint16_t(board.video_ram[offset] << 8 | board.video_ram[offset + 1]) : 0;
  };
  // pen of pixel k of the graphics row at address
  auto pen = [&](uint64_t address, int k) {
    const uint8_t* group = &board.graphics[address + 4 * (k / 8)];
    int value = 0;
    for (int plane = 0; plane < 4; plane++) value |= ((group[plane] >> (7 - k % 8)) & 1) << plane;
    return value;
  };
  const int y = row + 16;
  std::vector<int> line(width, 0xBFF), set(width, 0);

  int at[4], t[3], p[3];
  for (int k = 0; k < 4; k++) at[k] = (board.regs_b[Video::kLayerControl] >> (6 + 2 * k)) & 3;
  t[0] = at[0] ? at[0] : at[1];
  t[1] = at[0] && at[1] ? at[1] : at[2];
  t[2] = at[0] && at[1] && at[2] ? at[2] : at[3];
  for (int i = 0; i < 3; i++) p[i] = (video.layer_priorities >> (4 * t[i])) & 15;
  int mask[8] = {0xFF};
  int m0 = p[0] > p[1] ? 0x22 : 0xAA;
  if (p[0] > p[2]) m0 &= 0x0A;
  const int m1 = p[1] > p[2] ? 0x0C : 0xCC;
  for (int k = 1; k < 8; k++) mask[k] = (p[0] >= k ? m0 : 0) | (p[1] >= k ? m1 : 0) | (p[2] >= k ? 0xF0 : 0);

  for (int i = 0; i < 3; i++) {
    const int code = t[i], control = board.regs_b[Video::kLayerControl], video_control = a[Video::kVideoControl];
    const bool enabled = code == 1   ? (control & 2)
                         : code == 2 ? (control & 4) && (video_control & 4)
                         : code == 3 ? (control & 8) && (video_control & 8)
                                     : false;
    if (!enabled || !(video.layers >> code & 1)) continue;
    const int n = code - 1, s = 8 << n;
    const uint32_t wrap = 64 * s - 1;
    uint32_t sx = a[6 + 2 * n];
    if (n == 1 && (a[Video::kVideoControl] & 1))
      sx += word(((uint32_t(a[4]) << 8) & 0x3F800) + ((a[16] + uint32_t(y)) & 0x3FF) * 2);
    const int64_t shift = wide ? side + video.layer_shift[n] : 0;  // the layer's displacement
    const uint32_t x0 = (sx - uint32_t(shift) + 64) & wrap, yy = (uint32_t(y) + a[7 + 2 * n]) & wrap;
    const uint32_t r = yy / s, base = (uint32_t(a[1 + n]) << 8) & 0x3C000;
    uint32_t c = x0 / s;
    for (int left = -int(x0 & (s - 1)); left < width; left += s, c = (c + 1) & 63) {
      const uint32_t entry = base + (n == 0   ? c * 128 + (r & 31) * 4 + ((r >> 5) & 1) * 0x2000
                                     : n == 1 ? c * 64 + (r & 15) * 4 + ((r >> 4) & 3) * 0x1000
                                              : c * 32 + (r & 7) * 4 + ((r >> 3) & 7) * 0x800);
      uint16_t tile = word(entry), attribute = word(entry + 2);
      if (video.wide_tile && (left < shift || left > shift + kPictureColumns - s)) {
        uint16_t wide_code = 0, wide_attribute = 0;
        if (video.wide_tile(n, int32_t(c), int32_t(r), left, &wide_code, &wide_attribute))
          tile = wide_code, attribute = wide_attribute;
      }
      const uint32_t pr = (attribute & 0x40) ? s - 1 - (yy & (s - 1)) : yy & (s - 1);
      const uint64_t address = n == 0   ? kTileGraphics + uint64_t(tile) * 64 + (c & 1) * 4 + pr * 8
                               : n == 1 ? kTileGraphics + uint64_t(tile) * 128 + pr * 8
                                        : kTileGraphics + uint64_t(tile & 0x3FFF) * 512 + pr * 16;
      if (address + (n == 0 ? 4 : s / 2) > board.graphics.size()) continue;
      for (int m = 0; m < s; m++) {
        const int x = left + m, value = pen(address, (attribute & 0x20) ? s - 1 - m : m);
        if (value == 15 || x < 0 || x >= width) continue;
        line[x] = (n + 1) * 512 + (attribute & 31) * 16 + value;
        set[x] |= 1 << i;
      }
    }
  }

  if ((video.layers & 1) && video.last_object >= 0) {
    const uint32_t xo = board.output[Video::kObjectOffsetX], yo = board.output[Video::kObjectOffsetY];
    for (int e = video.last_object; e >= 0; e -= 4) {
      uint32_t x = video.object_list[e], y_word = video.object_list[e + 1];
      const uint16_t attribute = video.object_list[e + 3];
      const uint32_t code = video.object_list[e + 2] + ((y_word & 0x6000) << 3);
      if (video.hide && video.hide(code, attribute)) continue;
      const int k = int(x >> 13);
      if (attribute & 0x80) x += xo, y_word += yo;
      const uint32_t sh = video.object_shift ? uint32_t(video.object_shift(code, attribute, uint32_t(e / 4))) : 0;
      const int w = ((attribute >> 8) & 15) + 1, h = (attribute >> 12) + 1;
      for (int j = 0; j < h; j++) {
        const int top = int((y_word - yo + 16 + 16 * j) & 0x3FF);
        if (y < top || y >= top + 16) continue;
        const int q = (attribute & 0x40) ? 15 - (y - top) : y - top;
        const uint32_t jj = (attribute & 0x40) ? h - 1 - j : j;
        for (int i = 0; i < w; i++) {
          const int left = wide ? int((x - xo + side + sh + 16 + 16 * i) & 0x3FF) - 16
                                : int((x - xo + 64 + 16 * i) & 0x3FF) - 64;
          if (left < -15 || left > width - 1) continue;
          const uint32_t ii = (attribute & 0x20) ? w - 1 - i : i;
          const uint32_t block = (attribute & 0x60) ? code + 16 * jj + ii : (code & ~15u) + 16 * jj + ((code + ii) & 15);
          const uint64_t address = uint64_t(block) * 128 + q * 8;
          if (address + 8 > board.graphics.size()) continue;
          for (int m = 0; m < 16; m++) {
            const int column = left + m, value = pen(address, (attribute & 0x20) ? 15 - m : m);
            if (value == 15 || column < 0 || column >= width) continue;
            if (set[column] != 31 && !(mask[k] >> set[column] & 1)) line[column] = (attribute & 31) * 16 + value;
            set[column] = 31;
          }
        }
      }
    }
  }

  std::vector<uint32_t> pixels(width);
  for (int x = 0; x < width; x++) {
    pixels[x] = video.palette_cache[line[x]];
    if (video.mark == 1 && set[x] == 31) pixels[x] = (pixels[x] & 0xFFFFFF) | uint32_t(0x80 + ((line[x] >> 4) & 0x1F)) << 24;
  }
  return pixels;
}

TEST(VideoDifferential, PlainEqualsThePixelByPixelModel) {
  RandomBoards boards;
  for (int state = 0; state < kStates; state++) {
    boards.Next();
    if (state % 2) {
      // every layer on, priorities that part the objects' 0..7: the layers'
      // priorities against each other decide what shows
      boards.board.regs_b[Video::kLayerControl] |= 0x000E;
      boards.board.regs_a[Video::kVideoControl] |= 0x000C;
      boards.board.video.layers = 0xF;
      boards.board.video.layer_priorities &= 0x7777;
    }
    for (int k = 0; k < kRowsPerState; k++) {
      const int row = int(boards.random() % kPictureRows);
      uint32_t plain[kPictureColumns];
      RenderLinePlain(boards.board.video, row, plain);
      const std::vector<uint32_t> model = ModelRow(boards.board, row);
      for (int x = 0; x < kPictureColumns; x++)
        ASSERT_EQ(plain[x], model[x]) << "state " << state << " row " << row << " column " << x;
    }
  }
}

// Widescreen callbacks whose answers depend on every argument, so that a
// call with the wrong arguments, or for a tile it should not be asked for,
// shows in the row.
int32_t ShiftByEntry(uint32_t code, uint16_t attribute, uint32_t number) {
  return int32_t((code + attribute + number * 7) % 41) - 20;
}
bool MarginTiles(int32_t layer, int32_t column, int32_t row, int32_t x, uint16_t* code, uint16_t* attribute) {
  if ((column + row + layer) % 3 == 0) return false;
  *code = uint16_t((column * 64 + row + x) & 0x7FF);
  *attribute = uint16_t((column + x) & 0x7F);
  return true;
}
bool HideSome(uint32_t code, uint16_t attribute) { return (code + attribute) % 5 == 0; }

TEST(VideoDifferential, WideEqualsThePixelByPixelModel) {
  RandomBoards boards;
  for (int state = 0; state < kStates; state++) {
    boards.Next();
    Video& video = boards.board.video;
    video.side = int32_t(boards.random() % 80) - 8;  // now and then past either end
    for (int32_t& shift : video.layer_shift) shift = int32_t(boards.random() % 161) - 80;
    video.object_shift = state % 3 ? ShiftByEntry : nullptr;
    video.wide_tile = state % 4 ? MarginTiles : nullptr;
    video.hide = state % 5 ? nullptr : HideSome;
    for (int k = 0; k < kRowsPerState; k++) {
      const int row = int(boards.random() % kPictureRows);
      uint32_t wide[kMaxPictureColumns];
      video.RenderLine(row, wide);
      const std::vector<uint32_t> model = ModelRow(boards.board, row);
      for (size_t x = 0; x < model.size(); x++)
        ASSERT_EQ(wide[x], model[x]) << "state " << state << " row " << row << " column " << x;
    }
  }
}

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

// Every vector path this processor has draws the baseline's rows: plain and
// wide, with and without the callbacks, marked or not (the random boards
// mix them all).
TEST(VideoDifferential, EveryPathDrawsTheBaselinesRows) {
  std::vector<LinePath> paths;
  for (LinePath path : {LinePath::kAvx512})
    if (LinePathSupported(path)) paths.push_back(path);
  if (paths.empty()) GTEST_SKIP() << "this processor has no vector path beyond the baseline";
  RandomBoards boards;
  for (int state = 0; state < kStates; state++) {
    boards.Next();
    Video& video = boards.board.video;
    const bool wide = state % 2;
    video.side = wide ? int32_t(boards.random() % 80) - 8 : 0;
    for (int32_t& shift : video.layer_shift) shift = wide ? int32_t(boards.random() % 161) - 80 : 0;
    video.object_shift = wide && state % 3 ? ShiftByEntry : nullptr;
    video.wide_tile = wide && state % 5 ? MarginTiles : nullptr;
    video.hide = state % 7 ? nullptr : HideSome;
    for (int k = 0; k < kRowsPerState; k++) {
      const int row = int(boards.random() % kPictureRows);
      uint32_t baseline[kMaxPictureColumns], drawn[kMaxPictureColumns];
      const auto render = wide ? RenderLineWide : RenderLinePlain;
      render(video, row, baseline, LinePath::kBaseline);
      for (LinePath path : paths) {
        std::fill(std::begin(drawn), std::end(drawn), 0xDEADBEEF);
        render(video, row, drawn, path);
        const int width = wide ? kPictureColumns + 2 * std::clamp(video.side, 0, kMaxSide) : kPictureColumns;
        for (int x = 0; x < width; x++)
          ASSERT_EQ(drawn[x], baseline[x]) << "path " << int(path) << " state " << state << " row " << row << " column " << x;
        // nothing past the row's end
        ASSERT_TRUE(std::all_of(drawn + width, std::end(drawn), [](uint32_t p) { return p == 0xDEADBEEF; }));
      }
    }
  }
}

// 8x8 tile rows that end just before, at or just past the end of the
// graphics image: every path draws a row only where it lies wholly in the
// image, as the baseline does.
TEST(VideoDifferential, EveryPathStopsWhereTheImageEnds) {
  std::vector<LinePath> paths;
  for (LinePath path : {LinePath::kAvx512})
    if (LinePathSupported(path)) paths.push_back(path);
  if (paths.empty()) GTEST_SKIP() << "this processor has no vector path beyond the baseline";
  RandomBoards boards;
  boards.Next();
  Video& video = boards.board.video;
  video.layers = 0xE;
  boards.board.regs_b[Video::kLayerControl] = kAllLayersControl;
  boards.board.regs_a[Video::kVideoControl] = kAllLayersVideoControl;
  // every map entry one of the four 8x8 tiles whose rows end where the cut
  // is made (codes 0x7FC..0x7FF end at 0x20000), random attributes
  constexpr uint64_t kCut = kTileGraphics + 0x20000;
  for (size_t i = 0; i < boards.board.video_ram.size(); i += 4) {
    const uint16_t code = uint16_t(0x7FC + boards.random() % 4);
    boards.board.video_ram[i] = uint8_t(code >> 8);
    boards.board.video_ram[i + 1] = uint8_t(code);
  }
  for (int end = -12; end <= 8; end++) {
    video.graphics_size = kCut + uint64_t(int64_t(end));
    for (int side : {0, 64}) {
      video.side = side;
      for (int row = 0; row < kPictureRows; row += 3) {
        uint32_t baseline[kMaxPictureColumns], drawn[kMaxPictureColumns];
        RenderLineWide(video, row, baseline, LinePath::kBaseline);
        for (LinePath path : paths) {
          RenderLineWide(video, row, drawn, path);
          ASSERT_TRUE(std::equal(baseline, baseline + kPictureColumns + 2 * side, drawn))
              << "path " << int(path) << " image end " << end << " side " << side << " row " << row;
        }
      }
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
