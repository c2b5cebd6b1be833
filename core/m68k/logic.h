// Logical operations, operations on the status register, single bits,
// shifts and rotates: the handlers, templates on the bus class
// (interpreter.h), for the one file that compiles them for a class.
#pragma once

#include "core/m68k/interpreter.h"

namespace kbx2recomp::m68k {

namespace logic {

enum LogicOp { kOr, kAnd, kExclusiveOr };

template <int Op>
inline uint32_t Combine(uint32_t a, uint32_t b) {
  if constexpr (Op == kOr) return a | b;
  else if constexpr (Op == kAnd) return a & b;
  else return a ^ b;
}

// OR, AND <ea>,Dn: b/w 4 + EA, l 6 + EA
template <int Op>
struct LogicToRegister {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t source = LoadEa<Bus, Size, E>(m, LocateEa<Size, E>(m, opcode & 7));
    uint32_t& reg = m.d[opcode >> 9 & 7];
    uint32_t result = Combine<Op>(reg, source) & kMask<Size>;
    SetLow<Size>(reg, result);
    SetLogical<Size>(m, result);
    m.instruction_cycles += (Size == 2 ? 6 : 4) + kEaCycles<Size, E>;
  }
};

// OR, AND, EOR Dn,<ea>: b/w 8 + EA, l 12 + EA (EOR also to a data register)
template <int Op>
struct LogicToMemory {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<Size, E>(m, opcode & 7);
    uint32_t result = Combine<Op>(LoadEa<Bus, Size, E>(m, operand), m.d[opcode >> 9 & 7]) & kMask<Size>;
    StoreEa<Bus, Size, E>(m, operand, result);
    SetLogical<Size>(m, result);
    m.instruction_cycles += (Size == 2 ? 12 : 8) + kEaCycles<Size, E>;
  }
};

// ORI, ANDI, EORI #,<ea>: Dn b/w 8, l 16; memory b/w 12 + EA, l 20 + EA
template <int Op>
struct LogicImmediate {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t source = Size == 2 ? m.Fetch32() : m.Fetch() & kMask<Size>;
    Operand operand = LocateEa<Size, E>(m, opcode & 7);
    uint32_t result = Combine<Op>(LoadEa<Bus, Size, E>(m, operand), source) & kMask<Size>;
    StoreEa<Bus, Size, E>(m, operand, result);
    SetLogical<Size>(m, result);
    constexpr bool kRegister = E == kDn || E == kAn;
    m.instruction_cycles += kRegister ? (Size == 2 ? 16 : 8) : (Size == 2 ? 20 : 12) + kEaCycles<Size, E>;
  }
};

// ORI, ANDI, EORI to CCR: bits 0-4 of the result, the upper byte kept; 20
template <int Op>
void LogicToConditionCodes(M68K& m, uint16_t opcode) {
  uint16_t sr = StatusRegister(m);
  uint16_t result = uint16_t(Combine<Op>(sr, m.Fetch() & 0xFF));
  SetStatusRegister(m, uint16_t((sr & 0xFF00) | (result & 0x1F)));
  m.instruction_cycles += 20;
}

// ORI, ANDI, EORI to SR: only the bits of 0xA71F; 20
template <int Op>
void LogicToStatusRegister(M68K& m, uint16_t opcode) {
  uint16_t result = uint16_t(Combine<Op>(StatusRegister(m), m.Fetch()));
  SetStatusRegister(m, result & 0xA71F);
  m.instruction_cycles += 20;
}

// NOT: register b/w 4, l 6; memory b/w 8 + EA, l 12 + EA
struct Not {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<Size, E>(m, opcode & 7);
    uint32_t result = ~LoadEa<Bus, Size, E>(m, operand) & kMask<Size>;
    StoreEa<Bus, Size, E>(m, operand, result);
    SetLogical<Size>(m, result);
    m.instruction_cycles += E == kDn || E == kAn ? (Size == 2 ? 6 : 4) : (Size == 2 ? 12 : 8) + kEaCycles<Size, E>;
  }
};

// TST: 4 + EA
struct Test {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    SetLogical<Size>(m, LoadEa<Bus, Size, E>(m, LocateEa<Size, E>(m, opcode & 7)));
    m.instruction_cycles += 4 + kEaCycles<Size, E>;
  }
};

// --- single bits: a data register's 32 bits, or one byte of memory ---

enum BitOp { kTestBit, kChangeBit, kClearBit, kSetBit };
constexpr uint32_t kBitRegisterCycles[4] = {6, 8, 10, 8};

