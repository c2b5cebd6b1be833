// The Z80 record's inline operations: bus access, registers, and every flag
// rule. The interpreter and the translated sound routines both call these,
// so each flag rule lives here only. Included by core/z80/z80.h.
#pragma once

#include <array>
#include <cstdint>

namespace kbx2recomp {

// S, Z, bits 5 and 3 of each byte value, and P set for even parity.
constexpr std::array<uint8_t, 256> MakeZ80ParityTable() {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; v++) {
    int ones = 0;
    for (int b = 0; b < 8; b++) ones += (v >> b) & 1;
    uint8_t flags = uint8_t(v & (Z80::kFlagS | Z80::kFlagY | Z80::kFlagX));
    if (v == 0) flags |= Z80::kFlagZ;
    if ((ones & 1) == 0) flags |= Z80::kFlagP;
    table[v] = flags;
  }
  return table;
}
inline constexpr std::array<uint8_t, 256> kZ80Parity = MakeZ80ParityTable();

// S, Z and bits 5 and 3 of a byte, without parity.
inline uint8_t Z80SignZero(uint8_t value) { return kZ80Parity[value] & uint8_t(~Z80::kFlagP); }

// ---- memory and stack

inline uint8_t Z80::Rd(uint16_t address) { return bus->Read(address); }
inline void Z80::Wr(uint16_t address, uint8_t value) { bus->Write(address, value); }
inline uint8_t Z80::Fetch() { return bus->Read(pc++); }
inline uint16_t Z80::Fetch16() {
  uint8_t low = Fetch();
  return uint16_t(low | Fetch() << 8);
}
inline uint16_t Z80::Read16(uint16_t address) {
  uint8_t low = Rd(address);
  return uint16_t(low | Rd(uint16_t(address + 1)) << 8);
}
inline void Z80::Write16(uint16_t address, uint16_t value) {
  Wr(address, uint8_t(value));
  Wr(uint16_t(address + 1), uint8_t(value >> 8));
}
inline void Z80::Push(uint16_t value) {
  sp -= 2;
  Write16(sp, value);
}
inline uint16_t Z80::Pop() {
  uint16_t value = Read16(sp);
  sp += 2;
  return value;
}

// ---- registers

inline uint8_t Z80::Reg(uint32_t code, uint32_t prefix) {
  if ((code == kRegH || code == kRegL) && prefix != kNoPrefix) {
    uint16_t index = prefix == kPrefixIX ? ix : iy;
    return code == kRegH ? uint8_t(index >> 8) : uint8_t(index);
  }
  return regs[code];
}
inline void Z80::SetReg(uint32_t code, uint32_t prefix, uint8_t value) {
  if ((code == kRegH || code == kRegL) && prefix != kNoPrefix) {
    uint16_t& index = prefix == kPrefixIX ? ix : iy;
    index = code == kRegH ? uint16_t((index & 0x00FF) | value << 8) : uint16_t((index & 0xFF00) | value);
    return;
  }
  regs[code] = value;
}
inline uint16_t Z80::Pair(uint32_t pair, uint32_t prefix) {
  if (pair == kPairSP) return sp;
  if (pair == kPairHL && prefix != kNoPrefix) return prefix == kPrefixIX ? ix : iy;
  return uint16_t(regs[pair * 2] << 8 | regs[pair * 2 + 1]);
}
inline void Z80::SetPair(uint32_t pair, uint32_t prefix, uint16_t value) {
  if (pair == kPairSP) {
    sp = value;
  } else if (pair == kPairHL && prefix != kNoPrefix) {
    (prefix == kPrefixIX ? ix : iy) = value;
  } else {
    regs[pair * 2] = uint8_t(value >> 8);
    regs[pair * 2 + 1] = uint8_t(value);
  }
}
inline uint16_t Z80::Operand(uint32_t prefix) {
  if (prefix == kNoPrefix) return Pair(kPairHL, kNoPrefix);
  int8_t displacement = int8_t(Fetch());
  instruction_cycles += 8;  // displacement read and address add
  return uint16_t((prefix == kPrefixIX ? ix : iy) + displacement);
}
inline bool Z80::Condition(uint32_t code) {
  // NZ Z NC C PO PE P M: pairs of a flag tested clear then set
  static constexpr uint8_t kTested[4] = {kFlagZ, kFlagC, kFlagP, kFlagS};
  bool set = (f & kTested[code >> 1]) != 0;
  return (code & 1) ? set : !set;
}
inline void Z80::ExchangeAF() {
  uint8_t a = regs[kRegA], flags = f;
  regs[kRegA] = alt[kRegA];
  f = alt_f;
  alt[kRegA] = a;
  alt_f = flags;
}
inline void Z80::Exx() {
  for (uint32_t code = kRegB; code <= kRegL; code++) {
    uint8_t value = regs[code];
    regs[code] = alt[code];
    alt[code] = value;
  }
}

