// The translated Z80 workload against the interpreter, as for the 68000:
// after every slice against the block-by-block interpreter, and at its end
// against the one-instruction interpreter.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/runtime/runtime.h"
#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"

namespace kbx2recomp::recomptest {
namespace {

constexpr uint64_t kInterruptPeriod = 3000;
// Bounds the target cycle, so that a program that never ends leaves the loop and fails the
// Finished() check after it.
constexpr uint64_t kGiveUp = 100000000;

std::vector<uint8_t> Work() {
  // The file is read once; each call returns a copy, so every machine starts from its own bytes.
  static const std::vector<uint8_t> image = ReadFile(kbx2test::TestPath(Z80_WORK));
  return image;
}

class Z80Slices : public testing::TestWithParam<uint64_t> {};

TEST_P(Z80Slices, NativeMatchesBlocksAfterEverySlice) {
  ASSERT_TRUE(HasZ80Code());
  const uint64_t slice = GetParam();
  Z80Machine blocks(Work(), 2), native(Work(), 2);
  uint64_t target = 0;
  // Goes on while either machine is unfinished, so one that stops early is still compared with the
  // other.
  for (uint64_t n = 1; !(blocks.Finished() && native.Finished()) && target < kGiveUp; n++) {
    target += slice;
    RunSlice(blocks, target, Z80::kBlocks, kInterruptPeriod);
    RunSlice(native, target, Z80::kNative, kInterruptPeriod);
    // The last argument is true on slices 8192, 16384 and so on; runs with fewer slices get that
    // form of the comparison from the call after the loop.
    std::string difference = Differences(blocks, native, n % 8192 == 0);
    ASSERT_EQ(difference, "") << "after slice " << n << " (cycle " << target << ")";
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(blocks, native, true), "");
  // interrupts were taken along the way (the longest slice holds the whole
  // run, so none is raised there): the handler tells the device
  if (slice < 100000) {
    EXPECT_TRUE(std::any_of(native.bus.log.begin(), native.bus.log.end(),
                            [](const DeviceAccess& access) { return access.address == 0xF001; }));
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, Z80Slices, testing::Values(1, 7, 64, 1024, 1000000));

TEST(Z80Translated, EndsLikeTheInterpreter) {
  Z80Machine interp(Work(), 3), native(Work(), 3);
  for (uint64_t target = 0; !(interp.Finished() && native.Finished()) && target < kGiveUp;) {
    target += 100000;
    RunSlice(interp, target, Z80::kInterp, 0);
    RunSlice(native, target, Z80::kNative, 0);
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(interp, native, true), "");
  // At most one instruction in twenty may fall back: for 1000 interpreted by the first machine, 49
  // pass here and 50 do not.
  EXPECT_LT(native.cpu.interpreted * 20, interp.cpu.interpreted) << "most instructions ran translated";
}

// The code is built for the test bus. On a bus of any other class the
// routines make the virtual calls, with the same results.
struct ForwardingBus final : Z80Bus {
  explicit ForwardingBus(Z80Bus& to) : to(to) {}
  // The comma operator counts the call first, then gives the value read. Only memory accesses are
  // counted, not ports or the bank.
  uint8_t Read(uint16_t address) override { return calls++, to.Read(address); }
  void Write(uint16_t address, uint8_t value) override { calls++, to.Write(address, value); }
  uint8_t PortIn(uint16_t port) override { return to.PortIn(port); }
  void PortOut(uint16_t port, uint8_t value) override { to.PortOut(port, value); }
  bool IsBankRegister(uint16_t address) override { return to.IsBankRegister(address); }
  uint8_t Bank() override { return to.Bank(); }
  void SetBank(uint8_t bank) override { to.SetBank(bank); }
  Z80Bus& to;
  uint64_t calls = 0;
};

TEST(Z80Translated, RunsOnABusOfAnotherClass) {
  Z80Machine blocks(Work(), 2), native(Work(), 2);
  ForwardingBus forwarding(native.bus);
  // Swapped in before the first slice. Accesses still end in native.bus, so its state can be
  // compared as usual.
  native.cpu.bus = &forwarding;
  uint64_t target = 0;
  while (!(blocks.Finished() && native.Finished()) && target < kGiveUp) {
    target += 1024;
    RunSlice(blocks, target, Z80::kBlocks, kInterruptPeriod);
    RunSlice(native, target, Z80::kNative, kInterruptPeriod);
    ASSERT_EQ(Differences(blocks, native, false), "") << "at cycle " << target;
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(blocks, native, true), "");
  // The added 1 keeps the bound above zero: with nothing interpreted, more than 100 calls are
  // still needed.
  EXPECT_GT(forwarding.calls, 100 * (native.cpu.interpreted + 1)) << "the routines' accesses went through it";
}

TEST(Z80Translated, SecondTranslationRecordsNothingNew) {
  Z80Machine native(Work(), 2);
  native.cpu.recording = 1;
  for (uint64_t target = 1000; !native.Finished() && target < kGiveUp; target += 1000)
    RunSlice(native, target, Z80::kNative, 5000);
  ASSERT_TRUE(native.Finished());
  // The message is built only when the check fails, and then the list has a front element.
  EXPECT_TRUE(native.cpu.recorded.empty()) << std::hex << native.cpu.recorded.front();
}

TEST(Z80TranslatedDeathTest, EnteredWhereItHasNoBlock) {
  Z80Machine machine(Work(), 1);
  const Z80Block& block = kZ80Code.entries[0];
  // The pc must not be the start of a block. A block from 0x0000 to 0x0003 gives 0x0001, which
  // lies inside it, and blocks do not overlap. After a one-byte block the next address may start
  // another, so 0xFFFF is used.
  machine.cpu.pc = uint16_t(kZ80Code.ranges[0].end - 1 == block.address ? 0xFFFF : block.address + 1);
  EXPECT_DEATH(block.routine(machine.cpu), "translated sound routine [0-9A-F]{4} entered at [0-9A-F]{4}, where it has no block");
}

}  // namespace
}  // namespace kbx2recomp::recomptest
