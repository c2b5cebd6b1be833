// The 68000's run loop against the test program and its translated twins.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

using Mode = M68K::Mode;

constexpr uint32_t kMain = 0x400, kRecursion = 0x480, kTrigger = 0x500, kTriggerExit = 0x50C;
// 0x510, 0x540, 0x580, 0x6C0 and 0x6E0 have no entry in the fixture tables, so code there is
// interpreted in Native mode too.
constexpr uint32_t kTriggerIdle = 0x510, kHandler = 0x540, kStopper = 0x580, kLeaf = 0x440;
constexpr uint32_t kWaitCaller = 0x6E0, kWaitAfter = 0x6E6, kSlow = 0x6C0;
constexpr uint32_t kWaitFlag = 0xFF0600;

// Runs both boards in the same slices and compares them after each.
void RunSideBySide(M68KBoard& blocks, M68KBoard& native, uint64_t slice, int slices) {
  // Run takes an absolute cycle count, not a length, so the target grows with i. Stopping at the
  // first failure names the slice where the boards parted.
  for (int i = 1; i <= slices; i++) {
    blocks.m.Run(slice * i, Mode::Blocks);
    native.m.Run(slice * i, Mode::Native);
    ExpectSameState(blocks, native);
    if (::testing::Test::HasFailure()) FAIL() << "after slice " << i;
  }
}

TEST(CodeTables, TablesWithBlocksMeanTranslatedCode) {
  EXPECT_TRUE(HasNativeCode());
  EXPECT_TRUE(HasZ80Code());
}

TEST(RunLoop, TranslatedLoopMatchesTheInterpreterBlockByBlock) {
  M68KBoard blocks, native;
  // One round of the main loop takes 412 cycles, so the 155400 cycles here make about 377 rounds,
  // and the slices end at many different places in it.
  RunSideBySide(blocks, native, 777, 200);
  EXPECT_GT(native.m.d[7], 100u);  // the loop went round
  // Zero shows that each pass of the native board found a block, also after a slice that ended
  // inside a called routine.
  EXPECT_EQ(native.m.interpreted, 0u);
  EXPECT_GT(blocks.m.interpreted, 0u);
}

TEST(RunLoop, CallsBeyondTheNativeDepthAreCarriedOnByTheDispatcher) {
  M68KBoard blocks, native;
  // The driver sets d2 to 100 and the routine calls itself until d2 is 0, which is deeper than the
  // 64 nested calls NativeCall allows. There it returns false and the C++ calls unwind. The return
  // addresses are on the emulated stack, so the dispatcher can go on from pc.
  blocks.m.pc = native.m.pc = kRecursion;
  RunSideBySide(blocks, native, 5000, 40);
  EXPECT_GT(native.m.d[5], 10u);
  EXPECT_EQ(native.m.interpreted, 0u);
}

TEST(RunLoop, RoutineFoundByItsOwnAddressInsideAnotherRoutinesRange) {
  M68KBoard board;
  board.m.pc = kTriggerExit;
  // 0x50C also lies in the range of the block at 0x500, but has a block of its own. The limit is
  // tested at block starts, so a target of 1 still runs the whole bra and ends at 10 cycles.
  board.m.Run(1, Mode::Native);
  EXPECT_EQ(board.m.pc, kTriggerIdle);
  EXPECT_EQ(board.m.cycles, 10u);
  EXPECT_EQ(board.m.interpreted, 0u);
}

TEST(RunLoop, NativeInterpretsOutsideTranslatedCodeOneInstructionAPass) {
  M68KBoard board;
  board.m.pc = kTriggerIdle;
  board.m.Run(1, Mode::Native);
  EXPECT_EQ(board.m.interpreted, 1u);
}

TEST(RunLoop, NativeInterpretsAMiddleOfABlockUpToTheNextBlockStart) {
  M68KBoard board;
  board.m.pc = 0x508;  // moveq #1,d3 inside trigger's block; 0x50C starts a block
  // The first moveq already passes the target of 1. The second runs all the same, because a slice
  // may not end inside a block.
  board.m.Run(1, Mode::Native);
  EXPECT_EQ(board.m.interpreted, 2u);
  EXPECT_EQ(board.m.pc, kTriggerExit);
  EXPECT_EQ(board.m.d[3], 2u);
}

// The block at 0x500 raises an interrupt in its first instruction; the
// handler stores d3, which the block then sets to 1 and 2.
struct InterruptCase {
  Mode mode;
  uint16_t d3_seen;
};

