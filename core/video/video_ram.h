// Reads of the board's video RAM as the video's address decoder makes them.
#pragma once

#include <cstdint>

#include "core/video/video.h"

namespace kbx2recomp {

// The big-endian word at a byte offset; the bases reach 0x3FFFF, and the
// offsets past the 192 KiB of RAM read as 0.
inline uint16_t VideoRamWord(const uint8_t* video_ram, uint32_t offset) {
  if (offset + 1 >= kVideoRamSize) return 0;
  return uint16_t(video_ram[offset] << 8 | video_ram[offset + 1]);
}

}  // namespace kbx2recomp
