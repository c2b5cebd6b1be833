// Translated code against the interpreter where they once parted: hooks at
// block starts entered by branches, loops, fall-through and native calls
// see the same flags and registers in every run mode; a division runs
// translated, and traps; computed calls enter translated code; decimal
// arithmetic runs translated; the odd jumps run as the interpreter decodes
// them; prefixed Z80 control flow keeps its time.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>

#include "core/runtime/runtime.h"
#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"

namespace kbx2recomp::recomptest {
namespace {

constexpr uint64_t kGiveUp = 10000000;

std::vector<uint8_t> Program() {
  static const std::vector<uint8_t> image = ReadFile(kbx2test::TestPath(M68K_EXACT));
  return image;
}

uint32_t Place(int index) {
  const std::vector<uint8_t>& image = Program();
  const uint32_t at = 0x100 + 4 * index;
  return uint32_t(image[at]) << 24 | image[at + 1] << 16 | image[at + 2] << 8 | image[at + 3];
}

// Runs the program by blocks and natively in the same slices, and compares
// the two after every slice.
template <class Machine, class Mode>
void RunSideBySide(const std::vector<uint8_t>& image, uint64_t slice, Mode blocks_mode, Mode native_mode) {
  Machine blocks(image, 1), native(image, 1);
  uint64_t target = 0;
  for (uint64_t n = 1; !(blocks.Finished() && native.Finished()) && target < kGiveUp; n++) {
    target += slice;
    blocks.cpu.Run(target, blocks_mode);
    native.cpu.Run(target, native_mode);
    ASSERT_EQ(Differences(blocks, native, true), "") << "after slice " << n;
  }
  ASSERT_TRUE(native.Finished());
}

// what a hook saw: where, the status register and every register
struct Seen {
  uint32_t address;
  uint16_t sr;
  std::array<uint32_t, 16> registers;
  bool operator==(const Seen&) const = default;
};

std::map<const M68K*, std::vector<Seen>>& SeenBy() {
  static std::map<const M68K*, std::vector<Seen>> seen;
  return seen;
}

bool Look(M68K& m) {
  Seen seen{m.pc, StatusRegister(m), {}};
  for (int i = 0; i < 8; i++) seen.registers[i] = m.d[i], seen.registers[8 + i] = m.a[i];
  SeenBy()[&m].push_back(seen);
  return false;  // the game's own code runs on
}

// pc holds the hook site when the dispatcher or the return check entered
// the block, an earlier value inside translated code: the hook knows its own
// address instead
template <int Site>
bool LookAt(M68K& m) {
  const uint32_t saved = m.pc;
  m.pc = uint32_t(kNativeCode.hook_sites[Site]);
  Look(m);
  m.pc = saved;
  return false;
}

void AddHooks() {
  static constexpr bool (*kHooks[])(M68K&) = {LookAt<0>, LookAt<1>, LookAt<2>, LookAt<3>};
  ASSERT_EQ(kNativeCode.hook_site_count, 4u);
  for (uint64_t i = 0; i < kNativeCode.hook_site_count; i++)
    if (!HasHook(kNativeCode.hook_sites[i])) AddHook(kNativeCode.hook_sites[i], "look", kHooks[i]);
}

std::vector<Seen> RunAndLook(M68K::Mode mode, uint64_t slice) {
  M68KMachine machine(Program(), 1);
  for (uint64_t target = slice; !machine.Finished() && target < kGiveUp; target += slice) machine.cpu.Run(target, mode);
  EXPECT_TRUE(machine.Finished());
  return SeenBy()[&machine.cpu];
}

class HookSites : public testing::TestWithParam<uint64_t> {};

TEST_P(HookSites, SeeWhatTheInterpreterSees) {
  AddHooks();
  SeenBy().clear();
  const std::vector<Seen> interp = RunAndLook(M68K::Mode::Interp, GetParam());
  SeenBy().clear();
  const std::vector<Seen> blocks = RunAndLook(M68K::Mode::Blocks, GetParam());
  SeenBy().clear();
  const std::vector<Seen> native = RunAndLook(M68K::Mode::Native, GetParam());
  // the branch target, three times the loop head, the fall-through target, the routine
  ASSERT_EQ(interp.size(), 6u);
  EXPECT_EQ(interp[0].sr & 0x1F, 0x04) << "z set by the compare before the branch";
  for (size_t i = 0; i < interp.size(); i++) {
    EXPECT_EQ(blocks.at(i), interp[i]) << "blocks, hook " << i << std::hex << " at " << interp[i].address;
    EXPECT_EQ(native.at(i), interp[i]) << "native, hook " << i << std::hex << " at " << interp[i].address << ": sr "
                                       << native.at(i).sr << " against " << interp[i].sr;
  }
}

INSTANTIATE_TEST_SUITE_P(Slices, HookSites, testing::Values(1, 10, 1000000));

TEST(ExactM68K, NativeEndsLikeTheInterpreter) {
  M68KMachine interp(Program(), 1), native(Program(), 1);
  for (uint64_t target = 1000; !(interp.Finished() && native.Finished()) && target < kGiveUp; target += 1000) {
    interp.cpu.Run(target, M68K::Mode::Interp);
    native.cpu.Run(target, M68K::Mode::Native);
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(interp, native, true), "");
}

// A zero divisor's handler returns into translated code: at a block start,
// so native code and the block-by-block interpreter stop at the same
// places in every slice.
class ExactM68KSlices : public testing::TestWithParam<uint64_t> {};

TEST_P(ExactM68KSlices, NativeMatchesBlocksAfterEverySlice) {
  RunSideBySide<M68KMachine>(Program(), GetParam(), M68K::Mode::Blocks, M68K::Mode::Native);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ExactM68KSlices, testing::Values(1, 7, 64, 1000000));

// Enters the routine at the address with a return address on the stack and
// no budget; instruction_cycles is the interpreter's alone, so it tells
// whether any instruction went to it.
M68KMachine CallRoutine(uint32_t address) {
  M68KMachine machine(Program(), 1);
  machine.cpu.a[7] = 0xFFFE00;
  machine.cpu.ram[0xFE02] = 0x12;
  machine.cpu.ram[0xFE03] = 0x34;
  machine.cpu.pc = address;
  machine.cpu.limit = std::numeric_limits<uint64_t>::max();
  machine.cpu.instruction_cycles = 12345;
  NativeRoutine routine = NativeRoutineAt(address);
  EXPECT_NE(routine, nullptr);
  if (routine) routine(machine.cpu);
  return machine;
}

// The first division goes on to the next instruction in translated code;
// the second, by zero, traps, and the routine returns at the handler.
TEST(ExactM68K, DivisionRunsTranslatedAndTraps) {
  const uint32_t divide = Place(0);
  M68KMachine machine = CallRoutine(divide);
  M68K& cpu = machine.cpu;
  EXPECT_EQ(cpu.instruction_cycles, 12345u) << "nothing went to the interpreter";
  EXPECT_EQ(cpu.d[0], (1000u % 7 << 16 | 1000u / 7) + 1) << "divided, then addq.w #1";
  EXPECT_EQ(cpu.pc, Place(2)) << "at the handler";
  EXPECT_EQ(cpu.a[7], 0xFFFE00u - 6);
  EXPECT_EQ(cpu.Read(cpu.a[7] + 2, 2), divide + 16) << "the trap returns after the second divu";
  EXPECT_EQ(cpu.c | cpu.v | cpu.z | cpu.n, 0) << "a zero divisor clears the flags, z of moveq #0 too";
  EXPECT_EQ(cpu.cycles, 12u + 4 + 140 + 4 + 4 + 42);
}

// The routine calls the translated routine at the first jsr itself and goes
// on; at the second, whose target has no translated code, it returns.
TEST(ExactM68K, ComputedCallsEnterTranslatedCode) {
  const M68KMachine machine = CallRoutine(Place(3));
  EXPECT_EQ(machine.cpu.pc, Place(5));
  EXPECT_EQ(machine.cpu.instruction_cycles, 12345u) << "nothing went to the interpreter";
  EXPECT_EQ(machine.cpu.d[0], 3u) << "the first call's addq";
  EXPECT_EQ(machine.cpu.depth, 0u);
}

TEST(ExactM68K, DecimalArithmeticRunsTranslated) {
  const M68KMachine machine = CallRoutine(Place(1));
  EXPECT_EQ(machine.cpu.pc, 0x1234u);
  EXPECT_EQ(machine.cpu.instruction_cycles, 12345u) << "nothing went to the interpreter";
  EXPECT_EQ(machine.cpu.d[0] & 0xFF, 0x02u);  // 0x19 + 0x83 = 1 02
}

TEST(ExactZ80, PrefixedControlFlowKeepsItsTime) {
  Z80Machine interp(ReadFile(kbx2test::TestPath(Z80_EXACT)), 1), native(ReadFile(kbx2test::TestPath(Z80_EXACT)), 1);
  for (uint64_t target = 100; !(interp.Finished() && native.Finished()) && target < kGiveUp; target += 100) {
    interp.cpu.Run(target, Z80::kInterp);
    native.cpu.Run(target, Z80::kNative);
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(interp, native, true), "");
  EXPECT_EQ(interp.bus.memory[0xF000], 0);  // the device took the write
}

class Z80ExactSlices : public testing::TestWithParam<uint64_t> {};

TEST_P(Z80ExactSlices, NativeMatchesBlocksAfterEverySlice) {
  RunSideBySide<Z80Machine>(ReadFile(kbx2test::TestPath(Z80_EXACT)), GetParam(), Z80::kBlocks, Z80::kNative);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Z80ExactSlices, testing::Values(1, 9, 1000));

}  // namespace
}  // namespace kbx2recomp::recomptest
