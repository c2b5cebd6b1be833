// Additions, subtractions, comparisons, negations, multiplication, division
// and decimal arithmetic: the handlers, templates on the bus class
// (interpreter.h), for the one file that compiles them for a class.
#pragma once

#include "core/m68k/interpreter.h"

namespace kbx2recomp::m68k {

namespace arithmetic {

enum AddOrSubtract { kAdd, kSubtract };

// Size is 0 for a byte, 1 for a word and 2 for a long in all these handlers. WithX and KeepZ are
// for ADDX and SUBX: X joins the sum, and Z may be cleared but not set, so that after a chain of
// them Z tells whether the whole number is zero.
template <int Op, int Size, bool WithX = false, bool KeepZ = false>
inline uint32_t AddOrSub(M68K& m, uint32_t destination, uint32_t source) {
  if constexpr (Op == kAdd) return Add<Size, WithX, KeepZ>(m, destination, source);
  else return Subtract<Size, WithX, KeepZ>(m, destination, source);
}

// ADD, SUB <ea>,Dn: b/w 4 + EA, l 6 + EA
template <int Op>
struct ToRegister {
  // E is the operand's place in the rows that EaIndex picks from, fixed when the handler is
  // compiled; only the register numbers are still read from the opcode. For 0xD240, ADD.W D0,D1,
  // bits 11-9 give 1 for the destination and bits 2-0 give 0 for the source.
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t source = LoadEa<Bus, Size, E>(m, LocateEa<Size, E>(m, opcode & 7));
    uint32_t& reg = m.d[opcode >> 9 & 7];
    // The 68000 keeps the bits of Dn above the operand size, so a byte or word result must not be
    // assigned to the whole register.
    SetLow<Size>(reg, AddOrSub<Op, Size>(m, reg, source));
    m.instruction_cycles += (Size == 2 ? 6 : 4) + kEaCycles<Size, E>;
  }
};

// ADD, SUB Dn,<ea>: b/w 8 + EA, l 12 + EA
template <int Op>
struct ToMemory {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    // One Operand serves both the load and the store, so they reach the same address and an (An)+
    // or -(An) is not worked out a second time.
    Operand operand = LocateEa<Size, E>(m, opcode & 7);
    uint32_t destination = LoadEa<Bus, Size, E>(m, operand);
    StoreEa<Bus, Size, E>(m, operand, AddOrSub<Op, Size>(m, destination, m.d[opcode >> 9 & 7]));
    m.instruction_cycles += (Size == 2 ? 12 : 8) + kEaCycles<Size, E>;
  }
};

// ADDA, SUBA: the whole address register, no flags; .W 8 + EA, .L 6 + EA
template <int Op>
struct ToAddress {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    // A word source counts as signed and acts on all 32 bits: 0x8000 becomes 0xFFFF8000, so ADDA.W
    // lowers the register by 0x8000.
    uint32_t source = SignExtend<Size>(LoadEa<Bus, Size, E>(m, LocateEa<Size, E>(m, opcode & 7)));
    uint32_t& reg = m.a[opcode >> 9 & 7];
    // The register is read only now, after the source was fetched, so ADDA.L (A0)+,A0 adds to the
    // A0 that has already moved on by 4.
    reg = Op == kAdd ? reg + source : reg - source;
    m.instruction_cycles += (Size == 2 ? 6 : 8) + kEaCycles<Size, E>;
  }
};

// CMP <ea>,Dn: b/w 4 + EA, l 6 + EA
struct Compare {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t source = LoadEa<Bus, Size, E>(m, LocateEa<Size, E>(m, opcode & 7));
    // The difference is dropped and only the flags remain. The last template argument is what sets
    // this call apart from SUB's: on the 68000 a comparison leaves X alone, so a carry kept for a
    // later ADDX survives it.
    Subtract<Size, false, false, false>(m, m.d[opcode >> 9 & 7], source);
    m.instruction_cycles += (Size == 2 ? 6 : 4) + kEaCycles<Size, E>;
  }
};

