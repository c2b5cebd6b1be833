// A program linked with the generated, empty code tables: everything runs in
// the interpreter, whatever the mode.
#include <gtest/gtest.h>

#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

// Both functions go by whether the linked tables hold any blocks, and here they hold none.
TEST(EmptyTables, NoTranslatedCode) {
  EXPECT_FALSE(HasNativeCode());
  EXPECT_FALSE(HasZ80Code());
}

// The main loop, then the interrupt-raising block, with interrupts enabled.
TEST(EmptyTables, AllModesRunTheSameProgramToTheSameState) {
  M68KBoard boards[3];
  const M68K::Mode modes[3] = {M68K::Mode::Interp, M68K::Mode::Blocks, M68K::Mode::Native};
  for (M68KBoard& board : boards) board.m.mask = 0;
  for (uint64_t target = 501; target < 200000; target += 501) {
    // This is target 100200, about halfway through the 399 targets. All three boards move to 0x500
    // at the same point, and the mask cleared above lets the interrupt in.
    if (target / 501 == 200) {
      for (M68KBoard& board : boards) board.m.pc = 0x500;  // raises an interrupt
    }
    for (int i = 0; i < 3; i++) boards[i].m.Run(target, modes[i]);
    ExpectSameState(boards[0], boards[1]);
    ExpectSameState(boards[0], boards[2]);
    // With no blocks to enter, Native has to interpret exactly as many instructions as Interp.
    EXPECT_EQ(boards[0].m.interpreted, boards[2].m.interpreted);
    if (HasFailure()) FAIL() << "at " << target;
  }
  EXPECT_EQ(boards[2].bus.acknowledged, 1u);
}

TEST(EmptyTables, Z80ModesRunTheSameProgramToTheSameState) {
  Z80Board boards[3];
  const Z80::Mode modes[3] = {Z80::Mode::kInterp, Z80::Mode::kBlocks, Z80::Mode::kNative};
  for (Z80Board& board : boards) board.z.iff1 = board.z.iff2 = 1;
  for (uint64_t target = 97; target < 50000; target += 97) {
    // True for one target in each thousand cycles from 1000 on: 1067 % 1000 is 67, so irq is
    // raised there, while 970 and 1164 are passed over.
    if (target % 1000 < 97) {
      for (Z80Board& board : boards) board.z.irq = 1;
    }
    for (int i = 0; i < 3; i++) boards[i].z.Run(target, modes[i]);
    ExpectSameState(boards[0], boards[1]);
    ExpectSameState(boards[0], boards[2]);
    if (HasFailure()) FAIL() << "at " << target;
  }
}

TEST(EmptyTables, EveryEvenAddressInTheProgramIsRecorded) {
  M68KBoard board;
  board.m.recording = 1;
  // With the fixture tables 0x400 starts a block and Record leaves it out; without blocks it is
  // kept.
  board.m.Record(0x400);
  EXPECT_EQ(board.m.recorded, std::vector<uint32_t>{0x400});
}

TEST(EmptyTables, HookAnywhereInTheProgramPassesTheFirstRunsCheck) {
  // In the fixture tables 0x402 lies inside the block at 0x400, where a hook ends the program on
  // the first run.
  AddHook(0x402, "anywhere", [](M68K&) { return false; });
  M68KBoard board;
  board.m.Run(100, M68K::Mode::Native);
  EXPECT_GE(board.m.cycles, 100u);
}

}  // namespace
}  // namespace kbx2recomp::testing
