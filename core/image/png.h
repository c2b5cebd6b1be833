// A small PNG writer for pictures of the board: 8-bit RGB, one IDAT chunk
// compressed by zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp {

// Writes width x height 32-bit pixels, rows back to back, red in bits 0-7,
// green 8-15, blue 16-23 (the top byte is dropped). The file is written
// under a temporary name beside path and renamed over it, so a failed write
// leaves an older file as it was. False with a message on failure.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& message);

// One chunk appended to a PNG file's bytes: its length and type, the data,
// and the CRC-32 of type and data, the numbers big-endian.
void WritePngChunk(std::vector<uint8_t>& file, const char (&type)[5], const uint8_t* data, size_t size);

}  // namespace kbx2recomp
