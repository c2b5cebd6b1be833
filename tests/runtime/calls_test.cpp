// Game routines called from native code, and the interpreter-only run to a
// routine's return that the rewrite check uses.
#include <gtest/gtest.h>

#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

constexpr uint32_t kMarker = 0xFEDCBA;
constexpr uint32_t kSum = 0x420, kRecursion = 0x460, kCallSum = 0x620, kSumWords = 0x640, kSpin = 0x680, kSingleRts = 0x690;
constexpr uint32_t kPushPop = 0x6A0, kPushPopLand = 0x6A8, kWords = 0x700;

TEST(Call, SingleRtsTakesOneStepAndItsCycles) {
  M68KBoard board;
  board.m.limit = 1234;
  board.m.depth = 7;
  const uint32_t sp = board.m.a[7];
  Call(board.m, kSingleRts);
  EXPECT_EQ(board.m.pc, kMarker);
  EXPECT_EQ(board.m.a[7], sp);
  EXPECT_EQ(board.m.cycles, 16u);
  EXPECT_EQ(board.m.limit, 1234u);
  EXPECT_EQ(board.m.depth, 7u);
  EXPECT_EQ(board.m.interpreted, 0u);
}

TEST(Call, RunsTranslatedRoutinesWithoutABudget) {
  M68KBoard board;
  board.m.limit = 0;  // translated code would stop at once if it looked
  board.m.d[0] = 5;
  Call(board.m, kSum);
  EXPECT_EQ(board.m.pc, kMarker);
  EXPECT_EQ(board.m.d[1], 15u);
  // moveq 4, six adds of 4, five loops of 10, the end of the loop 14, rts 16
  EXPECT_EQ(board.m.cycles, 4u + 24 + 50 + 14 + 16);
  EXPECT_EQ(board.m.limit, 0u);
  EXPECT_EQ(board.m.interpreted, 0u);
}

TEST(Call, LimitAndDepthSurviveNestedNativeCalls) {
  M68KBoard board;
  board.m.limit = 1234;
  board.m.depth = 7;
  board.m.d[2] = 100;  // recursion beyond the native depth
  Call(board.m, kRecursion);
  EXPECT_EQ(board.m.pc, kMarker);
  EXPECT_EQ(board.m.d[2] & 0xFFFF, 0u);
  EXPECT_EQ(board.m.limit, 1234u);
  EXPECT_EQ(board.m.depth, 7u);
  EXPECT_EQ(board.m.interpreted, 0u);
  // 99 levels of subq, beq not taken and bsr; the last subq and beq taken; 100 rts
  EXPECT_EQ(board.m.cycles, 99u * (4 + 8 + 18) + 4 + 10 + 100 * 16);
}

TEST(Call, MarkerItselfRunsNothing) {
  M68KBoard board;
  const uint32_t sp = board.m.a[7];
  Call(board.m, kMarker);
  EXPECT_EQ(board.m.pc, kMarker);
  EXPECT_EQ(board.m.cycles, 0u);
  EXPECT_EQ(board.m.a[7], sp);  // the marker pushed is popped again
}

int rewrites_run = 0;
void SumWordsRewrite(M68K& m) {
  rewrites_run++;
  m.d[0] = 0x1234;
}

TEST(Call, RoutineReachingARewrittenRoutineGetsTheRewrite) {
  AddRewrite(kSumWords, "sum_words", SumWordsRewrite, 0, 10);
  M68KBoard board;
  Call(board.m, kCallSum);
  EXPECT_EQ(rewrites_run, 1);
  EXPECT_EQ(board.m.d[0], 0x1234u);
  EXPECT_EQ(board.m.cycles, 20u + 10 + 16 + 16);  // jsr, the rewrite and its return, rts
  EXPECT_EQ(board.m.waiting, 0);
}

TEST(Call, NoInterruptIsTakenAndNothingRecorded) {
  M68KBoard board;
  board.m.mask = 0;
  board.m.irq_level = 4;
  board.m.recording = 1;
  board.m.a[0] = kWords;
  Call(board.m, kSumWords);
  EXPECT_EQ(board.bus.acknowledged, 0u);
  EXPECT_EQ(board.m.irq_level, 4);
  EXPECT_TRUE(board.m.recorded.empty());
  EXPECT_EQ(board.RamWord(0xFF0400), 0x7FF6);
}

TEST(CallDeathTest, RoutineThatWaitsForAnythingEndsTheProcess) {
  M68KBoard board;
  EXPECT_EXIT(Call(board.m, kSpin), ::testing::ExitedWithCode(1),
              Exactly("the game's routine at 000680, called from native code, did not come back "
                      "(it must not wait for anything)\n"));
}

TEST(RunToReturn, EndsOnlyWhenReturnAddressAndStackPointerMatch) {
  M68KBoard board;
  const uint32_t sp = board.m.a[7];
  board.m.d[0] = 0xCAFEF00D;
  board.PushLong(kPushPopLand);  // the routine passes this address once with data on the stack
  board.m.pc = kPushPop;
  board.m.RunToReturn();
  EXPECT_EQ(board.m.pc, kPushPopLand);
  EXPECT_EQ(board.m.a[7], sp);
  EXPECT_EQ(board.m.d[0], 0xCAFEF00Du);
  EXPECT_EQ(board.m.cycles, 14u + 12 + 12 + 16);
}

TEST(RunToReturnDeathTest, RoutineThatNeverReturnsEndsTheProcess) {
  M68KBoard board;
  board.PushLong(0x600);
  board.m.pc = kSpin;
  // the 20,000,001st instruction is the loop's test at 0x680
  EXPECT_EXIT(board.m.RunToReturn(), ::testing::ExitedWithCode(1),
              Exactly("the routine at 000680 did not return (a rewrite's original has to, without waiting "
                      "for anything)\n"));
}

}  // namespace
}  // namespace kbx2recomp::testing
