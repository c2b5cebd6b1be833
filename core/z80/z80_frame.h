// The working state of a translated sound routine: a local copy of the
// registers, the flags, r and the cycle count, which the compiler keeps in
// host registers, so a bus access (a virtual call that may touch the record)
// does not make it reload them. The operations of core/z80/z80_ops.h work on
// it as they do on the record. The copy goes back into the record wherever
// control leaves the routine's own code (every return, native calls, the
// interpreter), and the cycle count before every bus access, where the board
// reads it. Everything that takes the frame is inlined, or the frame would
// live in memory.
#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "core/z80/z80.h"

namespace kbx2recomp {

// The registers live in pair variables (BC, DE, HL; A alone), since most
// Z80 code moves pairs: one host register each, no packing for (HL). A
// register by its instruction code is a byte of one of them; the codes of a
// translated routine are constants, so this folds away.
struct Z80FrameByte {
  uint16_t& pair;
  int shift;
  [[gnu::always_inline]] operator uint8_t() const { return uint8_t(pair >> shift); }
  [[gnu::always_inline]] Z80FrameByte& operator=(uint8_t value) {
    pair = uint16_t((pair & ~(0xFF << shift)) | value << shift);
    return *this;
  }
  [[gnu::always_inline]] Z80FrameByte& operator=(const Z80FrameByte& other) { return *this = uint8_t(other); }
  // DJNZ: the high byte of a pair wraps without touching the low one
  [[gnu::always_inline]] Z80FrameByte& operator--() {
    if (shift == 8) pair = uint16_t(pair - 0x100);
    else *this = uint8_t(uint8_t(*this) - 1);
    return *this;
  }
};

struct Z80FrameRegisters {
  uint16_t bc, de, hl, a, unused;  // a: the low byte
  [[gnu::always_inline]] Z80FrameByte operator[](uint32_t code) {
    switch (code) {
      case Z80::kRegB: return {bc, 8};
      case Z80::kRegC: return {bc, 0};
      case Z80::kRegD: return {de, 8};
      case Z80::kRegE: return {de, 0};
      case Z80::kRegH: return {hl, 8};
      case Z80::kRegL: return {hl, 0};
      case Z80::kRegA: return {a, 0};
      default: return {unused, 0};
    }
  }
};

// F as the operands of the instruction that set it: most flag results are
// set again before anything reads them, and a condition reads one bit. C
// and Z, which most conditions test, are worked out at once (a compare and
// a test); the whole F by the record's own rule (z80_ops.h) only where it
// is read: by an instruction, or where the frame goes back into the record.
// Within a routine the compiler knows the kind at most places and keeps
// only what the reader needs; where paths of different kinds meet (a loop
// head), the kind is a value and F is worked out out of line, unless the
// translation settled it where the way in still knew the kind.
struct Z80FrameFlags {
  enum Kind : uint8_t {
    kHeld = 0,     // F is `held`
    kAlu = 1,      // 1-8: Alu operation kind - 1 on A `a` and operand `v`
    kInc = 9,      // Inc, Dec of `a`
    kDec = 10,
    kRotate = 11,  // 11-18: Rotate operation kind - 11 of `a`
  };
  uint8_t kind, held, a, v;
  uint8_t c;      // the carry the operation read or keeps (bit 0 of the earlier F)
  uint8_t carry;  // C of F, worked out at once: cheap, and read after loop heads
  uint8_t zero;   // Z of F (0 or kFlagZ), the same
  // An operation that keeps some bits of F and sets the others (ADD HL,
  // RLA, BIT, ...) leaves the deferred F alone: F is then its `keep` bits
  // and `over`.
  uint8_t keep, over;

