// Single instructions: the cycle rules and results where the interpreter
// decides something the chip leaves open or does otherwise, exceptions,
// interrupts and STOP.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/m68k/m68k.h"
#include "tests/m68k/test_bus.h"
#include "tests/fresh_process.h"

namespace kbx2recomp {
namespace {

using testing::TestBus;

// The code at 0x1000, the stack below 0x8000 and the operands at 0x2000 to 0x5000 all lie in the
// first 64 KiB, which SetUp clears. The handlers start at 0x10200, above it.
constexpr uint32_t kAt = 0x1000;
constexpr uint32_t kStack = 0x8000;

// A default M68K is in supervisor state, so a trap stacks straight below kStack. The tests drive m
// directly and read the results from its registers and from the bus.
struct M68KInstructions : ::testing::Test {
  TestBus bus;
  M68K m{};
  void SetUp() override {
    // The vector table at 0x08 to 0xBF lies inside the cleared range, so the fill has to come
    // before the loop that writes the vectors.
    std::fill(bus.memory.begin(), bus.memory.begin() + 0x10000, 0);
    m.bus = &bus;
    m.a[7] = kStack;
    m.pc = kAt;
    // Each vector gets a handler address of its own, so the pc after a trap tells which vector was
    // taken: vector 5 leads to 0x10500.
    for (uint32_t vector = 2; vector < 48; vector++) bus.SetLong(vector * 4, 0x10000 + vector * 0x100);
  }
  // runs the words at kAt as one instruction; returns its cycles
  uint32_t Run(const std::vector<uint16_t>& words) {
    // The words go to the current pc, not to kAt. A test that runs a second instruction sets the
    // pc back first, unless it means to go on where the last one ended.
    bus.SetWords(m.pc, words);
    // Both fields are cleared so that what is read afterwards belongs to this one instruction: the
    // cycles would otherwise add up, and a jump mark from an earlier run could still stand.
    m.instruction_cycles = 0;
    m.jumped = 0;
    m.Execute(m.Fetch());
    return m.instruction_cycles;
  }
  // Repeats the formula SetUp writes into the vector table; the two have to change together.
  uint32_t Handler(uint32_t vector) const { return 0x10000 + vector * 0x100; }
};

// One row: the instruction with its extension words, what to prepare, and the cycles expected for
// the whole instruction, operand access and trap included.
struct CycleCase {
  const char* name;
  std::vector<uint16_t> words;
  std::function<void(M68K&, TestBus&)> setup;
  uint32_t cycles;
};

TEST_F(M68KInstructions, CycleRules) {
  auto none = [](M68K&, TestBus&) {};
  // Both addresses point at zeroed memory, so a memory operand reads as 0 unless the row stores
  // something there. The DIVU.W (A0) row gets its zero divisor this way.
  auto a0_a1 = [](M68K& m, TestBus&) { m.a[0] = 0x2000, m.a[1] = 0x3000; };
  // Where a cost depends on data, the sum is spelled out. MULU adds 2 for each one bit of the
  // source, so 0xFFFF gives 38 + 32; MULS adds 2 for each change between neighbouring bits, and
  // 0x5555 has 16 of them. A register shift count is taken modulo 64, so 65 costs 6 + 2. An
  // overflowing DIVU costs the same 140 as one that fits.
  const CycleCase cases[] = {
      {"MOVE.W D0,-(A1): 4 + 0 + 6", {0x3300}, a0_a1, 10},
      {"MOVE.L (A0),-(A1): 4 + 8 + 10", {0x2310}, a0_a1, 22},
      {"ADDQ.W #1,(A0): 12 + EA", {0x5250}, a0_a1, 16},
      {"ADDQ.B #1,(A0): 12 + EA", {0x5210}, a0_a1, 16},
      {"SUBQ.W #1,(A0): 8 + EA", {0x5350}, a0_a1, 12},
      {"SUBQ.L #1,(A0): 12 + EA", {0x5390}, a0_a1, 20},
      {"ADDQ.W #1,A0", {0x5248}, none, 8},
      {"SUBX.W D1,D0", {0x9141}, none, 6},
      {"ADDX.W D1,D0", {0xD141}, none, 4},
      {"SUBX.L -(A1),-(A0)", {0x9189}, a0_a1, 30},
      {"MULU.W D1,D0 of 0xFFFF", {0xC0C1}, [](M68K& m, TestBus&) { m.d[1] = 0xFFFF; }, 38 + 32},
      {"MULS.W D1,D0 of 0x5555", {0xC1C1}, [](M68K& m, TestBus&) { m.d[1] = 0x5555; }, 38 + 32},
      {"MULU.W (A0),D0 of 0", {0xC0D0}, a0_a1, 38 + 4},
      {"DIVU.W D1,D0", {0x80C1}, [](M68K& m, TestBus&) { m.d[0] = 100, m.d[1] = 7; }, 140},
      {"DIVU.W D1,D0 overflowing", {0x80C1}, [](M68K& m, TestBus&) { m.d[0] = 0x10000000, m.d[1] = 1; }, 140},
      {"DIVS.W (A0),D0", {0x81D0}, [](M68K& m, TestBus& b) { m.a[0] = 0x2000, b.SetWord(0x2000, 3); }, 158 + 4},
      {"DIVU.W (A0),D0 by zero: 42 in all", {0x80D0}, a0_a1, 42},
      {"BNE.W not taken", {0x6600, 0x0010}, [](M68K& m, TestBus&) { m.z = 1; }, 12},
      {"BNE.S not taken", {0x6610}, [](M68K& m, TestBus&) { m.z = 1; }, 8},
      {"BNE.W taken", {0x6600, 0x0010}, none, 10},
      {"BSR.W", {0x6100, 0x0010}, none, 18},
      {"DBF counting", {0x51C8, 0xFFFE}, [](M68K& m, TestBus&) { m.d[0] = 5; }, 10},
      {"DBF expiring", {0x51C8, 0xFFFE}, none, 14},
      {"DBT", {0x50C8, 0xFFFE}, none, 12},
      {"TRAP #3", {0x4E43}, none, 38},
      {"TRAPV not trapping", {0x4E76}, none, 4},
      {"TRAPV trapping", {0x4E76}, [](M68K& m, TestBus&) { m.v = 1; }, 34},
      {"CHK.W D1,D0 trapping: 10 + 30", {0x4181}, [](M68K& m, TestBus&) { m.d[0] = 0xFFFF; }, 40},
      {"CHK.W D1,D0 within bounds", {0x4181}, [](M68K& m, TestBus&) { m.d[1] = 5; }, 10},
      {"TAS (A0): 10 + EA", {0x4AD0}, a0_a1, 14},
      {"TAS D0", {0x4AC0}, none, 4},
      {"EOR.W D0,D1: as to memory", {0xB141}, none, 8},
      {"EOR.L D0,D1", {0xB181}, none, 12},
      {"CMPI.L #,D0", {0x0C80, 0, 1}, none, 14},
      {"CMPI.W #,(A0)", {0x0C50, 1}, a0_a1, 12},
      {"ADDI.L #,D0", {0x0680, 0, 1}, none, 16},
      {"ORI to CCR", {0x003C, 0x0001}, none, 20},
      {"BSET D1,D0: the table's 8 at every bit", {0x03C0}, none, 8},
      {"BCLR #,D0: 10 + 4", {0x0880, 0x0003}, none, 14},
      {"BTST #,(A0): 8 + EA", {0x0810, 0x0003}, a0_a1, 12},
      {"LSL.L #8,D0", {0xE188}, none, 8 + 16},
      {"ROR.W D1,D0 by 65 -> 1", {0xE278}, [](M68K& m, TestBus&) { m.d[1] = 65; }, 6 + 2},
      {"ASR.W (A0)", {0xE0D0}, a0_a1, 12},
      {"MOVEM.L D0-D3,-(A1): 8 + 8n", {0x48E1, 0xF000}, a0_a1, 8 + 32},
      {"MOVEM.W (A0)+,D0-D1: 12 + 4n", {0x4C98, 0x0003}, a0_a1, 12 + 8},
      {"MOVEM.L (A0),D0: 16 + 8n", {0x4CD0, 0x0001}, a0_a1, 16 + 8},
      {"LEA (d16,A0),A1", {0x43E8, 0x0010}, none, 8},
      {"PEA (A0)", {0x4850}, none, 12},
      {"JSR (A0)", {0x4E90}, none, 16},
      {"JMP (xxx).L", {0x4EF9, 0, 0x2000}, none, 12},
      {"MOVE from SR to (A0)", {0x40D0}, a0_a1, 12},
      {"MOVE to SR from D0", {0x46C0}, [](M68K& m, TestBus&) { m.d[0] = 0x2700; }, 12},
      {"NBCD D0", {0x4800}, none, 6},
      {"ABCD -(A1),-(A0)", {0xC109}, a0_a1, 18},
      {"CMPM.L (A1)+,(A0)+", {0xB189}, a0_a1, 20},
      {"LINK A6,#-8", {0x4E56, 0xFFF8}, none, 16},
      {"RESET", {0x4E70}, none, 132},
      {"RTE", {0x4E73}, none, 20},
      {"RTR", {0x4E77}, none, 20},
      {"EXG D0,A1", {0xC189}, none, 6},
      {"MOVE.L #,D0: 4 + 8", {0x203C, 1, 2}, none, 12},
      {"Scc true to D0", {0x50C0}, none, 6},
      {"Scc false to D0", {0x51C0}, none, 4},
      {"NEG.L D0", {0x4480}, none, 6},
      {"CLR.W (A0)+", {0x4258}, a0_a1, 12},
  };
  for (const CycleCase& t : cases) {
    SCOPED_TRACE(t.name);
    // The fresh record drops the flags and registers of the previous row, but also the bus
    // pointer, stack and pc, so SetUp has to run after it. The row's own setup comes last, since
    // it may overwrite what SetUp left.
    m = M68K{};
    SetUp();
    t.setup(m, bus);
    EXPECT_EQ(Run(t.words), t.cycles);
  }
}

// The report allowance is counted for the process, not for one M68K, so lines used up by other
// tests would change the counts here. Hence the fresh process.
TEST_F(M68KInstructions, RefusedInstructionTrapsAndReportsEightTimes) {
  kbx2test::InAFreshProcess([&] {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({0xA000}), 34u);
    EXPECT_EQ(m.pc, Handler(10));
    EXPECT_EQ(bus.Long(kStack - 4), kAt);  // its own address is stacked
    std::string first = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, "68000: instruction A000 at 001000 is not one this interpreter runs\n");

    ::testing::internal::CaptureStderr();
    // A000 took the first line, so seven of these eight are reported. With the MOVEC below that
    // makes 1 + 8 + 1 = 10 traps and 8 lines.
    for (int i = 0; i < 8; i++) {
      // The trap left the pc at the handler, so it is set back for each run. The stack pointer is
      // not, and the frames pile up below kStack.
      m.pc = kAt;
      Run({0xF123});
      EXPECT_EQ(m.pc, Handler(11));
    }
    m.pc = kAt;
    Run({0x4E7A});  // MOVEC, a later processor's: vector 4
    EXPECT_EQ(m.pc, Handler(4));
    EXPECT_EQ(m.instruction_cycles, 34u);
    std::string rest = ::testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (char c : rest) lines += c == '\n';
    EXPECT_EQ(lines, 7u);  // the ninth and tenth are trapped without a report
  });
}

