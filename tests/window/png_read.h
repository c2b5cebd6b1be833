// Reads back the PNG files the program writes (8-bit RGB, every row with
// filter 0), for comparing pictures in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace port {

struct PngPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // red in bits 0-7, the top byte 0xFF
};

// False with a message when the file is not such a PNG.
bool ReadPng(const std::string& path, PngPicture& picture, std::string& message);

}  // namespace port
