// A sample of every 68000 and Z80 instruction form that goes on to the next
// instruction, each from fresh registers: translated against block by block
// after every slice, and against the interpreter at the end.
#include <gtest/gtest.h>

#include "core/runtime/runtime.h"
#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"

namespace kbx2recomp::recomptest {
namespace {

std::vector<uint8_t> Program() {
  static const std::vector<uint8_t> image = ReadFile(kbx2test::TestPath(OPCODES));
  return image;
}

class OpcodeSlices : public testing::TestWithParam<uint64_t> {};

TEST_P(OpcodeSlices, NativeMatchesBlocksAfterEverySlice) {
  M68KMachine blocks(Program(), 1), native(Program(), 1);
  uint64_t target = 0;
  for (uint64_t n = 1; !(blocks.Finished() && native.Finished()) && target < 100000000; n++) {
    target += GetParam();
    blocks.cpu.Run(target, M68K::Mode::Blocks);
    native.cpu.Run(target, M68K::Mode::Native);
    ASSERT_EQ(Differences(blocks, native, n % 1024 == 0), "") << "after slice " << n << " at pc " << std::hex << native.cpu.pc;
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(blocks, native, true), "");
}

INSTANTIATE_TEST_SUITE_P(Lengths, OpcodeSlices, testing::Values(1, 64, 1000000));

TEST(Opcodes, NativeEndsLikeTheInterpreter) {
  M68KMachine interp(Program(), 1), native(Program(), 1);
  for (uint64_t target = 100000; !(interp.Finished() && native.Finished()) && target < 100000000; target += 100000) {
    interp.cpu.Run(target, M68K::Mode::Interp);
    native.cpu.Run(target, M68K::Mode::Native);
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(interp, native, true), "");
}

std::vector<uint8_t> Z80Program() {
  static const std::vector<uint8_t> image = ReadFile(kbx2test::TestPath(Z80_OPCODES));
  return image;
}

class Z80OpcodeSlices : public testing::TestWithParam<uint64_t> {};

TEST_P(Z80OpcodeSlices, NativeMatchesBlocksAfterEverySlice) {
  Z80Machine blocks(Z80Program(), 1), native(Z80Program(), 1);
  uint64_t target = 0;
  for (uint64_t n = 1; !(blocks.Finished() && native.Finished()) && target < 100000000; n++) {
    target += GetParam();
    blocks.cpu.Run(target, Z80::kBlocks);
    native.cpu.Run(target, Z80::kNative);
    ASSERT_EQ(Differences(blocks, native, n % 1024 == 0), "") << "after slice " << n << " at pc " << std::hex << native.cpu.pc;
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(blocks, native, true), "");
  EXPECT_FALSE(native.bus.log.empty());  // the port instructions
}

INSTANTIATE_TEST_SUITE_P(Lengths, Z80OpcodeSlices, testing::Values(1, 64, 1000000));

TEST(Z80Opcodes, NativeEndsLikeTheInterpreter) {
  Z80Machine interp(Z80Program(), 1), native(Z80Program(), 1);
  for (uint64_t target = 100000; !(interp.Finished() && native.Finished()) && target < 100000000; target += 100000) {
    interp.cpu.Run(target, Z80::kInterp);
    native.cpu.Run(target, Z80::kNative);
  }
  ASSERT_TRUE(native.Finished());
  EXPECT_EQ(Differences(interp, native, true), "");
}

}  // namespace
}  // namespace kbx2recomp::recomptest