// ---- arithmetic and logic

inline void Z80::Alu(uint32_t operation, uint8_t value) {
  uint32_t a = regs[kRegA];
  uint32_t carry = f & kFlagC;
  uint32_t result;
  switch (operation) {
    case 0:  // ADD
    case 1:  // ADC
      result = a + value + (operation == 1 ? carry : 0);
      f = Z80SignZero(uint8_t(result)) | ((a ^ value ^ result) & kFlagH) |
          (((a ^ ~value) & (a ^ result) & 0x80) >> 5) | (result >> 8);
      regs[kRegA] = uint8_t(result);
      return;
    case 2:  // SUB
    case 3:  // SBC
    case 7:  // CP: A is kept and bits 5 and 3 come from the operand
      result = a - value - (operation == 3 ? carry : 0);
      f = (Z80SignZero(uint8_t(result)) & (kFlagS | kFlagZ)) | ((a ^ value ^ result) & kFlagH) |
          (((a ^ value) & (a ^ result) & 0x80) >> 5) | kFlagN | ((result >> 8) & kFlagC);
      if (operation == 7) {
        f |= value & (kFlagY | kFlagX);
      } else {
        f |= uint8_t(result) & (kFlagY | kFlagX);
        regs[kRegA] = uint8_t(result);
      }
      return;
    case 4:  // AND sets H
      regs[kRegA] = uint8_t(a & value);
      f = kZ80Parity[regs[kRegA]] | kFlagH;
      return;
    case 5:
      regs[kRegA] = uint8_t(a ^ value);
      f = kZ80Parity[regs[kRegA]];
      return;
    default:
      regs[kRegA] = uint8_t(a | value);
      f = kZ80Parity[regs[kRegA]];
      return;
  }
}
inline uint8_t Z80::Inc(uint8_t value) {
  uint8_t result = uint8_t(value + 1);
  f = (f & kFlagC) | Z80SignZero(result) | ((result & 0x0F) == 0 ? kFlagH : 0) | (value == 0x7F ? kFlagP : 0);
  return result;
}
inline uint8_t Z80::Dec(uint8_t value) {
  uint8_t result = uint8_t(value - 1);
  f = (f & kFlagC) | Z80SignZero(result) | kFlagN | ((value & 0x0F) == 0 ? kFlagH : 0) |
      (value == 0x80 ? kFlagP : 0);
  return result;
}
inline uint8_t Z80::Rotate(uint32_t operation, uint8_t value) {
  uint8_t result, carry;
  switch (operation) {
    case 0: result = uint8_t(value << 1 | value >> 7), carry = value >> 7; break;                // RLC
    case 1: result = uint8_t(value >> 1 | value << 7), carry = value & 1; break;                // RRC
    case 2: result = uint8_t(value << 1 | (f & kFlagC)), carry = value >> 7; break;             // RL
    case 3: result = uint8_t(value >> 1 | (f & kFlagC) << 7), carry = value & 1; break;         // RR
    case 4: result = uint8_t(value << 1), carry = value >> 7; break;                            // SLA
    case 5: result = uint8_t((value >> 1) | (value & 0x80)), carry = value & 1; break;          // SRA
    case 6: result = uint8_t(value << 1 | 1), carry = value >> 7; break;                        // SLL
    default: result = uint8_t(value >> 1), carry = value & 1; break;                            // SRL
  }
  f = kZ80Parity[result] | carry;
  return result;
}
inline void Z80::RotateA(uint32_t operation) {
  uint8_t a = regs[kRegA];
  uint8_t result, carry;
  switch (operation) {
    case 0: result = uint8_t(a << 1 | a >> 7), carry = a >> 7; break;             // RLCA
    case 1: result = uint8_t(a >> 1 | a << 7), carry = a & 1; break;              // RRCA
    case 2: result = uint8_t(a << 1 | (f & kFlagC)), carry = a >> 7; break;       // RLA
    default: result = uint8_t(a >> 1 | (f & kFlagC) << 7), carry = a & 1; break;  // RRA
  }
  regs[kRegA] = result;
  f = (f & (kFlagS | kFlagZ | kFlagP)) | (result & (kFlagY | kFlagX)) | carry;
}
inline void Z80::Add16(uint32_t target, uint16_t value) {
  uint32_t old = Pair(kPairHL, target);
  uint32_t sum = old + value;
  f = (f & (kFlagS | kFlagZ | kFlagP)) | (((old ^ value ^ sum) >> 8) & kFlagH) |
      ((sum >> 8) & (kFlagY | kFlagX)) | (sum >> 16);
  SetPair(kPairHL, target, uint16_t(sum));
}
inline void Z80::AdcHL(uint16_t value) {
  uint32_t hl = Pair(kPairHL, kNoPrefix);
  uint32_t sum = hl + value + (f & kFlagC);
  f = ((sum >> 8) & (kFlagS | kFlagY | kFlagX)) | ((sum & 0xFFFF) == 0 ? kFlagZ : 0) |
      (((hl ^ value ^ sum) >> 8) & kFlagH) | (((hl ^ ~uint32_t(value)) & (hl ^ sum) & 0x8000) >> 13) |
      (sum >> 16);
  SetPair(kPairHL, kNoPrefix, uint16_t(sum));
}
inline void Z80::SbcHL(uint16_t value) {
  uint32_t hl = Pair(kPairHL, kNoPrefix);
  uint32_t difference = hl - value - (f & kFlagC);
  f = ((difference >> 8) & (kFlagS | kFlagY | kFlagX)) | ((difference & 0xFFFF) == 0 ? kFlagZ : 0) |
      (((hl ^ value ^ difference) >> 8) & kFlagH) | (((hl ^ value) & (hl ^ difference) & 0x8000) >> 13) |
      kFlagN | ((difference >> 16) & kFlagC);
  SetPair(kPairHL, kNoPrefix, uint16_t(difference));
}
inline void Z80::Daa() {
  uint8_t a = regs[kRegA];
  uint8_t correction = 0, carry = f & kFlagC;
  if ((f & kFlagH) || (a & 0x0F) > 9) correction |= 0x06;
  if (carry || a > 0x99) correction |= 0x60, carry = kFlagC;
  uint8_t half;
  if (f & kFlagN) {
    half = ((f & kFlagH) && (a & 0x0F) < 6) ? kFlagH : 0;
    a = uint8_t(a - correction);
  } else {
    half = (a & 0x0F) > 9 ? kFlagH : 0;
    a = uint8_t(a + correction);
  }
  regs[kRegA] = a;
  f = kZ80Parity[a] | half | (f & kFlagN) | carry;
}
inline void Z80::Cpl() {
  regs[kRegA] = uint8_t(~regs[kRegA]);
  f = (f & (kFlagS | kFlagZ | kFlagP | kFlagC)) | kFlagH | kFlagN | (regs[kRegA] & (kFlagY | kFlagX));
}
inline void Z80::Scf() {
  f = (f & (kFlagS | kFlagZ | kFlagP)) | (regs[kRegA] & (kFlagY | kFlagX)) | kFlagC;
}
inline void Z80::Ccf() {
  // H takes the old carry
  uint8_t carry = f & kFlagC;
  f = (f & (kFlagS | kFlagZ | kFlagP)) | (regs[kRegA] & (kFlagY | kFlagX)) | (carry ? kFlagH : kFlagC);
}
inline void Z80::Neg() {
  uint8_t value = regs[kRegA];
  regs[kRegA] = 0;
  Alu(2, value);
}
inline void Z80::Bit(uint32_t bit, uint8_t value, uint8_t source_of_bits_3_and_5) {
  uint8_t tested = value & uint8_t(1u << bit);
  f = (f & kFlagC) | kFlagH | (source_of_bits_3_and_5 & (kFlagY | kFlagX)) |
      (tested ? (tested & kFlagS) : (kFlagZ | kFlagP));
}
inline void Z80::LoadAFromIR(uint8_t value) {
  regs[kRegA] = value;
  f = (f & kFlagC) | Z80SignZero(value) | (iff2 ? kFlagP : 0);
}
inline void Z80::Rrd() {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  uint8_t memory = Rd(hl), a = regs[kRegA];
  Wr(hl, uint8_t(a << 4 | memory >> 4));
  regs[kRegA] = uint8_t((a & 0xF0) | (memory & 0x0F));
  f = (f & kFlagC) | kZ80Parity[regs[kRegA]];
}
inline void Z80::Rld() {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  uint8_t memory = Rd(hl), a = regs[kRegA];
  Wr(hl, uint8_t(memory << 4 | (a & 0x0F)));
  regs[kRegA] = uint8_t((a & 0xF0) | memory >> 4);
  f = (f & kFlagC) | kZ80Parity[regs[kRegA]];
}

