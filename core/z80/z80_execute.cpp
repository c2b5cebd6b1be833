// The Z80 interpreter. Unprefixed opcodes go through a table of handlers,
// each one instantiated from the opcode's fields x (bits 7-6), y (5-3) and
// z (2-0); the DD and FD prefixes travel as a small number, 1 for IX and 2
// for IY. The CB and ED pages decode their fields at run time.
#include <array>
#include <utility>

#include "core/z80/z80.h"

namespace kbx2recomp {

namespace {

using enum Z80::RegisterCode;
using enum Z80::PairCode;
using enum Z80::PrefixCode;

// T-states of the unprefixed opcodes, conditional ones at their not-taken
// time; the prefixes CB, DD, ED and FD cost 0 here.
constexpr uint8_t kBaseCycles[256] = {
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
constexpr uint8_t kInterruptModes[8] = {0, 0, 1, 2, 0, 0, 1, 2};

using Handler = void (*)(Z80& z, uint32_t prefix);

// Relative jump by the displacement byte at pc.
inline void JumpRelative(Z80& z, int8_t displacement) { z.pc = uint16_t(z.pc + displacement); }

template <uint32_t kOp>
void Unprefixed(Z80& z, uint32_t p) {
  constexpr uint32_t x = kOp >> 6, y = (kOp >> 3) & 7, c = kOp & 7, pair = y >> 1, q = y & 1;
  uint8_t& a = z.regs[kRegA];
  if constexpr (x == 0 && c == 0) {
    if constexpr (y == 1) {
      z.ExchangeAF();
    } else if constexpr (y == 2) {  // DJNZ
      int8_t displacement = int8_t(z.Fetch());
      if (--z.regs[kRegB] != 0) JumpRelative(z, displacement), z.instruction_cycles += 5;  // loops, +5
    } else if constexpr (y == 3) {  // JR
      JumpRelative(z, int8_t(z.Fetch()));
    } else if constexpr (y >= 4) {  // JR cc
      int8_t displacement = int8_t(z.Fetch());
      if (z.Condition(y - 4)) JumpRelative(z, displacement), z.instruction_cycles += 5;  // taken, +5
    }
  } else if constexpr (x == 0 && c == 1) {
    if constexpr (q == 0) {
      z.SetPair(pair, p, z.Fetch16());
    } else {
      z.Add16(p, z.Pair(pair, p));
    }
  } else if constexpr (x == 0 && c == 2) {
    if constexpr (pair < 2) {  // (BC), (DE)
      uint16_t address = z.Pair(pair, kNoPrefix);
      if constexpr (q == 0) z.Wr(address, a);
      else a = z.Rd(address);
    } else {
      uint16_t address = z.Fetch16();
      if constexpr (pair == 2 && q == 0) z.Write16(address, z.Pair(kPairHL, p));
      if constexpr (pair == 2 && q == 1) z.SetPair(kPairHL, p, z.Read16(address));
      if constexpr (pair == 3 && q == 0) z.Wr(address, a);
      if constexpr (pair == 3 && q == 1) a = z.Rd(address);
    }
  } else if constexpr (x == 0 && c == 3) {
    z.SetPair(pair, p, uint16_t(z.Pair(pair, p) + (q ? 0xFFFF : 1)));
  } else if constexpr (x == 0 && (c == 4 || c == 5)) {
    if constexpr (y == kRegMem) {
      uint16_t address = z.Operand(p);
      uint8_t value = z.Rd(address);
      z.Wr(address, c == 4 ? z.Inc(value) : z.Dec(value));
    } else {
      uint8_t value = z.Reg(y, p);
      z.SetReg(y, p, c == 4 ? z.Inc(value) : z.Dec(value));
    }
  } else if constexpr (x == 0 && c == 6) {
    if constexpr (y == kRegMem) {
      uint16_t address = z.Operand(p);
      if (p != kNoPrefix) z.instruction_cycles -= 3;  // LD (IX+d),n overlaps the fetch of n
      z.Wr(address, z.Fetch());
    } else {
      z.SetReg(y, p, z.Fetch());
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
    if constexpr (y == kRegMem) z.Wr(z.Operand(p), z.regs[c]);
    else if constexpr (c == kRegMem) z.regs[y] = z.Rd(z.Operand(p));
    else z.SetReg(y, p, z.Reg(c, p));
  } else if constexpr (x == 2) {
    if constexpr (c == kRegMem) z.Alu(y, z.Rd(z.Operand(p)));
    else z.Alu(y, z.Reg(c, p));
  } else if constexpr (c == 0) {  // RET cc
    if (z.Condition(y)) z.pc = z.Pop(), z.instruction_cycles += 6, z.jumped = 1;  // taken, +6
  } else if constexpr (c == 1) {
    if constexpr (q == 0 && pair == 3) {  // POP AF
      uint16_t value = z.Pop();
      a = uint8_t(value >> 8);
      z.f = uint8_t(value);
    } else if constexpr (q == 0) {
      z.SetPair(pair, p, z.Pop());
    } else if constexpr (pair == 0) {  // RET
      z.pc = z.Pop();
      z.jumped = 1;
    } else if constexpr (pair == 1) {
      z.Exx();
    } else if constexpr (pair == 2) {  // JP (HL)
      z.pc = z.Pair(kPairHL, p);
      z.jumped = 1;
    } else {
      z.sp = z.Pair(kPairHL, p);
    }
  } else if constexpr (c == 2) {  // JP cc: 10 either way
    uint16_t target = z.Fetch16();
    if (z.Condition(y)) z.pc = target;
  } else if constexpr (c == 3) {
    if constexpr (y == 0) {
      z.pc = z.Fetch16();
    } else if constexpr (y == 1) {
      z.ExecuteCB(p);
    } else if constexpr (y == 2) {  // OUT (n),A: A on the upper address lines
      uint8_t port = z.Fetch();
      z.bus->PortOut(uint16_t(a << 8 | port), a);
    } else if constexpr (y == 3) {  // IN A,(n)
      uint8_t port = z.Fetch();
      a = z.bus->PortIn(uint16_t(a << 8 | port));
    } else if constexpr (y == 4) {  // EX (SP),HL
      uint16_t value = z.Read16(z.sp);
      z.Write16(z.sp, z.Pair(kPairHL, p));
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
    uint16_t target = z.Fetch16();
    if (z.Condition(y)) z.Push(z.pc), z.pc = target, z.instruction_cycles += 7;  // taken, +7
  } else if constexpr (c == 5) {
    if constexpr (q == 0 && pair == 3) {
      z.Push(uint16_t(a << 8 | z.f));
    } else if constexpr (q == 0) {
      z.Push(z.Pair(pair, p));
    } else if constexpr (pair == 0) {  // CALL
      uint16_t target = z.Fetch16();
      z.Push(z.pc);
      z.pc = target;
    } else if constexpr (pair == 2) {
      z.ExecuteED();
    } else {  // DD or FD: a further prefix replaces this one
      uint32_t prefix = pair == 1 ? kPrefixIX : kPrefixIY;
      for (;;) {
        z.instruction_cycles += 4;  // each prefix byte
        z.r++;
        uint8_t opcode = z.Fetch();
        if (opcode == 0xDD) prefix = kPrefixIX;
        else if (opcode == 0xFD) prefix = kPrefixIY;
        else return z.Execute(opcode, prefix);
      }
    }
  } else if constexpr (c == 6) {
    z.Alu(y, z.Fetch());
  } else {  // RST
    z.Push(z.pc);
    z.pc = y * 8;
  }
}

template <size_t... kOps>
constexpr std::array<Handler, 256> MakeUnprefixedTable(std::index_sequence<kOps...>) {
  return {&Unprefixed<kOps>...};
}
constexpr std::array<Handler, 256> kUnprefixed = MakeUnprefixedTable(std::make_index_sequence<256>());

}  // namespace

void Z80::Execute(uint8_t opcode, uint32_t prefix) {
  instruction_cycles += kBaseCycles[opcode];
  kUnprefixed[opcode](*this, prefix);
}

void Z80::ExecuteCB(uint32_t prefix) {
  // DD CB d op: the displacement comes before the operation byte
  uint16_t address = prefix != kNoPrefix ? Operand(prefix) : Pair(kPairHL, kNoPrefix);
  r++;
  uint8_t opcode = Fetch();
  uint32_t x = opcode >> 6, y = (opcode >> 3) & 7, code = opcode & 7;
  if (prefix == kNoPrefix && code != kRegMem) {
    instruction_cycles += 8;
    uint8_t value = regs[code];
    if (x == 0) regs[code] = Rotate(y, value);
    else if (x == 1) Bit(y, value, value);
    else if (x == 2) regs[code] = uint8_t(value & ~(1u << y));
    else regs[code] = uint8_t(value | 1u << y);
    return;
  }
  uint8_t value = Rd(address);
  if (x == 1) {
    // without a hidden address latch, bits 5 and 3 come from the address's
    // high byte
    instruction_cycles += prefix != kNoPrefix ? 8 : 12;  // (IX+d) 16 with its 8, (HL) 12
    Bit(y, value, uint8_t(address >> 8));
    return;
  }
  instruction_cycles += prefix != kNoPrefix ? 11 : 15;  // (IX+d) 19 with its 8, (HL) 15
  uint8_t result;
  if (x == 0) result = Rotate(y, value);
  else if (x == 2) result = uint8_t(value & ~(1u << y));
  else result = uint8_t(value | 1u << y);
  Wr(address, result);
  // the indexed forms also copy the result into a plain register
  if (prefix != kNoPrefix && code != kRegMem) regs[code] = result;
}

void Z80::ExecuteED() {
  r++;
  uint8_t opcode = Fetch();
  instruction_cycles += 8;
  uint32_t x = opcode >> 6, y = (opcode >> 3) & 7, code = opcode & 7, pair = y >> 1, q = y & 1;
  if (x == 2 && code <= 3 && y >= 4) {
    int step = (y & 1) ? -1 : 1;
    bool repeat = y >= 6;
    bool again;
    if (code == 0) again = BlockLoad(step, repeat);
    else if (code == 1) again = BlockCompare(step, repeat);
    else if (code == 2) again = BlockIn(step, repeat);
    else again = BlockOut(step, repeat);
    instruction_cycles += 8;  // 16 in all
    if (again) pc -= 2, instruction_cycles += 5;  // runs again: 21
    return;
  }
  if (x != 1) return;  // undefined: 8 cycles and nothing else
  uint16_t bc = Pair(kPairBC, kNoPrefix);
  switch (code) {
    case 0: {  // IN r,(C); the F code sets the flags only
      uint8_t value = bus->PortIn(bc);
      f = (f & kFlagC) | kZ80Parity[value];
      if (y != kRegMem) regs[y] = value;
      instruction_cycles += 4;
      return;
    }
    case 1:  // OUT (C),r; the F code sends 0
      bus->PortOut(bc, y == kRegMem ? 0 : regs[y]);
      instruction_cycles += 4;
      return;
    case 2:
      if (q) AdcHL(Pair(pair, kNoPrefix));
      else SbcHL(Pair(pair, kNoPrefix));
      instruction_cycles += 7;
      return;
    case 3: {
      uint16_t address = Fetch16();
      if (q) SetPair(pair, kNoPrefix, Read16(address));
      else Write16(address, Pair(pair, kNoPrefix));
      instruction_cycles += 12;
      return;
    }
    case 4:
      Neg();
      return;
    case 5:  // RETI and RETN alike
      iff1 = iff2;
      pc = Pop();
      jumped = 1;
      instruction_cycles += 6;
      return;
    case 6:
      im = kInterruptModes[y];
      return;
    default:
      switch (y) {
        case 0: i = regs[kRegA], instruction_cycles += 1; return;
        case 1: r = regs[kRegA], instruction_cycles += 1; return;
        case 2: LoadAFromIR(i), instruction_cycles += 1; return;
        case 3: LoadAFromIR(r), instruction_cycles += 1; return;
        case 4: Rrd(), instruction_cycles += 10; return;
        case 5: Rld(), instruction_cycles += 10; return;
        default: return;
      }
  }
}

uint32_t Z80::TakeInterrupt() {
  if (!irq || !iff1 || ei_delay) return 0;
  irq = 0;  // acknowledged
  halted = 0;
  iff1 = iff2 = 0;
  r++;
  Push(pc);
  if (im == 2) {
    // the data bus reads 0xFF: the vector's low byte is at I x 256 + 255
    pc = Read16(uint16_t(i << 8 | 0xFF));
    return 19;
  }
  // mode 0 takes the 0xFF on the data bus as RST 38h, like mode 1
  pc = 0x38;
  return 13;
}

uint32_t Z80::Step() {
  instruction_cycles = 0;
  if (uint32_t taken = TakeInterrupt()) return taken;
  ei_delay = 0;
  if (halted) return 4;
  r++;
  Execute(Fetch(), kNoPrefix);
  return instruction_cycles;
}

uint32_t Z80::Interpret(uint16_t address) {
  pc = address;
  instruction_cycles = 0;
  r++;
  Execute(Fetch(), kNoPrefix);
  cycles += instruction_cycles;
  return instruction_cycles;
}

}  // namespace kbx2recomp