  // F by the record's rules, from the operands
  [[gnu::always_inline]] static uint8_t Settle(uint8_t kind, uint8_t held, uint8_t a, uint8_t v, uint8_t c) {
    struct {
      uint8_t regs[8];
      uint8_t f;
    } s{{}, c};
    if (kind == kHeld) return held;
    if (kind < kInc) {
      s.regs[Z80::kRegA] = a;
      z80::Alu(s, kind - kAlu, v);
    } else if (kind == kInc) {
      z80::Inc(s, a);
    } else if (kind == kDec) {
      z80::Dec(s, a);
    } else {
      z80::Rotate(s, kind - kRotate, a);
    }
    return s.f;
  }
  [[gnu::noinline, gnu::pure]] static uint8_t SettleOutOfLine(uint8_t kind, uint8_t a, uint8_t v, uint8_t c) {
    return Settle(kind, 0, a, v, c);
  }
  [[gnu::always_inline]] uint8_t Deferred() const {
    if (__builtin_constant_p(kind)) return Settle(kind, held, a, v, c);
    return kind == kHeld ? held : SettleOutOfLine(kind, a, v, c);
  }
  [[gnu::always_inline]] uint8_t Get() const { return uint8_t((Deferred() & keep) | over); }
  [[gnu::always_inline]] operator uint8_t() const { return Get(); }
  [[gnu::always_inline]] Z80FrameFlags& operator=(uint8_t value) {
    kind = kHeld;
    held = value;
    carry = value & Z80::kFlagC;
    zero = value & Z80::kFlagZ;
    keep = 0xFF, over = 0;
    return *this;
  }
  [[gnu::always_inline]] Z80FrameFlags& operator|=(uint8_t value) { return *this = uint8_t(Get() | value); }
  [[gnu::always_inline]] void Defer(uint8_t new_kind, uint8_t operand_a, uint8_t operand_v, uint8_t carry_in, bool carry_out,
                                    uint8_t result) {
    kind = new_kind, a = operand_a, v = operand_v, c = carry_in, carry = carry_out;
    zero = result == 0 ? Z80::kFlagZ : 0;
    keep = 0xFF, over = 0;
  }

  // `f & bits`, kept as it is written: assigned back as (f & bits) | more,
  // it keeps those bits without working F out; read, it is a byte (the
  // carry alone comes from `carry`)
  struct Kept {
    const Z80FrameFlags& f;
    uint8_t mask, more;
    [[gnu::always_inline]] operator uint8_t() const {
      if (__builtin_constant_p(mask) && mask == Z80::kFlagC && more == 0) return f.carry;
      return uint8_t((f.Get() & mask) | more);
    }
    template <class Bits>
    [[gnu::always_inline]] friend Kept operator|(Kept kept, Bits bits) {
      kept.more = uint8_t(kept.more | bits);
      return kept;
    }
  };
  template <class Mask>
  [[gnu::always_inline]] Kept operator&(Mask mask) const {
    return {*this, uint8_t(mask), 0};
  }
  [[gnu::always_inline]] Z80FrameFlags& operator=(Kept kept) {
    const uint8_t mask = uint8_t(kept.mask & ~kept.more);
    carry = (mask & Z80::kFlagC) ? carry : uint8_t(kept.more & Z80::kFlagC);
    zero = (mask & Z80::kFlagZ) ? zero : uint8_t(kept.more & Z80::kFlagZ);
    keep = uint8_t(keep & mask);
    over = uint8_t((over & mask) | kept.more);
    return *this;
  }
};

// Bus: the class of the bus the translation was built for. A program built
// for one board names that board's bus (a final class, or the board
// itself), and the frame calls its Read and Write without the virtual call,
// where the compiler can inline them and keep the frame's registers across
// them: the same accesses, in the same order, by the same code. The
// record's bus is checked on entry; on a bus of any other class the
// routine makes the virtual calls. Z80Bus: always the virtual calls.
template <class Bus>
struct Z80FrameOn {
  [[gnu::always_inline]] explicit Z80FrameOn(Z80& z)
      : record(z), sp(z.sp), pc(z.pc), depth(z.depth), alt(z.alt), alt_f(z.alt_f) {
    if constexpr (kNamed) direct = typeid(*z.bus) == typeid(Bus);
    Load();
  }
  [[gnu::always_inline]] ~Z80FrameOn() {
    if (!left) Save();
  }
  Z80FrameOn(const Z80FrameOn&) = delete;
  Z80FrameOn& operator=(const Z80FrameOn&) = delete;

