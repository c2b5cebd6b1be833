// Small ROM sets for the board's tests: a 68000 program that only loops (or
// one given), a sound program, and graphics and samples as asked.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/rom/rom_set.h"

namespace kbx2recomp::testing {

// Vectors (stack 0xFFFF00, start 0x400) and "bra.s *" at 0x400.
inline std::vector<uint8_t> LoopingProgram(size_t size = 0x1000) {
  std::vector<uint8_t> image(size, 0);
  const uint8_t head[8] = {0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x04, 0x00};
  std::copy(head, head + 8, image.begin());
  image[0x400] = 0x60;
  image[0x401] = 0xFE;
  return image;
}

inline RomSet MakeSet(std::vector<uint8_t> program, std::vector<uint8_t> sound = std::vector<uint8_t>(0x8000, 0),
                      std::vector<uint8_t> graphics = {}, std::vector<uint8_t> samples = {}) {
  RomSet set;
  set.program = std::move(program);
  set.instructions = set.program;
  set.graphics = std::move(graphics);
  set.sound = std::move(sound);
  set.samples = std::move(samples);
  return set;
}

// The whole file, read at once (a program of 4 MiB taken a character at a
// time took most of a short test); empty when it cannot be read.
inline std::vector<uint8_t> ReadBinary(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return {};
  std::vector<uint8_t> bytes(size_t(file.tellg()));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return {};
  return bytes;
}

}  // namespace kbx2recomp::testing
