// A bare board for the training tests: a 4 MiB program that only loops,
// with the game record's views of its memories set as the front end sets
// them; writers and readers of big-endian words wherever the 68000 sees
// them (the program's writes go to both of its views); and one call that
// runs a game routine as the game calls it, or the rewrite registered there.
#pragma once

#include <cstdint>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "recomp/game.h"
#include "tests/board/board_fixture.h"

namespace kbx2recomp::testing {

constexpr uint32_t kBoardProgramSize = 0x400000;
constexpr uint32_t kBoardStack = 0xFFFF00;  // A7 for a call

class TrainingBoard {
 public:
  TrainingBoard() : set(MakeSet(LoopingProgram(kBoardProgramSize))), machine(set) {
    SetRam(machine.work_ram.data());
    SetProgram(set.program.data(), uint32_t(set.program.size()));
    SetEeprom(&machine.eeprom);
    Clear();
  }
  TrainingBoard(const TrainingBoard&) = delete;
  TrainingBoard& operator=(const TrainingBoard&) = delete;

  // The board as at power-on, then the registers a call starts from: Dn
  // and An hold 0xD0D0D0Dn and 0xA0A0A0An, A5 the game's variables, A7 the
  // stack, supervisor mode with interrupts masked.
  void Clear() {
    machine.Reset();
    M68K& m = machine.m68k;
    SetStatusRegister(m, 0x2700);
    for (uint32_t k = 0; k < 8; k++) {
      m.d[k] = 0xD0D0D0D0 + k;
      m.a[k] = 0xA0A0A0A0 + k;
    }
    m.a[5] = 0xFF8000;
    m.a[7] = kBoardStack;
  }

  M68K& cpu() { return machine.m68k; }
  void Run(uint32_t address) { Call(machine.m68k, address); }

  void PutByte(uint32_t address, uint8_t value) {
    address &= 0xFFFFFF;
    if (address < kBoardProgramSize) set.program[address] = set.instructions[address] = value;
    else machine.Write8(address, value);
  }
  void PutWord(uint32_t address, uint16_t value) {
    PutByte(address, uint8_t(value >> 8));
    PutByte(address + 1, uint8_t(value));
  }
  void PutLong(uint32_t address, uint32_t value) {
    PutWord(address, uint16_t(value >> 16));
    PutWord(address + 2, uint16_t(value));
  }
  uint8_t Byte(uint32_t address) { return machine.Read8(address & 0xFFFFFF); }
  uint16_t Word(uint32_t address) { return machine.Read16(address & 0xFFFFFE); }
  uint32_t Long(uint32_t address) { return uint32_t(Word(address)) << 16 | Word(address + 2); }

  RomSet set;
  Machine machine;
};

}  // namespace kbx2recomp::testing
