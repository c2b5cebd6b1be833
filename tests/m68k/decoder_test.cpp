// Every one of the 65,536 first words: exactly the refused encodings reach
// the refused-instruction path, and its report stops after eight lines.
#include <gtest/gtest.h>

#include <string>

#include "core/m68k/m68k.h"
#include "tests/m68k/test_bus.h"

namespace kbx2recomp {
namespace {

// The refused encodings, written out from their description.
bool IsRefused(uint16_t opcode) {
  uint32_t line = opcode >> 12;
  if (line == 0xA || line == 0xF) return true;
  if (line == 0) {
    if (opcode & 0x100) return false;  // dynamic bit operations and MOVEP
    uint32_t operation = opcode >> 9 & 7, size = opcode >> 6 & 3;
    if (operation == 7) return true;
    if (size == 3 && operation != 4) return true;
    bool logical = operation == 0 || operation == 1 || operation == 5;  // ORI, ANDI, EORI
    return (opcode & 0x3F) == 0x3C && size < 2 && !logical;
  }
  if (line == 4) {
    if (opcode >= 0x42C0 && opcode <= 0x42FF) return true;  // MOVE from CCR
    if (opcode >= 0x4C00 && opcode <= 0x4C7F) return true;
    if (opcode >= 0x4E00 && opcode <= 0x4E3F) return true;
    if (opcode == 0x4E74 || (opcode >= 0x4E78 && opcode <= 0x4E7F)) return true;
    if ((opcode & 0x100) && (opcode >> 6 & 3) < 2) return true;  // only CHK and LEA have bit 8
  }
  return false;
}

constexpr uint32_t kAt = 0x1000;
constexpr uint32_t kStack = 0x8000;
// handlers at addresses nothing else reaches with zeroed memory
constexpr uint32_t kHandler[3] = {0x00C0DE04, 0x00C0DE0A, 0x00C0DE0B};

// Runs one opcode on zeroed memory; true when it took the refused path:
// vector 4, 10 or 11 by its line, the instruction's own address stacked,
// 34 cycles.
bool ReachesRefusedPath(testing::TestBus& bus, uint16_t opcode) {
  M68K m{};
  m.bus = &bus;
  m.a[7] = kStack;
  m.pc = kAt;
  bus.SetWord(kAt, opcode);
  bus.SetLong(kStack - 4, 0);
  m.instruction_cycles = 0;
  m.Execute(m.Fetch());
  uint32_t line = opcode >> 12;
  uint32_t handler = kHandler[line == 0xA ? 1 : line == 0xF ? 2 : 0];
  bool refused = m.pc == handler && m.instruction_cycles == 34 && bus.Long(kStack - 4) == kAt;
  // undo whatever the instruction wrote
  for (const auto& access : bus.log)
    if (access.kind == 'w') bus.memory[access.address] = 0, bus.memory[(access.address + 1) & 0xFFFFFF] = 0;
  bus.log.clear();
  bus.SetLong(4 * 4, kHandler[0]);
  bus.SetLong(10 * 4, kHandler[1]);
  bus.SetLong(11 * 4, kHandler[2]);
  return refused;
}

TEST(M68KDecoder, ExactlyTheRefusedSetReachesTheRefusedPath) {
  testing::TestBus bus;
  bus.SetLong(4 * 4, kHandler[0]);
  bus.SetLong(10 * 4, kHandler[1]);
  bus.SetLong(11 * 4, kHandler[2]);
  ::testing::internal::CaptureStderr();
  int refused = 0, mismatches = 0;
  for (uint32_t opcode = 0; opcode < 0x10000; opcode++) {
    bool expected = IsRefused(uint16_t(opcode));
    bool actual = ReachesRefusedPath(bus, uint16_t(opcode));
    refused += actual;
    if (expected != actual && mismatches++ < 10)
      ADD_FAILURE() << std::hex << "opcode " << opcode << (expected ? " should" : " should not")
                    << " be refused";
  }
  std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(refused, 8192);
  // the report allowance: the first eight refused opcodes are reported
  std::string expected_text;
  int reported = 0;
  for (uint32_t opcode = 0; opcode < 0x10000 && reported < 8; opcode++) {
    if (!IsRefused(uint16_t(opcode))) continue;
    char line[96];
    snprintf(line, sizeof line, "68000: instruction %04X at %06X is not one this interpreter runs\n", opcode, kAt);
    expected_text += line;
    reported++;
  }
  EXPECT_EQ(text, expected_text);
}

}  // namespace
}  // namespace kbx2recomp
