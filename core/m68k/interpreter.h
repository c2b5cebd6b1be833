// The interpreter's own pieces, shared by its files and the boards that
// compile it for their bus class: operands with the addressing mode known at
// compile time, the effective-address cycle tables, the decode table that
// the instruction groups bind their handlers into, and the run of
// instructions on it.
//
// Handlers that reach memory are templates on the bus's class (Bus): the
// groups' files (arithmetic.h, logic.h, moves.h, control.h) compile them
// for the bus interface, M68KBus, where every access is a virtual call; a
// board whose bus is a final class compiles them for that class as well,
// and runs them on its own record only. The board's table has its own
// handlers only where an operand is in memory (kOwnHandler): the rest is
// the interface's table, the same code, which reaches the bus seldom or
// never, so that the board compiles little more than half the handlers
// again.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/m68k/flags.h"
#include "core/m68k/m68k.h"

namespace kbx2recomp::m68k {

using Operand = M68K::Operand;

// One handler per opcode: the opcode's first word has been fetched.
using Handler = void (*)(M68K&, uint16_t);

// Effective-address index: modes 0-6 as they are, mode 7 as 7 + its
// register field (abs.W, abs.L, (d16,PC), (d8,PC,Xn), immediate); register
// fields 5-7 of mode 7 act as the immediate.
enum Ea : int {
  kDn = 0, kAn = 1, kIndirect = 2, kPostIncrement = 3, kPreDecrement = 4, kDisplacement = 5, kIndexed = 6,
  kAbsoluteWord = 7, kAbsoluteLong = 8, kPcDisplacement = 9, kPcIndexed = 10, kImmediate = 11,
};
constexpr int kEaCount = 12;

constexpr int EaIndex(uint32_t mode, uint32_t reg) {
  return mode < 7 ? int(mode) : 7 + int(reg < 4 ? reg : 4);
}
// the effective-address field of the low six bits
constexpr int EaIndex(uint16_t opcode) { return EaIndex(opcode >> 3 & 7, opcode & 7); }

// Cycles of the effective-address calculation by index.
constexpr uint8_t kEaCyclesByteWord[kEaCount] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
constexpr uint8_t kEaCyclesLong[kEaCount] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8};
template <int Size, int E>
constexpr uint32_t kEaCycles = Size == 2 ? kEaCyclesLong[E] : kEaCyclesByteWord[E];

// control addressing: JMP, LEA, PEA and the two MOVEM directions
constexpr uint8_t kJmpCycles[kEaCount] = {0, 0, 8, 0, 0, 10, 14, 10, 12, 10, 14, 0};
constexpr uint8_t kLeaCycles[kEaCount] = {0, 0, 4, 0, 0, 8, 12, 8, 12, 8, 12, 0};
constexpr uint8_t kPeaCycles[kEaCount] = {0, 0, 12, 0, 0, 16, 20, 16, 20, 16, 20, 0};
constexpr uint8_t kMovemToMemoryCycles[kEaCount] = {0, 0, 8, 0, 8, 12, 14, 12, 16, 0, 0, 0};
constexpr uint8_t kMovemToRegisterCycles[kEaCount] = {0, 0, 16, 12, 0, 20, 22, 20, 24, 20, 22, 0};

// base plus the brief extension word: 8-bit displacement and index register
// (bits 8-10 are ignored: only the brief format exists)
[[gnu::always_inline]] inline uint32_t IndexedAddress(M68K& m, uint32_t base) {
  uint16_t extension = m.Fetch();
  uint32_t index = extension & 0x8000 ? m.a[extension >> 12 & 7] : m.d[extension >> 12 & 7];
  if (!(extension & 0x800)) index = uint32_t(int32_t(int16_t(index)));
  return base + uint32_t(int32_t(int8_t(extension))) + index;
}