// A byte push or pop through A7 moves it by two, where another address register would move by one.
// From 0x8000 the push goes to 0x7FFE, and the byte lands at that even address, the high half of
// the word.
TEST_F(M68KInstructions, ByteAccessThroughA7KeepsItEven) {
  m.d[0] = 0x12345678;
  Run({0x1F00});  // MOVE.B D0,-(A7)
  EXPECT_EQ(m.a[7], kStack - 2);
  EXPECT_EQ(bus.memory[kStack - 2], 0x78);
  m.pc = kAt;
  Run({0x121F});  // MOVE.B (A7)+,D1
  EXPECT_EQ(m.a[7], kStack);
  EXPECT_EQ(m.d[1] & 0xFF, 0x78u);
}

TEST_F(M68KInstructions, DivideByZeroClearsFlagsAndTrapsPastTheInstruction) {
  // The flags start set so that the check can see them cleared. Each is 0 or 1, so a sum of 0
  // means that all four are clear.
  m.c = m.v = m.z = m.n = 1;
  m.d[0] = 1234;
  Run({0x80FC, 0x0000});  // DIVU.W #0,D0
  EXPECT_EQ(m.c + m.v + m.z + m.n, 0);
  EXPECT_EQ(m.pc, Handler(5));
  // The stacked address is that of the next instruction: opcode and immediate take four bytes. A
  // refused instruction stacks its own address instead.
  EXPECT_EQ(bus.Long(kStack - 4), kAt + 4);
  EXPECT_EQ(m.d[0], 1234u);
}