  [[gnu::always_inline]] void Load() {
    regs.bc = uint16_t(record.regs[Z80::kRegB] << 8 | record.regs[Z80::kRegC]);
    regs.de = uint16_t(record.regs[Z80::kRegD] << 8 | record.regs[Z80::kRegE]);
    regs.hl = uint16_t(record.regs[Z80::kRegH] << 8 | record.regs[Z80::kRegL]);
    regs.a = record.regs[Z80::kRegA];
    f = record.f;
    f.a = f.v = f.c = 0;  // read by nothing while F is held
    ix = record.ix, iy = record.iy;
    r = record.r;
    cycles = record.cycles;
    limit = record.limit;
  }
  [[gnu::always_inline]] void Save() {
    record.regs[Z80::kRegB] = uint8_t(regs.bc >> 8), record.regs[Z80::kRegC] = uint8_t(regs.bc);
    record.regs[Z80::kRegD] = uint8_t(regs.de >> 8), record.regs[Z80::kRegE] = uint8_t(regs.de);
    record.regs[Z80::kRegH] = uint8_t(regs.hl >> 8), record.regs[Z80::kRegL] = uint8_t(regs.hl);
    record.regs[Z80::kRegA] = uint8_t(regs.a);
    record.f = f.Get();
    record.ix = ix, record.iy = iy;
    record.r = r;
    record.cycles = cycles;
  }

  // one bus access: the board reads the time, and may end the slice
  [[gnu::always_inline]] uint8_t Rd(uint16_t address) {
    record.cycles = cycles;
    uint8_t value;
    if constexpr (kNamed) value = direct ? static_cast<Bus&>(*record.bus).Bus::Read(address) : record.bus->Read(address);
    else value = record.bus->Read(address);
    limit = record.limit;
    return value;
  }
  [[gnu::always_inline]] void Wr(uint16_t address, uint8_t value) {
    record.cycles = cycles;
    if constexpr (kNamed) direct ? static_cast<Bus&>(*record.bus).Bus::Write(address, value) : record.bus->Write(address, value);
    else record.bus->Write(address, value);
    limit = record.limit;
  }

  // F worked out now, where the instruction that set it is known: the
  // block ahead reads F before it sets it, and reads it held
  [[gnu::always_inline]] void SettleFlags() { f = f.Get(); }

  // Control leaves the routine for the address: the frame goes back into
  // the record here, where the compiler still knows which instruction set
  // F, instead of at one shared return that would work F out from any.
  [[gnu::always_inline]] void Leave(uint16_t address) {
    pc = address;
    Save();
    left = true;
  }

  // the instruction at the address, by the interpreter
  [[gnu::always_inline]] void Interpret(uint16_t address) {
    Save();
    record.Interpret(address);
    Load();
  }
  // A native call of another routine: true when it came back to the
  // return address. When it did not (it stopped on the budget or went
  // elsewhere), the record holds the state it left, and the frame, now
  // stale, is not saved again.
  [[gnu::always_inline]] bool Call(void (*routine)(Z80&), uint16_t entry, uint16_t back) {
    pc = entry;
    Save();
    depth++;
    routine(record);
    depth--;
    if (pc != back) {
      left = true;
      return false;
    }
    Load();
    return true;
  }

