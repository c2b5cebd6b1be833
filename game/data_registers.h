// The parts of a data register that an instruction of one size writes: a
// word or byte result leaves the register's upper bits as they were.
#pragma once

#include <cstdint>

namespace kbx2recomp {

inline void SetLowWord(uint32_t& reg, uint16_t value) { reg = (reg & 0xFFFF0000) | value; }
inline void SetLowByte(uint32_t& reg, uint8_t value) { reg = (reg & 0xFFFFFF00) | value; }

}  // namespace kbx2recomp
