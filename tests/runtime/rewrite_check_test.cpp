// The rewrite check: rewrites of the assembled summing routine at 0x640,
// compared with the routine itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

constexpr uint32_t kCaller = 0x600, kReturnTo = 0x60C, kSumWords = 0x640, kWords = 0x700;
constexpr uint32_t kSingleRts = 0x690, kSlow = 0x6C0;
// A rewrite registered with charge 0 also takes 116 cycles (100 and the return's 16), so such
// rewrites of this routine come out short by 0.
constexpr uint64_t kGameCycles = 116;  // the routine's own time, rts included

// What the routine does: d0 = the sum of four words at (a0)+, kept at
// 0xFF0400, d1 left at 0xFFFF by its loop, flags from the final move.
void SumWords(M68K& m) {
  uint32_t sum = 0;
  for (int i = 0; i < 4; i++) {
    // The size argument is 0 for a byte, 1 for a word and 2 for a long, here and in Write.
    sum = AddFlags(m, sum, m.Read(m.a[0], 1), 1, false, false);
    m.a[0] += 2;
  }
  m.d[0] = sum;
  m.d[1] = 0xFFFF;
  m.Write(0xFF0400, 1, sum);
  // Takes bit 15 as the sign, so sum must be no wider than a word. The move sets n and z and
  // clears v and c, but leaves x as the last addition set it.
  m.n = sum >> 15;
  m.z = sum == 0;
  m.v = m.c = 0;
}

// Gets d0, the stored sum and the zero flag wrong, leaves d1 alone (its mask
// bit is set) and scribbles over 20 bytes.
void Sloppy(M68K& m) {
  // This part is right: the routine reads four words, so a0 ends 8 bytes further on.
  m.a[0] += 8;
  m.d[0] = 1;
  m.z = 1;
  for (uint32_t i = 0; i < 20; i++) m.Write(0xFF0800 + i, 0, 0xAA);
}

// Right, but returns with 4 bytes left on the stack.
void LeavesAStackWord(M68K& m) {
  SumWords(m);
  m.d[2] = 5;
  m.a[3] = 9;
  // Copies the return address one long lower, so that the return still reaches the right pc but a7
  // ends 4 below the game's.
  const uint32_t return_address = m.Read(m.a[7], 2);
  m.a[7] -= 4;
  m.Write(m.a[7], 2, return_address);
}

void Paints(M68K& m) {
  SumWords(m);
  // Writes the video RAM array directly; byte 0x10 of it is reported as address 900010.
  m.video_ram[0x10] = 0xAB;
}

void WaitsRight(M68K& m) {
  SumWords(m);
  Wait(m, 40, 0xFF0600);
}

struct Called : M68KBoard {
  Called() {
    PushLong(kReturnTo);
    m.pc = kSumWords;
    m.a[0] = kWords;
  }
};

// The text has to begin with a space, since the line has none after "differs:".
std::string Line(const std::string& name, int call, const std::string& text) {
  return "rewrite " + name + " (000640), call " + std::to_string(call) + ", differs:" + text + "\n";
}

// Turns check mode on before registering, then makes one call and returns what it printed. Used
// twice in a test it adds a second entry at the same address, and the later one acts.
std::string CheckOnce(void (*rewrite)(M68K&), uint32_t mask, uint32_t charge, Called& board) {
  SetRewrites(true, false);
  AddRewrite(kSumWords, "checked", rewrite, mask, charge);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(RunHook(board.m, kSumWords));
  return ::testing::internal::GetCapturedStderr();
}

TEST(RewriteCheck, MatchingRewriteReportsNothingAndTheGamesResultsStand) {
  Called board;
  EXPECT_EQ(CheckOnce(SumWords, 0, 50, board), "");
  EXPECT_EQ(board.m.d[0], 0x7FF6u);
  EXPECT_EQ(board.RamWord(0xFF0400), 0x7FF6);
  EXPECT_EQ(board.m.pc, kReturnTo);
  // The board keeps the game's time, not the rewrite's 50 + 16.
  EXPECT_EQ(board.m.cycles, kGameCycles);
  const Hook& entry = Hooks()[0];
  EXPECT_EQ(entry.calls, 1u);
  EXPECT_EQ(entry.differed, 0u);
  // The entry keeps the game's cycles less the rewrite's: 116 - 66 = 50. After a single call the
  // least and the most are the same.
  EXPECT_EQ(entry.least, int64_t(kGameCycles - 66));
  EXPECT_EQ(entry.most, int64_t(kGameCycles - 66));
}

