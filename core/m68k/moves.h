// Data movement: MOVE and its forms, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, EXT
// and the moves to and from the status register and the user stack pointer:
// the handlers, templates on the bus class (interpreter.h), for the one file
// that compiles them for a class.
#pragma once

#include "core/m68k/interpreter.h"

namespace kbx2recomp::m68k {

namespace moves {

// MOVE: 4 + EA of the source + EA of the destination, the destination
// indexed as a source would be; MOVEA (destination An): 4 + EA of the source
template <class Bus, int Size, int Source, int Destination>
void Move(M68K& m, uint16_t opcode) {
  uint32_t value = LoadEa<Bus, Size, Source>(m, LocateEa<Size, Source>(m, opcode & 7));
  uint32_t reg = opcode >> 9 & 7;
  if constexpr (Destination == kAn) {
    m.a[reg] = SignExtend<Size>(value);
    m.instruction_cycles += 4 + kEaCycles<Size, Source>;
  } else {
    StoreEa<Bus, Size, Destination>(m, LocateEa<Size, Destination>(m, reg), value);
    SetLogical<Size>(m, value);
    m.instruction_cycles += 4 + kEaCycles<Size, Source> + kEaCycles<Size, Destination>;
  }
}

// the bus class's own where either operand is in memory (interpreter.h)
template <class Bus, int Size, int Source, int Destination>
constexpr Handler OwnMove() {
  if constexpr (kOwnHandler<Bus, Source> || kOwnHandler<Bus, Destination>) return &Move<Bus, Size, Source, Destination>;
  else return nullptr;
}

template <class Bus, int Size, size_t... I>
constexpr std::array<Handler, kEaCount * kEaCount> MoveHandlers(std::index_sequence<I...>) {
  return {OwnMove<Bus, Size, int(I % kEaCount), int(I / kEaCount)>()...};
}
// by size index, then destination x 12 + source
template <class Bus>
constexpr std::array<std::array<Handler, kEaCount * kEaCount>, 3> kMove = {
    MoveHandlers<Bus, 0>(std::make_index_sequence<kEaCount * kEaCount>{}),
    MoveHandlers<Bus, 1>(std::make_index_sequence<kEaCount * kEaCount>{}),
    MoveHandlers<Bus, 2>(std::make_index_sequence<kEaCount * kEaCount>{})};

// MOVEQ: 4
inline void MoveQuick(M68K& m, uint16_t opcode) {
  uint32_t value = uint32_t(int32_t(int8_t(opcode)));
  m.d[opcode >> 9 & 7] = value;
  SetLogical<2>(m, value);
  m.instruction_cycles += 4;
}

// the register of a MOVEM mask position: D0-D7, then A0-A7
inline uint32_t& MovemRegister(M68K& m, int index) { return index < 8 ? m.d[index] : m.a[index - 8]; }

// MOVEM registers to memory: -(An) 8 + 4n (word) or 8n (long), stored A7
// first down to D0; other modes their table + 4n or 8n
struct MovemToMemory {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t list = m.Fetch();
    uint32_t count = __builtin_popcount(list);
    constexpr uint32_t kStep = kBytes<Size>;
    if constexpr (E == kPreDecrement) {
      uint32_t& base = m.a[opcode & 7];
      uint32_t address = base;
      for (int i = 0; i < 16; i++) {
        if (!(list & 1u << i)) continue;
        address -= kStep;
        m.Write<Bus>(address, Size, MovemRegister(m, 15 - i));
      }
      base = address;
      m.instruction_cycles += 8 + count * kStep * 2;
    } else {
      Operand operand = LocateEa<Size, E>(m, opcode & 7);
      uint32_t address = operand.value;
      for (int i = 0; i < 16; i++) {
        if (!(list & 1u << i)) continue;
        // pc-relative and immediate operands are never written
        if (operand.kind == Operand::kMemory) m.Write<Bus>(address, Size, MovemRegister(m, i));
        address += kStep;
      }
      m.instruction_cycles += kMovemToMemoryCycles[E] + count * kStep * 2;
    }
  }
};

// MOVEM memory to registers: its table + 4n (word) or 8n (long); words are
// sign-extended into the whole register; (An)+ leaves An after the last word
struct MovemToRegisters {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t list = m.Fetch();
    uint32_t count = __builtin_popcount(list);
    constexpr uint32_t kStep = kBytes<Size>;
    uint32_t address = E == kPostIncrement ? m.a[opcode & 7] : LocateEa<Size, E>(m, opcode & 7).value;
    for (int i = 0; i < 16; i++) {
      if (!(list & 1u << i)) continue;
      uint32_t value = E == kPcDisplacement || E == kPcIndexed ? m.ReadProgram(address, Size) : m.Read<Bus>(address, Size);
      MovemRegister(m, i) = SignExtend<Size>(value);
      address += kStep;
    }
    if constexpr (E == kPostIncrement) m.a[opcode & 7] = address;
    m.instruction_cycles += kMovemToRegisterCycles[E] + count * kStep * 2;
  }
};

