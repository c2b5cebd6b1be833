// The renderer keeps, between rows, which blocks of the list's entries lie
// on each line. It must never draw from an outdated one: after a new latch,
// a direct change to the list or to the last entry, a new y or x offset,
// new graphics or a smaller image, or new layer registers between lines,
// or rows of another Video, every row must be the one drawn by visiting
// every entry (which a hide test that hides nothing forces).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/video/video.h"
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {
namespace {

bool HideNothing(uint32_t, uint16_t) { return false; }

// Objects only, 1024 entries of 1 to 4 x 4 blocks over the picture, on
// graphics where about a third of the pixels are pen 15.
struct ObjectBoard {
  std::mt19937 random;
  TestBoard board{kTileGraphics};

  explicit ObjectBoard(uint32_t seed) : random(seed) {
    for (uint8_t& byte : board.graphics) byte = (random() & 1) ? 0xFF : uint8_t(random());
    board.video.layers = 1;
    board.output[Video::kLayerPriorities] = 0;
    for (int i = 0; i < 1024; i++) board.SetObject(i, RandomEntryX(), RandomEntryY(), uint16_t(random() & 0x3FFF),
                                                   uint16_t((random() & 0x33FF) | 0x0100));
    board.Latch();
  }

  uint16_t RandomEntryX() { return uint16_t((random() % 8) << 13 | (random() % 448 + 1000) % 1024); }
  uint16_t RandomEntryY() { return uint16_t((random() % 300 + 980) % 1024); }

  // the row equals the one drawn by visiting every entry
  bool DrawnAsVisited(int row) {
    const std::vector<uint32_t> drawn = board.Row(row);
    board.video.hide = HideNothing;
    const std::vector<uint32_t> visited = board.Row(row);
    board.video.hide = nullptr;
    return drawn == visited;
  }
};

TEST(VideoLineObjects, RowsFollowEveryChangeOfTheList) {
  ObjectBoard objects(81);
  TestBoard& board = objects.board;
  Video& video = board.video;
  for (int step = 0; step < 200; step++) {
    const int row = int(objects.random() % kPictureRows);
    const int entry = 4 * int(objects.random() % 1024);
    const char* change;
    switch (step % 9) {
      case 0:
        change = "a new y word";
        video.object_list[entry + 1] = objects.RandomEntryY();
        break;
      case 1:
        change = "a new height or offset bit";
        video.object_list[entry + 3] ^= uint16_t(objects.random() & 0xF080);
        break;
      case 2:
        change = "a new last entry";
        video.last_object = 4 * int(objects.random() % 1025) - 4;
        break;
      case 3:
        change = "a new y offset";  // a raster effect
        board.output[Video::kObjectOffsetY] = uint16_t(objects.random() % 64);
        break;
      case 4:
        change = "a new x offset";
        board.output[Video::kObjectOffsetX] = uint16_t(objects.random() % 64);
        break;
      case 5: {
        change = "new graphics";  // a block row's bytes, of a code the list may use
        const size_t at = size_t(objects.random() % 0x4000) * 128 + objects.random() % 128;
        for (size_t k = at; k < at + 64 && k < board.graphics.size(); k++) board.graphics[k] = uint8_t(objects.random());
        break;
      }
      case 6:
        change = "a smaller or the whole image";
        video.graphics_size = video.graphics_size == board.graphics.size() ? (objects.random() % 0x4000) * 128 + 64
                                                                          : board.graphics.size();
        break;
      case 7:
        change = "new layer control and priorities";
        board.regs_b[Video::kLayerControl] = uint16_t(objects.random());
        video.layer_priorities = uint16_t(objects.random());
        break;
      default:
        change = "a new latch";
        board.SetObject(int(objects.random() % 1024), objects.RandomEntryX(), objects.RandomEntryY(), 0x100, 0x2205);
        board.Latch();
    }
    ASSERT_TRUE(objects.DrawnAsVisited(row)) << "row " << row << " after " << change;
  }
}

TEST(VideoLineObjects, RowsInAnyOrderAndTwice) {
  ObjectBoard objects(82);
  std::vector<int> rows;
  for (int row = 0; row < kPictureRows; row++) rows.insert(rows.end(), {row, kPictureRows - 1 - row});
  std::shuffle(rows.begin(), rows.end(), objects.random);
  for (int row : rows) ASSERT_TRUE(objects.DrawnAsVisited(row)) << "row " << row;
}

TEST(VideoLineObjects, TwoVideosDrawnByTurns) {
  ObjectBoard first(83), second(84);
  std::vector<uint32_t> first_rows, second_rows;
  for (int row = 0; row < kPictureRows; row++) {
    std::vector<uint32_t> a = first.board.Row(row), b = second.board.Row(row);
    first_rows.insert(first_rows.end(), a.begin(), a.end());
    second_rows.insert(second_rows.end(), b.begin(), b.end());
  }
  EXPECT_EQ(first_rows, first.board.Frame());
  EXPECT_EQ(second_rows, second.board.Frame());
  EXPECT_NE(first_rows, second_rows);
}

}  // namespace
}  // namespace kbx2recomp::test
