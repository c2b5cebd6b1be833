// The Z80's run loop against the test program and its translated twins.
#include <gtest/gtest.h>

#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

using Mode = Z80::Mode;

constexpr uint16_t kMain = 0x100, kSub = 0x110, kEiTest = 0x120, kHalter = 0x140;

TEST(Z80RunLoop, TranslatedLoopMatchesTheInterpreterBlockByBlock) {
  Z80Board blocks, native;
  for (uint64_t target = 333; target < 100000; target += 333) {
    blocks.z.Run(target, Mode::kBlocks);
    native.z.Run(target, Mode::kNative);
    ExpectSameState(blocks, native);
    if (HasFailure()) FAIL() << "at " << target;
  }
  EXPECT_GT(blocks.z.interpreted, 1000u);
  EXPECT_LT(native.z.interpreted, 10u);  // the start-up code before zmain
}

TEST(Z80RunLoop, InstructionAfterEiRunsBeforeThePendingInterrupt) {
  Z80Board board;
  board.z.pc = kEiTest;
  board.z.sp = 0xF000;
  board.z.im = 1;
  board.z.irq = 1;
  board.z.Run(4 + 7 + 13, Mode::kInterp);  // ei, ld c,1, the interrupt
  EXPECT_EQ(board.z.regs[Z80::kRegC], 1);
  EXPECT_EQ(board.z.pc, 0x38);
  EXPECT_EQ(board.z.cycles, 24u);
  EXPECT_EQ(board.bus.memory[0xEFFE], 0x23);  // returns to ld c,2
  EXPECT_EQ(board.z.interpreted, 1u);  // the instruction after EI is not counted
}

TEST(Z80RunLoop, HaltConsumesTheSliceUntilTheInterrupt) {
  Z80Board board;
  board.z.pc = kHalter;
  board.z.sp = 0xF000;
  board.z.im = 1;
  board.z.iff1 = board.z.iff2 = 1;
  board.z.Run(1000, Mode::kInterp);
  EXPECT_EQ(board.z.cycles, 1000u);
  EXPECT_EQ(board.z.halted, 1);
  board.z.irq = 1;
  board.z.Run(1000, Mode::kInterp);  // a target not above cycles returns at once
  EXPECT_EQ(board.z.halted, 1);
  board.z.Run(2000, Mode::kInterp);
  EXPECT_EQ(board.z.halted, 0);
  EXPECT_EQ(board.z.regs[Z80::kRegC], 7);
  EXPECT_EQ(board.bus.memory[0x8001], 1);
}

TEST(Z80Record, LeavesOutHighAddressesAndBlockStarts) {
  Z80Board board;
  board.z.recording = 1;
  board.z.Record(0x8000);
  board.z.Record(kSub);
  EXPECT_TRUE(board.z.recorded.empty());
  board.z.Record(0x7FFF);
  board.z.Record(0x0103);
  EXPECT_EQ(board.z.recorded, (std::vector<uint16_t>{0x7FFF, 0x0103}));
}

TEST(Z80Record, SortsAndRemovesDuplicatesPastOneHundredThousandEntries) {
  Z80Board board;
  board.z.recording = 1;
  for (int i = 0; i < 100001; i++) board.z.Record(uint16_t(0x2000 - i % 3));
  EXPECT_EQ(board.z.recorded, (std::vector<uint16_t>{0x1FFE, 0x1FFF, 0x2000}));
}

TEST(Z80RunLoop, ReturnsAreRecordedAfterTranslatedRoutines) {
  Z80Board board;
  board.z.recording = 1;
  board.z.sp = 0xF000;
  board.bus.memory[0xF000] = 0x34;  // a return address for zsub's ret
  board.bus.memory[0xF001] = 0x12;
  board.z.pc = kSub;
  board.z.Run(23, Mode::kNative);
  EXPECT_EQ(board.z.pc, 0x1234);
  EXPECT_EQ(board.z.recorded, std::vector<uint16_t>{0x1234});
}

TEST(Z80RunLoopDeathTest, CheckModeEndsTheRun) {
  Z80Board board;
  EXPECT_EXIT(board.z.Run(100, Mode::kCheck), ::testing::ExitedWithCode(1),
              Exactly("this build cannot check translated code (build the check target)\n"));
}

TEST(Z80RunLoopDeathTest, RoutineEnteredWhereItHasNoBlock) {
  Z80Board board;
  board.z.pc = 0x0111;
  Z80Routine sub = nullptr;
  for (uint64_t i = 0; i < kZ80Code.entry_count; i++)
    if (kZ80Code.entries[i].address == kSub) sub = kZ80Code.entries[i].routine;
  ASSERT_NE(sub, nullptr);
  EXPECT_DEATH(sub(board.z), Exactly("translated sound routine 0110 entered at 0111, where it has no block\n"));
}

}  // namespace
}  // namespace kbx2recomp::testing