// ---- block instructions

inline bool Z80::BlockLoad(int step, bool repeat) {
  uint16_t hl = Pair(kPairHL, kNoPrefix), de = Pair(kPairDE, kNoPrefix);
  uint16_t bc = uint16_t(Pair(kPairBC, kNoPrefix) - 1);
  uint8_t value = Rd(hl);
  Wr(de, value);
  SetPair(kPairHL, kNoPrefix, uint16_t(hl + step));
  SetPair(kPairDE, kNoPrefix, uint16_t(de + step));
  SetPair(kPairBC, kNoPrefix, bc);
  // bits 3 and 5 are bits 3 and 1 of the byte plus A
  uint8_t n = uint8_t(value + regs[kRegA]);
  f = (f & (kFlagS | kFlagZ | kFlagC)) | (bc ? kFlagP : 0) | (n & kFlagX) | ((n << 4) & kFlagY);
  return repeat && bc != 0;
}
inline bool Z80::BlockCompare(int step, bool repeat) {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  uint16_t bc = uint16_t(Pair(kPairBC, kNoPrefix) - 1);
  uint8_t value = Rd(hl), a = regs[kRegA];
  uint8_t result = uint8_t(a - value);
  SetPair(kPairHL, kNoPrefix, uint16_t(hl + step));
  SetPair(kPairBC, kNoPrefix, bc);
  uint8_t half = (a ^ value ^ result) & kFlagH;
  // bits 3 and 5 are bits 3 and 1 of the difference less the half carry
  uint8_t n = uint8_t(result - (half ? 1 : 0));
  f = (f & kFlagC) | (Z80SignZero(result) & (kFlagS | kFlagZ)) | half | kFlagN | (bc ? kFlagP : 0) |
      (n & kFlagX) | ((n << 4) & kFlagY);
  return repeat && bc != 0 && result != 0;
}
// The i/o block steps: Z from B, N set, C kept; S and bits 5 and 3 follow B
// as DEC B would leave them; H and P/V are kept.
inline bool Z80::BlockIn(int step, bool repeat) {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  uint8_t value = bus->PortIn(Pair(kPairBC, kNoPrefix));
  Wr(hl, value);
  regs[kRegB]--;
  SetPair(kPairHL, kNoPrefix, uint16_t(hl + step));
  f = (f & (kFlagH | kFlagP | kFlagC)) | Z80SignZero(regs[kRegB]) | kFlagN;
  return repeat && regs[kRegB] != 0;
}
inline bool Z80::BlockOut(int step, bool repeat) {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  uint8_t value = Rd(hl);
  regs[kRegB]--;  // before the port is formed
  bus->PortOut(Pair(kPairBC, kNoPrefix), value);
  SetPair(kPairHL, kNoPrefix, uint16_t(hl + step));
  f = (f & (kFlagH | kFlagP | kFlagC)) | Z80SignZero(regs[kRegB]) | kFlagN;
  return repeat && regs[kRegB] != 0;
}

}  // namespace kbx2recomp