// Locates an operand whose addressing mode is known at compile time.
template <int Size, int E>
[[gnu::always_inline]] inline Operand LocateEa(M68K& m, uint32_t reg) {
  if constexpr (E == kDn) {
    return {Operand::kDataRegister, reg};
  } else if constexpr (E == kAn) {
    return {Operand::kAddressRegister, reg};
  } else if constexpr (E == kIndirect) {
    return {Operand::kMemory, m.a[reg]};
  } else if constexpr (E == kPostIncrement) {
    uint32_t address = m.a[reg];
    // a byte access through a7 keeps the stack pointer even
    m.a[reg] += Size == 0 && reg == 7 ? 2 : kBytes<Size>;
    return {Operand::kMemory, address};
  } else if constexpr (E == kPreDecrement) {
    m.a[reg] -= Size == 0 && reg == 7 ? 2 : kBytes<Size>;
    return {Operand::kMemory, m.a[reg]};
  } else if constexpr (E == kDisplacement) {
    uint32_t base = m.a[reg];
    return {Operand::kMemory, base + uint32_t(int32_t(int16_t(m.Fetch())))};
  } else if constexpr (E == kIndexed) {
    return {Operand::kMemory, IndexedAddress(m, m.a[reg])};
  } else if constexpr (E == kAbsoluteWord) {
    return {Operand::kMemory, uint32_t(int32_t(int16_t(m.Fetch())))};
  } else if constexpr (E == kAbsoluteLong) {
    return {Operand::kMemory, m.Fetch32()};
  } else if constexpr (E == kPcDisplacement) {
    uint32_t base = m.pc;  // the extension word's own address
    return {Operand::kProgram, base + uint32_t(int32_t(int16_t(m.Fetch())))};
  } else if constexpr (E == kPcIndexed) {
    return {Operand::kProgram, IndexedAddress(m, m.pc)};
  } else if constexpr (Size == 2) {
    return {Operand::kImmediate, m.Fetch32()};
  } else {
    // a byte immediate is the low byte of its word
    return {Operand::kImmediate, m.Fetch() & kMask<Size>};
  }
}

template <class Bus, int Size, int E>
[[gnu::always_inline]] inline uint32_t LoadEa(M68K& m, const Operand& operand) {
  if constexpr (E == kDn) return m.d[operand.value] & kMask<Size>;
  else if constexpr (E == kAn) return m.a[operand.value] & kMask<Size>;
  else if constexpr (E == kPcDisplacement || E == kPcIndexed) return m.ReadProgram(operand.value, Size);
  else if constexpr (E == kImmediate) return operand.value;
  else return m.Read<Bus>(operand.value, Size);
}

template <class Bus, int Size, int E>
[[gnu::always_inline]] inline void StoreEa(M68K& m, const Operand& operand, uint32_t value) {
  if constexpr (E == kDn) SetLow<Size>(m.d[operand.value], value);
  else if constexpr (E == kAn) m.a[operand.value] = value;
  else if constexpr (E == kPcDisplacement || E == kPcIndexed || E == kImmediate) return;
  else m.Write<Bus>(operand.value, Size, value);
}

// --- the decode table ---

struct DecodeTable {
  Handler slots[65536];
};

// Calls visit(opcode) for every opcode that matches the pattern: sixteen
// characters '0' and '1' for fixed bits and any other letter for a free bit;
// spaces are ignored.
template <typename Visit>
void ForEachMatch(const char* pattern, Visit visit) {
  uint16_t fixed_mask = 0, fixed_bits = 0;
  int bit = 15;
  for (const char* p = pattern; *p; p++) {
    if (*p == ' ') continue;
    if (*p == '0' || *p == '1') {
      fixed_mask |= uint16_t(1u << bit);
      if (*p == '1') fixed_bits |= uint16_t(1u << bit);
    }
    bit--;
  }
  for (uint32_t opcode = 0; opcode < 0x10000; opcode++)
    if ((opcode & fixed_mask) == fixed_bits) visit(uint16_t(opcode));
}