// CMPA: 32-bit comparison with the sign-extended source, 6 + EA
struct CompareAddress {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t source = SignExtend<Size>(LoadEa<Bus, Size, E>(m, LocateEa<Size, E>(m, opcode & 7)));
    // The size is long even for CMPA.W, since the source has been widened by now: 0x8000 is
    // compared as 0xFFFF8000 with the whole register.
    Subtract<2, false, false, false>(m, m.a[opcode >> 9 & 7], source);
    m.instruction_cycles += 6 + kEaCycles<Size, E>;
  }
};

// CMPM (Ay)+,(Ax)+: b/w 12, l 20
template <class Bus, int Size>
void CompareMemory(M68K& m, uint16_t opcode) {
  // The source must come before the destination, which shows when both name one register: CMPM.W
  // (A0)+,(A0)+ with A0 at 0x1000 takes the source from 0x1000 and the destination from 0x1002.
  uint32_t source = LoadEa<Bus, Size, kPostIncrement>(m, LocateEa<Size, kPostIncrement>(m, opcode & 7));
  uint32_t destination = LoadEa<Bus, Size, kPostIncrement>(m, LocateEa<Size, kPostIncrement>(m, opcode >> 9 & 7));
  Subtract<Size, false, false, false>(m, destination, source);
  m.instruction_cycles += Size == 2 ? 20 : 12;
}

// ADDQ, SUBQ: data 1-8 (0 stands for 8)
template <int Op>
struct Quick {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t data = opcode >> 9 & 7;
    if (data == 0) data = 8;
    if constexpr (E == kAn) {
      // the whole address register at every size, flags untouched: 8
      uint32_t& reg = m.a[opcode & 7];
      reg = Op == kAdd ? reg + data : reg - data;
      m.instruction_cycles += 8;
    } else {
      Operand operand = LocateEa<Size, E>(m, opcode & 7);
      uint32_t destination = LoadEa<Bus, Size, E>(m, operand);
      StoreEa<Bus, Size, E>(m, operand, AddOrSub<Op, Size>(m, destination, data));
      if constexpr (E == kDn) m.instruction_cycles += Size == 2 ? 8 : 4;
      else if constexpr (Op == kAdd) m.instruction_cycles += 12 + kEaCycles<Size, E>;  // at every size
      else m.instruction_cycles += (Size == 2 ? 12 : 8) + kEaCycles<Size, E>;
    }
  }
};

// ADDX, SUBX Dy,Dx: ADDX b/w 4, SUBX b/w 6, both l 8
template <int Op, int Size>
void ExtendRegisters(M68K& m, uint16_t opcode) {
  uint32_t& reg = m.d[opcode >> 9 & 7];
  // Carries a number wider than a register. To add 0:FFFFFFFF to 0:00000001, ADD.L on the low
  // halves gives 0 with X and Z set, then ADDX.L on the high halves gives 0 + 0 + 1 = 1 and clears
  // Z.
  SetLow<Size>(reg, AddOrSub<Op, Size, true, true>(m, reg, m.d[opcode & 7]));
  m.instruction_cycles += Size == 2 ? 8 : Op == kAdd ? 4 : 6;
}

// ADDX, SUBX -(Ay),-(Ax): b/w 18, l 30
template <class Bus, int Op, int Size>
void ExtendMemory(M68K& m, uint16_t opcode) {
  // Source first, then destination, each stepping its register down before the access: with A0 at
  // 0x1002, ADDX.B -(A0),-(A0) reads 0x1001, then reads and writes 0x1000. Going downwards suits
  // big-endian numbers, whose lowest part lies at the highest address.
  uint32_t source = LoadEa<Bus, Size, kPreDecrement>(m, LocateEa<Size, kPreDecrement>(m, opcode & 7));
  Operand operand = LocateEa<Size, kPreDecrement>(m, opcode >> 9 & 7);
  uint32_t destination = LoadEa<Bus, Size, kPreDecrement>(m, operand);
  StoreEa<Bus, Size, kPreDecrement>(m, operand, AddOrSub<Op, Size, true, true>(m, destination, source));
  m.instruction_cycles += Size == 2 ? 30 : 18;
}

