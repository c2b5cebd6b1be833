// Program control: branches, conditional sets, jumps, calls and returns,
// traps, CHK, LINK and UNLK, TAS and the machine-control instructions: the
// handlers, templates on the bus class (interpreter.h), for the one file
// that compiles them for a class.
#pragma once

#include "core/m68k/interpreter.h"

namespace kbx2recomp::m68k {

namespace control {

// Bcc, BRA: taken 10; not taken 8 (byte displacement) or 12 (word); BSR 18.
// A displacement byte of 0 means a word displacement follows.
template <class Bus, int Condition, bool WordDisplacement>
void Branch(M68K& m, uint16_t opcode) {
  uint32_t base = m.pc;
  uint32_t displacement = WordDisplacement ? uint32_t(int32_t(int16_t(m.Fetch())))
                                           : uint32_t(int32_t(int8_t(opcode)));
  if constexpr (Condition == 1) {  // BSR
    Push32<Bus>(m, m.pc);
    m.pc = base + displacement;
    m.instruction_cycles += 18;
  } else if (m68k::Condition(m, Condition)) {
    m.pc = base + displacement;
    m.instruction_cycles += 10;
  } else {
    m.instruction_cycles += WordDisplacement ? 12 : 8;
  }
}

// DBcc: condition true 12; counter expired 14; branch taken 10
inline void DecrementAndBranch(M68K& m, uint16_t opcode) {
  uint32_t base = m.pc;
  uint32_t displacement = uint32_t(int32_t(int16_t(m.Fetch())));
  if (m68k::Condition(m, opcode >> 8 & 15)) {
    m.instruction_cycles += 12;
    return;
  }
  uint32_t& reg = m.d[opcode & 7];
  uint32_t counter = (reg - 1) & 0xFFFF;
  SetLow<1>(reg, counter);
  if (counter == 0xFFFF) {
    m.instruction_cycles += 14;
  } else {
    m.pc = base + displacement;
    m.instruction_cycles += 10;
  }
}

// Scc: Dn 4 when false, 6 when true; memory 8 + EA
struct SetOnCondition {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    bool condition = m68k::Condition(m, opcode >> 8 & 15);
    StoreEa<Bus, 0, E>(m, LocateEa<0, E>(m, opcode & 7), condition ? 0xFF : 0x00);
    if constexpr (E == kDn || E == kAn) m.instruction_cycles += condition ? 6 : 4;
    else m.instruction_cycles += 8 + kEaCycles<0, E>;
  }
};

// modes whose target translated code cannot know: (An), (d16,An),
// (d8,An,Xn) and (d8,PC,Xn); absolute and (d16,PC) targets are known
template <int E>
constexpr bool kComputedTarget = !(E == kAbsoluteWord || E == kAbsoluteLong || E == kPcDisplacement);

// JMP: its table; JSR: 8 + the JMP table
template <bool Call>
struct Jump {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t target = LocateEa<2, E>(m, opcode & 7).value;
    if constexpr (Call) Push32<Bus>(m, m.pc);
    m.pc = target;
    m.jumped = kComputedTarget<E>;
    m.instruction_cycles += kJmpCycles[E] + (Call ? 8 : 0);
  }
};

// RTS: 16
template <class Bus>
void ReturnFromSubroutine(M68K& m, uint16_t opcode) {
  m.pc = Pop32<Bus>(m);
  m.jumped = 1;
  m.instruction_cycles += 16;
}

// RTR: the condition codes, then the return address; 20
template <class Bus>
void ReturnAndRestore(M68K& m, uint16_t opcode) {
  uint16_t codes = m.Pop16<Bus>();
  SetStatusRegister(m, uint16_t((StatusRegister(m) & 0xFF00) | (codes & 0x1F)));
  m.pc = Pop32<Bus>(m);
  m.jumped = 1;
  m.instruction_cycles += 20;
}

// RTE: the status register, then the return address from the same stack;
// 20
template <class Bus>
void ReturnFromException(M68K& m, uint16_t opcode) {
  uint16_t sr = m.Pop16<Bus>();
  uint32_t target = Pop32<Bus>(m);
  SetStatusRegister(m, sr & 0xA71F);
  m.pc = target;
  m.instruction_cycles += 20;
}

// TRAP #n: vector 32 + n with the next instruction's address; 38
inline void Trap(M68K& m, uint16_t opcode) {
  m.Exception(32 + (opcode & 15), m.pc, -1);
  m.instruction_cycles += 38;
}

// TRAPV: 4, or 34 when it traps through vector 7
inline void TrapOnOverflow(M68K& m, uint16_t opcode) {
  if (m.v) {
    m.Exception(7, m.pc, -1);
    m.instruction_cycles += 34;
  } else {
    m.instruction_cycles += 4;
  }
}

