// A sample of every 68000 and Z80 instruction form that goes on to the next
// instruction, each from fresh registers: translated against block by block
// after every slice, and against the interpreter at the end.
#include <gtest/gtest.h>

#include "core/runtime/runtime.h"
#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"
#include "tools/recomp/m68k_decode.h"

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

// Every 68000 opcode the interpreter runs, the translator decodes (and
// translates, or leaves to the interpreter where it chooses); every one the
// interpreter refuses, the translator refuses too. A word the translator
// takes for a refused one ends its routine there.
TEST(Opcodes, TheTranslatorRefusesWhatTheInterpreterRefuses) {
  constexpr uint32_t kAt = 0x1000, kRefused = 0x400, kElsewhere = 0x800;
  std::vector<uint8_t> image(0x2000);
  auto vector = [&](int number, uint32_t address) {
    for (int k = 0; k < 4; k++) image[number * 4 + k] = uint8_t(address >> (24 - 8 * k));
  };
  for (int number = 2; number < 64; number++) vector(number, kElsewhere);
  vector(0, 0xFF8000);
  vector(1, kAt);
  for (int number : {4, 10, 11}) vector(number, kRefused);  // illegal, line A, line F
  M68KMachine machine(image, 1);
  std::string differences;
  for (uint32_t opcode = 0; opcode < 0x10000; opcode++) {
    // the opcode, then extension words of 0
    machine.bus.program[kAt] = uint8_t(opcode >> 8), machine.bus.program[kAt + 1] = uint8_t(opcode);
    M68K& cpu = machine.cpu;
    cpu.pc = kAt, cpu.a[7] = 0xFF8000, cpu.s = 1, cpu.mask = 7, cpu.stopped = 0;
    cpu.Step();
    const bool interpreter_refuses = cpu.pc == kRefused;
    recomp::Image probe;
    probe.bytes = {uint8_t(opcode >> 8), uint8_t(opcode), 0, 0, 0, 0, 0, 0, 0, 0};
    // the translator lists a word it refuses as data
    const bool translator_refuses = recomp::DecodeM68K(probe, 0).text.rfind("dc.w", 0) == 0;
    if (interpreter_refuses != translator_refuses && differences.size() < 200) {
      char text[8];
      std::snprintf(text, sizeof text, "%04X ", opcode);
      differences += text;
    }
  }
  EXPECT_EQ(differences, "") << "opcodes that one of the two refuses";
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