// MOVEP: the bytes of a register at every other address, high byte first;
// word 16, long 24
template <class Bus, bool ToMemory, int Size>
void MovePeripheral(M68K& m, uint16_t opcode) {
  uint32_t address = m.a[opcode & 7] + uint32_t(int32_t(int16_t(m.Fetch())));
  uint32_t& reg = m.d[opcode >> 9 & 7];
  constexpr int kCount = Size == 2 ? 4 : 2;
  if constexpr (ToMemory) {
    for (int i = kCount - 1; i >= 0; i--, address += 2) m.Write<Bus>(address, 0, reg >> (8 * i) & 0xFF);
  } else {
    uint32_t value = 0;
    for (int i = 0; i < kCount; i++, address += 2) value = value << 8 | m.Read<Bus>(address, 0);
    SetLow<Size>(reg, value);
  }
  m.instruction_cycles += Size == 2 ? 24 : 16;
}

// the address a control mode names (register modes give their number)
template <int E>
inline uint32_t ControlAddress(M68K& m, uint32_t reg) {
  return LocateEa<2, E>(m, reg).value;
}

// LEA: its table
struct LoadAddress {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    m.a[opcode >> 9 & 7] = ControlAddress<E>(m, opcode & 7);
    m.instruction_cycles += kLeaCycles[E];
  }
};

// PEA: its table
struct PushAddress {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    Push32<Bus>(m, ControlAddress<E>(m, opcode & 7));
    m.instruction_cycles += kPeaCycles[E];
  }
};

// EXG: 6
template <int Form>
void Exchange(M68K& m, uint16_t opcode) {
  uint32_t& first = Form == 1 ? m.a[opcode >> 9 & 7] : m.d[opcode >> 9 & 7];
  uint32_t& second = Form == 0 ? m.d[opcode & 7] : m.a[opcode & 7];
  uint32_t swap = first;
  first = second;
  second = swap;
  m.instruction_cycles += 6;
}

// SWAP: 4
inline void SwapHalves(M68K& m, uint16_t opcode) {
  uint32_t& reg = m.d[opcode & 7];
  reg = reg >> 16 | reg << 16;
  SetLogical<2>(m, reg);
  m.instruction_cycles += 4;
}

// EXT.W, EXT.L: 4
template <int Size>
void Extend(M68K& m, uint16_t opcode) {
  uint32_t& reg = m.d[opcode & 7];
  if constexpr (Size == 1) {
    SetLow<1>(reg, SignExtend<0>(reg));
  } else {
    reg = SignExtend<1>(reg);
  }
  SetLogical<Size>(m, reg);
  m.instruction_cycles += 4;
}

// MOVE from SR: Dn 6, memory 8 + EA
struct MoveFromStatus {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    StoreEa<Bus, 1, E>(m, LocateEa<1, E>(m, opcode & 7), StatusRegister(m));
    m.instruction_cycles += E == kDn || E == kAn ? 6 : 8 + kEaCycles<1, E>;
  }
};

// MOVE to CCR (bits 0-4, the upper byte kept), MOVE to SR (bits of
// 0xA71F): 12 + EA
template <bool Whole>
struct MoveToStatus {
  template <class Bus, int Size, int E>
  static void Run(M68K& m, uint16_t opcode) {
    uint32_t value = LoadEa<Bus, 1, E>(m, LocateEa<1, E>(m, opcode & 7));
    if (Whole) SetStatusRegister(m, uint16_t(value & 0xA71F));
    else SetStatusRegister(m, uint16_t((StatusRegister(m) & 0xFF00) | (value & 0x1F)));
    m.instruction_cycles += 12 + kEaCycles<1, E>;
  }
};