TEST(RewriteCheck, WaitIsSpentAtOnceAndCountsAsTheRewritesTime) {
  Called board;
  EXPECT_EQ(CheckOnce(WaitsRight, 0, 1, board), "");
  EXPECT_EQ(board.m.waiting, 0);
  EXPECT_EQ(board.m.wait_cycles, 0u);
  EXPECT_EQ(board.bus.ram[0x0600], 0);
  // The 40 cycles of the wait are added to the charge of 1 and the return's 16, so the rewrite
  // takes 57 and falls short by 59.
  EXPECT_EQ(Hooks()[0].total, int64_t(kGameCycles - (1 + 16 + 40)));
}

TEST(RewriteCheck, DifferenceLineListsRegistersFlagsAndTheFirstEightBytes) {
  Called board;
  std::string text = " d0 00000001 (the game's: 00007FF6) flags 04 (the game's: 00)";
  text += " [FF0400] 00 (the game's: 7F, was 00) [FF0401] 00 (the game's: F6, was 00)";
  for (int i = 0; i < 6; i++) text += " [FF080" + std::to_string(i) + "] AA (the game's: 00, was 00)";
  // Bit 1 of the mask leaves out d1, which Sloppy does not set. The two bytes of the sum and six
  // of the 20 scribbled ones make up the eight listed, and the dots stand for the rest.
  EXPECT_EQ(CheckOnce(Sloppy, 1u << 1, 0, board), Line("checked", 1, text + " ..."));
  EXPECT_EQ(Hooks()[0].differed, 1u);
  EXPECT_EQ(board.m.d[1], 0xFFFFu);
}

TEST(RewriteCheck, StackPointerIsAlwaysCompared) {
  Called board;
  // Mask bits 0 to 14 leave out d0-d7 and a0-a6, which hides the changed d2 and a3. The line names
  // a7 alone, although the copied return address was also written to the stack.
  EXPECT_EQ(CheckOnce(LeavesAStackWord, 0x7FFF, 0, board),
            Line("checked", 1, " a7 00FFEFFC (the game's: 00FFF000)"));
}

TEST(RewriteCheck, MaskedFlagsAndScratchMemoryAreLeftOut) {
  // The second address is one past the last of the 20 bytes that Sloppy writes.
  AddScratchMemory(0xFF0800, 0xFF0814);
  Called board;
  EXPECT_EQ(CheckOnce(Sloppy, 1u << 1 | 1u << 0 | kMaskFlags, 0, board),
            Line("checked", 1, " [FF0400] 00 (the game's: 7F, was 00) [FF0401] 00 (the game's: F6, was 00)"));
}

TEST(RewriteCheck, VideoRamIsComparedWhenAsked) {
  Called board;
  EXPECT_EQ(CheckOnce(Paints, kMaskVideo, 0, board), Line("checked", 1, " [900010] AB (the game's: 00, was 00)"));
  // The rewrite's byte is gone again, because the game's results are the ones that stay.
  EXPECT_EQ(board.bus.video[0x10], 0);
  Called unasked;
  // This second registration, with no mask bits, is the one that acts, so the same painting goes
  // unreported.
  EXPECT_EQ(CheckOnce(Paints, 0, 0, unasked), "");
}

TEST(RewriteCheck, OnlyTheFirstFiveDifferingCallsArePrinted) {
  SetRewrites(true, false);
  AddRewrite(kSumWords, "sloppy", Sloppy, 0x2, 0);
  ::testing::internal::CaptureStderr();
  for (int call = 0; call < 7; call++) {
    Called board;
    RunHook(board.m, kSumWords);
  }
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5);
  EXPECT_NE(out.find("call 5, differs:"), std::string::npos);
  // Calls and differences are still counted after the printing has stopped.
  EXPECT_EQ(Hooks()[0].calls, 7u);
  EXPECT_EQ(Hooks()[0].differed, 7u);
}