class InterruptPlacement : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptPlacement, HandlerSeesTheStateOfItsBoundary) {
  M68KBoard board;
  board.m.pc = kTrigger;
  // A mask of 0 lets the interrupt in; the value the handler stores then shows where the run loop
  // took it.
  board.m.mask = 0;
  board.m.Run(300, GetParam().mode);
  EXPECT_EQ(board.bus.acknowledged, 1u);
  EXPECT_EQ(board.RamWord(0xFF0300), GetParam().d3_seen);
}

// Interp takes the interrupt between two instructions, before either moveq, so d3 is still 0. The
// other modes finish the block's moves first.
INSTANTIATE_TEST_SUITE_P(Modes, InterruptPlacement,
                         ::testing::Values(InterruptCase{Mode::Interp, 0},  // right after the write
                                           InterruptCase{Mode::Blocks, 2},  // at the next block start
                                           InterruptCase{Mode::Native, 2}),
                         [](const auto& info) {
                           Mode mode = info.param.mode;
                           return std::string(mode == Mode::Interp ? "Interp" : mode == Mode::Blocks ? "Blocks" : "Native");
                         });

TEST(RunLoop, StopConsumesTheSliceAndTheInterruptAddsItsCycles) {
  M68KBoard board;
  board.m.pc = kStopper;
  board.m.Run(1000, Mode::Interp);
  // A stopped processor uses up the rest of the slice, so cycles lands exactly on the target.
  EXPECT_EQ(board.m.cycles, 1000u);
  EXPECT_EQ(board.m.stopped, 1);
  EXPECT_EQ(board.m.mask, 0);
  board.m.Run(1500, Mode::Interp);  // nothing raised: still idle
  EXPECT_EQ(board.m.cycles, 1500u);

  board.m.irq_level = 4;
  // No cycles are left to run, but the pending interrupt is taken and adds 44: 1500 becomes 1544.
  // It also ends the stop and raises the mask to its own level.
  board.m.Run(1500, Mode::Interp);  // a target not above cycles still takes it
  EXPECT_EQ(board.m.cycles, 1544u);
  EXPECT_EQ(board.m.stopped, 0);
  EXPECT_EQ(board.m.pc, kHandler);
  EXPECT_EQ(board.m.mask, 4);

  board.m.Run(3000, Mode::Interp);  // the handler returns past the STOP
  EXPECT_EQ(board.m.d[4], 7u);
}

TEST(RunLoop, TargetNotAboveCyclesRunsNothing) {
  M68KBoard board;
  board.m.cycles = 500;
  const uint32_t pc = board.m.pc;
  board.m.Run(400, Mode::Native);
  EXPECT_EQ(board.m.pc, pc);
  EXPECT_EQ(board.m.cycles, 500u);
  // The limit is set even when nothing runs.
  EXPECT_EQ(board.m.limit, 400u);
}

// ---- the wait of a rewrite

void SlowRewrite(M68K& m) { Wait(m, 1000, kWaitFlag); }

// The jsr (20) and the rewrite's charge of 1 and return (17).
constexpr uint64_t kArmedAt = 37;

TEST(Wait, SpentAcrossSlicesAndFlagClearedWithItsLastCycle) {
  AddRewrite(kSlow, "slow", SlowRewrite, 0, 1);
  M68KBoard board;
  board.m.pc = kWaitCaller;
  // 300 of the 1000 cycles are spent in this slice, which leaves 700 for later ones.
  board.m.Run(kArmedAt + 300, Mode::Interp);
  EXPECT_EQ(board.m.cycles, kArmedAt + 300);
  EXPECT_EQ(board.m.wait_cycles, 700u);
  EXPECT_EQ(board.m.waiting, 1);
  EXPECT_EQ(board.bus.ram[kWaitFlag & 0xFFFF], 1);

  board.m.Run(kArmedAt + 999, Mode::Interp);
  // One cycle before the end the flag is still held and pc has not moved from the return point.
  EXPECT_EQ(board.m.wait_cycles, 1u);
  EXPECT_EQ(board.bus.ram[kWaitFlag & 0xFFFF], 1);
  EXPECT_EQ(board.m.pc, kWaitAfter);

  board.m.Run(kArmedAt + 1000, Mode::Interp);
  EXPECT_EQ(board.m.cycles, kArmedAt + 1000);
  EXPECT_EQ(board.m.waiting, 0);
  EXPECT_EQ(board.m.wait_flag, 0u);
  EXPECT_EQ(board.bus.ram[kWaitFlag & 0xFFFF], 0);
  EXPECT_EQ(board.m.pc, kWaitAfter);  // the slice ended with the wait

  // The wait is over and no longer holds the byte, so a value put there now reaches d4 once the
  // game reads the flag. One more cycle of target is enough to run that instruction.
  board.bus.ram[kWaitFlag & 0xFFFF] = 0x55;
  board.m.Run(kArmedAt + 1001, Mode::Interp);
  EXPECT_EQ(board.m.d[4] & 0xFF, 0x55u);  // the game went on after it
}