// MOVE USP: always the inactive stack pointer; 4
template <bool ToUser>
void MoveUserStack(M68K& m, uint16_t opcode) {
  if (ToUser) m.other_sp = m.a[opcode & 7];
  else m.a[opcode & 7] = m.other_sp;
  m.instruction_cycles += 4;
}

template <class Bus, class Op, int Size>
void BindEa(DecodeTable& table, const char* pattern) {
  ForEachMatch(pattern, [&](uint16_t opcode) { Bind(table, opcode, kEaRow<Op, Bus, Size>[EaIndex(opcode)]); });
}

}  // namespace moves

template <class Bus>
void BindMoves(DecodeTable& table) {
  using namespace moves;
  // MOVE and MOVEA: 00ss rrrm mmee eeee, size 1 byte, 3 word, 2 long
  ForEachMatch("00-- ---- ---- ----", [&](uint16_t opcode) {
    constexpr int kSizeOfField[4] = {-1, 0, 2, 1};
    int size = kSizeOfField[opcode >> 12 & 3];
    if (size < 0) return;
    int destination = EaIndex(opcode >> 6 & 7, opcode >> 9 & 7);
    Bind(table, opcode, kMove<Bus>[size][destination * kEaCount + EaIndex(opcode)]);
  });
  ForEachMatch("0111 ---- ---- ----", [&](uint16_t opcode) { Bind(table, opcode, MoveQuick); });

  // MOVEM: 0100 1d00 1see eeee; register modes are EXT
  ForEachMatch("0100 1000 1--- ----", [&](uint16_t opcode) {
    int ea = EaIndex(opcode);
    if (ea == kDn) return Bind(table, opcode, opcode & 0x40 ? Extend<2> : Extend<1>);
    Bind(table, opcode, (opcode & 0x40 ? kEaRow<MovemToMemory, Bus, 2> : kEaRow<MovemToMemory, Bus, 1>)[ea]);
  });
  ForEachMatch("0100 1100 1--- ----", [&](uint16_t opcode) {
    Bind(table, opcode,
         (opcode & 0x40 ? kEaRow<MovemToRegisters, Bus, 2> : kEaRow<MovemToRegisters, Bus, 1>)[EaIndex(opcode)]);
  });

  // MOVEP: 0000 rrr1 oo00 1aaa
  ForEachMatch("0000 ---1 0000 1---", [&](uint16_t opcode) { Bind(table, opcode, MovePeripheral<Bus, false, 1>); });
  ForEachMatch("0000 ---1 0100 1---", [&](uint16_t opcode) { Bind(table, opcode, MovePeripheral<Bus, false, 2>); });
  ForEachMatch("0000 ---1 1000 1---", [&](uint16_t opcode) { Bind(table, opcode, MovePeripheral<Bus, true, 1>); });
  ForEachMatch("0000 ---1 1100 1---", [&](uint16_t opcode) { Bind(table, opcode, MovePeripheral<Bus, true, 2>); });

  BindEa<Bus, LoadAddress, 2>(table, "0100 ---1 11-- ----");
  // PEA: 0100 1000 01ee eeee; the register mode is SWAP
  ForEachMatch("0100 1000 01-- ----", [&](uint16_t opcode) {
    int ea = EaIndex(opcode);
    Bind(table, opcode, ea == kDn ? SwapHalves : kEaRow<PushAddress, Bus, 2>[ea]);
  });

  ForEachMatch("1100 ---1 0100 0---", [&](uint16_t opcode) { Bind(table, opcode, Exchange<0>); });
  ForEachMatch("1100 ---1 0100 1---", [&](uint16_t opcode) { Bind(table, opcode, Exchange<1>); });
  ForEachMatch("1100 ---1 1000 1---", [&](uint16_t opcode) { Bind(table, opcode, Exchange<2>); });

  BindEa<Bus, MoveFromStatus, 1>(table, "0100 0000 11-- ----");
  BindEa<Bus, MoveToStatus<false>, 1>(table, "0100 0100 11-- ----");
  BindEa<Bus, MoveToStatus<true>, 1>(table, "0100 0110 11-- ----");
  ForEachMatch("0100 1110 0110 0---", [&](uint16_t opcode) { Bind(table, opcode, MoveUserStack<true>); });
  ForEachMatch("0100 1110 0110 1---", [&](uint16_t opcode) { Bind(table, opcode, MoveUserStack<false>); });
}

}  // namespace kbx2recomp::m68k
