/*
 * Builds a board in ordinary memory for the renderer tests and draws rows from it. The constructor
 * hands the memories to Video, the setters write tiles, maps and objects in the board's big-endian
 * and planar layouts, and Row and Frame return what RenderLine draws. Tests call Latch after
 * writing objects and before drawing. A test that resizes the graphics must also renew the pointer
 * and size held by Video.
 */
#include "tests/video/video_fixture.h"

namespace kbx2recomp::test {

// Layer 0 rows are 8 bytes apart though a tile is 4 bytes wide, because two tiles lie side by
// side. Layer 1, code 16, row 1 is 2048 + 8 bytes into the tile graphics.
uint64_t TileRowAddress(int layer, uint32_t code, uint32_t p) {
  switch (layer) {
    case 0: return kTileGraphics + uint64_t(code) * 64 + p * 8;
    case 1: return kTileGraphics + uint64_t(code) * 128 + p * 8;
    default: return kTileGraphics + uint64_t(code & 0x3FFF) * 512 + p * 16;
  }
}

// Graphics filled with 0xFF are pen 15 everywhere, which draws nothing, so only painted tiles
// show.
TestBoard::TestBoard(uint64_t graphics_bytes)
    : video_ram(kVideoRamSize), graphics(graphics_bytes, 0xFF), objects(0x2000) {
  video.Init(graphics.data(), graphics.size(), video_ram.data(), regs_a, regs_b, output);
  regs_a[Video::kMapBase] = 0x0000;
  regs_a[Video::kMapBase + 1] = 0x0040;
  regs_a[Video::kMapBase + 2] = 0x0080;
  // Each colour equals its palette index, so a pixel tells its source: 1024 + 2 is layer 1,
  // palette 0, pen 2.
  for (uint32_t i = 0; i < 3072; i++) video.palette_cache[i] = i;
}

void TestBoard::PutWord(uint32_t offset, uint16_t value) {
  video_ram.at(offset) = uint8_t(value >> 8);
  video_ram.at(offset + 1) = uint8_t(value);
}

void TestBoard::SetTile(int layer, int column, int row, uint16_t code, uint16_t attribute) {
  const uint32_t base = (uint32_t(regs_a[Video::kMapBase + layer]) << 8) & 0x3C000;
  const int strip = 32 >> layer;  // rows a column strip holds
  // Entries run down a column strip first. Layer 1, column 8, row 17 gives 512 + 4 + 4096 = 4612.
  const uint32_t offset = column * strip * 4 + (row % strip) * 4 + (row / strip) * 64 * strip * 4;
  PutWord(base + offset, code);
  PutWord(base + offset + 2, attribute);
}

void TestBoard::AlignLayer(int layer) {
  // Cancels the 64 columns and 16 rows the renderer adds, putting map entry 0, 0 at the plain
  // picture's top left.
  regs_a[Video::kScroll + 2 * layer] = uint16_t(-64);
  regs_a[Video::kScroll + 2 * layer + 1] = uint16_t(-16);
}

void TestBoard::SetObject(int index, uint16_t x, uint16_t y, uint16_t code, uint16_t attribute) {
  const uint16_t words[4] = {x, y, code, attribute};
  for (int k = 0; k < 4; k++) {
    objects.at(index * 8 + 2 * k) = uint8_t(words[k] >> 8);
    objects.at(index * 8 + 2 * k + 1) = uint8_t(words[k]);
  }
}

// Bit 15 of the y word ends the list.
void TestBoard::EndObjects(int index) { SetObject(index, 0, 0x8000, 0, 0); }

// Eight pixels take four bytes, one per plane, leftmost pixel in bit 7. Eight pixels of pen 6
// become 0, 0xFF, 0xFF, 0.
void TestBoard::PutRow(uint64_t address, const uint8_t* pens, int count) {
  for (int g = 0; g < count / 8; g++) {
    for (int plane = 0; plane < 4; plane++) {
      uint8_t byte = 0;
      for (int k = 0; k < 8; k++)
        if (pens[8 * g + k] >> plane & 1) byte |= uint8_t(0x80 >> k);
      graphics.at(address + 4 * g + plane) = byte;
    }
  }
}

void TestBoard::FillTile(int layer, uint32_t code, uint8_t pen) {
  PaintTile(layer, code, [pen](int, int) { return pen; });
}

void TestBoard::FillBlock(uint32_t code, uint8_t pen) {
  PaintBlock(code, [pen](int, int) { return pen; });
}

int TestBoard::Width() const {
  const int side = video.side < 0 ? 0 : video.side > kMaxSide ? kMaxSide : video.side;
  return kPictureColumns + 2 * side;
}

std::vector<uint32_t> TestBoard::Row(int row) {
  // The filler is no palette index, so an undrawn pixel stands out.
  std::vector<uint32_t> pixels(Width(), 0xDEADBEEF);
  video.RenderLine(row, pixels.data());
  return pixels;
}

std::vector<uint32_t> TestBoard::Frame() {
  const int width = Width();
  std::vector<uint32_t> pixels(size_t(width) * kPictureRows);
  for (int row = 0; row < kPictureRows; row++) video.RenderLine(row, pixels.data() + size_t(row) * width);
  return pixels;
}

}  // namespace kbx2recomp::test
