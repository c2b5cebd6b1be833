// Words and longs of work RAM as the 68000 stores them (big-endian), each
// byte taken through Ram: an access that runs past 0xFFFFFF wraps to the
// start of work RAM instead of leaving it.
#pragma once

#include <cstdint>

#include "recomp/game.h"

namespace kbx2recomp {

// (work RAM's view is read once a call: the byte stores could otherwise
// change it, to the compiler's knowledge, and it would be read again at each)
inline uint16_t RamWord(uint32_t address) {
  const uint8_t* ram = Ram(0);
  return uint16_t(ram[address & 0xFFFF] << 8 | ram[(address + 1) & 0xFFFF]);
}

inline uint32_t RamLong(uint32_t address) { return uint32_t(RamWord(address)) << 16 | RamWord(address + 2); }

inline void PutRamWord(uint32_t address, uint16_t value) {
  uint8_t* ram = Ram(0);
  ram[address & 0xFFFF] = uint8_t(value >> 8);
  ram[(address + 1) & 0xFFFF] = uint8_t(value);
}

inline void PutRamLong(uint32_t address, uint32_t value) {
  uint8_t* ram = Ram(0);
  ram[address & 0xFFFF] = uint8_t(value >> 24);
  ram[(address + 1) & 0xFFFF] = uint8_t(value >> 16);
  ram[(address + 2) & 0xFFFF] = uint8_t(value >> 8);
  ram[(address + 3) & 0xFFFF] = uint8_t(value);
}

}  // namespace kbx2recomp