int inner_calls = 0;
void Inner(M68K&) { inner_calls++; }
// Reaches the second rewrite through a call into the game's code while the first one is being
// checked.
void OuterCallsTheGame(M68K& m) { Call(m, kSlow); }

TEST(RewriteCheck, RewriteReachedFromACheckedRewriteRunsUnchecked) {
  SetRewrites(true, false);
  AddRewrite(kSingleRts, "outer", OuterCallsTheGame, 0, 0);
  AddRewrite(kSlow, "inner", Inner, 0, 0);
  M68KBoard board;
  board.PushLong(kReturnTo);
  board.m.pc = kSingleRts;
  EXPECT_TRUE(RunHook(board.m, kSingleRts));
  EXPECT_EQ(inner_calls, 1);
  EXPECT_EQ(Hooks()[0].calls, 1u);
  // The inner rewrite ran, but a call made inside a check is not counted as a checked one.
  EXPECT_EQ(Hooks()[1].calls, 0u);
  EXPECT_EQ(board.m.pc, kReturnTo);
}

TEST(ReportRewrites, OneLinePerRewriteInRegistrationOrder) {
  SetRewrites(true, false);
  AddRewrite(kSumWords, "sum_words", SumWords, 0, 50);
  // A plain hook gets no line in the report.
  AddHook(kSingleRts, "a hook", [](M68K&) { return false; });
  AddRewrite(kSlow, "unused", Inner, 0, 0);
  Called first, second;
  RunHook(first.m, kSumWords);
  second.m.d[0] = 7;  // any state: the rewrite's time is fixed
  RunHook(second.m, kSumWords);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(ReportRewrites());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "rewrite sum_words                         2 calls, 0 differed; cycles short by 50 to 50, 50 on average\n"
            "rewrite unused                            0 calls, 0 differed\n");
}

TEST(ReportRewrites, FalseWhenARewriteDiffered) {
  SetRewrites(true, false);
  AddRewrite(kSumWords, "sloppy", Sloppy, 0, 0);
  Called board;
  ::testing::internal::CaptureStderr();
  RunHook(board.m, kSumWords);
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ReportRewrites());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "rewrite sloppy                            1 calls, 1 differed; cycles short by 0 to 0, 0 on average\n");
}

TEST(ReportRewrites, NothingWithoutCheckModeOrRewrites) {
  ::testing::internal::CaptureStderr();
  // The first report has an empty table; the second has a rewrite that ran outside check mode.
  // Both are silent and count as success.
  EXPECT_TRUE(ReportRewrites());
  AddRewrite(kSumWords, "sum_words", SumWords, 0, 0);
  Called board;
  RunHook(board.m, kSumWords);
  EXPECT_TRUE(ReportRewrites());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The front end's end of a run under --check-rewrites.
void RunTheCallerChecked(void (*rewrite)(M68K&)) {
  SetRewrites(true, false);
  AddRewrite(kSumWords, "sum_words", rewrite, 0x2, 0);
  M68KBoard board;
  board.m.pc = kCaller;
  board.m.a[0] = kWords;
  board.m.Run(2000, M68K::Mode::Interp);
  std::exit(ReportRewrites() ? 0 : 4);
}

TEST(RewriteCheckDeathTest, RunWhereARewriteDifferedEndsWithStatus4) {
  EXPECT_EXIT(RunTheCallerChecked(Sloppy), ::testing::ExitedWithCode(4),
              "^rewrite sum_words \\(000640\\), call 1, differs: d0 00000001 .*\n"
              "rewrite sum_words \\(000640\\), call 2, differs: .*\n"
              "rewrite sum_words  +2 calls, 2 differed; cycles short by .*\n$");
  EXPECT_EXIT(RunTheCallerChecked(SumWords), ::testing::ExitedWithCode(0),
              "^rewrite sum_words  +2 calls, 0 differed; cycles short by 0 to 0, 0 on average\n$");
}

}  // namespace
}  // namespace kbx2recomp::testing