// ADDI, SUBI, CMPI #,<ea>: the immediate first, then the destination
template <int Op, bool Store>
struct Immediate {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    // The immediate stands right behind the opcode, ahead of the destination's own extension
    // words; locating the destination first would take the immediate for a displacement or an
    // address. A byte immediate still fills a whole word, of which the low half counts: 0x1234
    // gives 0x34.
    uint32_t source = Size == 2 ? m.Fetch32() : m.Fetch() & kMask<Size>;
    Operand operand = LocateEa<Size, E>(m, opcode & 7);
    uint32_t destination = LoadEa<Bus, Size, E>(m, operand);
    constexpr bool kRegister = E == kDn || E == kAn;
    if constexpr (Store) {
      StoreEa<Bus, Size, E>(m, operand, AddOrSub<Op, Size>(m, destination, source));
      // Dn: b/w 8, l 16; memory: b/w 12 + EA, l 20 + EA
      m.instruction_cycles += kRegister ? (Size == 2 ? 16 : 8) : (Size == 2 ? 20 : 12) + kEaCycles<Size, E>;
    } else {
      // CMPI: the destination is read but not written, Op plays no part, and X is kept as in CMP.
      Subtract<Size, false, false, false>(m, destination, source);
      // Dn: b/w 8, l 14; memory: b/w 8 + EA, l 12 + EA
      m.instruction_cycles += kRegister ? (Size == 2 ? 14 : 8) : (Size == 2 ? 12 : 8) + kEaCycles<Size, E>;
    }
  }
};

// NEG, NEGX, CLR: register b/w 4, l 6; memory b/w 8 + EA, l 12 + EA
template <int Size, int E>
constexpr uint32_t kSingleOperandCycles =
    E == kDn || E == kAn ? (Size == 2 ? 6 : 4) : (Size == 2 ? 12 : 8) + kEaCycles<Size, E>;

// Negation is a subtraction from zero, which also yields the flags: byte 0x01 gives 0xFF with a
// borrow, 0x00 gives 0x00 without one, and 0x80 gives 0x80 with V set, as +128 does not fit.
struct Negate {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<Size, E>(m, opcode & 7);
    uint32_t value = LoadEa<Bus, Size, E>(m, operand);
    StoreEa<Bus, Size, E>(m, operand, Subtract<Size>(m, 0, value));
    m.instruction_cycles += kSingleOperandCycles<Size, E>;
  }
};

// Takes X off as well and keeps Z as SUBX does, to continue a NEG on a wider number: for
// 0:00000001, NEG.L gives FFFFFFFF and sets X, then NEGX.L on the high half gives 0 - 0 - 1 =
// FFFFFFFF.
struct NegateExtend {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<Size, E>(m, opcode & 7);
    uint32_t value = LoadEa<Bus, Size, E>(m, operand);
    StoreEa<Bus, Size, E>(m, operand, Subtract<Size, true, true>(m, 0, value));
    m.instruction_cycles += kSingleOperandCycles<Size, E>;
  }
};

// CLR writes without reading first
struct Clear {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    StoreEa<Bus, Size, E>(m, LocateEa<Size, E>(m, opcode & 7), 0);
    // X is not among the flags changed: on the 68000 CLR leaves it as it was.
    m.n = m.v = m.c = 0;
    m.z = 1;
    m.instruction_cycles += kSingleOperandCycles<Size, E>;
  }
};

// MULU: 38 + 2 per 1 bit of the source + EA
struct MultiplyUnsigned {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    // The operand is a word whatever Size says, and so are its address step and its cycles.
    uint32_t source = LoadEa<Bus, 1, E>(m, LocateEa<1, E>(m, opcode & 7));
    uint32_t& reg = m.d[opcode >> 9 & 7];
    // Only the low word of Dn is a factor, but the product fills all 32 bits. The largest, 0xFFFF
    // * 0xFFFF = 0xFFFE0001, still fits.
    reg = (reg & 0xFFFF) * source;
    SetLogical<2>(m, reg);
    // A source of 5 has two 1 bits and costs 38 + 4 = 42 before the operand's own cycles.
    m.instruction_cycles += 38 + 2 * Ones16(source) + kEaCycles<1, E>;
  }
};