// The result is the whole of D0 afterwards, with the remainder in the high word and the quotient
// in the low word. On overflow it is the unchanged dividend.
struct DivideCase {
  const char* name;
  uint16_t opcode;
  uint32_t dividend, divisor, result;
  uint8_t n, z, v;
};

TEST_F(M68KInstructions, DivisionResultsAndFlags) {
  // The remainder takes the dividend's sign: -7 by 2 gives quotient -3 (FFFD) and remainder -1
  // (FFFF), while 7 by -2 gives -3 and +1. 0x40000000 by -32768 is exactly -32768 and still fits;
  // 0x40008000 would be -32769 and overflows. The overflowing rows expect n set and z clear
  // whatever the operands.
  const DivideCase cases[] = {
      {"DIVS 0x80000000 by -1 overflows", 0x81C1, 0x80000000, 0xFFFF, 0x80000000, 1, 0, 1},
      {"DIVS -7 by 2", 0x81C1, uint32_t(-7), 2, 0xFFFFFFFD, 1, 0, 0},
      {"DIVS 7 by -2", 0x81C1, 7, 0xFFFE, 0x0001FFFD, 1, 0, 0},
      {"DIVS small by large", 0x81C1, 3, 100, 0x00030000, 0, 1, 0},
      {"DIVS quotient just too big", 0x81C1, 0x00010000, 1, 0x00010000, 1, 0, 1},
      {"DIVS by -32768 is divided", 0x81C1, 0x40000000, 0x8000, 0x00008000, 1, 0, 0},
      {"DIVS by -32768 overflowing", 0x81C1, 0x40008000, 0x8000, 0x40008000, 1, 0, 1},
      {"DIVU quotient above 0x7FFF", 0x80C1, 0x9000, 1, 0x9000, 1, 0, 0},
      {"DIVU overflow", 0x80C1, 0x00010000, 1, 0x00010000, 1, 0, 1},
      {"DIVU dividend below divisor", 0x80C1, 5, 9, 0x00050000, 0, 1, 0},
  };
  for (const DivideCase& t : cases) {
    SCOPED_TRACE(t.name);
    m = M68K{};
    SetUp();
    // Carry starts set because each row expects the division to clear it, on overflow too.
    m.c = 1;
    m.d[0] = t.dividend;
    m.d[1] = t.divisor;
    Run({t.opcode});
    EXPECT_EQ(m.d[0], t.result);
    EXPECT_EQ(m.n, t.n);
    EXPECT_EQ(m.z, t.z);
    EXPECT_EQ(m.v, t.v);
    EXPECT_EQ(m.c, 0);
  }
}

