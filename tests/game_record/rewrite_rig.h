// A board for running the game's rewritten routines on hand-built states: a
// machine on a 4 MiB program whose plane routines only return (hooks note
// each call), the game record's memory views, and the registers as a caller
// left them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "game/planes.h"
#include "game/services.h"
#include "recomp/game.h"
#include "tests/board/board_fixture.h"

namespace kbx2recomp::testing {

constexpr uint32_t kA5 = 0xFF8000;
constexpr uint32_t kStackTop = 0xFFF000;
constexpr uint32_t kReturnTo = 0x400;  // the looping program's bra.s *

// A plane routine the game called from a rewrite: where, and D0.b at the
// call (the direction byte the placing wrote).
struct PlaneCall {
  uint32_t address;
  uint8_t d0;
  bool operator==(const PlaneCall&) const = default;
};

inline std::vector<PlaneCall>& PlaneCalls() {
  static std::vector<PlaneCall> calls;
  return calls;
}

inline bool NotePlaneCall(M68K& m) {
  PlaneCalls().push_back({m.pc, uint8_t(m.d[0])});
  return false;  // the routine's rts runs
}

// Registers the rewrites once a process (the hook table keeps them), and a
// hook on each plane routine.
inline void RegisterRewritesOnce() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCamera();
  RegisterPlanes();
  RegisterRows();
  for (const Layer* layer : {&kLayer8, &kLayer16, &kLayer32})
    for (uint32_t routine : layer->routines) AddHook(routine, "plane routine", NotePlaneCall);
}

struct Registers {
  uint32_t d[8];
  uint32_t a[8];
};

class RewriteRig : public ::testing::Test {
 protected:
  RewriteRig() : set(MakeSet(LoopingProgram(0x400000))), board(set), m(board.m68k) {
    SetRam(board.work_ram.data());
    SetProgram(set.program.data(), uint32_t(set.program.size()));
    SetEeprom(&board.eeprom);
    RegisterRewritesOnce();
    for (const Layer* layer : {&kLayer8, &kLayer16, &kLayer32})
      for (uint32_t routine : layer->routines) ProgramWord(routine, 0x4E75);  // rts
    PlaneCalls().clear();
    *CameraAt() = CameraPlace{};
    for (int k = 0; k < 8; k++) {
      m.d[k] = 0xD0D00000u + 0x1111u * uint32_t(k);
      m.a[k] = 0xA0A00000u + 0x1111u * uint32_t(k);
    }
    m.a[5] = kA5;
    m.a[7] = kStackTop;
  }

  // work RAM, video RAM and registers as the 68000 writes them
  void Word(uint32_t address, uint16_t value) { board.Write16(address, value); }
  void Long(uint32_t address, uint32_t value) {
    board.Write16(address, uint16_t(value >> 16));
    board.Write16(address + 2, uint16_t(value));
  }
  void Byte(uint32_t address, uint8_t value) { board.Write8(address, value); }
  uint16_t Word(uint32_t address) { return board.Read16(address); }
  uint32_t Long(uint32_t address) { return uint32_t(board.Read16(address)) << 16 | board.Read16(address + 2); }
  uint8_t Byte(uint32_t address) { return board.Read8(address); }
  // both views of the program
  void ProgramWord(uint32_t address, uint16_t value) {
    for (std::vector<uint8_t>* image : {&set.program, &set.instructions}) {
      (*image)[address] = uint8_t(value >> 8);
      (*image)[address + 1] = uint8_t(value);
    }
  }

  void SetD0(uint16_t low) { m.d[0] = (m.d[0] & 0xFFFF0000) | low; }

  Registers Now() const {
    Registers r;
    std::copy(m.d, m.d + 8, r.d);
    std::copy(m.a, m.a + 8, r.a);
    return r;
  }

  // Runs the rewrite at the address as the game's jsr reaches it; it
  // returns to the caller.
  void Run(uint32_t address) {
    m.a[7] -= 4;
    Long(m.a[7], kReturnTo);
    ASSERT_TRUE(RunHook(m, address)) << std::hex << address;
    EXPECT_EQ(m.pc, kReturnTo);
    EXPECT_EQ(m.a[7], kStackTop);
  }

  // Every register as before but those given.
  void ExpectRegisters(const Registers& before, std::initializer_list<std::pair<const char*, uint32_t>> changed) {
    Registers want = before;
    for (const auto& [name, value] : changed) (name[0] == 'd' ? want.d : want.a)[name[1] - '0'] = value;
    for (int k = 0; k < 8; k++) {
      EXPECT_EQ(m.d[k], want.d[k]) << "d" << k;
      EXPECT_EQ(m.a[k], want.a[k]) << "a" << k;
    }
  }

  RomSet set;
  Machine board;
  M68K& m;
};

// a register's upper half with a new low word, or low byte
inline uint32_t LowWord(uint32_t reg, uint16_t value) { return (reg & 0xFFFF0000) | value; }
inline uint32_t LowByte(uint32_t reg, uint8_t value) { return (reg & 0xFFFFFF00) | value; }

}  // namespace kbx2recomp::testing
