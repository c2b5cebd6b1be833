// stand_in_game_set: writes the stand-in game as this game's zip.
//   stand_in_game_set PROGRAM SOUND_PROGRAM FOLDER
// The program is the assembled stand-in game with the game's colour tables
// added (as the board's stand-in set has them), the sound program the board
// test's; the graphics are drawn here: the stage plan's 8x8 tiles (plan.s),
// the floor's 16x16 and the far hills' 32x32 tiles (walk.s) and the
// objects' blocks (objects.s): the panel's bar, a post, a fighter and its
// shadow.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/board/colour_tables.h"
#include "tests/board/test_set.h"

namespace {

using kbx2recomp::testing::DrawRow;

constexpr size_t kTiles = 0x800000;  // the layers' graphics
constexpr size_t kGraphicsSize = kTiles + 64 * 64;

// the pens
constexpr uint8_t kClear = 15, kGround = 1, kLine = 2, kFigure = 3;

// 5 x 7 figures, a row of five columns a string
constexpr const char* kFigures[10][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
};

// An 8x8 tile: the same eight pens in both halves of its 16-pixel rows, so
// even and odd map columns show it alike.
template <typename Pen>
void DrawTile(std::vector<uint8_t>& graphics, int code, Pen pen) {
  for (int y = 0; y < 8; y++) {
    uint8_t pens[16];
    for (int x = 0; x < 8; x++) pens[x] = pens[8 + x] = pen(x, y);
    DrawRow(graphics, kTiles + size_t(code) * 64 + size_t(y) * 8, pens);
  }
}

// A tile of the 16x16 layer (code 14 on: the 8x8 tiles lie below).
template <typename Pen>
void DrawTile16(std::vector<uint8_t>& graphics, int code, Pen pen) {
  for (int y = 0; y < 16; y++) {
    uint8_t pens[16];
    for (int x = 0; x < 16; x++) pens[x] = pen(x, y);
    DrawRow(graphics, kTiles + size_t(code) * 128 + size_t(y) * 8, pens);
  }
}

// A tile of the 32x32 layer (code 5 on), two 16-pixel halves a row.
template <typename Pen>
void DrawTile32(std::vector<uint8_t>& graphics, int code, Pen pen) {
  for (int y = 0; y < 32; y++) {
    for (int half = 0; half < 2; half++) {
      uint8_t pens[16];
      for (int x = 0; x < 16; x++) pens[x] = pen(16 * half + x, y);
      DrawRow(graphics, kTiles + size_t(code) * 512 + size_t(y) * 16 + size_t(half) * 8, pens);
    }
  }
}

// An object block of 16 x 16.
template <typename Pen>
void DrawBlock(std::vector<uint8_t>& graphics, int code, Pen pen) {
  for (int y = 0; y < 16; y++) {
    uint8_t pens[16];
    for (int x = 0; x < 16; x++) pens[x] = pen(x, y);
    DrawRow(graphics, size_t(code) * 128 + size_t(y) * 8, pens);
  }
}

std::vector<uint8_t> Graphics() {
  std::vector<uint8_t> graphics(kGraphicsSize, 0);
  DrawTile(graphics, 1, [](int, int) { return kGround; });
  DrawTile(graphics, 2, [](int x, int) { return x == 0 ? kLine : kGround; });
  DrawTile(graphics, 3, [](int, int y) { return y == 0 ? kLine : kGround; });
  DrawTile(graphics, 4, [](int x, int y) { return x == 0 || y == 0 ? kLine : kGround; });
  for (int n = 0; n < 10; n++) {
    DrawTile(graphics, 16 + n, [n](int x, int y) {
      const bool inside = x >= 1 && x <= 5 && y >= 0 && y <= 6;
      return inside && kFigures[n][y][x - 1] == '#' ? kFigure : kGround;
    });
  }
  // the floor (fight.s): none, stripes, stripes under the floor's edge
  DrawTile16(graphics, 14, [](int, int) { return kClear; });
  DrawTile16(graphics, 15, [](int x, int) { return x < 8 ? kGround : kLine; });
  DrawTile16(graphics, 16, [](int x, int y) { return y < 2 ? kFigure : x < 8 ? kGround : kLine; });
  // the far hills (fight.s): none, peaks, their foot
  DrawTile32(graphics, 5, [](int, int) { return kClear; });
  DrawTile32(graphics, 6, [](int x, int y) {
    const int d = x < 16 ? 15 - x : x - 16;  // from the middle
    return d > y ? kClear : d == y ? kLine : kGround;
  });
  DrawTile32(graphics, 7, [](int, int) { return kGround; });
  // the panel's bar, ten blocks across: a framed band
  for (int k = 0; k < 10; k++) {
    DrawBlock(graphics, 0x100 + k, [](int, int y) {
      if (y < 4 || y > 11) return kClear;
      return y == 4 || y == 11 ? kLine : kGround;
    });
  }
  // a post four blocks tall (codes 2, 18, 34, 50), a point on top
  for (int j = 0; j < 4; j++) {
    DrawBlock(graphics, 2 + 16 * j, [j](int x, int y) {
      const int d = x < 8 ? 7 - x : x - 8;  // from the middle
      if (j == 0 && y < 8) return d <= y / 2 ? kLine : kClear;
      return d <= 1 ? kGround : d == 2 ? kLine : kClear;
    });
  }
  // a fighter, two blocks across and five down (codes 0x200 + column +
  // 16 x row): a head, a body with a belt, two legs; outlined
  const auto fighter = [](int x, int y) -> uint8_t {
    const auto inside = [](int x, int y) {
      const int hx = x - 16, hy = y - 10;
      if (hx * hx + hy * hy <= 49) return true;      // the head
      if (y >= 18 && y < 50) return x >= 8 && x < 24;  // the body
      if (y >= 50) return (x >= 9 && x < 15) || (x >= 17 && x < 23);
      return false;
    };
    if (!inside(x, y)) return kClear;
    if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)) return kLine;
    if ((y >= 40 && y < 43) || (y >= 8 && y < 10 && x >= 18 && x < 21)) return kFigure;  // the belt, an eye
    return kGround;
  };
  for (int row = 0; row < 5; row++) {
    for (int column = 0; column < 2; column++) {
      DrawBlock(graphics, 0x200 + column + 16 * row,
                [&](int x, int y) { return fighter(16 * column + x, 16 * row + y); });
    }
  }
  // the game's shadow blocks (0xF8E0, 0xF8E1): a flat oval 32 wide
  for (int column = 0; column < 2; column++) {
    DrawBlock(graphics, 0xF8E0 + column, [column](int x, int y) {
      const int dx = 16 * column + x - 16, dy = y - 8;
      return dx * dx * 9 + dy * dy * 196 <= 196 * 9 ? kGround : kClear;
    });
  }
  return graphics;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: stand_in_game_set PROGRAM SOUND_PROGRAM FOLDER\n", stderr);
    return 2;
  }
  kbx2recomp::SyntheticImages images;
  std::string error, rom_path;
  bool ok = kbx2recomp::testing::ReadImage(argv[1], images.program, error) &&
            kbx2recomp::testing::ReadImage(argv[2], images.sound, error);
  if (ok) {
    kbx2recomp::testing::AddColourTables(images.program);
    images.graphics = Graphics();
    images.samples = kbx2recomp::testing::TestSamples();
    ok = kbx2recomp::testing::WriteImagesSet(images, argv[3], rom_path, error);
  }
  if (!ok) {
    std::fprintf(stderr, "stand_in_game_set: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", rom_path.c_str());
  return 0;
}