// Z starts set: a nonzero decimal result clears it, while a zero result leaves it as it was. That
// lets a multi-byte sum test the whole number for zero at its end.
TEST_F(M68KInstructions, DecimalArithmeticLeavesVAndOnlyClearsZ) {
  m.d[0] = 0x45;
  m.d[1] = 0x55;
  m.x = 1;
  m.z = 1;
  m.v = 1;
  Run({0xC101});  // ABCD D1,D0: 45 + 55 + 1 = 101
  EXPECT_EQ(m.d[0] & 0xFF, 0x01u);
  EXPECT_EQ(m.c, 1);
  EXPECT_EQ(m.x, 1);
  EXPECT_EQ(m.z, 0);
  EXPECT_EQ(m.v, 1);
  m.pc = kAt;
  m.d[0] = 0x00;
  m.d[1] = 0x00;
  m.x = 0;
  m.z = 1;
  Run({0x8101});  // SBCD D1,D0: 0 - 0 stays zero, z kept
  EXPECT_EQ(m.z, 1);
  m.pc = kAt;
  m.d[0] = 0x01;
  m.x = 0;
  Run({0x4800});  // NBCD D0: 0 - 1 = 99 with a borrow
  EXPECT_EQ(m.d[0] & 0xFF, 0x99u);
  EXPECT_EQ(m.c, 1);
  EXPECT_EQ(m.n, 1);
  EXPECT_EQ(m.z, 0);
}

