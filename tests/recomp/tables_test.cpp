// The invariants the run loops rely on, checked on both generated tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/runtime/runtime.h"
#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"

namespace kbx2recomp::recomptest {
namespace {

// blocks of one routine never overlap; with `all`, no two blocks do
template <class Routine, class Range>
void ExpectNoOverlap(const std::vector<std::pair<Routine, Range>>& blocks, bool all) {
  std::map<Routine, std::vector<Range>> by_routine;
  // With `all`, the whole table lands under the one default-made key and is checked as a single
  // group.
  for (const auto& [routine, range] : blocks) by_routine[all ? Routine{} : routine].push_back(range);
  for (auto& [routine, ranges] : by_routine) {
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    // Neighbours are enough once the ranges are sorted by start. The end is exclusive: 0x100 to
    // 0x104 followed by 0x104 to 0x108 only touch, and pass.
    for (size_t i = 1; i < ranges.size(); i++) EXPECT_LE(ranges[i - 1].end, ranges[i].start) << std::hex << ranges[i].start;
  }
}

TEST(CodeTables, M68KInvariants) {
  const NativeCodeTable& table = kNativeCode;
  ASSERT_GT(table.entry_count, 0u);
  // Asserted, not expected, because the loop below uses one index for both arrays.
  ASSERT_EQ(table.entry_count, table.range_count);
  std::vector<std::pair<NativeRoutine, NativeRange>> blocks;
  for (uint64_t i = 0; i < table.entry_count; i++) {
    const NativeBlock& block = table.entries[i];
    const NativeRange& range = table.ranges[i];
    EXPECT_EQ(block.address % 2, 0u);
    if (i > 0) {
      // Strictly rising, so an address listed twice fails as well.
      EXPECT_LT(table.entries[i - 1].address, block.address);
    }
    EXPECT_EQ(range.start, block.address);
    // A block holds at least one 16-bit instruction word, hence the 2.
    EXPECT_GE(range.end, range.start + 2);
    EXPECT_EQ(range.end % 2, 0u);
    blocks.push_back({block.routine, range});
  }
  // Blocks of different routines may cover the same code here; only those within one routine must
  // stay apart.
  ExpectNoOverlap(blocks, false);
  for (uint64_t i = 0; i < table.hook_site_count; i++) {
    if (i > 0) {
      EXPECT_LT(table.hook_sites[i - 1], table.hook_sites[i]);
    }
    const NativeBlock* end = table.entries + table.entry_count;
    // A hook site has to be the start of a listed block, not merely an address inside one.
    EXPECT_TRUE(std::any_of(table.entries, end, [&](const NativeBlock& b) { return b.address == table.hook_sites[i]; }));
  }
}

// every listed routine has a case for each of its blocks: entered there at
// its limit it returns at once with pc unchanged instead of aborting
TEST(CodeTables, M68KRoutinesOwnTheirBlocks) {
  M68KMachine machine(ReadFile(kbx2test::TestPath(M68K_WORK)), 1);
  for (uint64_t i = 0; i < kNativeCode.entry_count; i++) {
    machine.cpu.pc = kNativeCode.entries[i].address;
    kNativeCode.entries[i].routine(machine.cpu);
    EXPECT_EQ(machine.cpu.pc, kNativeCode.entries[i].address);
  }
  // One machine serves all the calls, so a cycle spent by any routine would still show in this
  // single check at the end.
  EXPECT_EQ(machine.cpu.cycles, 0u);
}

TEST(CodeTables, Z80Invariants) {
  const Z80CodeTable& table = kZ80Code;
  ASSERT_GT(table.entry_count, 0u);
  ASSERT_EQ(table.entry_count, table.range_count);
  std::vector<std::pair<Z80Routine, Z80Range>> blocks;
  for (uint64_t i = 0; i < table.entry_count; i++) {
    if (i > 0) {
      EXPECT_LT(table.entries[i - 1].address, table.entries[i].address);
    }
    EXPECT_EQ(table.ranges[i].start, table.entries[i].address);
    // Z80 instructions can be a single byte, so a block need only be non-empty and its addresses
    // may be odd.
    EXPECT_GT(table.ranges[i].end, table.ranges[i].start);
    blocks.push_back({table.entries[i].routine, table.ranges[i]});
  }
  // Stricter than for the 68000: no address may belong to two blocks, even of different routines.
  ExpectNoOverlap(blocks, true);
}

TEST(CodeTables, Z80RoutinesOwnTheirBlocks) {
  Z80Machine machine(ReadFile(kbx2test::TestPath(Z80_WORK)), 1);
  for (uint64_t i = 0; i < kZ80Code.entry_count; i++) {
    machine.cpu.pc = kZ80Code.entries[i].address;
    kZ80Code.entries[i].routine(machine.cpu);
    EXPECT_EQ(machine.cpu.pc, kZ80Code.entries[i].address);
  }
  EXPECT_EQ(machine.cpu.cycles, 0u);
}

}  // namespace
}  // namespace kbx2recomp::recomptest