TEST(Wait, NotSpentWhileAnInterruptHandlerRuns) {
  AddRewrite(kSlow, "slow", SlowRewrite, 0, 1);
  M68KBoard board;
  board.m.pc = kWaitCaller;
  board.m.mask = 0;
  board.m.Run(kArmedAt + 300, Mode::Interp);
  board.m.irq_level = 4;
  // On top of the 700 cycles still owed come the interrupt's 44 and 64 for the handler. Time
  // passed in the handler does not count towards the wait, so the wait ends with this slice.
  board.m.Run(kArmedAt + 300 + 44 + 16 + 28 + 20 + 700, Mode::Interp);
  EXPECT_EQ(board.bus.ram[0x0302], 1);  // the handler saw the flag held
  EXPECT_EQ(board.bus.ram[kWaitFlag & 0xFFFF], 0);
  EXPECT_EQ(board.m.waiting, 0);
  EXPECT_EQ(board.m.pc, kWaitAfter);
}

TEST(Wait, ArmedWaitIsSpentAfterAStateLoad) {
  AddRewrite(kSlow, "slow", SlowRewrite, 0, 1);
  M68KBoard saved;
  saved.m.pc = kWaitCaller;
  saved.m.Run(kArmedAt + 300, Mode::Interp);
  std::vector<uint8_t> state;
  Archive save{&state, 0, 1, 1};
  saved.m.Serialize(save);

  M68KBoard loaded;
  // The processor's archive is loaded on its own, so the RAM with the held flag byte is copied by
  // hand.
  std::memcpy(loaded.bus.ram, saved.bus.ram, sizeof loaded.bus.ram);
  Archive load{&state, 0, 0, 1};
  loaded.m.Serialize(load);
  ASSERT_TRUE(load.ok);
  // The wait was armed in Interp mode and is spent in Native: it is part of the saved state and
  // not tied to a mode.
  loaded.m.Run(kArmedAt + 1000, Mode::Native);
  EXPECT_EQ(loaded.m.waiting, 0);
  EXPECT_EQ(loaded.bus.ram[kWaitFlag & 0xFFFF], 0);
  EXPECT_EQ(loaded.m.cycles, kArmedAt + 1000);
}

void LeafWithWait(M68K& m) {
  m.d[6] += 2;
  Wait(m, 250, kWaitFlag);
}

TEST(Wait, StopsTranslatedCodeAtItsNextBlockStart) {
  AddRewrite(kLeaf, "leaf", LeafWithWait, 0, 1);
  // The hook acts inside fn_000440, called directly from fn_000400. Wait sets limit to 0, so the
  // caller's test at 0x410 returns to the run loop, which spends the 250 cycles before the game
  // goes on.
  M68KBoard blocks, native;
  RunSideBySide(blocks, native, 999, 60);
  EXPECT_GT(native.m.d[6], 100u);
}

// The leaf's own work, as a rewrite: d6.w + 1 with the flags of addq.
void LeafRewrite(M68K& m) { m.d[6] = (m.d[6] & 0xFFFF0000) | AddFlags(m, m.d[6], 1, 1, false, false); }

TEST(RunLoop, RewriteCheckAtAHookSiteOfTranslatedCode) {
  SetRewrites(true, false);
  // With charge 0 the rewrite takes 116 cycles against the leaf's 20. Time is not compared as a
  // difference, so nothing is printed.
  AddRewrite(kLeaf, "leaf", LeafRewrite, 0, 0);
  M68KBoard blocks, native;
  ::testing::internal::CaptureStderr();
  RunSideBySide(blocks, native, 1111, 50);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_GT(Hooks()[0].calls, 100u);
  EXPECT_EQ(Hooks()[0].differed, 0u);
  EXPECT_EQ(native.m.interpreted, 0u);  // the leaf itself ran in RunToReturn
}

// ---- recording computed-jump targets

TEST(Record, LeavesOutOddOutOfRangeAndBlockStartAddresses) {
  M68KBoard board;
  board.m.recording = 1;
  board.m.Record(0x601);
  // The program's size is the first address past its end, so it is already out of range.
  board.m.Record(board.m.program_size);
  board.m.Record(board.m.program_size + 0x100);
  board.m.Record(kMain);
  EXPECT_TRUE(board.m.recorded.empty());
  // Lies inside the block at 0x400 but does not start one, so it is kept.
  board.m.Record(0x402);
  EXPECT_EQ(board.m.recorded, std::vector<uint32_t>{0x402});
}