// The flags other than n are preset and must come through unchanged, so their sum stays 3. The
// instruction is one word long, so the stacked address is kAt + 2.
TEST_F(M68KInstructions, ChkSetsOnlyNAndTrapsPastTheInstruction) {
  m.d[0] = 0x0009;
  m.d[1] = 0x0005;
  m.z = m.v = m.c = 1;
  Run({0x4181});  // CHK.W D1,D0: 9 above 5
  EXPECT_EQ(m.n, 0);
  EXPECT_EQ(m.z + m.v + m.c, 3);
  EXPECT_EQ(m.pc, Handler(6));
  EXPECT_EQ(bus.Long(kStack - 4), kAt + 2);
}

// The jumped mark is set when the target comes from a register or the stack, as with JMP (A0) and
// RTS. It stays 0 when the instruction's own words fix the target, as with the absolute and
// pc-relative forms.
TEST_F(M68KInstructions, JumpsMarkComputedTargets) {
  m.a[0] = 0x4000;
  Run({0x4ED0});  // JMP (A0)
  EXPECT_EQ(m.pc, 0x4000u);
  EXPECT_EQ(m.jumped, 1);
  m.pc = kAt;
  Run({0x4EF8, 0x3000});  // JMP (xxx).W
  EXPECT_EQ(m.pc, 0x3000u);
  EXPECT_EQ(m.jumped, 0);
  m.pc = kAt;
  // The displacement counts from the extension word at 0x1002, so the target is 0x1102. The return
  // address is 0x1004, after both words.
  Run({0x4EBA, 0x0100});  // JSR (d16,PC)
  EXPECT_EQ(m.pc, kAt + 2 + 0x100);
  EXPECT_EQ(m.jumped, 0);
  EXPECT_EQ(bus.Long(m.a[7]), kAt + 4);
  // The pc is left at the subroutine's address on purpose: the RTS runs there and pops what the
  // JSR pushed.
  Run({0x4E75});  // RTS
  EXPECT_EQ(m.pc, kAt + 4);
  EXPECT_EQ(m.jumped, 1);
}

TEST_F(M68KInstructions, MovemPreDecrementStoresA7FirstDownToD0) {
  // Each register holds a value that names it, so the stored longs show which register went where.
  // A7 is a plain marker here, since nothing in this test uses the stack.
  for (int i = 0; i < 8; i++) m.d[i] = 0xD0 + i, m.a[i] = 0xA0 + i;
  m.a[1] = 0x3000;
  Run({0x48E1, 0x8001});  // MOVEM.L D0/A7,-(A1): mask bit 0 is A7, bit 15 D0
  EXPECT_EQ(m.a[1], 0x3000u - 8);
  EXPECT_EQ(bus.Long(0x3000 - 4), 0xA7u);
  EXPECT_EQ(bus.Long(0x3000 - 8), 0xD0u);
  m.pc = kAt;
  bus.SetWord(0x5000, 0x8001);
  m.a[2] = 0x5000;
  // The second word read is the zero at 0x5002. Two words move A2 by four, and D0 is filled to 32
  // bits with the sign of 0x8001.
  Run({0x4C9A, 0x0003});  // MOVEM.W (A2)+,D0-D1: words sign-extended
  EXPECT_EQ(m.d[0], 0xFFFF8001u);
  EXPECT_EQ(m.a[2], 0x5004u);
}

// The bytes go out from the highest down, to 0x2001 and each second address after it, and the
// bytes between are left alone. The word form reads back the first two, 0x11 and 0x22.
TEST_F(M68KInstructions, MovepMovesEveryOtherByte) {
  m.d[0] = 0x11223344;
  m.a[0] = 0x2000;
  Run({0x01C8, 0x0001});  // MOVEP.L D0,(1,A0)
  EXPECT_EQ(bus.memory[0x2001], 0x11);
  EXPECT_EQ(bus.memory[0x2003], 0x22);
  EXPECT_EQ(bus.memory[0x2005], 0x33);
  EXPECT_EQ(bus.memory[0x2007], 0x44);
  EXPECT_EQ(bus.memory[0x2002], 0x00);
  m.pc = kAt;
  Run({0x0308, 0x0001});  // MOVEP.W (1,A0),D1
  EXPECT_EQ(m.d[1] & 0xFFFF, 0x1122u);
}