// BTST, BCHG, BCLR, BSET; Static: the bit number is an immediate word
template <int Op, bool Static>
struct Bit {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t number = Static ? m.Fetch() : m.d[opcode >> 9 & 7];
    constexpr int kSize = E == kDn ? 2 : 0;
    Operand operand = LocateEa<kSize, E>(m, opcode & 7);
    uint32_t value = LoadEa<Bus, kSize, E>(m, operand);
    uint32_t bit = 1u << (number & (E == kDn ? 31 : 7));
    m.z = (value & bit) == 0;
    if constexpr (Op == kChangeBit) StoreEa<Bus, kSize, E>(m, operand, value ^ bit);
    if constexpr (Op == kClearBit) StoreEa<Bus, kSize, E>(m, operand, value & ~bit);
    if constexpr (Op == kSetBit) StoreEa<Bus, kSize, E>(m, operand, value | bit);
    constexpr uint32_t kImmediateNumber = Static ? 4 : 0;
    if constexpr (E == kDn) {
      m.instruction_cycles += kBitRegisterCycles[Op] + kImmediateNumber;
    } else {
      // memory: BTST 4 + EA, the others 8 + EA
      m.instruction_cycles += (Op == kTestBit ? 4 : 8) + kImmediateNumber + kEaCycles<0, E>;
    }
  }
};

// --- shifts and rotates ---

// register: count 1-8 from the instruction or the count register modulo 64;
// 6 + 2 x count, 2 more for long
template <int Kind, bool Left, bool CountInRegister, int Size>
void ShiftRegister(M68K& m, uint16_t opcode) {
  uint32_t field = opcode >> 9 & 7;
  uint32_t count = CountInRegister ? m.d[field] & 63 : field == 0 ? 8 : field;
  uint32_t& reg = m.d[opcode & 7];
  SetLow<Size>(reg, Shift<Size>(m, Kind, Left, reg, count));
  m.instruction_cycles += (Size == 2 ? 8 : 6) + 2 * count;
}

// memory: a word by one place, 8 + EA; pc-relative operands compute the
// flags and write nothing
template <int Kind, bool Left>
struct ShiftMemory {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<1, E>(m, opcode & 7);
    uint32_t value = LoadEa<Bus, 1, E>(m, operand);
    StoreEa<Bus, 1, E>(m, operand, Shift<1>(m, Kind, Left, value, 1));
    m.instruction_cycles += 8 + kEaCycles<1, E>;
  }
};

// instantiations of ShiftRegister by kind, direction, count source and size
template <size_t... I>
constexpr std::array<Handler, 64> ShiftRegisterHandlers(std::index_sequence<I...>) {
  return {&ShiftRegister<int(I >> 4 & 3), bool(I >> 3 & 1), bool(I >> 2 & 1), int(I & 3) == 3 ? 0 : int(I & 3)>...};
}
constexpr auto kShiftRegister = ShiftRegisterHandlers(std::make_index_sequence<64>{});

template <class Bus, int Kind, bool Left>
constexpr std::array<Handler, kEaCount> kShiftMemory = kEaRow<ShiftMemory<Kind, Left>, Bus, 1>;

template <class Bus, int Op>
void BindLogicGroup(DecodeTable& table, const char* pattern, bool exclusive) {
  ForEachMatch(pattern, [&](uint16_t opcode) {
    uint32_t size = opcode >> 6 & 3;
    int ea = EaIndex(opcode);
    if (size == 3) return;
    if (!(opcode & 0x100)) {
      if (!exclusive) Bind(table, opcode, kBySizeEa<LogicToRegister<Op>, Bus>[size][ea]);
      return;
    }
    if (exclusive && ea == kAn) return;  // CMPM
    // in lines 8 and C, bit 8 with a register mode is SBCD, ABCD or EXG
    if (!exclusive && (ea == kDn || ea == kAn)) {
      if (size == 0) return;
      uint32_t operation = opcode >> 3 & 0x3F;
      if (Op == kAnd && (operation == 0x28 || operation == 0x29 || operation == 0x31)) return;
    }
    Bind(table, opcode, kBySizeEa<LogicToMemory<Op>, Bus>[size][ea]);
  });
}

