// The Z80 record's inline operations: bus access, registers, and every flag
// rule. Each rule is a template on the state it works on: the record itself
// (the interpreter, through the record's members below) or the local copy a
// translated sound routine keeps (core/z80/z80_frame.h), so each flag rule
// lives here only. Included by core/z80/z80.h.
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
    // S and bits 5 and 3 sit in F at the same positions as in the value, so they are masked
    // straight across.
    uint8_t flags = uint8_t(v & (Z80::kFlagS | Z80::kFlagY | Z80::kFlagX));
    if (v == 0) flags |= Z80::kFlagZ;
    // Zero has no bits set, which counts as even, so its entry holds both Z and P.
    if ((ones & 1) == 0) flags |= Z80::kFlagP;
    table[v] = flags;
  }
  return table;
}
// H, N and C are clear in every entry, so a rule that needs one of them must OR it in.
inline constexpr std::array<uint8_t, 256> kZ80Parity = MakeZ80ParityTable();

// S, Z and bits 5 and 3 of a byte, without parity.
inline uint8_t Z80SignZero(uint8_t value) { return kZ80Parity[value] & uint8_t(~Z80::kFlagP); }

// Translated routines keep their copy of the state in host registers only
// while nothing they pass it to stays a real call.
#define KBX2_Z80_INLINE [[gnu::always_inline]] inline

