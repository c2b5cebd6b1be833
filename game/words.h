// Work-RAM words and longs as the 68000 stores them (big-endian), each byte
// reached through Ram, so an access at 0xFFFF wraps inside work RAM; and the
// parts of a data register that an instruction of one size writes.
#pragma once

#include <cstdint>

#include "recomp/game.h"

namespace kbx2recomp {

inline uint8_t RamByte(uint32_t address) { return *Ram(address); }
inline uint16_t RamWord(uint32_t address) { return uint16_t(*Ram(address) << 8 | *Ram(address + 1)); }
inline uint32_t RamLong(uint32_t address) { return uint32_t(RamWord(address)) << 16 | RamWord(address + 2); }

inline void SetRamByte(uint32_t address, uint8_t value) { *Ram(address) = value; }
inline void SetRamWord(uint32_t address, uint16_t value) {
  *Ram(address) = uint8_t(value >> 8);
  *Ram(address + 1) = uint8_t(value);
}
inline void SetRamLong(uint32_t address, uint32_t value) {
  SetRamWord(address, uint16_t(value >> 16));
  SetRamWord(address + 2, uint16_t(value));
}

// a .w or .b write to a data register keeps the bits above
inline void SetLowWord(uint32_t& reg, uint16_t value) { reg = (reg & 0xFFFF0000) | value; }
inline void SetLowByte(uint32_t& reg, uint8_t value) { reg = (reg & 0xFFFFFF00) | value; }

}  // namespace kbx2recomp
