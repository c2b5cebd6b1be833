// The translated 68000 workload against the interpreter: run block by
// block (where the run loop looks at interrupts and the budget exactly
// where translated code does) it must match after every slice; run to its
// end without interrupts it must match the one-instruction interpreter.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/runtime/runtime.h"
#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"

namespace kbx2recomp::recomptest {
namespace {

constexpr uint64_t kInterruptPeriod = 9000;
// Bounds the loops in cycles, so a machine that never stops fails the Finished check instead of
// hanging the test.
constexpr uint64_t kGiveUp = 200000000;

std::vector<uint8_t> Work() {
  static const std::vector<uint8_t> image = ReadFile(kbx2test::TestPath(M68K_WORK));
  return image;
}

// Keyed by CPU, so one process-wide hook still counts each machine apart.
std::map<const M68K*, int>& HookCalls() {
  static std::map<const M68K*, int> calls;
  return calls;
}

bool CountCall(M68K& m) {
  HookCalls()[&m]++;
  return false;  // the game's own code runs on
}

class M68KSlices : public testing::TestWithParam<uint64_t> {};

TEST_P(M68KSlices, NativeMatchesBlocksAfterEverySlice) {
  ASSERT_TRUE(HasNativeCode());
  ASSERT_EQ(kNativeCode.hook_site_count, 1u);
  // the hook table is process-wide: added once, counted afresh
  if (!HasHook(kNativeCode.hook_sites[0])) AddHook(kNativeCode.hook_sites[0], "trap_add", CountCall);
  // The map outlives each parameter's run and a later CPU may sit at the same address: counts left
  // over would add to the 8 expected below.
  HookCalls().clear();
  const uint64_t slice = GetParam();
  M68KMachine blocks(Work(), 1), native(Work(), 1);
  uint64_t target = 0;
  for (uint64_t n = 1; !(blocks.Finished() && native.Finished()) && target < kGiveUp; n++) {
    target += slice;
    RunSlice(blocks, target, M68K::Mode::Blocks, kInterruptPeriod);
    RunSlice(native, target, M68K::Mode::Native, kInterruptPeriod);
    // n starts at 1, so memory is first compared after slice 8192; a run that ends sooner relies
    // on the full comparison after the loop.
    std::string difference = Differences(blocks, native, n % 8192 == 0);
    ASSERT_EQ(difference, "") << "after slice " << n << " (cycle " << target << ")";
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(blocks, native, true), "");
  // work_main calls trap_add for i = 0 to 7 once a round, and this run has one round.
  EXPECT_EQ(HookCalls()[&blocks.cpu], 8);
  EXPECT_EQ(HookCalls()[&native.cpu], 8);
  // interrupts were taken along the way
  EXPECT_GT(native.bus.ram[0x8003], 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, M68KSlices, testing::Values(1, 7, 64, 1024, 1000000));

TEST(M68KTranslated, EndsLikeTheInterpreter) {
  for (uint16_t rounds : {1, 3}) {
    M68KMachine interp(Work(), rounds), native(Work(), rounds);
    // Nothing is compared between slices: the interpreter can stop at places where translated code
    // does not check its budget, so only the end states have to agree.
    for (uint64_t target = 0; !(interp.Finished() && native.Finished()) && target < kGiveUp;) {
      target += 100000;
      RunSlice(interp, target, M68K::Mode::Interp, 0);
      RunSlice(native, target, M68K::Mode::Native, 0);
    }
    ASSERT_TRUE(native.Finished());
    EXPECT_EQ(Differences(interp, native, true), "") << rounds << " rounds";
    // At most 2% may be left to the interpreter: against 1000000 instructions there, fewer than
    // 20000 here.
    EXPECT_LT(native.cpu.interpreted * 50, interp.cpu.interpreted) << "most instructions ran translated";
    EXPECT_FALSE(native.bus.log.empty());
  }
}

TEST(M68KTranslated, SecondTranslationRecordsNothingNew) {
  M68KMachine native(Work(), 2);
  native.cpu.recording = 1;
  // Rounds, slice length and interrupt period equal those in record_entries.cpp, so the run
  // reaches the same computed jumps; change them together.
  for (uint64_t target = 1000; !native.Finished() && target < kGiveUp; target += 1000)
    RunSlice(native, target, M68K::Mode::Native, 7000);
  ASSERT_TRUE(native.Finished());
  // The streamed front() is evaluated only when the check fails, so never on an empty vector.
  EXPECT_TRUE(native.cpu.recorded.empty()) << std::hex << native.cpu.recorded.front();
}

TEST(M68KTranslated, BlockEnteredAtTheLimitReturnsAtOnce) {
  M68KMachine machine(Work(), 1);
  const NativeBlock& block = kNativeCode.entries[kNativeCode.entry_count / 2];
  machine.cpu.pc = block.address;
  // With no budget left, the routine has to return before its first instruction changes pc, cycles
  // or registers.
  machine.cpu.cycles = machine.cpu.limit = 5000;
  const M68K before = machine.cpu;
  block.routine(machine.cpu);
  EXPECT_EQ(machine.cpu.pc, block.address);
  EXPECT_EQ(machine.cpu.cycles, 5000u);
  EXPECT_EQ(Differences(machine, machine, true), "");
  EXPECT_EQ(std::memcmp(before.d, machine.cpu.d, sizeof before.d), 0);
  EXPECT_EQ(std::memcmp(before.a, machine.cpu.a, sizeof before.a), 0);
}

TEST(M68KTranslatedDeathTest, EnteredWhereItHasNoBlock) {
  M68KMachine machine(Work(), 1);
  const NativeBlock& block = kNativeCode.entries[0];
  // 68000 instructions start at even addresses, so no block can begin one byte further on.
  machine.cpu.pc = block.address + 1;
  EXPECT_DEATH(block.routine(machine.cpu), "translated routine [0-9A-F]{6} entered at [0-9A-F]{6}, where it has no block");
}

}  // namespace
}  // namespace kbx2recomp::recomptest