namespace z80 {

using enum Z80::Flag;
using enum Z80::RegisterCode;
using enum Z80::PairCode;
using enum Z80::PrefixCode;

// ---- memory and stack: State offers Rd and Wr, one bus access each

template <class State>
KBX2_Z80_INLINE uint16_t Read16(State& s, uint16_t address) {
  // The low byte is read in its own statement because the two operands of | have no fixed order,
  // and a bus read may have effects. The second address wraps, so a word at 0xFFFF takes its high
  // byte from 0x0000.
  uint8_t low = s.Rd(address);
  return uint16_t(low | s.Rd(uint16_t(address + 1)) << 8);
}
template <class State>
KBX2_Z80_INLINE void Write16(State& s, uint16_t address, uint16_t value) {
  s.Wr(address, uint8_t(value));
  s.Wr(uint16_t(address + 1), uint8_t(value >> 8));
}
template <class State>
KBX2_Z80_INLINE void Push(State& s, uint16_t value) {
  // SP moves first so that the word lies at the new SP, low byte at the lower address. Pop mirrors
  // this by reading before it moves SP.
  s.sp -= 2;
  Write16(s, s.sp, value);
}
template <class State>
KBX2_Z80_INLINE uint16_t Pop(State& s) {
  uint16_t value = Read16(s, s.sp);
  s.sp += 2;
  return value;
}

// ---- registers

template <class State>
KBX2_Z80_INLINE uint8_t Reg(State& s, uint32_t code, uint32_t prefix) {
  // A prefix redirects only H and L, to the halves of an index register. Any prefix other than
  // kNoPrefix and kPrefixIX means IY.
  if ((code == kRegH || code == kRegL) && prefix != kNoPrefix) {
    uint16_t index = prefix == kPrefixIX ? s.ix : s.iy;
    return code == kRegH ? uint8_t(index >> 8) : uint8_t(index);
  }
  return s.regs[code];
}
template <class State>
KBX2_Z80_INLINE void SetReg(State& s, uint32_t code, uint32_t prefix, uint8_t value) {
  if ((code == kRegH || code == kRegL) && prefix != kNoPrefix) {
    uint16_t& index = prefix == kPrefixIX ? s.ix : s.iy;
    // The other half must survive: with IX at 0x1234, writing 0xAB to H gives 0xAB34 and to L
    // gives 0x12AB.
    index = code == kRegH ? uint16_t((index & 0x00FF) | value << 8) : uint16_t((index & 0xFF00) | value);
    return;
  }
  s.regs[code] = value;
}
// SP is tested first because it is a field of its own and not part of regs. The other pairs are
// two neighbouring entries, high byte first. AF cannot be reached through here, so a caller that
// needs it must join A and F itself.
template <class State>
KBX2_Z80_INLINE uint16_t Pair(State& s, uint32_t pair, uint32_t prefix) {
  if (pair == kPairSP) return s.sp;
  if (pair == kPairHL && prefix != kNoPrefix) return prefix == kPrefixIX ? s.ix : s.iy;
  return uint16_t(s.regs[pair * 2] << 8 | s.regs[pair * 2 + 1]);
}
template <class State>
KBX2_Z80_INLINE void SetPair(State& s, uint32_t pair, uint32_t prefix, uint16_t value) {
  if (pair == kPairSP) {
    s.sp = value;
  } else if (pair == kPairHL && prefix != kNoPrefix) {
    (prefix == kPrefixIX ? s.ix : s.iy) = value;
  } else {
    s.regs[pair * 2] = uint8_t(value >> 8);
    s.regs[pair * 2 + 1] = uint8_t(value);
  }
}
template <class State>
KBX2_Z80_INLINE bool Condition(const State& s, uint32_t code) {
  // NZ Z NC C PO PE P M: pairs of a flag tested clear then set
  constexpr uint8_t kTested[4] = {kFlagZ, kFlagC, kFlagP, kFlagS};
  // The upper bits of the code pick the flag and the lowest bit picks the sense: code 5 gives
  // kTested[2], P, and is true when P is set. Codes above 7 would index past the table.
  bool set = (s.f & kTested[code >> 1]) != 0;
  return (code & 1) ? set : !set;
}
// Z and C of a subtraction (SUB, SBC, CP): the difference's low byte is 0,
// and it borrowed.
KBX2_Z80_INLINE uint8_t SubtractZeroCarry(uint32_t difference) {
  // The difference is a 32-bit unsigned value, so a borrow fills all bits from 8 up with ones and
  // bit 8 serves as carry. SBC of 0xFF from 0 with carry set gives 0xFFFFFF00: Z and C together.
  return (uint8_t(difference) == 0 ? kFlagZ : 0) | ((difference >> 8) & kFlagC);
}
template <class State>
KBX2_Z80_INLINE void ExchangeAF(State& s) {
  uint8_t a = s.regs[kRegA], flags = s.f;
  s.regs[kRegA] = s.alt[kRegA];
  s.f = s.alt_f;
  s.alt[kRegA] = a;
  s.alt_f = flags;
}
template <class State>
KBX2_Z80_INLINE void Exx(State& s) {
  // This relies on the codes from B to L being consecutive. A lies outside the range and is
  // swapped with F by ExchangeAF; IX and IY have no alternate copy here.
  for (uint32_t code = kRegB; code <= kRegL; code++) {
    uint8_t value = s.regs[code];
    s.regs[code] = s.alt[code];
    s.alt[code] = value;
  }
}

// ---- arithmetic and logic

template <class State>
KBX2_Z80_INLINE void Alu(State& s, uint32_t operation, uint8_t value) {
  uint32_t a = s.regs[kRegA];
  uint32_t carry = s.f & kFlagC;
  uint32_t result;
  switch (operation) {
    case 0:  // ADD
    case 1:  // ADC
      result = a + value + (operation == 1 ? carry : 0);
      // XOR of both operands and the result leaves the carry into each bit, and bit 4 of it is H.
      // Overflow needs operands of equal sign and a result of the other, found in bit 7 and moved
      // down to P. 0x7F + 0x01 gives 0x80 with S, H and P set and C clear, so F is 0x94.
      s.f = Z80SignZero(uint8_t(result)) | ((a ^ value ^ result) & kFlagH) |
            (((a ^ ~value) & (a ^ result) & 0x80) >> 5) | (result >> 8);
      s.regs[kRegA] = uint8_t(result);
      return;
    case 2:  // SUB
    case 3:  // SBC
    case 7:  // CP: A is kept and bits 5 and 3 come from the operand
      result = a - value - (operation == 3 ? carry : 0);
      // Only S is taken from the table here, since the source of bits 5 and 3 depends on the
      // operation. CP 0x08 with A at 0x30 has the difference 0x28, yet bit 5 stays clear because
      // the operand lacks it; F becomes 0x1A.
      s.f = (Z80SignZero(uint8_t(result)) & kFlagS) | SubtractZeroCarry(result) | ((a ^ value ^ result) & kFlagH) |
            (((a ^ value) & (a ^ result) & 0x80) >> 5) | kFlagN;
      if (operation == 7) {
        s.f |= value & (kFlagY | kFlagX);
      } else {
        s.f |= uint8_t(result) & (kFlagY | kFlagX);
        s.regs[kRegA] = uint8_t(result);
      }
      return;
    case 4:  // AND sets H
      s.regs[kRegA] = uint8_t(a & value);
      s.f = kZ80Parity[s.regs[kRegA]] | kFlagH;
      return;
    case 5:
      s.regs[kRegA] = uint8_t(a ^ value);
      // The plain table entry clears H, N and C, so XOR and OR always drop the carry.
      s.f = kZ80Parity[s.regs[kRegA]];
      return;
    default:
      s.regs[kRegA] = uint8_t(a | value);
      s.f = kZ80Parity[s.regs[kRegA]];
      return;
  }
}
template <class State>
KBX2_Z80_INLINE uint8_t Inc(State& s, uint8_t value) {
  uint8_t result = uint8_t(value + 1);
  // C is carried over untouched. A low nibble of 0 after the increment means it carried into bit
  // 4, and only 0x7F to 0x80 overflows.
  s.f = (s.f & kFlagC) | Z80SignZero(result) | ((result & 0x0F) == 0 ? kFlagH : 0) | (value == 0x7F ? kFlagP : 0);
  return result;
}
template <class State>
KBX2_Z80_INLINE uint8_t Dec(State& s, uint8_t value) {
  uint8_t result = uint8_t(value - 1);
  // The half borrow is judged on the value before the decrement: a low nibble of 0 had to borrow.
  // Only 0x80 to 0x7F overflows.
  s.f = (s.f & kFlagC) | Z80SignZero(result) | kFlagN | ((value & 0x0F) == 0 ? kFlagH : 0) |
        (value == 0x80 ? kFlagP : 0);
  return result;
}
template <class State>
KBX2_Z80_INLINE uint8_t Rotate(State& s, uint32_t operation, uint8_t value) {
  uint8_t result, carry;
  // The bit shifted out is kept as 0 or 1, which is already C's position in F. RL and RR feed in
  // the old carry, so F may be replaced only after the switch: RL of 0x80 with carry set gives
  // 0x01 and carry set again.
  switch (operation) {
    case 0: result = uint8_t(value << 1 | value >> 7), carry = value >> 7; break;           // RLC
    case 1: result = uint8_t(value >> 1 | value << 7), carry = value & 1; break;           // RRC
    case 2: result = uint8_t(value << 1 | (s.f & kFlagC)), carry = value >> 7; break;      // RL
    case 3: result = uint8_t(value >> 1 | (s.f & kFlagC) << 7), carry = value & 1; break;  // RR
    case 4: result = uint8_t(value << 1), carry = value >> 7; break;                       // SLA
    case 5: result = uint8_t((value >> 1) | (value & 0x80)), carry = value & 1; break;     // SRA
    case 6: result = uint8_t(value << 1 | 1), carry = value >> 7; break;                   // SLL
    default: result = uint8_t(value >> 1), carry = value & 1; break;                       // SRL
  }
  s.f = kZ80Parity[result] | carry;
  return result;
}
template <class State>
KBX2_Z80_INLINE void RotateA(State& s, uint32_t operation) {
  uint8_t a = s.regs[kRegA];
  uint8_t result, carry;
  switch (operation) {
    case 0: result = uint8_t(a << 1 | a >> 7), carry = a >> 7; break;               // RLCA
    case 1: result = uint8_t(a >> 1 | a << 7), carry = a & 1; break;                // RRCA
    case 2: result = uint8_t(a << 1 | (s.f & kFlagC)), carry = a >> 7; break;       // RLA
    default: result = uint8_t(a >> 1 | (s.f & kFlagC) << 7), carry = a & 1; break;  // RRA
  }
  s.regs[kRegA] = result;
  // Unlike Rotate, the accumulator forms keep S, Z and P from before; only bits 5 and 3 and C
  // follow the result, and H and N are cleared.
  s.f = (s.f & (kFlagS | kFlagZ | kFlagP)) | (result & (kFlagY | kFlagX)) | carry;
}
// The target is a prefix code, which makes Pair and SetPair use HL, IX or IY as both source and
// destination.
template <class State>
KBX2_Z80_INLINE void Add16(State& s, uint32_t target, uint16_t value) {
  uint32_t old = Pair(s, kPairHL, target);
  uint32_t sum = old + value;
  // H is the carry out of bit 11, seen at bit 12 and moved down by 8: 0x0FFF + 0x0001 sets it. S,
  // Z and P are kept, unlike in AdcHL and SbcHL.
  s.f = (s.f & (kFlagS | kFlagZ | kFlagP)) | (((old ^ value ^ sum) >> 8) & kFlagH) |
        ((sum >> 8) & (kFlagY | kFlagX)) | (sum >> 16);
  SetPair(s, kPairHL, target, uint16_t(sum));
}
template <class State>
KBX2_Z80_INLINE void AdcHL(State& s, uint16_t value) {
  uint32_t hl = Pair(s, kPairHL, kNoPrefix);
  uint32_t sum = hl + value + (s.f & kFlagC);
  // Z covers the whole 16-bit result, so bit 16 is masked off before the test. The overflow sign
  // is in bit 15, hence the shift by 13 to reach P.
  s.f = ((sum >> 8) & (kFlagS | kFlagY | kFlagX)) | ((sum & 0xFFFF) == 0 ? kFlagZ : 0) |
        (((hl ^ value ^ sum) >> 8) & kFlagH) | (((hl ^ ~uint32_t(value)) & (hl ^ sum) & 0x8000) >> 13) |
        (sum >> 16);
  SetPair(s, kPairHL, kNoPrefix, uint16_t(sum));
}
template <class State>
KBX2_Z80_INLINE void SbcHL(State& s, uint16_t value) {
  uint32_t hl = Pair(s, kPairHL, kNoPrefix);
  uint32_t difference = hl - value - (s.f & kFlagC);
  // A borrow sets all bits above 15, so bit 16 gives C. 0x0000 - 0x0001 leaves 0xFFFF with S, H,
  // N, C and bits 5 and 3 set: F is 0xBB.
  s.f = ((difference >> 8) & (kFlagS | kFlagY | kFlagX)) | ((difference & 0xFFFF) == 0 ? kFlagZ : 0) |
        (((hl ^ value ^ difference) >> 8) & kFlagH) | (((hl ^ value) & (hl ^ difference) & 0x8000) >> 13) |
        kFlagN | ((difference >> 16) & kFlagC);
  SetPair(s, kPairHL, kNoPrefix, uint16_t(difference));
}
template <class State>
KBX2_Z80_INLINE void Daa(State& s) {
  uint8_t a = s.regs[kRegA];
  uint8_t correction = 0, carry = s.f & kFlagC;
  // Both corrections are decided on the unadjusted A. Testing against 0x99 also catches a low
  // digit whose correction would carry into the high one: 0x9A after an addition takes 0x66 and
  // becomes 0x00 with carry, while 0x3C takes 0x06 and becomes 0x42.
  if ((s.f & kFlagH) || (a & 0x0F) > 9) correction |= 0x06;
  if (carry || a > 0x99) correction |= 0x60, carry = kFlagC;
  uint8_t half;
  if (s.f & kFlagN) {
    // H must be worked out before A changes. After a subtraction it stays set only if taking 6
    // from the low digit borrows again.
    half = ((s.f & kFlagH) && (a & 0x0F) < 6) ? kFlagH : 0;
    a = uint8_t(a - correction);
  } else {
    half = (a & 0x0F) > 9 ? kFlagH : 0;
    a = uint8_t(a + correction);
  }
  s.regs[kRegA] = a;
  s.f = kZ80Parity[a] | half | (s.f & kFlagN) | carry;
}
template <class State>
KBX2_Z80_INLINE void Cpl(State& s) {
  s.regs[kRegA] = uint8_t(~s.regs[kRegA]);
  // A is already inverted here, so bits 5 and 3 come from the new value.
  s.f = (s.f & (kFlagS | kFlagZ | kFlagP | kFlagC)) | kFlagH | kFlagN | (s.regs[kRegA] & (kFlagY | kFlagX));
}
template <class State>
KBX2_Z80_INLINE void Scf(State& s) {
  s.f = (s.f & (kFlagS | kFlagZ | kFlagP)) | (s.regs[kRegA] & (kFlagY | kFlagX)) | kFlagC;
}
template <class State>
KBX2_Z80_INLINE void Ccf(State& s) {
  // H takes the old carry
  uint8_t carry = s.f & kFlagC;
  s.f = (s.f & (kFlagS | kFlagZ | kFlagP)) | (s.regs[kRegA] & (kFlagY | kFlagX)) | (carry ? kFlagH : kFlagC);
}
template <class State>
KBX2_Z80_INLINE void Neg(State& s) {
  uint8_t value = s.regs[kRegA];
  // Clearing A turns the SUB rule into 0 - value with all its flags. 0x80 stays 0x80 and sets P; C
  // is set for every value but 0.
  s.regs[kRegA] = 0;
  Alu(s, 2, value);
}
template <class State>
KBX2_Z80_INLINE void Bit(State& s, uint32_t bit, uint8_t value, uint8_t source_of_bits_3_and_5) {
  uint8_t tested = value & uint8_t(1u << bit);
  // P copies Z, and S can be set only when bit 7 is the one tested. Bits 5 and 3 come from a
  // separate argument because they need not belong to the tested value.
  s.f = (s.f & kFlagC) | kFlagH | (source_of_bits_3_and_5 & (kFlagY | kFlagX)) |
        (tested ? (tested & kFlagS) : (kFlagZ | kFlagP));
}

// ---- block instructions: one step; true when a repeating form goes on

template <class State>
KBX2_Z80_INLINE bool BlockLoad(State& s, int step, bool repeat) {
  uint16_t hl = Pair(s, kPairHL, kNoPrefix), de = Pair(s, kPairDE, kNoPrefix);
  // The count wraps, so a repeating load started with BC at 0 runs 65536 steps.
  uint16_t bc = uint16_t(Pair(s, kPairBC, kNoPrefix) - 1);
  uint8_t value = s.Rd(hl);
  s.Wr(de, value);
  SetPair(s, kPairHL, kNoPrefix, uint16_t(hl + step));
  SetPair(s, kPairDE, kNoPrefix, uint16_t(de + step));
  SetPair(s, kPairBC, kNoPrefix, bc);
  // bits 3 and 5 are bits 3 and 1 of the byte plus A
  uint8_t n = uint8_t(value + s.regs[kRegA]);
  // Bit 1 of n is shifted up to bit 5. P means that bytes remain, whether or not the form repeats.
  s.f = (s.f & (kFlagS | kFlagZ | kFlagC)) | (bc ? kFlagP : 0) | (n & kFlagX) | ((n << 4) & kFlagY);
  return repeat && bc != 0;
}

}  // namespace z80

