// The 68000's memory map as the board decodes it, inline, so that the
// interpreter compiled for the board (M68K::Run<Machine>) reads and writes
// work RAM, the program and video RAM without a call; the registers and
// everything else go to ReadRegister and WriteRegister. The bus interface's
// calls (the other run modes, translated code's bus accesses) land on the
// same functions. Included by core/board/machine.h.
#pragma once

#include <cstdint>
#include <vector>

namespace kbx2recomp {

namespace board {

// A byte of an image, all ones past its end: a program or sound program
// shorter than the region that shows it reads like an empty socket.
inline uint8_t ImageByte(const std::vector<uint8_t>& image, uint32_t offset) {
  return offset < image.size() ? image[offset] : 0xFF;
}

inline uint16_t ImageWord(const std::vector<uint8_t>& image, uint32_t offset) {
  if (offset + 1 < image.size()) return uint16_t(image[offset] << 8 | image[offset + 1]);
  return uint16_t(ImageByte(image, offset) << 8 | ImageByte(image, offset + 1));
}

inline uint16_t WordAt(const uint8_t* bytes) { return uint16_t(bytes[0] << 8 | bytes[1]); }

inline void PutWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = uint8_t(value >> 8);
  bytes[1] = uint8_t(value);
}

inline bool In(uint32_t address, uint32_t low, uint32_t high) { return address >= low && address <= high; }

}  // namespace board

// Work RAM, ROM and video RAM first, by direct indexing.

[[gnu::always_inline]] inline uint16_t Machine::Read16(uint32_t address) {
  address &= 0xFFFFFE;
  if (address >= 0xFF0000) return board::WordAt(&work_ram[address & 0xFFFE]);
  if (address <= 0x3FFFFF) return board::ImageWord(roms->program, address);
  if (board::In(address, 0x900000, 0x92FFFF)) return board::WordAt(&video_ram[address - 0x900000]);
  return ReadRegister(address);
}

[[gnu::always_inline]] inline uint8_t Machine::Read8(uint32_t address) {
  address &= 0xFFFFFF;
  if (address >= 0xFF0000) return work_ram[address & 0xFFFF];
  if (address <= 0x3FFFFF) return board::ImageByte(roms->program, address);
  if (board::In(address, 0x900000, 0x92FFFF)) return video_ram[address - 0x900000];
  uint16_t word = ReadRegister(address & ~1u);
  return uint8_t(address & 1 ? word : word >> 8);
}

[[gnu::always_inline]] inline void Machine::Write16(uint32_t address, uint16_t value) {
  address &= 0xFFFFFE;
  if (address >= 0xFF0000) return board::PutWord(&work_ram[address & 0xFFFE], value);
  if (board::In(address, 0x900000, 0x92FFFF)) return board::PutWord(&video_ram[address - 0x900000], value);
  WriteRegister(address, value, 0xFFFF);
}

[[gnu::always_inline]] inline void Machine::Write8(uint32_t address, uint8_t value) {
  address &= 0xFFFFFF;
  if (address >= 0xFF0000) {
    work_ram[address & 0xFFFF] = value;
    return;
  }
  if (board::In(address, 0x900000, 0x92FFFF)) {
    video_ram[address - 0x900000] = value;
    return;
  }
  if (address & 1) WriteRegister(address - 1, value, 0x00FF);
  else WriteRegister(address, uint16_t(value << 8), 0xFF00);
}

}  // namespace kbx2recomp
