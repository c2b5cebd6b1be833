// Flag arithmetic of the 68000, one template per size so the interpreter's
// handlers inline it; the free functions of m68k.h wrap the same code. The
// state is a template parameter too: translated routines pass their local
// copy of the registers and flags, the interpreter the record itself.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "core/m68k/m68k.h"

namespace kbx2recomp::m68k {

// Translated routines keep their copy of the state in host registers only
// while nothing they pass it to stays a real call.
#define KBX2_FLAGS_INLINE [[gnu::always_inline]] inline

template <int Size>
constexpr uint32_t kMask = Size == 0 ? 0xFF : Size == 1 ? 0xFFFF : 0xFFFFFFFF;
template <int Size>
constexpr uint32_t kSign = Size == 0 ? 0x80 : Size == 1 ? 0x8000 : 0x80000000;
template <int Size>
constexpr uint32_t kBits = Size == 0 ? 8 : Size == 1 ? 16 : 32;
template <int Size>
constexpr uint32_t kBytes = Size == 0 ? 1 : Size == 1 ? 2 : 4;

// The set bits of the low 16 bits, as MULU and MULS count them for their
// time: the counts of its two bytes, from a table (the host may lack a
// population-count instruction; the library call, or the count written out
// in shifts and masks, costs more).
inline constexpr std::array<uint8_t, 256> kOnesInByte = [] {
  std::array<uint8_t, 256> ones{};
  for (int byte = 1; byte < 256; byte++) ones[byte] = uint8_t((byte & 1) + ones[byte >> 1]);
  return ones;
}();

KBX2_FLAGS_INLINE uint32_t Ones16(uint32_t value) { return kOnesInByte[value & 0xFF] + kOnesInByte[value >> 8 & 0xFF]; }

// the value sign-extended from the size to 32 bits
template <int Size>
inline uint32_t SignExtend(uint32_t value) {
  if constexpr (Size == 0) return uint32_t(int32_t(int8_t(value)));
  if constexpr (Size == 1) return uint32_t(int32_t(int16_t(value)));
  return value;
}

// merges a result into the low bits of a data register
template <int Size>
inline void SetLow(uint32_t& reg, uint32_t value) {
  reg = (reg & ~kMask<Size>) | (value & kMask<Size>);
}

template <int Size, class State>
KBX2_FLAGS_INLINE void SetNZ(State& m, uint32_t result) {
  m.n = (result & kSign<Size>) != 0;
  m.z = (result & kMask<Size>) == 0;
}

// n and z from the result, v and c cleared: the logical operations and moves
template <int Size, class State>
KBX2_FLAGS_INLINE void SetLogical(State& m, uint32_t result) {
  SetNZ<Size>(m, result);
  m.v = 0;
  m.c = 0;
}

// the operand types of a size, so the host's own carry and overflow flags
// can give the 68000's
template <int Size>
using Unsigned = std::conditional_t<Size == 0, uint8_t, std::conditional_t<Size == 1, uint16_t, uint32_t>>;
template <int Size>
using Signed = std::make_signed_t<Unsigned<Size>>;

template <int Size, bool WithX = false, bool KeepZ = false, class State>
KBX2_FLAGS_INLINE uint32_t Add(State& m, uint32_t destination, uint32_t source) {
  using U = Unsigned<Size>;
  using S = Signed<Size>;
  const U d = U(destination), s = U(source);
  U result;
  S ignored;
  if constexpr (WithX) {
    const U partial = U(d + s);
    result = U(partial + m.x);
    m.c = m.x = (partial < d) | (result < partial);
    m.v = (((d ^ result) & (s ^ result)) & kSign<Size>) != 0;
  } else {
    m.c = m.x = __builtin_add_overflow(d, s, &result);
    m.v = __builtin_add_overflow(S(d), S(s), &ignored);
  }
  m.n = S(result) < 0;
  m.z = KeepZ ? (m.z && result == 0) : result == 0;
  return result;
}

template <int Size, bool WithX = false, bool KeepZ = false, bool SetX = true, class State>
KBX2_FLAGS_INLINE uint32_t Subtract(State& m, uint32_t destination, uint32_t source) {
  using U = Unsigned<Size>;
  using S = Signed<Size>;
  const U d = U(destination), s = U(source);
  U result;
  S ignored;
  if constexpr (WithX) {
    const U partial = U(d - s);
    result = U(partial - m.x);
    m.c = (d < s) | (partial < m.x);
    m.v = (((d ^ s) & (d ^ result)) & kSign<Size>) != 0;
  } else {
    m.c = __builtin_sub_overflow(d, s, &result);
    m.v = __builtin_sub_overflow(S(d), S(s), &ignored);
  }
  if constexpr (SetX) m.x = m.c;
  m.n = S(result) < 0;
  m.z = KeepZ ? (m.z && result == 0) : result == 0;
  return result;
}

// DIVU and DIVS of a data register by a word that is not 0 (a zero
// divisor traps before anything is divided): the remainder in the high word
// and the quotient in the low one, or the register as it was when the
// quotient does not fit in a word, with v and n set. c is cleared, x kept.
template <class State>
KBX2_FLAGS_INLINE void DivideUnsignedWord(State& m, uint32_t& reg, uint32_t divisor) {
  const uint32_t quotient = reg / divisor;
  m.c = 0;
  m.v = quotient > 0xFFFF;
  m.n = quotient > 0x7FFF;
  m.z = reg < divisor;
  if (!m.v) reg = (reg % divisor) << 16 | quotient;
}

// the divisor sign-extended; the remainder takes the dividend's sign
template <class State>
KBX2_FLAGS_INLINE void DivideSignedWord(State& m, uint32_t& reg, int32_t divisor) {
  const int64_t dividend = int32_t(reg);
  m.c = 0;
  m.z = 0;
  const int64_t magnitude = dividend < 0 ? -dividend : dividend;
  const int64_t divisor_magnitude = divisor < 0 ? -int64_t(divisor) : divisor;
  if (divisor != -32768 && magnitude >= divisor_magnitude * 65536) {
    m.v = m.n = 1;
    return;
  }
  const int64_t quotient = dividend / divisor;
  const int64_t remainder = dividend % divisor;
  m.z = quotient == 0;
  if (quotient < -32768 || quotient > 32767) {
    m.v = m.n = 1;
    return;
  }
  reg = uint32_t(remainder) << 16 | (uint32_t(quotient) & 0xFFFF);
  m.n = (quotient & 0x8000) != 0;
  m.v = 0;
}

// Decimal arithmetic on bytes (ABCD, SBCD; NBCD subtracts from 0): c and x
// the decimal carry or borrow, z only cleared, n bit 7 of the result, v
// unchanged.
template <class State>
KBX2_FLAGS_INLINE uint32_t DecimalAdd(State& m, uint32_t destination, uint32_t source) {
  uint32_t sum = destination + source + m.x;
  if ((destination & 15) + (source & 15) + m.x >= 10) sum += 6;
  m.c = m.x = sum > 0x99;
  if (m.c) sum += 0x60;
  const uint32_t result = sum & 0xFF;
  if (result) m.z = 0;
  m.n = result >> 7;
  return result;
}

template <class State>
KBX2_FLAGS_INLINE uint32_t DecimalSubtract(State& m, uint32_t destination, uint32_t source) {
  int32_t difference = int32_t(destination) - int32_t(source) - m.x;
  if ((source & 15) + m.x > (destination & 15)) difference -= 6;
  m.c = m.x = difference < 0;
  if (m.c) difference -= 0x60;
  const uint32_t result = uint32_t(difference) & 0xFF;
  if (result) m.z = 0;
  m.n = result >> 7;
  return result;
}

// shift and rotate kinds, as the instruction's own field numbers them
enum ShiftKind : uint32_t { kArithmetic = 0, kLogical = 1, kRotateExtend = 2, kRotate = 3 };

template <int Size, class State>
KBX2_FLAGS_INLINE uint32_t Shift(State& m, uint32_t kind, bool left, uint32_t value, uint32_t count) {
  constexpr uint32_t bits = kBits<Size>, mask = kMask<Size>, sign = kSign<Size>;
  value &= mask;
  uint32_t result = value;
  m.v = 0;
  if (count == 0) {
    m.c = kind == kRotateExtend ? m.x : 0;
    SetNZ<Size>(m, result);
    return result;
  }
  uint64_t wide = value;
  switch (kind) {
    case kArithmetic:
    case kLogical:
      if (left) {
        result = count >= bits ? 0 : uint32_t(wide << count) & mask;
        m.c = count <= bits ? (wide >> (bits - count)) & 1 : 0;
        if (kind == kArithmetic) {
          // v: the sign bit changed at any time during the shift
          if (count >= bits) {
            m.v = value != 0;
          } else {
            uint32_t top = uint32_t((uint64_t(mask) << (bits - 1 - count)) & mask);
            m.v = (value & top) != 0 && (value & top) != top;
          }
        }
      } else if (kind == kArithmetic) {
        int64_t signed_value = int32_t(SignExtend<Size>(value));
        uint32_t shift = count > bits ? bits : count;
        result = uint32_t(signed_value >> shift) & mask;
        m.c = count <= bits ? (wide >> (count - 1)) & 1 : (value & sign) != 0;
      } else {
        result = count >= bits ? 0 : uint32_t(wide >> count);
        m.c = count <= bits ? (wide >> (count - 1)) & 1 : 0;
      }
      m.x = m.c;
      break;
    case kRotate: {
      uint32_t r = count % bits;
      result = r == 0 ? value : uint32_t((wide << r | wide >> (bits - r)) & mask);
      if (!left && r != 0) result = uint32_t((wide >> r | wide << (bits - r)) & mask);
      m.c = left ? result & 1 : (result & sign) != 0;
      break;
    }
    default: {  // rotate through x: a ring of size + 1 bits
      uint32_t r = count % (bits + 1);
      uint64_t ring = wide | uint64_t(m.x) << bits;
      uint64_t ring_mask = (uint64_t(1) << (bits + 1)) - 1;
      if (r != 0) {
        if (left)
          ring = ((ring << r) | (ring >> (bits + 1 - r))) & ring_mask;
        else
          ring = ((ring >> r) | (ring << (bits + 1 - r))) & ring_mask;
      }
      result = uint32_t(ring) & mask;
      m.x = m.c = (ring >> bits) & 1;
      break;
    }
  }
  SetNZ<Size>(m, result);
  return result;
}

template <class State>
KBX2_FLAGS_INLINE bool Condition(const State& m, uint32_t condition) {
  switch (condition & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !m.c && !m.z;
    case 3: return m.c || m.z;
    case 4: return !m.c;
    case 5: return m.c;
    case 6: return !m.z;
    case 7: return m.z;
    case 8: return !m.v;
    case 9: return m.v;
    case 10: return !m.n;
    case 11: return m.n;
    case 12: return m.n == m.v;
    case 13: return m.n != m.v;
    case 14: return !m.z && m.n == m.v;
    default: return m.z || m.n != m.v;
  }
}

}  // namespace kbx2recomp::m68k