// ---- the record's members: the rules above on the record itself

inline uint8_t Z80::Rd(uint16_t address) { return bus->Read(address); }
inline void Z80::Wr(uint16_t address, uint8_t value) { bus->Write(address, value); }
inline uint8_t Z80::Fetch() { return bus->Read(pc++); }
inline uint16_t Z80::Fetch16() {
  // The two fetches need separate statements, as each one advances pc and the low byte comes first
  // in the instruction stream.
  uint8_t low = Fetch();
  return uint16_t(low | Fetch() << 8);
}
// The z80:: qualifier is required in these members: the bare name would find the member itself,
// not the template.
inline uint16_t Z80::Read16(uint16_t address) { return z80::Read16(*this, address); }
inline void Z80::Write16(uint16_t address, uint16_t value) { z80::Write16(*this, address, value); }
inline void Z80::Push(uint16_t value) { z80::Push(*this, value); }
inline uint16_t Z80::Pop() { return z80::Pop(*this); }
inline uint8_t Z80::Reg(uint32_t code, uint32_t prefix) { return z80::Reg(*this, code, prefix); }
inline void Z80::SetReg(uint32_t code, uint32_t prefix, uint8_t value) { z80::SetReg(*this, code, prefix, value); }
inline uint16_t Z80::Pair(uint32_t pair, uint32_t prefix) { return z80::Pair(*this, pair, prefix); }
inline void Z80::SetPair(uint32_t pair, uint32_t prefix, uint16_t value) { z80::SetPair(*this, pair, prefix, value); }
// With a prefix this consumes an instruction byte and adds cycles, so it must run exactly once per
// operand, and before any immediate that follows the displacement is fetched.
inline uint16_t Z80::Operand(uint32_t prefix) {
  if (prefix == kNoPrefix) return Pair(kPairHL, kNoPrefix);
  // The displacement is signed: 0xFE with IX at 0x1000 addresses 0x0FFE.
  int8_t displacement = int8_t(Fetch());
  instruction_cycles += 8;  // displacement read and address add
  return uint16_t((prefix == kPrefixIX ? ix : iy) + displacement);
}
inline bool Z80::Condition(uint32_t code) { return z80::Condition(*this, code); }
inline void Z80::ExchangeAF() { z80::ExchangeAF(*this); }
inline void Z80::Exx() { z80::Exx(*this); }

