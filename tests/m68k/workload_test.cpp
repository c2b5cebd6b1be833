// A whole compiled program on the interpreter: the compute workload's
// results (CRC-32, a sort, multiplication and division) against the same
// work done natively.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/m68k/m68k.h"
#include "tests/file/test_paths.h"
#include "tests/m68k/test_bus.h"

namespace kbx2recomp {
namespace {

// Both must match workload.c: its ROUNDS, and the fixed address behind its results macro.
constexpr int kRounds = 6;
constexpr uint32_t kResults = 0xF00000;

// The same recurrence as the workload's Next. Its state carries on from round to round, so values
// must be drawn in the program's order: 49152 bytes, then 2000 words.
struct Generator {
  uint32_t seed = 12345;
  uint32_t Next() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  }
};

// MULU, DIVU, MULS, DIVS as the workload's loop uses them
uint32_t MultiplyDivide(uint32_t iterations) {
  uint32_t sum = 0, a = 0x1234, b = 0x5678;
  for (uint32_t i = 0; i < iterations; i++) {
    uint32_t p = (a & 0xFFFF) * (b & 0xFFFF);
    uint32_t divisor = (b | 1) & 0xFFFF;
    // The remainder goes in the high word and the quotient in the low; a quotient over 0xFFFF
    // leaves p alone. In the first pass 0x1234 * 0x5678 by 0x5679 gives quotient 0x1233, remainder
    // 0x4445, so p is 0x44451233.
    if (p / divisor <= 0xFFFF) p = (p % divisor) << 16 | p / divisor;
    uint32_t s = b + i;
    uint32_t r = uint32_t(int32_t(int16_t(a ^ i)) * int32_t(int16_t(s)));
    // Setting bit 8 keeps the divisor from being 0, as b | 1 does above.
    int64_t dividend = int32_t(r), signed_divisor = int16_t(s | 0x100);
    int64_t quotient = dividend / signed_divisor;
    if (quotient >= -32768 && quotient <= 32767)
      r = uint32_t(dividend % signed_divisor) << 16 | (uint32_t(quotient) & 0xFFFF);
    sum += p + r;
    a = (a + 0x3B) & 0xFFFF;
    b = (b * 5 + 1) & 0xFFFF;
  }
  return sum;
}

TEST(M68KWorkload, CompiledProgramComputesWhatTheHostComputes) {
  const std::string path = kbx2test::TestPath(KBX2_M68K_WORKLOAD);
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr) << path;
  testing::TestBus bus;
  size_t size = fread(bus.memory.data(), 1, bus.memory.size(), file);
  fclose(file);
  // The first eight bytes are the 68000's reset vectors, stack pointer and start address, so a
  // shorter file could hold no code.
  ASSERT_GT(size, 8u);

  M68K m{};
  m.bus = &bus;
  // the program's words through the instruction view, as on the board
  m.program = m.instructions = bus.memory.data();
  m.program_size = uint32_t(size);
  bus.logging = false;
  m.Reset(true);
  uint64_t steps = 0;
  // The limit ends a run that never stops; the assertion below then fails instead of the test
  // hanging.
  while (!m.stopped && steps < 200'000'000) {
    m.cycles += m.Step();
    steps++;
  }
  ASSERT_EQ(m.stopped, 1);

  Generator generator;
  std::vector<uint8_t> buffer(49152);
  std::vector<uint16_t> words(2000);
  for (int round = 0; round < kRounds; round++) {
    SCOPED_TRACE(round);
    for (uint8_t& byte : buffer) byte = uint8_t(generator.Next());
    // A round leaves three longs, 12 bytes: the CRC, the sorted ends and the sum. Round 1 starts
    // at 0xF0000C.
    EXPECT_EQ(bus.Long(kResults + round * 12), uint32_t(crc32(0, buffer.data(), uInt(buffer.size()))));
    for (uint16_t& word : words) word = uint16_t(generator.Next());
    std::sort(words.begin(), words.end());
    EXPECT_EQ(bus.Long(kResults + round * 12 + 4), words[0] | uint32_t(words[1999]) << 16);
    EXPECT_EQ(bus.Long(kResults + round * 12 + 8), MultiplyDivide(40000));
  }
}

}  // namespace
}  // namespace kbx2recomp