// The operand is at 0x1002 + 0x10 = 0x1012. Bit 15 of 0x8001 still goes to c and x, but the
// shifted value is dropped because the operand lies in program space.
TEST_F(M68KInstructions, PcRelativeMemoryShiftWritesNothing) {
  bus.SetWord(kAt + 2 + 0x10, 0x8001);
  Run({0xE3FA, 0x0010});  // LSL.W (d16,PC)
  EXPECT_EQ(m.c, 1);
  EXPECT_EQ(m.x, 1);
  for (const auto& access : bus.log) EXPECT_NE(access.kind, 'w');
}

TEST_F(M68KInstructions, TasAndClearUseTheBusAsTheirRulesSay) {
  m.a[0] = 0x2000;
  bus.memory[0x2000] = 0x00;
  Run({0x4AD0});  // TAS (A0)
  EXPECT_EQ(bus.memory[0x2000], 0x80);
  EXPECT_EQ(m.z, 1);
  // The TAS has read its operand, so its accesses are dropped before the CLR is checked. The fetch
  // of the CLR itself is logged as 'f' and does not disturb the search for 'r'.
  bus.log.clear();
  m.pc = kAt;
  Run({0x4250});  // CLR.W (A0): written without a read
  for (const auto& access : bus.log) EXPECT_NE(access.kind, 'r');
  EXPECT_EQ(bus.Word(0x2000), 0);
}

// These instructions do not raise a privilege violation here. In user state other_sp holds the
// supervisor's pointer, so MOVE to USP writes that one, and the switch to supervisor state then
// brings 0x1234 into A7.
TEST_F(M68KInstructions, PrivilegedInstructionsRunInUserState) {
  m.s = 0;
  m.a[7] = 0x6000;      // user
  m.other_sp = 0x5000;  // supervisor
  m.a[0] = 0x1234;
  Run({0x4E60});  // MOVE A0,USP: the inactive stack pointer
  EXPECT_EQ(m.other_sp, 0x1234u);
  EXPECT_EQ(m.a[7], 0x6000u);
  m.pc = kAt;
  Run({0x46FC, 0x2000});  // MOVE #$2000,SR enters supervisor state
  EXPECT_EQ(m.s, 1);
  EXPECT_EQ(m.a[7], 0x1234u);
}

TEST_F(M68KInstructions, StopLoadsTheStatusRegisterAndWaits) {
  m.s = 0;
  Run({0x4E72, 0x2000});
  EXPECT_EQ(m.s, 1);
  EXPECT_EQ(m.mask, 0);
  EXPECT_EQ(m.stopped, 1);
  EXPECT_EQ(m.instruction_cycles, 4u);
  EXPECT_EQ(m.pc, kAt + 4);
  EXPECT_EQ(m.Step(), 4u);  // idles until an interrupt
  EXPECT_EQ(m.pc, kAt + 4);
  // Level 2 is above the mask of 0 that STOP loaded. The vector is 24 + 2 = 26, and the mask rises
  // to the level taken, so a second request at level 2 would have to wait.
  m.irq_level = 2;
  EXPECT_EQ(m.Step(), 44u);
  EXPECT_EQ(m.stopped, 0);
  EXPECT_EQ(m.pc, Handler(26));
  EXPECT_EQ(m.mask, 2);
  EXPECT_EQ(bus.acknowledged, std::vector<uint32_t>{2});
}

// A level is taken when it is above the mask; level 7 is taken even at mask 7. Level 6 against
// mask 7 is held back, level 4 against mask 3 goes through.
TEST_F(M68KInstructions, InterruptLevelAgainstTheMask) {
  m.mask = 7;
  m.irq_level = 6;
  EXPECT_FALSE(m.TakeInterrupt());
  m.irq_level = 7;  // not maskable
  EXPECT_TRUE(m.TakeInterrupt());
  EXPECT_EQ(m.pc, Handler(31));
  EXPECT_EQ(m.mask, 7);
  // The frame has the status register at A7 and the pc in the long above it, hence the + 2.
  EXPECT_EQ(bus.Long(m.a[7] + 2), kAt);  // the current pc is stacked
  m.mask = 0;
  m.irq_level = 0;  // level 0 never interrupts
  EXPECT_FALSE(m.TakeInterrupt());
  m.mask = 3;
  m.irq_level = 4;
  EXPECT_TRUE(m.TakeInterrupt());
  EXPECT_EQ(m.mask, 4);
}