TEST(Record, NothingWhileNotRecording) {
  M68KBoard board;
  board.m.Record(0x402);
  EXPECT_TRUE(board.m.recorded.empty());
}

TEST(Record, SortsAndRemovesDuplicatesPastOneHundredThousandEntries) {
  M68KBoard board;
  board.m.recording = 1;
  // Cycles through 50 addresses from 0x6FE down to 0x69C, 2000 times each. The list is left alone
  // up to 100000 entries; the next one makes Record sort it and drop the duplicates, which leaves
  // 50.
  for (int i = 0; i < 100000; i++) board.m.Record(0x6FE - 2 * (i % 50));
  ASSERT_EQ(board.m.recorded.size(), 100000u);
  EXPECT_EQ(board.m.recorded[0], 0x6FEu);  // appended as they came
  board.m.Record(0x6FE);
  std::vector<uint32_t> expected;
  for (int i = 49; i >= 0; i--) expected.push_back(0x6FE - 2 * i);
  EXPECT_EQ(board.m.recorded, expected);
}

TEST(Record, InterruptsAndRoutineExitsAreRecorded) {
  M68KBoard board;
  board.m.recording = 1;
  board.m.pc = kTrigger;
  // Lets the interrupt in, so that the handler's address is recorded as well as the routine's
  // exit.
  board.m.mask = 0;
  board.m.Run(200, Mode::Native);
  // the routine returned at 0x510, then the interrupt went to the handler
  EXPECT_EQ(board.m.recorded, (std::vector<uint32_t>{kTriggerIdle, kHandler}));
}

// ---- the hook check of the first run and the fatal paths

bool LookOnly(M68K&) { return false; }

// 0x440 is listed in kHookSites, and 0x600 is in none of the translated ranges.
TEST(HookPlaces, HookSitesAndPlacesOutsideTranslatedCodePass) {
  AddHook(kLeaf, "at a hook site", LookOnly);
  AddHook(0x600, "outside", LookOnly);
  M68KBoard board;
  board.m.Run(100, Mode::Native);
  EXPECT_GE(board.m.cycles, 100u);
}

TEST(HookPlacesDeathTest, HookAtABlockStartThatIsNoHookSite) {
  // 0x406 starts a block but is not in kHookSites, so its translated code does not call RunHook
  // and the hook would not act there. The run is refused in Interp mode as well.
  AddHook(0x406, "late", LookOnly);
  M68KBoard board;
  EXPECT_EXIT(board.m.Run(100, Mode::Interp), ::testing::ExitedWithCode(1),
              Exactly("the hook late at 000406 was added after the game's code was translated: "
                      "translate the game's code again with this hook site and rebuild\n"));
}

TEST(HookPlacesDeathTest, HookInsideABlock) {
  // Falls in the middle of the block that runs from 0x406 up to 0x410.
  AddHook(0x40C, "inside", LookOnly);
  M68KBoard board;
  EXPECT_EXIT(board.m.Run(100, Mode::Interp), ::testing::ExitedWithCode(1),
              Exactly("the hook inside is at 00040C, which is not where a block starts\n"));
}

TEST(HookPlaces, CheckedOnTheFirstRunOnly) {
  M68KBoard board;
  board.m.Run(10, Mode::Interp);
  // The same hook ends the program when it is there before the first run; added later, it is not
  // looked at.
  AddHook(0x40C, "inside", LookOnly);
  board.m.Run(20, Mode::Interp);
  EXPECT_GE(board.m.cycles, 20u);
}

TEST(RunLoopDeathTest, CheckModeEndsTheRun) {
  M68KBoard board;
  EXPECT_EXIT(board.m.Run(100, Mode::Check), ::testing::ExitedWithCode(1),
              Exactly("this build cannot check translated code (build the check target)\n"));
}

TEST(RunLoopDeathTest, RoutineEnteredWhereItHasNoBlock) {
  M68KBoard board;
  // The routine's switch has cases for 0x400, 0x406 and 0x410, so 0x402 falls to the default,
  // which ends the program.
  board.m.pc = 0x402;
  EXPECT_DEATH(NativeRoutineAt(kMain)(board.m),
               Exactly("translated routine 000400 entered at 000402, where it has no block\n"));
}

}  // namespace
}  // namespace kbx2recomp::testing