inline void Z80::Alu(uint32_t operation, uint8_t value) { z80::Alu(*this, operation, value); }
inline uint8_t Z80::Inc(uint8_t value) { return z80::Inc(*this, value); }
inline uint8_t Z80::Dec(uint8_t value) { return z80::Dec(*this, value); }
inline uint8_t Z80::Rotate(uint32_t operation, uint8_t value) { return z80::Rotate(*this, operation, value); }
inline void Z80::RotateA(uint32_t operation) { z80::RotateA(*this, operation); }
inline void Z80::Add16(uint32_t target, uint16_t value) { z80::Add16(*this, target, value); }
inline void Z80::AdcHL(uint16_t value) { z80::AdcHL(*this, value); }
inline void Z80::SbcHL(uint16_t value) { z80::SbcHL(*this, value); }
inline void Z80::Daa() { z80::Daa(*this); }
inline void Z80::Cpl() { z80::Cpl(*this); }
inline void Z80::Scf() { z80::Scf(*this); }
inline void Z80::Ccf() { z80::Ccf(*this); }
inline void Z80::Neg() { z80::Neg(*this); }
inline void Z80::Bit(uint32_t bit, uint8_t value, uint8_t source_of_bits_3_and_5) {
  z80::Bit(*this, bit, value, source_of_bits_3_and_5);
}
inline void Z80::LoadAFromIR(uint8_t value) {
  regs[kRegA] = value;
  // P reports iff2 instead of parity; H and N are cleared.
  f = (f & kFlagC) | Z80SignZero(value) | (iff2 ? kFlagP : 0);
}
inline void Z80::Rrd() {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  uint8_t memory = Rd(hl), a = regs[kRegA];
  // Three nibbles rotate right through memory and A's low half, while A's high half stays. A at
  // 0x12 and memory at 0x34 become 0x14 and 0x23.
  Wr(hl, uint8_t(a << 4 | memory >> 4));
  regs[kRegA] = uint8_t((a & 0xF0) | (memory & 0x0F));
  f = (f & kFlagC) | kZ80Parity[regs[kRegA]];
}
inline void Z80::Rld() {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  uint8_t memory = Rd(hl), a = regs[kRegA];
  // The opposite rotation to Rrd: A at 0x12 and memory at 0x34 become 0x13 and 0x42.
  Wr(hl, uint8_t(memory << 4 | (a & 0x0F)));
  regs[kRegA] = uint8_t((a & 0xF0) | memory >> 4);
  f = (f & kFlagC) | kZ80Parity[regs[kRegA]];
}

// ---- block instructions

inline bool Z80::BlockLoad(int step, bool repeat) { return z80::BlockLoad(*this, step, repeat); }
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
  // Repetition stops on a match or when BC runs out. Z tells the program that a match was found, P
  // that bytes remain.
  return repeat && bc != 0 && result != 0;
}
// The i/o block steps: Z from B, N set, C kept; S and bits 5 and 3 follow B
// as DEC B would leave them; H and P/V are kept.
inline bool Z80::BlockIn(int step, bool repeat) {
  uint16_t hl = Pair(kPairHL, kNoPrefix);
  // The port is formed from BC before B is decremented, the reverse of BlockOut. B then wraps from
  // 0 to 0xFF, so a repeating form started with B at 0 runs 256 steps.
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