// MULS: 38 + 2 per change between neighbouring bits of the source with a 0
// below it + EA
struct MultiplySigned {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t source = LoadEa<Bus, 1, E>(m, LocateEa<1, E>(m, opcode & 7));
    uint32_t& reg = m.d[opcode >> 9 & 7];
    // The casts to int16_t make both factors signed before they are widened: 0xFFFF times 2 gives
    // 0xFFFFFFFE, not 0x1FFFE. The largest product, 0x8000 by 0x8000, is 0x40000000 and fits.
    reg = uint32_t(int32_t(int16_t(reg)) * int32_t(int16_t(source)));
    SetLogical<2>(m, reg);
    // Shifting by one lines each bit up with its lower neighbour, a 0 below bit 0, so the XOR has
    // a 1 at each change. A source of 3 gives 3 ^ 6 = 5, two changes, hence 42 cycles.
    uint32_t changes = Ones16(source ^ (source << 1));
    m.instruction_cycles += 38 + 2 * changes + kEaCycles<1, E>;
  }
};

// a zero divisor clears the condition flags and traps through vector 5
// with the next instruction's address: 42 in all
inline void DivideByZero(M68K& m) {
  // The flags go before the exception, because the 68000 stacks its status register there and the
  // trap handler's return brings that copy back.
  m.c = m.v = m.z = m.n = 0;
  // The divisor's extension words have been fetched by this point, so pc already stands behind the
  // whole instruction.
  m.Exception(5, m.pc, -1);
  m.instruction_cycles += 42;
}

// DIVU: 140 + EA
struct DivideUnsigned {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t divisor = LoadEa<Bus, 1, E>(m, LocateEa<1, E>(m, opcode & 7));
    // Tested before the division is tried. This path charges its own cycles, so neither the 140
    // nor the operand's cost is added.
    if (divisor == 0) return DivideByZero(m);
    DivideUnsignedWord(m, m.d[opcode >> 9 & 7], divisor);
    m.instruction_cycles += 140 + kEaCycles<1, E>;
  }
};

// DIVS: 158 + EA
struct DivideSigned {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    // The cast gives the divisor its sign, so 0xFFFE divides by -2.
    int32_t divisor = int16_t(LoadEa<Bus, 1, E>(m, LocateEa<1, E>(m, opcode & 7)));
    if (divisor == 0) return DivideByZero(m);
    DivideSignedWord(m, m.d[opcode >> 9 & 7], divisor);
    m.instruction_cycles += 158 + kEaCycles<1, E>;
  }
};

// --- decimal arithmetic: the rules are in flags.h, shared with translated
// code ---

// ABCD, SBCD Dy,Dx: 6
template <bool IsAdd>
void DecimalRegisters(M68K& m, uint16_t opcode) {
  // Each operand is one byte of two decimal digits: with X clear, 0x19 and 0x28 add up to 0x47.
  // The upper 24 bits of Dx stay.
  uint32_t& reg = m.d[opcode >> 9 & 7];
  uint32_t source = m.d[opcode & 7] & 0xFF;
  SetLow<0>(reg, IsAdd ? DecimalAdd(m, reg & 0xFF, source) : DecimalSubtract(m, reg & 0xFF, source));
  m.instruction_cycles += 6;
}