// Locate takes mode, register and size (0 byte, 1 word, 2 long). It does the register steps and
// reads the extension words once, so Load and Store can use the operand afterwards without
// repeating either.
TEST_F(M68KInstructions, LocateLoadAndStoreFollowTheOperandRules) {
  using Operand = M68K::Operand;
  m.a[7] = 0x4000;
  Operand popped = m.Locate(3, 7, 0);  // (A7)+ byte: the stack stays even
  EXPECT_EQ(popped.kind, Operand::kMemory);
  EXPECT_EQ(popped.value, 0x4000u);
  EXPECT_EQ(m.a[7], 0x4002u);
  Operand pushed = m.Locate(4, 3, 2);  // -(A3) long
  EXPECT_EQ(m.a[3], uint32_t(-4));
  EXPECT_EQ(pushed.value, uint32_t(-4));

  // The Locate calls below use up these words in order: 12AB the immediate, 0010 the relative
  // operand, A001 the indexed one, and the last two the absolute address. Reordering the calls
  // would give each the wrong words.
  bus.SetWords(m.pc, {0x12AB, 0x0010, 0xA001, 0x0001, 0x0002});
  Operand immediate = m.Locate(7, 4, 0);  // a byte immediate is its word's low byte
  EXPECT_EQ(immediate.kind, Operand::kImmediate);
  EXPECT_EQ(m.Load(immediate, 0), 0xABu);
  Operand relative = m.Locate(7, 2, 1);  // (d16,PC): based on the extension word
  EXPECT_EQ(relative.kind, Operand::kProgram);
  EXPECT_EQ(relative.value, kAt + 2 + 0x10);
  m.a[2] = 0x100;
  m.a[5] = 0xFFFFFFFF;  // the index A2 as a sign-extended word, displacement 1
  Operand indexed = m.Locate(6, 5, 1);
  // The sum wraps at 32 bits: 0xFFFFFFFF + 1 + 0x100 is 0x100.
  EXPECT_EQ(indexed.value, 0xFFFFFFFFu + 1 + 0x100);
  Operand absolute = m.Locate(7, 1, 2);
  EXPECT_EQ(absolute.value, 0x00010002u);

  bus.log.clear();
  m.Store(relative, 1, 0xFFFF);  // never written
  m.Store(immediate, 1, 0xFFFF);
  EXPECT_TRUE(bus.log.empty());
  m.d[1] = 0x11223344;
  m.Store({Operand::kDataRegister, 1}, 0, 0x99);
  EXPECT_EQ(m.d[1], 0x11223399u);
  m.Store({Operand::kAddressRegister, 1}, 1, 0x8000);  // an address register takes the whole value
  EXPECT_EQ(m.a[1], 0x8000u);
  EXPECT_EQ(m.Load({Operand::kAddressRegister, 5}, 1), 0xFFFFu);
}

// Interpret takes the address as an argument and sets the pc from it, and adds its cycles to the
// running total: 100 + 4. It neither clears jumped nor raises the interpreted count.
TEST_F(M68KInstructions, InterpretRunsOneInstructionAndCountsItsCycles) {
  m.cycles = 100;
  m.jumped = 1;
  bus.SetWords(0x2000, {0x7005});  // MOVEQ #5,D0
  EXPECT_EQ(m.Interpret(0x2000), 4u);
  EXPECT_EQ(m.d[0], 5u);
  EXPECT_EQ(m.pc, 0x2002u);
  EXPECT_EQ(m.cycles, 104u);
  EXPECT_EQ(m.jumped, 1);  // left for the caller
  EXPECT_EQ(m.interpreted, 0u);
  EXPECT_EQ(m.instruction_pc, 0x2000u);
}

}  // namespace
}  // namespace kbx2recomp
