// Game memory as the 68000 sees it, for the rewrites of game routines: work
// RAM and the program are read in place, anything else through the board's
// bus; writes go through the bus, so a watched range sees them as the
// game's own.
#pragma once

#include <cstdint>

#include "core/m68k/m68k.h"

namespace kbx2recomp::guest {

inline uint8_t Byte(M68K& m, uint32_t address) {
  address &= 0xFFFFFF;
  if (address >= 0xFF0000) return m.ram[address & 0xFFFF];
  if (address < m.program_size) return m.program[address];
  return uint8_t(m.Read(address, 0));
}

inline uint16_t Word(M68K& m, uint32_t address) {
  address &= 0xFFFFFE;
  if (address >= 0xFF0000) return uint16_t(m.ram[address & 0xFFFF] << 8 | m.ram[(address & 0xFFFF) + 1]);
  if (address + 1 < m.program_size) return uint16_t(m.program[address] << 8 | m.program[address + 1]);
  return uint16_t(m.Read(address, 1));
}

// two word reads, the high word first (the second wraps past 0xFFFFFF)
inline uint32_t Long(M68K& m, uint32_t address) { return uint32_t(Word(m, address)) << 16 | Word(m, address + 2); }

inline int16_t SignedWord(M68K& m, uint32_t address) { return int16_t(Word(m, address)); }
inline int8_t SignedByte(M68K& m, uint32_t address) { return int8_t(Byte(m, address)); }

inline void PutByte(M68K& m, uint32_t address, uint8_t value) { m.Write(address, 0, value); }
inline void PutWord(M68K& m, uint32_t address, uint16_t value) { m.Write(address, 1, value); }
inline void PutLong(M68K& m, uint32_t address, uint32_t value) { m.Write(address, 2, value); }

// a word sign-extended to an address register's 32 bits
inline uint32_t Extended(uint16_t word) { return uint32_t(int32_t(int16_t(word))); }

}  // namespace kbx2recomp::guest