// ABCD, SBCD -(Ay),-(Ax): 18
template <class Bus, bool IsAdd>
void DecimalMemory(M68K& m, uint16_t opcode) {
  // Same order as ExtendMemory: the source steps down and is read before the destination's
  // register is touched.
  uint32_t source = LoadEa<Bus, 0, kPreDecrement>(m, LocateEa<0, kPreDecrement>(m, opcode & 7));
  Operand operand = LocateEa<0, kPreDecrement>(m, opcode >> 9 & 7);
  uint32_t destination = LoadEa<Bus, 0, kPreDecrement>(m, operand);
  StoreEa<Bus, 0, kPreDecrement>(m, operand, IsAdd ? DecimalAdd(m, destination, source)
                                              : DecimalSubtract(m, destination, source));
  m.instruction_cycles += 18;
}

// NBCD: 0 - operand - x; Dn 6, memory 8 + EA
struct NegateDecimal {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<0, E>(m, opcode & 7);
    uint32_t source = LoadEa<Bus, 0, E>(m, operand);
    // With X clear, 0x25 becomes 0x75 and a borrow, as 100 - 25 = 75. Bytes are the only size, so
    // Size goes unused.
    StoreEa<Bus, 0, E>(m, operand, DecimalSubtract(m, 0, source));
    m.instruction_cycles += E == kDn || E == kAn ? 6 : 8 + kEaCycles<0, E>;
  }
};

// Sorts one opcode line by bits 8-6 and the operand mode. Size 3 means ADDA or SUBA, with bit 8
// choosing long; otherwise bit 8 clear means <ea> to Dn, and set means Dn to <ea>. Modes Dn and An
// make no sense as that memory destination, and the 68000 uses them for ADDX and SUBX: 0xD348 is
// ADDX.W -(A0),-(A1).
template <class Bus, int Op>
void BindAddOrSubtract(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) {
    uint32_t size = opcode >> 6 & 3;
    int ea = EaIndex(opcode);
    if (size == 3) {  // ADDA, SUBA
      Bind(table, opcode, (opcode & 0x100 ? kEaRow<ToAddress<Op>, Bus, 2> : kEaRow<ToAddress<Op>, Bus, 1>)[ea]);
    } else if (!(opcode & 0x100)) {
      Bind(table, opcode, kBySizeEa<ToRegister<Op>, Bus>[size][ea]);
    } else if (ea == kDn) {
      // The register form uses no bus and has no Bus parameter, so it is bound only for a class
      // where kInterface holds; for another class these opcodes get nothing here.
      if constexpr (kInterface<Bus>) {
        constexpr Handler kRegisters[3] = {ExtendRegisters<Op, 0>, ExtendRegisters<Op, 1>, ExtendRegisters<Op, 2>};
        Bind(table, opcode, kRegisters[size]);
      }
    } else if (ea == kAn) {
      constexpr Handler kMemory[3] = {ExtendMemory<Bus, Op, 0>, ExtendMemory<Bus, Op, 1>, ExtendMemory<Bus, Op, 2>};
      Bind(table, opcode, kMemory[size]);
    } else {
      Bind(table, opcode, kBySizeEa<ToMemory<Op>, Bus>[size][ea]);
    }
  });
}

// binds a handler of sizes 0-2 over every effective address
template <class Bus, class Op>
void BindSized(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) {
    uint32_t size = opcode >> 6 & 3;
    // Size 3 is skipped because the 68000 has other instructions there, such as Scc and DBcc among
    // the ADDQ patterns.
    if (size != 3) Bind(table, opcode, kBySizeEa<Op, Bus>[size][EaIndex(opcode)]);
  });
}

// For instructions with a fixed word operand. Their patterns have 11 in bits 7-6, which is part of
// the instruction and must not be taken for a size.
template <class Bus, class Op>
void BindWord(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) { Bind(table, opcode, kEaRow<Op, Bus, 1>[EaIndex(opcode)]); });
}

}  // namespace arithmetic

