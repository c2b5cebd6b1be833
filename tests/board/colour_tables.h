// Colour data laid out as the game keeps it, for the stand-in sets: the two
// tables of 32 colour addresses at 0x38C198 and 0x38C218, and the blocks
// they point to, filled with distinct palette words. The stand-in programs
// never read them; the colour feature does, on the first frame of a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp::testing {

// Where the stand-in's blocks lie (each table entry i points to block i).
constexpr uint32_t kSetTableAt = 0x38C198;
constexpr uint32_t kEffectTableAt = 0x38C218;
constexpr uint32_t kSetBlocksAt = 0x38C300;  // 32 blocks of ten sets, 0x500 bytes each
constexpr uint32_t kSetBlockBytes = 0x500;
constexpr uint32_t kEffectBlocksAt = kSetBlocksAt + 32 * kSetBlockBytes;  // 32 of 0x840
constexpr uint32_t kEffectBlockBytes = 0x840;
constexpr uint32_t kColourDataEnd = kEffectBlocksAt + 32 * kEffectBlockBytes;

// The palette word at word k of set block i: the colours differ within a
// block and between neighbouring blocks, and the brightness bits vary.
inline uint16_t StandInColour(uint32_t block, uint32_t k) {
  return uint16_t(((k + block) & 0xF) << 12 | ((k * 7 + block * 131) & 0xFFF));
}

// Grows program to 4 MiB when shorter and writes the tables and blocks.
inline void AddColourTables(std::vector<uint8_t>& program) {
  if (program.size() < 0x400000) program.resize(0x400000, 0);
  auto put16 = [&](uint32_t at, uint16_t value) {
    program[at] = uint8_t(value >> 8);
    program[at + 1] = uint8_t(value);
  };
  auto put32 = [&](uint32_t at, uint32_t value) {
    put16(at, uint16_t(value >> 16));
    put16(at + 2, uint16_t(value));
  };
  for (uint32_t i = 0; i < 32; i++) {
    put32(kSetTableAt + 4 * i, kSetBlocksAt + i * kSetBlockBytes);
    put32(kEffectTableAt + 4 * i, kEffectBlocksAt + i * kEffectBlockBytes);
    for (uint32_t k = 0; k < kSetBlockBytes / 2; k++) put16(kSetBlocksAt + i * kSetBlockBytes + 2 * k, StandInColour(i, k));
    for (uint32_t k = 0; k < kEffectBlockBytes / 2; k++)
      put16(kEffectBlocksAt + i * kEffectBlockBytes + 2 * k, uint16_t(0x8000 | ((k * 11 + i * 53) & 0xFFF)));
  }
}

// The program ROM file that holds them (mt3j.10b) as a set stores it: the
// program's 512 KiB from 0x380000, each word low byte first.
inline std::string ColourRomFile(const std::vector<uint8_t>& program) {
  std::string file(0x80000, '\0');
  for (uint32_t k = 0; k < 0x80000; k++) file[k ^ 1] = char(program[0x380000 + k]);
  return file;
}

}  // namespace kbx2recomp::testing
