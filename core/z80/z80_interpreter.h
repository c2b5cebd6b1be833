// The Z80 interpreter's instructions, as templates on the bus's class, so
// that a program whose bus is of a known final class (the board, the flat
// memory of the tools) compiles them with its reads and writes inlined:
// the same rules and the same accesses in the same order on every bus.
// Unprefixed opcodes go through a table of handlers, each one instantiated
// from the opcode's fields x (bits 7-6), y (5-3) and z (2-0); the DD and FD
// prefixes travel as a small number, 1 for IX and 2 for IY. The CB and ED
// pages decode their fields at run time. A handler takes pc past the opcode
// and returns pc after the instruction, so pc stays in a host register from
// the fetch to the end. On Z80Bus itself the accesses are virtual calls.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "core/z80/z80.h"

namespace kbx2recomp::z80 {

// T-states of the unprefixed opcodes, conditional ones at their not-taken
// time; the prefixes CB, DD, ED and FD cost 0 here.
inline constexpr uint8_t kBaseCycles[256] = {
    //  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4, 10, 7, 6, 4, 4, 7, 4, 4, 11, 7, 6, 4, 4, 7, 4,             // 0x
    8, 10, 7, 6, 4, 4, 7, 4, 12, 11, 7, 6, 4, 4, 7, 4,            // 1x
    7, 10, 16, 6, 4, 4, 7, 4, 7, 11, 16, 6, 4, 4, 7, 4,           // 2x
    7, 10, 13, 6, 11, 11, 10, 4, 7, 11, 13, 6, 4, 4, 7, 4,        // 3x
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,               // 4x
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,               // 5x
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,               // 6x
    7, 7, 7, 7, 7, 7, 4, 7, 4, 4, 4, 4, 4, 4, 7, 4,               // 7x
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,               // 8x
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,               // 9x
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,               // Ax
    4, 4, 4, 4, 4, 4, 7, 4, 4, 4, 4, 4, 4, 4, 7, 4,               // Bx
    5, 10, 10, 10, 10, 11, 7, 11, 5, 10, 10, 0, 10, 17, 7, 11,    // Cx
    5, 10, 10, 11, 10, 11, 7, 11, 5, 4, 10, 11, 10, 0, 7, 11,     // Dx
    5, 10, 10, 19, 10, 11, 7, 11, 5, 4, 10, 4, 10, 0, 7, 11,      // Ex
    5, 10, 10, 4, 10, 11, 7, 11, 5, 6, 10, 4, 10, 0, 7, 11,       // Fx
};

// IM 0, 0, 1, 2, 0, 0, 1, 2 by bits 3-5 of ED 46 to ED 7E.
inline constexpr uint8_t kInterruptModes[8] = {0, 0, 1, 2, 0, 0, 1, 2};

// A bus class whose reads answer from the address alone (no side effect the
// processor can see, no look at its pc) says so with `static constexpr bool
// kPlainReads = true`; the interpreter then leaves the record's pc as it is
// for them. The record's cycle count is always the instruction's start.
template <class Bus>
concept PlainReads = Bus::kPlainReads;

// Memory through the bus's own class, with pc kept in a host register while
// an instruction runs: on a bus of a final class the reads and writes are
// direct calls, inlined; on the interface, virtual ones. The record's pc is
// brought up to date before every access the bus may look at it in: every
// write and port access, and the reads of a bus without plain reads.
template <class Bus>
struct Memory {
  Z80& z;
  uint16_t pc;
  // the registers the memory rules of z80_ops.h use (the stack, LDI)
  uint8_t (&regs)[8];
  uint8_t& f;
  uint16_t &ix, &iy, &sp;
  Memory(Z80& record, uint16_t pc_now)
      : z(record), pc(pc_now), regs(record.regs), f(record.f), ix(record.ix), iy(record.iy), sp(record.sp) {}
  Bus& bus() {
    z.pc = pc;
    return static_cast<Bus&>(*z.bus);
  }
  uint8_t Rd(uint16_t address) {
    if constexpr (PlainReads<Bus>) return static_cast<Bus&>(*z.bus).Read(address);
    else return bus().Read(address);
  }
  void Wr(uint16_t address, uint8_t value) { bus().Write(address, value); }
  uint8_t Fetch() {
    uint16_t address = pc++;
    return Rd(address);
  }
  uint16_t Fetch16() {
    uint8_t low = Fetch();
    return uint16_t(low | Fetch() << 8);
  }
  uint16_t Read16(uint16_t address) { return z80::Read16(*this, address); }
  void Write16(uint16_t address, uint16_t value) { z80::Write16(*this, address, value); }
  void Push(uint16_t value) { z80::Push(*this, value); }
  uint16_t Pop() { return z80::Pop(*this); }
  // the (HL) operand: HL, or IX or IY plus the displacement byte
  uint16_t Operand(uint32_t prefix) {
    if (prefix == kNoPrefix) return z.Pair(kPairHL, kNoPrefix);
    int8_t displacement = int8_t(Fetch());
    z.instruction_cycles += 8;  // displacement read and address add
    return uint16_t((prefix == kPrefixIX ? z.ix : z.iy) + displacement);
  }
};

// Each page takes pc past the bytes fetched so far and returns pc after the
// instruction.
template <class Bus>
uint16_t CbPage(Z80& z, uint32_t prefix, uint16_t pc);
template <class Bus>
uint16_t EdPage(Z80& z, uint16_t pc);
template <class Bus>
uint16_t Execute(Z80& z, uint8_t opcode, uint32_t prefix, uint16_t pc);

using Handler = uint16_t (*)(Z80& z, uint32_t prefix, uint16_t pc);

// Relative jump by the displacement byte at pc.
template <class Bus>
[[gnu::always_inline]] inline void JumpRelative(Memory<Bus>& m, int8_t displacement) { m.pc = uint16_t(m.pc + displacement); }

template <class Bus, uint32_t kOp>
[[gnu::always_inline]] inline void Instruction(Z80& z, Memory<Bus>& m, uint32_t p) {
  constexpr uint32_t x = kOp >> 6, y = (kOp >> 3) & 7, c = kOp & 7, pair = y >> 1, q = y & 1;
  uint8_t& a = z.regs[kRegA];
  if constexpr (x == 0 && c == 0) {
    if constexpr (y == 1) {
      z.ExchangeAF();
    } else if constexpr (y == 2) {  // DJNZ
      int8_t displacement = int8_t(m.Fetch());
      if (--z.regs[kRegB] != 0) JumpRelative(m, displacement), z.instruction_cycles += 5;  // loops, +5
    } else if constexpr (y == 3) {  // JR
      JumpRelative(m, int8_t(m.Fetch()));
    } else if constexpr (y >= 4) {  // JR cc
      int8_t displacement = int8_t(m.Fetch());
      if (z.Condition(y - 4)) JumpRelative(m, displacement), z.instruction_cycles += 5;  // taken, +5
    }
  } else if constexpr (x == 0 && c == 1) {
    if constexpr (q == 0) {
      z.SetPair(pair, p, m.Fetch16());
    } else {
      z.Add16(p, z.Pair(pair, p));
    }
  } else if constexpr (x == 0 && c == 2) {
    if constexpr (pair < 2) {  // (BC), (DE)
      uint16_t address = z.Pair(pair, kNoPrefix);
      if constexpr (q == 0) m.Wr(address, a);
      else a = m.Rd(address);
    } else {
      uint16_t address = m.Fetch16();
      if constexpr (pair == 2 && q == 0) m.Write16(address, z.Pair(kPairHL, p));
      if constexpr (pair == 2 && q == 1) z.SetPair(kPairHL, p, m.Read16(address));
      if constexpr (pair == 3 && q == 0) m.Wr(address, a);
      if constexpr (pair == 3 && q == 1) a = m.Rd(address);
    }
  } else if constexpr (x == 0 && c == 3) {
    z.SetPair(pair, p, uint16_t(z.Pair(pair, p) + (q ? 0xFFFF : 1)));
  } else if constexpr (x == 0 && (c == 4 || c == 5)) {
    if constexpr (y == kRegMem) {
      uint16_t address = m.Operand(p);
      uint8_t value = m.Rd(address);
      m.Wr(address, c == 4 ? z.Inc(value) : z.Dec(value));
    } else {
      uint8_t value = z.Reg(y, p);
      z.SetReg(y, p, c == 4 ? z.Inc(value) : z.Dec(value));
    }
  } else if constexpr (x == 0 && c == 6) {
    if constexpr (y == kRegMem) {
      uint16_t address = m.Operand(p);
      if (p != kNoPrefix) z.instruction_cycles -= 3;  // LD (IX+d),n overlaps the fetch of n
      m.Wr(address, m.Fetch());
    } else {
      z.SetReg(y, p, m.Fetch());
    }
  } else if constexpr (x == 0 && c == 7) {
    if constexpr (y < 4) z.RotateA(y);
    if constexpr (y == 4) z.Daa();
    if constexpr (y == 5) z.Cpl();
    if constexpr (y == 6) z.Scf();
    if constexpr (y == 7) z.Ccf();
  } else if constexpr (kOp == 0x76) {
    z.halted = 1;
  } else if constexpr (x == 1) {
    // with (IX+d) the other operand is the plain H or L
    if constexpr (y == kRegMem) m.Wr(m.Operand(p), z.regs[c]);
    else if constexpr (c == kRegMem) z.regs[y] = m.Rd(m.Operand(p));
    else z.SetReg(y, p, z.Reg(c, p));
  } else if constexpr (x == 2) {
    if constexpr (c == kRegMem) z.Alu(y, m.Rd(m.Operand(p)));
    else z.Alu(y, z.Reg(c, p));
  } else if constexpr (c == 0) {  // RET cc
    if (z.Condition(y)) m.pc = m.Pop(), z.instruction_cycles += 6, z.jumped = 1;  // taken, +6
  } else if constexpr (c == 1) {
    if constexpr (q == 0 && pair == 3) {  // POP AF
      uint16_t value = m.Pop();
      a = uint8_t(value >> 8);
      z.f = uint8_t(value);
    } else if constexpr (q == 0) {
      z.SetPair(pair, p, m.Pop());
    } else if constexpr (pair == 0) {  // RET
      m.pc = m.Pop();
      z.jumped = 1;
    } else if constexpr (pair == 1) {
      z.Exx();
    } else if constexpr (pair == 2) {  // JP (HL)
      m.pc = z.Pair(kPairHL, p);
      z.jumped = 1;
    } else {
      z.sp = z.Pair(kPairHL, p);
    }
  } else if constexpr (c == 2) {  // JP cc: 10 either way
    uint16_t target = m.Fetch16();
    if (z.Condition(y)) m.pc = target;
  } else if constexpr (c == 3) {
    if constexpr (y == 0) {
      m.pc = m.Fetch16();
    } else if constexpr (y == 1) {
      m.pc = CbPage<Bus>(z, p, m.pc);
    } else if constexpr (y == 2) {  // OUT (n),A: A on the upper address lines
      uint8_t port = m.Fetch();
      m.bus().PortOut(uint16_t(a << 8 | port), a);
    } else if constexpr (y == 3) {  // IN A,(n)
      uint8_t port = m.Fetch();
      a = m.bus().PortIn(uint16_t(a << 8 | port));
    } else if constexpr (y == 4) {  // EX (SP),HL
      uint16_t value = m.Read16(z.sp);
      m.Write16(z.sp, z.Pair(kPairHL, p));
      z.SetPair(kPairHL, p, value);
    } else if constexpr (y == 5) {  // EX DE,HL: no prefix form
      uint16_t de = z.Pair(kPairDE, kNoPrefix);
      z.SetPair(kPairDE, kNoPrefix, z.Pair(kPairHL, kNoPrefix));
      z.SetPair(kPairHL, kNoPrefix, de);
    } else if constexpr (y == 6) {
      z.iff1 = z.iff2 = 0;
    } else {
      z.iff1 = z.iff2 = 1;
      z.ei_delay = 1;
    }
  } else if constexpr (c == 4) {  // CALL cc
    uint16_t target = m.Fetch16();
    if (z.Condition(y)) m.Push(m.pc), m.pc = target, z.instruction_cycles += 7;  // taken, +7
  } else if constexpr (c == 5) {
    if constexpr (q == 0 && pair == 3) {
      m.Push(uint16_t(a << 8 | z.f));
    } else if constexpr (q == 0) {
      m.Push(z.Pair(pair, p));
    } else if constexpr (pair == 0) {  // CALL
      uint16_t target = m.Fetch16();
      m.Push(m.pc);
      m.pc = target;
    } else if constexpr (pair == 2) {
      m.pc = EdPage<Bus>(z, m.pc);
    } else {  // DD or FD: a further prefix replaces this one
      uint32_t prefix = pair == 1 ? kPrefixIX : kPrefixIY;
      for (;;) {
        z.instruction_cycles += 4;  // each prefix byte
        z.r++;
        uint8_t opcode = m.Fetch();
        if (opcode == 0xDD) prefix = kPrefixIX;
        else if (opcode == 0xFD) prefix = kPrefixIY;
        else return void(m.pc = Execute<Bus>(z, opcode, prefix, m.pc));
      }
    }
  } else if constexpr (c == 6) {
    z.Alu(y, m.Fetch());
  } else {  // RST
    m.Push(m.pc);
    m.pc = y * 8;
  }
}

template <class Bus, uint32_t kOp>
uint16_t Unprefixed(Z80& z, uint32_t prefix, uint16_t pc) {
  Memory<Bus> m(z, pc);
  Instruction<Bus, kOp>(z, m, prefix);
  return m.pc;
}

template <class Bus, size_t... kOps>
constexpr std::array<Handler, 256> MakeUnprefixedTable(std::index_sequence<kOps...>) {
  return {&Unprefixed<Bus, kOps>...};
}
template <class Bus>
inline constexpr std::array<Handler, 256> kUnprefixed = MakeUnprefixedTable<Bus>(std::make_index_sequence<256>());

template <class Bus>
uint16_t Execute(Z80& z, uint8_t opcode, uint32_t prefix, uint16_t pc) {
  z.instruction_cycles += kBaseCycles[opcode];
  return kUnprefixed<Bus>[opcode](z, prefix, pc);
}

// The CB page's operations on memory, (HL) or (IX+d): the ones that write
// it are apart from the register forms, so that on a bus whose writes may
// call out, the register forms need not keep anything across a call.
template <class Bus>
[[gnu::noinline]] uint16_t CbMemory(Z80& z, uint32_t prefix, uint16_t address, uint8_t opcode, uint16_t pc) {
  Memory<Bus> m(z, pc);
  const uint32_t x = opcode >> 6, y = (opcode >> 3) & 7, code = opcode & 7;
  uint8_t value = m.Rd(address);
  if (x == 1) {
    // without a hidden address latch, bits 5 and 3 come from the address's
    // high byte
    z.instruction_cycles += prefix != kNoPrefix ? 8 : 12;  // (IX+d) 16 with its 8, (HL) 12
    z.Bit(y, value, uint8_t(address >> 8));
    return m.pc;
  }
  z.instruction_cycles += prefix != kNoPrefix ? 11 : 15;  // (IX+d) 19 with its 8, (HL) 15
  uint8_t result;
  if (x == 0) result = z.Rotate(y, value);
  else if (x == 2) result = uint8_t(value & ~(1u << y));
  else result = uint8_t(value | 1u << y);
  m.Wr(address, result);
  // the indexed forms also copy the result into a plain register
  if (prefix != kNoPrefix && code != kRegMem) z.regs[code] = result;
  return m.pc;
}

template <class Bus>
uint16_t CbPage(Z80& z, uint32_t prefix, uint16_t pc) {
  Memory<Bus> m(z, pc);
  // DD CB d op: the displacement comes before the operation byte
  uint16_t address = prefix != kNoPrefix ? m.Operand(prefix) : z.Pair(kPairHL, kNoPrefix);
  z.r++;
  uint8_t opcode = m.Fetch();
  uint32_t x = opcode >> 6, y = (opcode >> 3) & 7, code = opcode & 7;
  if (prefix != kNoPrefix || code == kRegMem) return CbMemory<Bus>(z, prefix, address, opcode, m.pc);
  z.instruction_cycles += 8;
  uint8_t value = z.regs[code];
  if (x == 0) z.regs[code] = z.Rotate(y, value);
  else if (x == 1) z.Bit(y, value, value);
  else if (x == 2) z.regs[code] = uint8_t(value & ~(1u << y));
  else z.regs[code] = uint8_t(value | 1u << y);
  return m.pc;
}

template <class Bus>
uint16_t EdPage(Z80& z, uint16_t pc) {
  Memory<Bus> m(z, pc);
  z.r++;
  uint8_t opcode = m.Fetch();
  z.instruction_cycles += 8;
  uint32_t x = opcode >> 6, y = (opcode >> 3) & 7, code = opcode & 7, pair = y >> 1, q = y & 1;
  if (x == 2 && code <= 3 && y >= 4) {
    int step = (y & 1) ? -1 : 1;
    bool repeat = y >= 6;
    bool again;
    if (code == 0) again = z80::BlockLoad(m, step, repeat);
    else if (code == 1) again = z.BlockCompare(step, repeat);
    else if (code == 2) again = z.BlockIn(step, repeat);
    else again = z.BlockOut(step, repeat);
    z.instruction_cycles += 8;  // 16 in all
    if (again) m.pc -= 2, z.instruction_cycles += 5;  // runs again: 21
    return m.pc;
  }
  if (x != 1) return m.pc;  // undefined: 8 cycles and nothing else
  uint16_t bc = z.Pair(kPairBC, kNoPrefix);
  switch (code) {
    case 0: {  // IN r,(C); the F code sets the flags only
      uint8_t value = m.bus().PortIn(bc);
      z.f = (z.f & kFlagC) | kZ80Parity[value];
      if (y != kRegMem) z.regs[y] = value;
      z.instruction_cycles += 4;
      return m.pc;
    }
    case 1:  // OUT (C),r; the F code sends 0
      m.bus().PortOut(bc, y == kRegMem ? 0 : z.regs[y]);
      z.instruction_cycles += 4;
      return m.pc;
    case 2:
      if (q) z.AdcHL(z.Pair(pair, kNoPrefix));
      else z.SbcHL(z.Pair(pair, kNoPrefix));
      z.instruction_cycles += 7;
      return m.pc;
    case 3: {
      uint16_t address = m.Fetch16();
      if (q) z.SetPair(pair, kNoPrefix, m.Read16(address));
      else m.Write16(address, z.Pair(pair, kNoPrefix));
      z.instruction_cycles += 12;
      return m.pc;
    }
    case 4:
      z.Neg();
      return m.pc;
    case 5:  // RETI and RETN alike
      z.iff1 = z.iff2;
      m.pc = m.Pop();
      z.jumped = 1;
      z.instruction_cycles += 6;
      return m.pc;
    case 6:
      z.im = kInterruptModes[y];
      return m.pc;
    default:
      switch (y) {
        case 0: z.i = z.regs[kRegA], z.instruction_cycles += 1; return m.pc;
        case 1: z.r = z.regs[kRegA], z.instruction_cycles += 1; return m.pc;
        case 2: z.LoadAFromIR(z.i), z.instruction_cycles += 1; return m.pc;
        case 3: z.LoadAFromIR(z.r), z.instruction_cycles += 1; return m.pc;
        case 4: z.Rrd(), z.instruction_cycles += 10; return m.pc;
        case 5: z.Rld(), z.instruction_cycles += 10; return m.pc;
        default: return m.pc;
      }
  }
}

// One instruction with pc in a host register: the run loop's interpreter
// step (the opcode fetch counts in r), or Step's when an interrupt may come
// first. The record's pc is brought up to date only where something can
// look at it (the bus, an interrupt).
template <class Bus>
[[gnu::always_inline]] inline void InterpretAt(Z80& z, uint16_t& pc) {
  z.instruction_cycles = 0;
  z.jumped = 0;
  z.r++;
  Memory<Bus> m(z, pc);
  const uint8_t opcode = m.Fetch();
  pc = Execute<Bus>(z, opcode, kNoPrefix, m.pc);
  z.cycles += z.instruction_cycles;
}

template <class Bus>
[[gnu::always_inline]] inline uint32_t StepAt(Z80& z, uint16_t& pc) {
  z.instruction_cycles = 0;
  if (z.irq) {
    z.pc = pc;
    uint32_t taken = z.TakeInterrupt();
    pc = z.pc;
    if (taken) return taken;
  }
  z.ei_delay = 0;
  if (z.halted) return 4;
  z.r++;
  Memory<Bus> m(z, pc);
  uint8_t opcode = m.Fetch();
  pc = Execute<Bus>(z, opcode, kNoPrefix, m.pc);
  return z.instruction_cycles;
}

}  // namespace kbx2recomp::z80