// Enters the handlers for one bus class into the table. In a pattern a dash stands for either bit
// value. No two patterns used here share an opcode, so the order of the calls does not matter.
template <class Bus>
void BindArithmetic(DecodeTable& table) {
  using namespace arithmetic;
  BindAddOrSubtract<Bus, kAdd>(table, "1101 ---- ---- ----");
  BindAddOrSubtract<Bus, kSubtract>(table, "1001 ---- ---- ----");

  // line B without EOR (bit 8 set, sizes 0-2, not mode 1) and CMPM
  ForEachMatch("1011 ---- ---- ----", [&](uint16_t opcode) {
    uint32_t size = opcode >> 6 & 3;
    int ea = EaIndex(opcode);
    if (size == 3) {
      Bind(table, opcode, (opcode & 0x100 ? kEaRow<CompareAddress, Bus, 2> : kEaRow<CompareAddress, Bus, 1>)[ea]);
    } else if (!(opcode & 0x100)) {
      Bind(table, opcode, kBySizeEa<Compare, Bus>[size][ea]);
    } else if (ea == kAn) {
      // Mode 1 with bit 8 set is CMPM, whose operands are both (An)+ although the mode field says
      // An: 0xB308 is CMPM.B (A0)+,(A1)+.
      constexpr Handler kCompareMemory[3] = {CompareMemory<Bus, 0>, CompareMemory<Bus, 1>, CompareMemory<Bus, 2>};
      Bind(table, opcode, kCompareMemory[size]);
    }
  });

  BindSized<Bus, Quick<kAdd>>(table, "0101 ---0 ---- ----");
  BindSized<Bus, Quick<kSubtract>>(table, "0101 ---1 ---- ----");

  // SUBI, ADDI, CMPI; their byte and word forms on 0x3C are refused
  auto bind_immediate = [&](const char* pattern, const std::array<std::array<Handler, kEaCount>, 3>& handlers) {
    ForEachMatch(pattern, [&](uint16_t opcode) {
      uint32_t size = opcode >> 6 & 3;
      if (size == 3 || ((opcode & 0x3F) == 0x3C && size != 2)) return;
      Bind(table, opcode, handlers[size][EaIndex(opcode)]);
    });
  };
  bind_immediate("0000 0100 ---- ----", kBySizeEa<Immediate<kSubtract, true>, Bus>);
  bind_immediate("0000 0110 ---- ----", kBySizeEa<Immediate<kAdd, true>, Bus>);
  // CMPI is SUBI without the store.
  bind_immediate("0000 1100 ---- ----", kBySizeEa<Immediate<kSubtract, false>, Bus>);

  BindSized<Bus, NegateExtend>(table, "0100 0000 ---- ----");
  BindSized<Bus, Clear>(table, "0100 0010 ---- ----");
  BindSized<Bus, Negate>(table, "0100 0100 ---- ----");

  BindWord<Bus, MultiplyUnsigned>(table, "1100 ---0 11-- ----");
  BindWord<Bus, MultiplySigned>(table, "1100 ---1 11-- ----");
  BindWord<Bus, DivideUnsigned>(table, "1000 ---0 11-- ----");
  BindWord<Bus, DivideSigned>(table, "1000 ---1 11-- ----");

  // As with ADDX, the register forms are the same for every bus class and are bound for the
  // interface alone; bit 3 of the opcode tells them from the memory forms below.
  if constexpr (kInterface<Bus>) {
    ForEachMatch("1100 ---1 0000 0---", [&](uint16_t opcode) { Bind(table, opcode, DecimalRegisters<true>); });
    ForEachMatch("1000 ---1 0000 0---", [&](uint16_t opcode) { Bind(table, opcode, DecimalRegisters<false>); });
  }
  ForEachMatch("1100 ---1 0000 1---", [&](uint16_t opcode) { Bind(table, opcode, DecimalMemory<Bus, true>); });
  ForEachMatch("1000 ---1 0000 1---", [&](uint16_t opcode) { Bind(table, opcode, DecimalMemory<Bus, false>); });
  // Bits 7-6 are fixed at 00 here, so the byte row is named outright.
  ForEachMatch("0100 1000 00-- ----", [&](uint16_t opcode) {
    Bind(table, opcode, kEaRow<NegateDecimal, Bus, 0>[EaIndex(opcode)]);
  });
}

}  // namespace kbx2recomp::m68k