template <class Bus, int Op>
void BindLogicImmediate(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) {
    uint32_t size = opcode >> 6 & 3;
    if (size == 3) return;
    if ((opcode & 0x3F) == 0x3C && size < 2) {
      if constexpr (kInterface<Bus>) Bind(table, opcode, size == 0 ? LogicToConditionCodes<Op> : LogicToStatusRegister<Op>);
      return;
    }
    Bind(table, opcode, kBySizeEa<LogicImmediate<Op>, Bus>[size][EaIndex(opcode)]);
  });
}

template <class Bus, int Op>
void BindBit(DecodeTable& table) {
  char dynamic[] = "0000 ---1 oo-- ----";
  char fixed[] = "0000 1000 oo-- ----";
  for (char* pattern : {dynamic, fixed}) {
    pattern[10] = char('0' + (Op >> 1));
    pattern[11] = char('0' + (Op & 1));
  }
  ForEachMatch(dynamic, [&](uint16_t opcode) {
    int ea = EaIndex(opcode);
    if (ea != kAn) Bind(table, opcode, kEaRow<Bit<Op, false>, Bus, 0>[ea]);  // mode 1 is MOVEP
  });
  ForEachMatch(fixed, [&](uint16_t opcode) {
    // BTST and BCHG (size fields 0 and 1) on 0x3C are refused
    if ((opcode & 0x3F) == 0x3C && Op < 2) return;
    Bind(table, opcode, kEaRow<Bit<Op, true>, Bus, 0>[EaIndex(opcode)]);
  });
}

template <class Bus, int Kind, bool Left>
void BindShiftMemory(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) { Bind(table, opcode, kShiftMemory<Bus, Kind, Left>[EaIndex(opcode)]); });
}

}  // namespace logic

template <class Bus>
void BindLogic(DecodeTable& table) {
  using namespace logic;
  BindLogicGroup<Bus, kOr>(table, "1000 ---- ---- ----", false);
  BindLogicGroup<Bus, kAnd>(table, "1100 ---- ---- ----", false);
  BindLogicGroup<Bus, kExclusiveOr>(table, "1011 ---- ---- ----", true);

  BindLogicImmediate<Bus, kOr>(table, "0000 0000 ---- ----");
  BindLogicImmediate<Bus, kAnd>(table, "0000 0010 ---- ----");
  BindLogicImmediate<Bus, kExclusiveOr>(table, "0000 1010 ---- ----");

  ForEachMatch("0100 0110 ---- ----", [&](uint16_t opcode) {
    uint32_t size = opcode >> 6 & 3;
    if (size != 3) Bind(table, opcode, kBySizeEa<Not, Bus>[size][EaIndex(opcode)]);
  });
  ForEachMatch("0100 1010 ---- ----", [&](uint16_t opcode) {
    uint32_t size = opcode >> 6 & 3;
    if (size != 3) Bind(table, opcode, kBySizeEa<Test, Bus>[size][EaIndex(opcode)]);
  });

  BindBit<Bus, kTestBit>(table);
  BindBit<Bus, kChangeBit>(table);
  BindBit<Bus, kClearBit>(table);
  BindBit<Bus, kSetBit>(table);

  // register shifts: 1110 cccd ssit tkkk (kind tt, left d, count in
  // register i); they never reach the bus
  if constexpr (kInterface<Bus>) {
    ForEachMatch("1110 ---- ---- ----", [&](uint16_t opcode) {
      uint32_t size = opcode >> 6 & 3;
      if (size == 3) return;
      uint32_t index = (opcode >> 3 & 3) << 4 | (opcode >> 8 & 1) << 3 | (opcode >> 5 & 1) << 2 | size;
      Bind(table, opcode, kShiftRegister[index]);
    });
  }
  // memory shifts: 1110 ?ttd 11ee eeee; the 68000 decodes the kind from
  // bits 9-10 alone
  BindShiftMemory<Bus, 0, false>(table, "1110 -000 11-- ----");
  BindShiftMemory<Bus, 0, true>(table, "1110 -001 11-- ----");
  BindShiftMemory<Bus, 1, false>(table, "1110 -010 11-- ----");
  BindShiftMemory<Bus, 1, true>(table, "1110 -011 11-- ----");
  BindShiftMemory<Bus, 2, false>(table, "1110 -100 11-- ----");
  BindShiftMemory<Bus, 2, true>(table, "1110 -101 11-- ----");
  BindShiftMemory<Bus, 3, false>(table, "1110 -110 11-- ----");
  BindShiftMemory<Bus, 3, true>(table, "1110 -111 11-- ----");
}

}  // namespace kbx2recomp::m68k