// CHK: the register's low word against 0 and the operand, signed; 10 + EA,
// and 30 more when it traps through vector 6
struct Check {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    int32_t bound = int16_t(LoadEa<Bus, 1, E>(m, LocateEa<1, E>(m, opcode & 7)));
    int32_t value = int16_t(m.d[opcode >> 9 & 7]);
    m.instruction_cycles += 10 + kEaCycles<1, E>;
    if (value < 0 || value > bound) {
      m.n = value < 0;
      m.Exception(6, m.pc, -1);
      m.instruction_cycles += 30;
    }
  }
};

// LINK An,#d: 16
template <class Bus>
void Link(M68K& m, uint16_t opcode) {
  uint32_t reg = opcode & 7;
  int32_t displacement = int16_t(m.Fetch());
  Push32<Bus>(m, m.a[reg]);  // LINK A7 pushes the stack pointer as it was
  m.a[reg] = m.a[7];
  m.a[7] += uint32_t(displacement);
  m.instruction_cycles += 16;
}

// UNLK An: 12
template <class Bus>
void Unlink(M68K& m, uint16_t opcode) {
  uint32_t reg = opcode & 7;
  m.a[7] = m.a[reg];
  uint32_t value = Pop32<Bus>(m);
  m.a[reg] = value;
  m.instruction_cycles += 12;
}

// NOP: 4
inline void NoOperation(M68K& m, uint16_t opcode) { m.instruction_cycles += 4; }

// STOP #sr: the status register from the immediate, then idle until an
// interrupt; 4
inline void Stop(M68K& m, uint16_t opcode) {
  SetStatusRegister(m, m.Fetch() & 0xA71F);
  m.stopped = 1;
  m.instruction_cycles += 4;
}

// RESET: only its time; nothing on the board is reset
inline void ResetDevices(M68K& m, uint16_t opcode) { m.instruction_cycles += 132; }

// TAS: test the byte, then write it back with bit 7 set; Dn 4, memory
// 10 + EA
struct TestAndSet {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<0, E>(m, opcode & 7);
    uint32_t value = LoadEa<Bus, 0, E>(m, operand);
    SetLogical<0>(m, value);
    StoreEa<Bus, 0, E>(m, operand, value | 0x80);
    m.instruction_cycles += E == kDn || E == kAn ? 4 : 10 + kEaCycles<0, E>;
  }
};

template <class Bus, size_t... C>
constexpr std::array<Handler, 32> BranchHandlers(std::index_sequence<C...>) {
  return {&Branch<Bus, int(C & 15), bool(C >> 4)>...};
}
template <class Bus>
constexpr auto kBranch = BranchHandlers<Bus>(std::make_index_sequence<32>{});

template <class Bus, class Op, int Size>
void BindEa(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) { Bind(table, opcode, kEaRow<Op, Bus, Size>[EaIndex(opcode)]); });
}

inline void BindOne(DecodeTable& table, const char* pattern, Handler handler) {
  ForEachMatch(pattern, [&](uint16_t opcode) { Bind(table, opcode, handler); });
}

}  // namespace control

template <class Bus>
void BindControl(DecodeTable& table) {
  using namespace control;
  ForEachMatch("0110 ---- ---- ----", [&](uint16_t opcode) {
    bool word = (opcode & 0xFF) == 0;
    Bind(table, opcode, kBranch<Bus>[(word ? 16 : 0) + (opcode >> 8 & 15)]);
  });
  // line 5 with size field 3: DBcc on a data register, Scc elsewhere
  ForEachMatch("0101 ---- 11-- ----", [&](uint16_t opcode) {
    int ea = EaIndex(opcode);
    Bind(table, opcode, ea == kAn ? DecrementAndBranch : kEaRow<SetOnCondition, Bus, 0>[ea]);
  });

  BindEa<Bus, Jump<false>, 2>(table, "0100 1110 11-- ----");
  BindEa<Bus, Jump<true>, 2>(table, "0100 1110 10-- ----");
  BindEa<Bus, Check, 1>(table, "0100 ---1 10-- ----");
  BindEa<Bus, TestAndSet, 0>(table, "0100 1010 11-- ----");

  BindOne(table, "0100 1110 0100 ----", Trap);
  BindOne(table, "0100 1110 0101 0---", Link<Bus>);
  BindOne(table, "0100 1110 0101 1---", Unlink<Bus>);
  BindOne(table, "0100 1110 0111 0000", ResetDevices);
  BindOne(table, "0100 1110 0111 0001", NoOperation);
  BindOne(table, "0100 1110 0111 0010", Stop);
  BindOne(table, "0100 1110 0111 0011", ReturnFromException<Bus>);
  BindOne(table, "0100 1110 0111 0101", ReturnFromSubroutine<Bus>);
  BindOne(table, "0100 1110 0111 0110", TrapOnOverflow);
  BindOne(table, "0100 1110 0111 0111", ReturnAndRestore<Bus>);
}

}  // namespace kbx2recomp::m68k
