// Program control: branches, conditional sets, jumps, calls and returns,
// traps, CHK, LINK and UNLK, TAS and the machine-control instructions.
#include "core/m68k/interpreter.h"

namespace kbx2recomp::m68k {

namespace {

// Bcc, BRA: taken 10; not taken 8 (byte displacement) or 12 (word); BSR 18.
// A displacement byte of 0 means a word displacement follows.
template <int Condition, bool WordDisplacement>
void Branch(M68K& m, uint16_t opcode) {
  uint32_t base = m.pc;
  uint32_t displacement = WordDisplacement ? uint32_t(int32_t(int16_t(m.Fetch())))
                                           : uint32_t(int32_t(int8_t(opcode)));
  if constexpr (Condition == 1) {  // BSR
    Push32(m, m.pc);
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
void DecrementAndBranch(M68K& m, uint16_t opcode) {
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
  template <int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    bool condition = m68k::Condition(m, opcode >> 8 & 15);
    StoreEa<0, E>(m, LocateEa<0, E>(m, opcode & 7), condition ? 0xFF : 0x00);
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
  template <int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t target = LocateEa<2, E>(m, opcode & 7).value;
    if constexpr (Call) Push32(m, m.pc);
    m.pc = target;
    m.jumped = kComputedTarget<E>;
    m.instruction_cycles += kJmpCycles[E] + (Call ? 8 : 0);
  }
};

// RTS: 16
void ReturnFromSubroutine(M68K& m, uint16_t opcode) {
  m.pc = Pop32(m);
  m.jumped = 1;
  m.instruction_cycles += 16;
}

// RTR: the condition codes, then the return address; 20
void ReturnAndRestore(M68K& m, uint16_t opcode) {
  uint16_t codes = m.Pop16();
  SetStatusRegister(m, uint16_t((StatusRegister(m) & 0xFF00) | (codes & 0x1F)));
  m.pc = Pop32(m);
  m.jumped = 1;
  m.instruction_cycles += 20;
}

// RTE: the status register, then the return address from the same stack;
// 20
void ReturnFromException(M68K& m, uint16_t opcode) {
  uint16_t sr = m.Pop16();
  uint32_t target = Pop32(m);
  SetStatusRegister(m, sr & 0xA71F);
  m.pc = target;
  m.instruction_cycles += 20;
}

// TRAP #n: vector 32 + n with the next instruction's address; 38
void Trap(M68K& m, uint16_t opcode) {
  m.Exception(32 + (opcode & 15), m.pc, -1);
  m.instruction_cycles += 38;
}

// TRAPV: 4, or 34 when it traps through vector 7
void TrapOnOverflow(M68K& m, uint16_t opcode) {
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
  template <int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    int32_t bound = int16_t(LoadEa<1, E>(m, LocateEa<1, E>(m, opcode & 7)));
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
void Link(M68K& m, uint16_t opcode) {
  uint32_t reg = opcode & 7;
  int32_t displacement = int16_t(m.Fetch());
  Push32(m, m.a[reg]);  // LINK A7 pushes the stack pointer as it was
  m.a[reg] = m.a[7];
  m.a[7] += uint32_t(displacement);
  m.instruction_cycles += 16;
}

// UNLK An: 12
void Unlink(M68K& m, uint16_t opcode) {
  uint32_t reg = opcode & 7;
  m.a[7] = m.a[reg];
  uint32_t value = Pop32(m);
  m.a[reg] = value;
  m.instruction_cycles += 12;
}

// NOP: 4
void NoOperation(M68K& m, uint16_t opcode) { m.instruction_cycles += 4; }

// STOP #sr: the status register from the immediate, then idle until an
// interrupt; 4
void Stop(M68K& m, uint16_t opcode) {
  SetStatusRegister(m, m.Fetch() & 0xA71F);
  m.stopped = 1;
  m.instruction_cycles += 4;
}

// RESET: only its time; nothing on the board is reset
void ResetDevices(M68K& m, uint16_t opcode) { m.instruction_cycles += 132; }

// TAS: test the byte, then write it back with bit 7 set; Dn 4, memory
// 10 + EA
struct TestAndSet {
  template <int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Operand operand = LocateEa<0, E>(m, opcode & 7);
    uint32_t value = LoadEa<0, E>(m, operand);
    SetLogical<0>(m, value);
    StoreEa<0, E>(m, operand, value | 0x80);
    m.instruction_cycles += E == kDn || E == kAn ? 4 : 10 + kEaCycles<0, E>;
  }
};

template <size_t... C>
constexpr std::array<Handler, 32> BranchHandlers(std::index_sequence<C...>) {
  return {&Branch<int(C & 15), bool(C >> 4)>...};
}
constexpr auto kBranch = BranchHandlers(std::make_index_sequence<32>{});

template <class Op, int Size>
void BindEa(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) { Bind(table, opcode, kBySizeEa<Op>[Size][EaIndex(opcode)]); });
}

void BindOne(DecodeTable& table, const char* pattern, Handler handler) {
  ForEachMatch(pattern, [&](uint16_t opcode) { Bind(table, opcode, handler); });
}

}  // namespace

void BindControl(DecodeTable& table) {
  ForEachMatch("0110 ---- ---- ----", [&](uint16_t opcode) {
    bool word = (opcode & 0xFF) == 0;
    Bind(table, opcode, kBranch[(word ? 16 : 0) + (opcode >> 8 & 15)]);
  });
  // line 5 with size field 3: DBcc on a data register, Scc elsewhere
  ForEachMatch("0101 ---- 11-- ----", [&](uint16_t opcode) {
    int ea = EaIndex(opcode);
    Bind(table, opcode, ea == kAn ? DecrementAndBranch : kBySizeEa<SetOnCondition>[0][ea]);
  });

  BindEa<Jump<false>, 2>(table, "0100 1110 11-- ----");
  BindEa<Jump<true>, 2>(table, "0100 1110 10-- ----");
  BindEa<Check, 1>(table, "0100 ---1 10-- ----");
  BindEa<TestAndSet, 0>(table, "0100 1010 11-- ----");

  BindOne(table, "0100 1110 0100 ----", Trap);
  BindOne(table, "0100 1110 0101 0---", Link);
  BindOne(table, "0100 1110 0101 1---", Unlink);
  BindOne(table, "0100 1110 0111 0000", ResetDevices);
  BindOne(table, "0100 1110 0111 0001", NoOperation);
  BindOne(table, "0100 1110 0111 0010", Stop);
  BindOne(table, "0100 1110 0111 0011", ReturnFromException);
  BindOne(table, "0100 1110 0111 0101", ReturnFromSubroutine);
  BindOne(table, "0100 1110 0111 0110", TrapOnOverflow);
  BindOne(table, "0100 1110 0111 0111", ReturnAndRestore);
}

}  // namespace kbx2recomp::m68k
