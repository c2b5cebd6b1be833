// The Z80's run loop against the test program and its translated twins.
#include <gtest/gtest.h>

#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

using Mode = Z80::Mode;

constexpr uint16_t kLoop = 0x102, kSub = 0x110, kEiTest = 0x120, kHalter = 0x140;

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

// Slices long and short with the interrupt raised between some of them,
// now and then while the handler runs (interpreted, outside translated
// code; it ends in EI and RET): blocks mode must stop and take interrupts
// at the same places as native code.
TEST(Z80RunLoop, BlocksAndNativeTakeInterruptsAtTheSamePlaces) {
  Z80Board blocks, native;
  for (Z80Board* board : {&blocks, &native}) {
    board->z.pc = kLoop;
    board->z.sp = 0xF000;
    board->z.im = 1;
    board->z.iff1 = board->z.iff2 = 1;
  }
  uint64_t target = 0;
  for (int slice = 0; slice < 200; slice++) {
    target += slice % 5 == 1 ? 15 : 250 + 37 * (slice % 7);  // short ones end inside the handler
    if (slice % 3 == 0) blocks.z.irq = native.z.irq = 1;
    blocks.z.Run(target, Mode::kBlocks);
    native.z.Run(target, Mode::kNative);
    ExpectSameState(blocks, native);
    if (HasFailure()) FAIL() << "at slice " << slice;
  }
  EXPECT_GT(blocks.bus.memory[0x8001], 50);  // interrupts were taken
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

// The block at 0x102 (inc a, djnz, call) runs whole in modes blocks and
// native, so an interrupt raised after the slice that entered it is taken at
// the next block start; the interpreter takes it after inc a.
struct Z80InterruptCase {
  Mode mode;
  uint64_t first_slice;  // cycles when the first slice returns
  uint16_t pushed;       // where the handler returns to
};

class Z80InterruptPlacement : public ::testing::TestWithParam<Z80InterruptCase> {};

TEST_P(Z80InterruptPlacement, TakenAtTheModesBoundary) {
  Z80Board board;
  board.z.pc = kLoop;
  board.z.sp = 0xF000;
  board.z.regs[Z80::kRegB] = 10;
  board.z.im = 1;
  board.z.iff1 = board.z.iff2 = 1;
  board.z.Run(4, GetParam().mode);  // inc a fills the slice
  EXPECT_EQ(board.z.cycles, GetParam().first_slice);
  board.z.irq = 1;
  board.z.Run(board.z.cycles + 1, GetParam().mode);
  EXPECT_EQ(board.z.pc, 0x38);
  EXPECT_EQ(board.z.cycles, GetParam().first_slice + 13);
  EXPECT_EQ(board.bus.memory[0xEFFE] | board.bus.memory[0xEFFF] << 8, GetParam().pushed);
}

INSTANTIATE_TEST_SUITE_P(Modes, Z80InterruptPlacement,
                         ::testing::Values(Z80InterruptCase{Mode::kInterp, 4, 0x103},  // after inc a
                                           Z80InterruptCase{Mode::kBlocks, 17, kLoop},  // djnz too, back at the block start
                                           Z80InterruptCase{Mode::kNative, 17, kLoop}),
                         [](const auto& info) {
                           Mode mode = info.param.mode;
                           return std::string(mode == Mode::kInterp ? "Interp" : mode == Mode::kBlocks ? "Blocks" : "Native");
                         });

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