// Binds one slot; binding a slot twice is a fault of the decoder. No
// handler (a null one) leaves the slot to the interface's table.
void Bind(DecodeTable& table, uint16_t opcode, Handler handler);

// Whether the bus class has a handler of its own for an effective address:
// on the interface every one; on a board's class those whose operand is in
// memory, (An) to abs.L.
template <class Bus>
constexpr bool kInterface = std::is_same_v<Bus, M68KBus>;
template <class Bus, int E>
constexpr bool kOwnHandler = kInterface<Bus> || (E >= kIndirect && E <= kAbsoluteLong);

// The handler Run<Bus, Size, E> of a struct where the bus class has its
// own, none elsewhere (nothing is compiled for it).
template <class Op, class Bus, int Size, int E>
constexpr Handler OwnHandler() {
  if constexpr (kOwnHandler<Bus, E>) return &Op::template Run<Bus, Size, E>;
  else return nullptr;
}

// Handlers instantiated for every effective-address index of one size, or
// of every size, from a struct whose static member template
// Run<Bus, Size, E> is the handler. A group that has one size takes its row
// alone, so that no other size is compiled.
template <class Op, class Bus, int Size, size_t... E>
constexpr std::array<Handler, kEaCount> EaRow(std::index_sequence<E...>) {
  return {OwnHandler<Op, Bus, Size, int(E)>()...};
}
template <class Op, class Bus, int Size>
constexpr std::array<Handler, kEaCount> kEaRow = EaRow<Op, Bus, Size>(std::make_index_sequence<kEaCount>{});
template <class Op, class Bus>
constexpr std::array<std::array<Handler, kEaCount>, 3> kBySizeEa = {kEaRow<Op, Bus, 0>, kEaRow<Op, Bus, 1>,
                                                                   kEaRow<Op, Bus, 2>};

// The groups of instructions, each binding its own opcodes; compiled for the
// bus interface in the group's .cpp file.
template <class Bus>
void BindArithmetic(DecodeTable& table);  // arithmetic.h
template <class Bus>
void BindLogic(DecodeTable& table);  // logic.h
template <class Bus>
void BindMoves(DecodeTable& table);  // moves.h
template <class Bus>
void BindControl(DecodeTable& table);  // control.h

// Every slot no group binds runs a refused instruction (execute.cpp).
void BindRefused(DecodeTable& table);
// Every slot no group binds runs the interface's handler (execute.cpp).
void BindFromInterface(DecodeTable& table);

// cycles of a refused instruction
constexpr uint32_t kIllegalCycles = 34;

// The decode table of the bus class, built at the first call from the
// groups' bit patterns.
template <class Bus>
const DecodeTable& Table() {
  static const DecodeTable* const table = [] {
    auto* built = new DecodeTable{};
    BindArithmetic<Bus>(*built);
    BindLogic<Bus>(*built);
    BindMoves<Bus>(*built);
    BindControl<Bus>(*built);
    if constexpr (kInterface<Bus>) BindRefused(*built);
    else BindFromInterface(*built);
    return built;
  }();
  return *table;
}

// One instruction by the table's handler, its time added to cycles.
[[gnu::always_inline]] inline void RunInstruction(M68K& m, const DecodeTable& table) {
  m.instruction_cycles = 0;
  const uint16_t opcode = m.Fetch();
  m.instruction_pc = m.pc - 2;
  table.slots[opcode](m, opcode);
  m.cycles += m.instruction_cycles;
}

// M68K::InterpretUntil on the bus class's table.
template <class Bus>
void InterpretUntil(M68K& m, uint64_t target) {
  // the table and the record stay in registers across the whole run
  const DecodeTable& table = Table<Bus>();
  const bool record = m.recording;
  uint64_t count = 0;
  do {
    m.jumped = 0;
    RunInstruction(m, table);
    count++;
    if (record && m.jumped) m.Record(m.pc);
  } while (m.cycles < target && !m.stopped && m.irq_level == 0);
  m.interpreted += count;
}

}  // namespace kbx2recomp::m68k
