// A board's worth of memory around one Video, and the helpers that fill it
// the way the game does: tile maps and colours in video RAM, objects in an
// object-RAM bank, graphics rows from pens.
#pragma once

#include <cstdint>
#include <vector>

#include "core/video/video.h"

namespace kbx2recomp::test {

constexpr uint64_t kTileGraphics = 0x800000;

// layers 1, 2, 3 bottom to top, all enabled
constexpr uint16_t kAllLayersControl = 0x390E;
constexpr uint16_t kAllLayersVideoControl = 0x000C;

struct TestBoard {
  std::vector<uint8_t> video_ram;
  std::vector<uint8_t> graphics;
  std::vector<uint8_t> objects;  // one 8 KiB bank
  uint16_t regs_a[32] = {};
  uint16_t regs_b[32] = {};
  uint16_t output[6] = {};
  Video video;

  // graphics of the given size, every pen 15; maps at 0x0000, 0x4000,
  // 0x8000; every colour of the cache its own index, so a pixel names the
  // colour index drawn there
  explicit TestBoard(uint64_t graphics_bytes = kTileGraphics + 0x40000);

  void PutWord(uint32_t offset, uint16_t value);
  // a tile map entry at the layer's current map base (layer 0..2)
  void SetTile(int layer, int column, int row, uint16_t code, uint16_t attribute);
  // scroll so that map pixel column 0 shows at picture column 0 and map
  // line 0 on picture row 0
  void AlignLayer(int layer);
  void SetObject(int index, uint16_t x, uint16_t y, uint16_t code, uint16_t attribute);
  void EndObjects(int index);  // entry index ends the list
  void Latch() { video.LatchObjects(objects.data()); }

  // pens (0..15) of one graphics row of count pixels (a multiple of 8)
  void PutRow(uint64_t address, const uint8_t* pens, int count);
  // every row of a tile (layer 0..2) or a 16x16 object block in one pen,
  // or pens that vary with the column: pen_of(column, row)
  void FillTile(int layer, uint32_t code, uint8_t pen);
  void FillBlock(uint32_t code, uint8_t pen);
  template <typename PenOf>
  void PaintTile(int layer, uint32_t code, PenOf pen_of);
  template <typename PenOf>
  void PaintBlock(uint32_t code, PenOf pen_of);

  std::vector<uint32_t> Row(int row);    // RenderLine into a fresh row
  std::vector<uint32_t> Frame();         // all 224 rows
  int Width() const;
};

// the address of pixel row p of a tile, as the board's graphics are laid out
uint64_t TileRowAddress(int layer, uint32_t code, uint32_t p);

template <typename PenOf>
void TestBoard::PaintTile(int layer, uint32_t code, PenOf pen_of) {
  const int size = 8 << layer;
  // the 8x8 layer's tiles take the left halves of 16-pixel rows (even
  // columns); both halves are painted alike
  const int count = layer == 0 ? 16 : size;
  for (int p = 0; p < size; p++) {
    uint8_t pens[32];
    for (int m = 0; m < count; m++) pens[m] = uint8_t(pen_of(m % size, p));
    PutRow(TileRowAddress(layer, code, p), pens, count);
  }
}

template <typename PenOf>
void TestBoard::PaintBlock(uint32_t code, PenOf pen_of) {
  for (int q = 0; q < 16; q++) {
    uint8_t pens[16];
    for (int m = 0; m < 16; m++) pens[m] = uint8_t(pen_of(m, q));
    PutRow(uint64_t(code) * 128 + q * 8, pens, 16);
  }
}

}  // namespace kbx2recomp::test
