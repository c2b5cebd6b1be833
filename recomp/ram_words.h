// Words and longs of work RAM as the 68000 stores them (big-endian), each
// byte taken through Ram: an access that runs past 0xFFFFFF wraps to the
// start of work RAM instead of leaving it.
#pragma once

#include <cstdint>

#include "recomp/game.h"

namespace kbx2recomp {

inline uint16_t RamWord(uint32_t address) { return uint16_t(*Ram(address) << 8 | *Ram(address + 1)); }

inline uint32_t RamLong(uint32_t address) { return uint32_t(RamWord(address)) << 16 | RamWord(address + 2); }

inline void PutRamWord(uint32_t address, uint16_t value) {
  *Ram(address) = uint8_t(value >> 8);
  *Ram(address + 1) = uint8_t(value);
}

inline void PutRamLong(uint32_t address, uint32_t value) {
  PutRamWord(address, uint16_t(value >> 16));
  PutRamWord(address + 2, uint16_t(value));
}

}  // namespace kbx2recomp