  static constexpr bool kNamed = !std::is_same_v<Bus, Z80Bus>;
  Z80& record;
  bool direct = false;  // the record's bus is a Bus
  bool left = false;    // the record holds the state: saved on leaving, or a callee left it there
  Z80FrameRegisters regs;
  Z80FrameFlags f;
  uint16_t ix, iy;
  uint8_t r;
  uint64_t cycles, limit;
  // kept in the record: the operations reach them there
  uint16_t& sp;
  uint16_t& pc;
  uint32_t& depth;
  uint8_t (&alt)[8];
  uint8_t& alt_f;
};

using Z80Frame = Z80FrameOn<Z80Bus>;

// ---- the flag-setting operations on the frame: the result now, F deferred

namespace z80 {

// A op value, the carry out of it, and whether its result is 0
KBX2_Z80_INLINE uint8_t FrameAluResult(uint32_t operation, uint8_t a, uint8_t value, uint8_t carry) {
  switch (operation) {
    case 0: return uint8_t(a + value);
    case 1: return uint8_t(a + value + carry);
    case 2:
    case 7: return uint8_t(a - value);
    case 3: return uint8_t(a - value - carry);
    case 4: return uint8_t(a & value);
    case 5: return uint8_t(a ^ value);
    default: return uint8_t(a | value);
  }
}
KBX2_Z80_INLINE bool FrameAluCarry(uint32_t operation, uint8_t a, uint8_t value, uint8_t carry) {
  switch (operation) {
    case 0: return unsigned(a) + value > 0xFF;
    case 1: return unsigned(a) + value + carry > 0xFF;
    case 2:
    case 7: return a < value;
    case 3: return unsigned(a) < unsigned(value) + carry;
    default: return false;
  }
}
KBX2_Z80_INLINE uint8_t FrameRotateResult(uint32_t operation, uint8_t value, uint8_t carry) {
  switch (operation) {
    case 0: return uint8_t(value << 1 | value >> 7);
    case 1: return uint8_t(value >> 1 | value << 7);
    case 2: return uint8_t(value << 1 | carry);
    case 3: return uint8_t(value >> 1 | carry << 7);
    case 4: return uint8_t(value << 1);
    case 5: return uint8_t((value >> 1) | (value & 0x80));
    case 6: return uint8_t(value << 1 | 1);
    default: return uint8_t(value >> 1);
  }
}

template <class Bus>
KBX2_Z80_INLINE void Alu(Z80FrameOn<Bus>& s, uint32_t operation, uint8_t value) {
  const uint8_t a = uint8_t(s.regs[kRegA]);
  const uint8_t carry = operation == 1 || operation == 3 ? s.f.carry : 0;
  const uint8_t result = FrameAluResult(operation, a, value, carry);
  if (operation != 7) s.regs[kRegA] = result;
  s.f.Defer(uint8_t(Z80FrameFlags::kAlu + operation), a, value, carry, FrameAluCarry(operation, a, value, carry), result);
}
template <class Bus>
KBX2_Z80_INLINE uint8_t Inc(Z80FrameOn<Bus>& s, uint8_t value) {
  const uint8_t result = uint8_t(value + 1);
  s.f.Defer(Z80FrameFlags::kInc, value, 0, s.f.carry, s.f.carry, result);
  return result;
}
template <class Bus>
KBX2_Z80_INLINE uint8_t Dec(Z80FrameOn<Bus>& s, uint8_t value) {
  const uint8_t result = uint8_t(value - 1);
  s.f.Defer(Z80FrameFlags::kDec, value, 0, s.f.carry, s.f.carry, result);
  return result;
}
// the CB rotates and shifts; RL and RR read the carry
template <class Bus>
KBX2_Z80_INLINE uint8_t Rotate(Z80FrameOn<Bus>& s, uint32_t operation, uint8_t value) {
  const uint8_t carry = operation == 2 || operation == 3 ? s.f.carry : 0;
  const uint8_t result = FrameRotateResult(operation, value, carry);
  s.f.Defer(uint8_t(Z80FrameFlags::kRotate + operation), value, 0, carry, (operation & 1) ? (value & 1) : (value >> 7),
            result);
  return result;
}

// C and Z from the bits kept at once; the rest from F
template <class Bus>
KBX2_Z80_INLINE bool Condition(const Z80FrameOn<Bus>& s, uint32_t code) {
  const Z80FrameFlags& f = s.f;
  bool set;
  if (code == 2 || code == 3) {
    set = f.carry != 0;
  } else if (code < 2) {
    set = f.zero != 0;
  } else {
    constexpr uint8_t kTested[4] = {kFlagZ, kFlagC, kFlagP, kFlagS};
    set = (f.Get() & kTested[code >> 1]) != 0;
  }
  return (code & 1) ? set : !set;
}

}  // namespace z80

}  // namespace kbx2recomp
