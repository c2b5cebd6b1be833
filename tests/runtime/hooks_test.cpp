// The hook table: registration, what acts, and the switches.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/fresh_process.h"
#include "tests/runtime/test_boards.h"

namespace kbx2recomp::testing {
namespace {

constexpr uint32_t kSingleRts = 0x690, kSlow = 0x6C0, kReturnTo = 0x60C;

int hook_calls = 0;
int rewrite_calls = 0;

// Returning false lets the game's own routine run after the hook.
bool CountAndLook(M68K&) {
  hook_calls++;
  return false;
}
// Adds 100 where CountAndLook adds 1, so the sum tells which hooks ran: 101 is one of each. A hook
// that returns true has to set pc itself, whereas for a rewrite RunHook does the return.
bool TakeOver(M68K& m) {
  hook_calls += 100;
  m.pc = kReturnTo;
  return true;
}
void CountRewrite(M68K&) { rewrite_calls++; }
void OtherRewrite(M68K&) { rewrite_calls += 10; }

// The counters start at 0 for each test, also when the program runs whole.
class HookTable : public ::testing::Test {
 protected:
  void SetUp() override { hook_calls = rewrite_calls = 0; }
};

// A board stopped at the first instruction of a routine called from 0x60C.
struct Called : M68KBoard {
  // Leaves the stack as a jsr would, because RunHook pops this return address after a rewrite.
  // Without it the return would take whatever lies on the stack.
  explicit Called(uint32_t routine) {
    PushLong(kReturnTo);
    m.pc = routine;
  }
};

TEST_F(HookTable, HookThatLooksLetsTheGameRunAndOneThatTakesOverDoesNot) {
  AddHook(kSingleRts, "look", CountAndLook);
  Called board(kSingleRts);
  EXPECT_FALSE(RunHook(board.m, kSingleRts));
  EXPECT_EQ(hook_calls, 1);
  AddHook(kSlow, "take over", TakeOver);
  EXPECT_TRUE(RunHook(board.m, kSlow));
  EXPECT_EQ(hook_calls, 101);
  EXPECT_EQ(board.m.pc, kReturnTo);
}

TEST_F(HookTable, TheLaterOfTwoRegistrationsActsAndBothStay) {
  AddRewrite(kSingleRts, "first", CountRewrite, 0, 0);
  AddRewrite(kSingleRts, "second", OtherRewrite, 0, 0);
  Called board(kSingleRts);
  EXPECT_TRUE(RunHook(board.m, kSingleRts));
  // 10 means that OtherRewrite ran alone; 1 would be the first rewrite and 11 both.
  EXPECT_EQ(rewrite_calls, 10);
  ASSERT_EQ(Hooks().size(), 2u);
  EXPECT_STREQ(Hooks()[0].name, "first");
}

TEST_F(HookTable, HasHookWantsAnEvenRegisteredAddress) {
  AddHook(0x1000, "far", CountAndLook);
  EXPECT_TRUE(HasHook(0x1000));
  EXPECT_FALSE(HasHook(0x1001));
  EXPECT_FALSE(HasHook(0x0FFE));
  EXPECT_FALSE(HasHook(0x1002));  // beyond the index
  EXPECT_FALSE(HasHook(0xFFFFFE));
  Called board(0x1000);
  // An odd address and one far past the registered hook both count as a miss: RunHook returns
  // false and calls nothing.
  EXPECT_FALSE(RunHook(board.m, 0x1001));
  EXPECT_FALSE(RunHook(board.m, 0x200000));
  EXPECT_EQ(hook_calls, 0);
}

struct ChargeCase {
  uint32_t charge;
  uint64_t cycles;  // the rewrite's charge and the return's 16
};

class RewriteCharge : public ::testing::TestWithParam<ChargeCase> {
 protected:
  void SetUp() override { hook_calls = rewrite_calls = 0; }
};

TEST_P(RewriteCharge, ReturnsOnTheGamesBehalf) {
  AddRewrite(kSingleRts, "charged", CountRewrite, 0, GetParam().charge);
  Called board(kSingleRts);
  // Taken after the return address was pushed, so the rewrite's return has to leave a7 four bytes
  // higher.
  const uint32_t sp = board.m.a[7];
  EXPECT_TRUE(RunHook(board.m, kSingleRts));
  EXPECT_EQ(board.m.cycles, GetParam().cycles);
  EXPECT_EQ(board.m.pc, kReturnTo);
  EXPECT_EQ(board.m.a[7], sp + 4);
  EXPECT_EQ(board.m.waiting, 0);
}

// A charge of 0 stands for 100 cycles, which gives 116 with the return's 16. A charge of 1 is
// taken as it is and gives 17.
INSTANTIATE_TEST_SUITE_P(Charges, RewriteCharge,
                         ::testing::Values(ChargeCase{0, 116}, ChargeCase{1, 17}, ChargeCase{300, 316}),
                         [](const auto& info) { return "Charge" + std::to_string(info.param.charge); });

void RewriteWithWait(M68K& m) { Wait(m, 500, 0xFF0600); }

TEST_F(HookTable, RewriteThatWaitsArmsItAtTheReturnPoint) {
  AddRewrite(kSingleRts, "waits", RewriteWithWait, 0, 1);
  Called board(kSingleRts);
  // Starts above zero so that the 0 expected below can only come from the wait. Translated code
  // compares cycles with limit at its block starts, so a limit of 0 sends it back to the run loop
  // at the next one.
  board.m.limit = 1000;
  EXPECT_TRUE(RunHook(board.m, kSingleRts));
  EXPECT_EQ(board.m.cycles, 17u);  // the wait is spent by the run loop
  EXPECT_EQ(board.m.waiting, 1);
  EXPECT_EQ(board.m.wait_cycles, 500u);
  // The wait is tied to the state after the return: wait_pc is the popped address and wait_sp the
  // stack pointer above it, not the values at the rewrite's entry.
  EXPECT_EQ(board.m.wait_pc, kReturnTo);
  EXPECT_EQ(board.m.wait_sp, board.m.a[7]);
  EXPECT_EQ(board.m.limit, 0u);
  // The flag byte at 0xFF0600 is held at 1 for as long as the wait is pending.
  EXPECT_EQ(board.bus.ram[0x0600], 1);
}

TEST_F(HookTable, NoRewritesTurnsRewritesOffButNotHooks) {
  // The second argument turns rewrites off. RunHook then returns false for one, so the game's
  // routine runs in its place.
  SetRewrites(false, true);
  AddRewrite(kSingleRts, "rewrite", CountRewrite, 0, 0);
  AddHook(kSlow, "hook", CountAndLook);
  Called board(kSingleRts);
  EXPECT_FALSE(RunHook(board.m, kSingleRts));
  EXPECT_FALSE(RunHook(board.m, kSlow));
  EXPECT_EQ(rewrite_calls, 0);
  EXPECT_EQ(hook_calls, 1);
}

bool Never(M68K&) { return false; }
bool Always(M68K&) { return true; }

TEST_F(HookTable, RewriteWhenConditionsTheFirstRewriteAtTheAddress) {
  AddHook(kSingleRts, "hook first", CountAndLook);
  AddRewrite(kSingleRts, "conditioned", CountRewrite, 0, 0);
  AddRewrite(kSingleRts, "latest", OtherRewrite, 0, 0);
  // The condition goes to entry 1. It passes over the plain hook in entry 0 and leaves alone the
  // rewrite in entry 2, although that later one is the one that would act.
  RewriteWhen(kSingleRts, Never);
  EXPECT_EQ(Hooks()[1].condition, Never);
  EXPECT_EQ(Hooks()[2].condition, nullptr);
  AddRewrite(kSlow, "gated", CountRewrite, 0, 0);
  RewriteWhen(kSlow, Never);
  Called board(kSlow);
  EXPECT_FALSE(RunHook(board.m, kSlow));
  // A new condition replaces the old one, so the same rewrite that was just refused now runs.
  RewriteWhen(kSlow, Always);
  EXPECT_TRUE(RunHook(board.m, kSlow));
  EXPECT_EQ(rewrite_calls, 1);
}

TEST(HooksDeathTest, RewriteWhenWithoutARewrite) {
  AddHook(kSingleRts, "only a hook", CountAndLook);
  EXPECT_EXIT(RewriteWhen(kSingleRts, Never), ::testing::ExitedWithCode(1),
              Exactly("RewriteWhen: there is no rewrite at 000690\n"));
}

TEST(HooksDeathTest, TheTableHoldsAtMost255Entries) {
  // The addresses are distinct and even, from 0x10000 to 0x101FC, so the limit is met by the
  // number of entries and not by duplicates.
  for (uint32_t i = 0; i < 255; i++) AddHook(0x10000 + 2 * i, "many", CountAndLook);
  EXPECT_EQ(Hooks().size(), 255u);
  EXPECT_TRUE(HasHook(0x10000 + 2 * 254));
  // The death test runs this in a child process, so the exit does not end the test program.
  EXPECT_EXIT(AddHook(0x20000, "one too many", CountAndLook), ::testing::ExitedWithCode(1),
              Exactly("the hook table is full (255 entries): one too many at 020000 cannot be added\n"));
}

// ---- KBX2RECOMP_SKIP_REWRITES

struct SkipCase {
  const char* value;                 // nullptr: unset
  std::vector<bool> used;            // alpha, beta, alphabet, gamma
};

class SkipRewrites : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipRewrites, MatchesWholeNames) {
  // the variable is read once a process
  kbx2test::InAFreshProcess([&] {
    // Set before the first registration, so that the single read of the variable sees this case's
    // value.
    if (GetParam().value) setenv("KBX2RECOMP_SKIP_REWRITES", GetParam().value, 1);
    else unsetenv("KBX2RECOMP_SKIP_REWRITES");
    const char* names[] = {"alpha", "beta", "alphabet", "gamma"};
    for (uint32_t i = 0; i < 4; i++) AddRewrite(0x700 + 2 * i, names[i], CountRewrite, 0, 0);
    for (uint32_t i = 0; i < 4; i++) {
      Called board(0x700 + 2 * i);
      EXPECT_EQ(RunHook(board.m, 0x700 + 2 * i), GetParam().used[i]) << names[i];
    }
  });
}

// Alphabet stays in use when alpha is skipped, and alph and bet skip nothing, so neither a shared
// beginning nor a part of a name counts as a match.
INSTANTIATE_TEST_SUITE_P(Lists, SkipRewrites,
                         ::testing::Values(SkipCase{"alpha,beta", {false, false, true, true}},
                                           SkipCase{"gamma", {true, true, true, false}},
                                           SkipCase{"alph,bet", {true, true, true, true}},
                                           SkipCase{"", {true, true, true, true}},
                                           SkipCase{nullptr, {true, true, true, true}}),
                         [](const auto& info) { return "List" + std::to_string(info.index); });

}  // namespace
}  // namespace kbx2recomp::testing
