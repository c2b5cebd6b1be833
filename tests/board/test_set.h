// The board test program's images: the assembled 68000 and Z80 programs,
// tiles and objects drawn for it, and a looped wave for the sample chip, laid
// out as the ROM-set reader gives them back.
#pragma once

#include <cstdint>
#include <vector>

#include "core/rom/rom_set.h"

namespace kbx2recomp::testing {

// Room for the tile graphics, which the video reads from 8 MiB on.
constexpr size_t kTestGraphicsSize = 0x802000;

inline void DrawRow(std::vector<uint8_t>& graphics, size_t offset, const uint8_t (&pens)[16]) {
  for (int group = 0; group < 2; group++) {
    for (int plane = 0; plane < 4; plane++) {
      uint8_t byte = 0;
      for (int k = 0; k < 8; k++) byte |= uint8_t(((pens[group * 8 + k] >> plane) & 1) << (7 - k));
      graphics[offset + group * 4 + plane] = byte;
    }
  }
}

inline std::vector<uint8_t> TestGraphics() {
  std::vector<uint8_t> graphics(kTestGraphicsSize, 0xFF);  // pen 15: transparent
  uint8_t pens[16];
  for (int row = 0; row < 16; row++) {
    for (int k = 0; k < 16; k++) pens[k] = uint8_t((k + row) % 15);  // tile 1: stripes
    DrawRow(graphics, 0x800000 + 1 * 128 + row * 8, pens);
    for (int k = 0; k < 16; k++) pens[k] = (row == 0 || k == 0) ? 1 : 7;  // tile 2: framed
    DrawRow(graphics, 0x800000 + 2 * 128 + row * 8, pens);
  }
  // object blocks 3, 4, 19, 20: a ball of 32 x 32 pixels
  const int blocks[2][2] = {{3, 4}, {19, 20}};
  for (int y = 0; y < 32; y++) {
    for (int bx = 0; bx < 2; bx++) {
      for (int k = 0; k < 16; k++) {
        int x = bx * 16 + k, dx = x - 16, dy = y - 16;
        pens[k] = dx * dx + dy * dy < 225 ? uint8_t(1 + (dx * dx + dy * dy) / 20) : 15;
      }
      DrawRow(graphics, size_t(blocks[y / 16][bx]) * 128 + (y % 16) * 8, pens);
    }
  }
  return graphics;
}

// A wave of 256 samples, looped by the sound program.
inline std::vector<uint8_t> TestSamples() {
  std::vector<uint8_t> samples(0x10000, 0);
  for (int k = 0; k < 256; k++) samples[k] = uint8_t((k / 16) % 2 ? 0x40 : 0xC0);
  return samples;
}

}  // namespace kbx2recomp::testing
