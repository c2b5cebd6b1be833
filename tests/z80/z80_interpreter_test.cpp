/*
 * Exercises a Z80 record one instruction at a time: how it takes interrupts, what instructions
 * cost in cycles and refresh counts, and which bus accesses they make. A typical test pokes
 * machine code into the fixture's flat memory, sets registers, calls Step and checks the returned
 * cycles and the record. Step hands its cycles back for the caller to add up, while Interpret and
 * StepUntil add to the record's own count. The benchmark workload runs to HALT twice: in lockstep
 * on two forms of Step, and against results computed here in C++.
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/file/test_paths.h"
#include "tests/z80/z80_test_bus.h"

namespace kbx2recomp {
namespace {

class Z80Interpreter : public Z80Test {
 protected:
  // The benchmark workload, set to run one round.
  void LoadWorkloadRound() {
    FILE* file = fopen(kbx2test::TestPath(Z80_WORKLOAD_BIN).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    size_t size = fread(bus.memory, 1, sizeof bus.memory, file);
    fclose(file);
    // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. The file must reach past the header bytes that the tests patch and read.
    ASSERT_GT(size, 16u);
    // The round count is a 16-bit word, low byte first, so {1, 0} is one round.
    Poke(0x0003, {1, 0});
  }
};

struct InterruptCase {
  uint8_t mode;
  uint16_t target;
  uint32_t cycles;
};

TEST_F(Z80Interpreter, InterruptInEachMode) {
  for (InterruptCase c : {InterruptCase{0, 0x0038, 13}, {1, 0x0038, 13}, {2, 0xBEEF, 19}}) {
    SCOPED_TRACE(int(c.mode));
    // Only the record starts afresh for each case; SetUp leaves the bus memory as it is.
    SetUp();
    // Mode 2 reads its target from i << 8 | 0xFF, here 0x12FF. The low byte 0xEF is there and the
    // high byte 0xBE on the next page at 0x1300, which gives 0xBEEF.
    Poke(0x12FF, {0xEF});
    Poke(0x1300, {0xBE});
    z.i = 0x12;
    z.im = c.mode;
    z.pc = 0x4567;
    z.sp = 0x8000;
    z.iff1 = z.iff2 = 1;
    z.irq = 1;
    z.halted = 1;
    // Taking the interrupt adds one to r, and the carry goes into bit 7: 0x7F becomes 0x80.
    z.r = 0x7F;
    EXPECT_EQ(z.Step(), c.cycles);
    EXPECT_EQ(z.pc, c.target);
    EXPECT_EQ(z.sp, 0x7FFE);
    EXPECT_EQ(bus.memory[0x7FFE], 0x67);
    EXPECT_EQ(bus.memory[0x7FFF], 0x45);
    EXPECT_EQ(z.irq | z.iff1 | z.iff2 | z.halted, 0);
    EXPECT_EQ(z.r, 0x80);
  }
}

// With i at 0xFF the vector starts at 0xFFFF, so its high byte must come from 0x0000 and not from
// beyond the 64 KiB: 0x34 and 0x12 make 0x1234.
TEST_F(Z80Interpreter, ModeTwoVectorWrapsAtTheTopOfMemory) {
  Poke(0xFFFF, {0x34});
  Poke(0x0000, {0x12});
  z.i = 0xFF;
  z.im = 2;
  z.sp = 0x8000;
  z.iff1 = z.irq = 1;
  EXPECT_EQ(z.TakeInterrupt(), 19u);
  EXPECT_EQ(z.pc, 0x1234);
}

// A refused interrupt costs 0 cycles and leaves irq set, so the request stays pending until it can
// be taken.
TEST_F(Z80Interpreter, NoInterruptWhileDisabledOrDelayed) {
  z.irq = 1;
  EXPECT_EQ(z.TakeInterrupt(), 0u);  // iff1 clear
  z.iff1 = 1;
  z.ei_delay = 1;
  EXPECT_EQ(z.TakeInterrupt(), 0u);
  EXPECT_EQ(z.irq, 1);
}

// EI sets ei_delay, which holds the interrupt off for exactly one more instruction. A handler
// ending in EI; RET therefore leaves its stack frame before the next interrupt pushes a new one,
// and the stack does not grow.
TEST_F(Z80Interpreter, InstructionAfterEiRunsBeforeThePendingInterrupt) {
  Poke(0x0100, {0xFB, 0xC9});  // EI; RET
  Poke(0x8000, {0x00, 0x20});  // return address 0x2000
  z.pc = 0x0100;
  z.sp = 0x8000;
  z.im = 1;
  z.irq = 1;
  EXPECT_EQ(z.Step(), 4u);
  EXPECT_EQ(z.ei_delay, 1);
  EXPECT_EQ(z.Step(), 10u);  // the RET, not the interrupt
  EXPECT_EQ(z.pc, 0x2000);
  EXPECT_EQ(z.jumped, 1);
  EXPECT_EQ(z.Step(), 13u);
  EXPECT_EQ(z.pc, 0x0038);
  EXPECT_EQ(bus.memory[0x8000], 0x00);  // pushed 0x2000 where the return address was
  EXPECT_EQ(bus.memory[0x8001], 0x20);
}

TEST_F(Z80Interpreter, AfterAnInterruptBothFlipFlopsStayClear) {
  Poke(0x0038, {0xED, 0x57, 0xED, 0x4D});  // LD A,I; RETI
  z.pc = 0x0200;
  z.sp = 0x8000;
  z.im = 1;
  z.iff1 = z.iff2 = 1;
  z.irq = 1;
  z.f = kFlagP;
  EXPECT_EQ(z.Step(), 13u);
  EXPECT_EQ(z.Step(), 9u);
  EXPECT_FALSE(z.f & kFlagP);
  EXPECT_EQ(z.Step(), 14u);
  EXPECT_EQ(z.pc, 0x0200);
  EXPECT_EQ(z.iff1, 0);
  z.irq = 1;
  EXPECT_EQ(z.TakeInterrupt(), 0u);
}

// HALT moves pc past itself once. Each further Step idles for 4 cycles with pc and r unchanged,
// and the interrupt pushes 0x0301, so its handler returns to the instruction after the HALT.
TEST_F(Z80Interpreter, HaltWaitsForTheInterrupt) {
  Poke(0x0300, {0x76});
  z.pc = 0x0300;
  z.sp = 0x8000;
  z.im = 1;
  z.iff1 = z.iff2 = 1;
  EXPECT_EQ(z.Step(), 4u);
  EXPECT_EQ(z.halted, 1);
  EXPECT_EQ(z.pc, 0x0301);
  uint8_t r = z.r;
  EXPECT_EQ(z.Step(), 4u);
  EXPECT_EQ(z.pc, 0x0301);
  EXPECT_EQ(z.r, r);
  z.irq = 1;
  EXPECT_EQ(z.Step(), 13u);
  EXPECT_EQ(z.halted, 0);
  EXPECT_EQ(z.Pop(), 0x0301);
}

// r_added is how far r moves: one for each prefix and one for the opcode, but none for
// displacements or immediates. DD DD 21 34 12 adds 3 and costs 4 + 4 + 10 = 18 cycles.
struct TimingCase {
  const char* what;
  std::vector<uint8_t> code;
  uint32_t cycles;
  uint8_t r_added;
};

TEST_F(Z80Interpreter, PrefixTimingAndRefreshCount) {
  const TimingCase cases[] = {
      {"dd dd 21: the second prefix replaces the first", {0xDD, 0xDD, 0x21, 0x34, 0x12}, 18, 3},
      {"fd dd 21 loads ix", {0xFD, 0xDD, 0x21, 0x34, 0x12}, 18, 3},
      {"dd 64 ld ixh,ixh", {0xDD, 0x64}, 8, 2},
      {"dd 36 ld (ix+d),n", {0xDD, 0x36, 0x05, 0x99}, 19, 2},
      {"dd 34 inc (ix+d)", {0xDD, 0x34, 0x05}, 23, 2},
      {"dd cb d 06 rlc (ix+d)", {0xDD, 0xCB, 0x05, 0x06}, 23, 3},
      {"dd cb d 46 bit 0,(ix+d)", {0xDD, 0xCB, 0x05, 0x46}, 20, 3},
      {"cb 46 bit 0,(hl)", {0xCB, 0x46}, 12, 2},
      {"ed 00 undefined", {0xED, 0x00}, 8, 2},
      {"ed 77 undefined", {0xED, 0x77}, 8, 2},
      {"dd ed 44: the prefix is dropped", {0xDD, 0xED, 0x44}, 12, 3},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::copy(c.code.begin(), c.code.end(), bus.memory + 0x1000);
    z.pc = 0x1000;
    z.ix = 0x2000;
    // Every case adds 2 or 3, so starting at 0xFE takes each one past 0xFF: the results are 0x00
    // and 0x01.
    z.r = 0xFE;
    EXPECT_EQ(z.Step(), c.cycles);
    EXPECT_EQ(z.r, uint8_t(0xFE + c.r_added));  // all eight bits count and wrap
  }
}

// When an instruction has an (IX+d) operand, the prefix applies to the address alone and H stays
// H. If it also turned H into the high half of ix, ix would end as 0x5A00.
TEST_F(Z80Interpreter, IndexedLoadUsesPlainH) {
  Poke(0x1000, {0xDD, 0x66, 0x02});  // LD H,(IX+2)
  Poke(0x3002, {0x5A});
  z.pc = 0x1000;
  z.ix = 0x3000;
  EXPECT_EQ(z.Step(), 19u);
  EXPECT_EQ(z.regs[kRegH], 0x5A);
  EXPECT_EQ(z.ix, 0x3000);
}

TEST_F(Z80Interpreter, UndefinedEdChangesOnlyPcAndR) {
  Poke(0x1000, {0xED, 0x00});
  z.pc = 0x1000;
  z.f = 0xA5;
  z.regs[kRegA] = 0x11;
  Z80 before = z;
  EXPECT_EQ(z.Step(), 8u);
  EXPECT_EQ(z.pc, 0x1002);
  EXPECT_EQ(z.r, uint8_t(before.r + 2));
  EXPECT_EQ(z.f, before.f);
  EXPECT_TRUE(std::equal(z.regs, z.regs + 8, before.regs));
}

// One Step moves one byte. While BC is not yet 0 the pc goes back to the instruction, at 21
// cycles; the last byte costs 16 and moves on. Three bytes take 21 + 21 + 16 = 58 cycles, and an
// interrupt can come in between.
TEST_F(Z80Interpreter, LdirRepeatsAt21AndEndsAt16) {
  Poke(0x1000, {0xED, 0xB0});
  Poke(0x4000, {1, 2, 3});
  z.pc = 0x1000;
  z.SetPair(kPairHL, kNoPrefix, 0x4000);
  z.SetPair(kPairDE, kNoPrefix, 0x5000);
  z.SetPair(kPairBC, kNoPrefix, 3);
  EXPECT_EQ(z.Step(), 21u);
  EXPECT_EQ(z.pc, 0x1000);
  EXPECT_EQ(z.Step(), 21u);
  EXPECT_EQ(z.Step(), 16u);
  EXPECT_EQ(z.pc, 0x1002);
  EXPECT_EQ(bus.memory[0x5002], 3);
  EXPECT_EQ(z.Pair(kPairBC, kNoPrefix), 0);
}

TEST_F(Z80Interpreter, InterpretRunsOneInstructionAndCountsIt) {
  Poke(0x0600, {0x3E, 0x42});  // LD A,42h
  z.cycles = 100;
  EXPECT_EQ(z.Interpret(0x0600), 7u);
  EXPECT_EQ(z.regs[kRegA], 0x42);
  EXPECT_EQ(z.pc, 0x0602);
  EXPECT_EQ(z.cycles, 107u);
  EXPECT_EQ(z.r, 1);
}

// A bus that notes every access with the pc the record holds at that moment:
// the board reads the Z80's pc in its write handlers.
struct WatchingBus final : Z80Bus {
  // The defaulted comparison lets a whole vector of accesses be checked with one EXPECT_EQ, order
  // included.
  struct Access {
    char kind;  // r w i o
    uint16_t address;
    uint16_t pc;
    bool operator==(const Access&) const = default;
  };
  uint8_t memory[0x10000] = {};
  // Must be set before the first access, since the handlers that note accesses read pc through it.
  const Z80* z = nullptr;
  std::vector<Access> seen;
  uint8_t Read(uint16_t address) override {
    seen.push_back({'r', address, z->pc});
    return memory[address];
  }
  void Write(uint16_t address, uint8_t value) override {
    seen.push_back({'w', address, z->pc});
    memory[address] = value;
  }
  uint8_t PortIn(uint16_t port) override {
    seen.push_back({'i', port, z->pc});
    return 0xFF;
  }
  void PortOut(uint16_t port, uint8_t) override { seen.push_back({'o', port, z->pc}); }
  bool IsBankRegister(uint16_t) override { return false; }
  uint8_t Bank() override { return 0; }
  void SetBank(uint8_t) override {}
};

struct AccessCase {
  const char* what;
  std::vector<uint8_t> code;  // at 0x1000
  std::vector<WatchingBus::Access> accesses;
};

// pc moves on as each instruction byte is fetched, so the opcode at 0x1000 is seen with 0x1001,
// and data accesses see the address after the whole instruction. The lists also fix the order: a
// push writes the low byte at 0x7FFE before the high byte at 0x7FFF.
TEST(Z80InterpreterBus, EachAccessSeesPcPastTheBytesFetchedSoFar) {
  const AccessCase cases[] = {
      {"ld (1234h),a", {0x32, 0x34, 0x12}, {{'r', 0x1000, 0x1001}, {'r', 0x1001, 0x1002}, {'r', 0x1002, 0x1003},
                                            {'w', 0x1234, 0x1003}}},
      {"call 2000h", {0xCD, 0x00, 0x20}, {{'r', 0x1000, 0x1001}, {'r', 0x1001, 0x1002}, {'r', 0x1002, 0x1003},
                                          {'w', 0x7FFE, 0x1003}, {'w', 0x7FFF, 0x1003}}},
      {"ld (ix+5),99h", {0xDD, 0x36, 0x05, 0x99}, {{'r', 0x1000, 0x1001}, {'r', 0x1001, 0x1002},
                                                   {'r', 0x1002, 0x1003}, {'r', 0x1003, 0x1004},
                                                   {'w', 0x3005, 0x1004}}},
      {"set 0,(ix-1)", {0xDD, 0xCB, 0xFF, 0xC6}, {{'r', 0x1000, 0x1001}, {'r', 0x1001, 0x1002},
                                                  {'r', 0x1002, 0x1003}, {'r', 0x1003, 0x1004},
                                                  {'r', 0x2FFF, 0x1004}, {'w', 0x2FFF, 0x1004}}},
      {"ldir, first step", {0xED, 0xB0}, {{'r', 0x1000, 0x1001}, {'r', 0x1001, 0x1002}, {'r', 0x4000, 0x1002},
                                          {'w', 0x5000, 0x1002}}},
      {"out (10h),a", {0xD3, 0x10}, {{'r', 0x1000, 0x1001}, {'r', 0x1001, 0x1002}, {'o', 0x0010, 0x1002}}},
      {"in a,(c)", {0xED, 0x78}, {{'r', 0x1000, 0x1001}, {'r', 0x1001, 0x1002}, {'i', 0x0002, 0x1002}}},
      {"ex (sp),hl", {0xE3}, {{'r', 0x1000, 0x1001}, {'r', 0x8000, 0x1001}, {'r', 0x8001, 0x1001},
                              {'w', 0x8000, 0x1001}, {'w', 0x8001, 0x1001}}},
      {"ret", {0xC9}, {{'r', 0x1000, 0x1001}, {'r', 0x8000, 0x1001}, {'r', 0x8001, 0x1001}}},
      {"rst 38h", {0xFF}, {{'r', 0x1000, 0x1001}, {'w', 0x7FFE, 0x1001}, {'w', 0x7FFF, 0x1001}}},
  };
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(c.what);
    WatchingBus bus;
    Z80 z{};
    z.bus = &bus;
    bus.z = &z;
    // Copied straight into memory, not through Write, so that seen holds only what Step does.
    std::copy(c.code.begin(), c.code.end(), bus.memory + 0x1000);
    z.pc = 0x1000;
    z.sp = 0x8000;
    z.ix = 0x3000;
    // With BC at 2, LDIR has a byte left after this step and will set pc back to 0x1000. Its write
    // still has to see 0x1002, so the step back must come after the transfer. IN A,(C) takes its
    // port 0x0002 from here too.
    z.SetPair(kPairBC, kNoPrefix, 2);
    z.SetPair(kPairHL, kNoPrefix, 0x4000);
    z.SetPair(kPairDE, kNoPrefix, 0x5000);
    z.Step();
    EXPECT_EQ(bus.seen, c.accesses);
  }
}

// Step compiled for the flat bus's own class reads memory directly: the
// workload, one round, runs alike instruction by instruction on both.
TEST_F(Z80Interpreter, StepOnTheFlatBusMatchesStepOnTheInterface) {
  ASSERT_NO_FATAL_FAILURE(LoadWorkloadRound());
  // Copied after loading, so both sides start from the same program but write to memories of their
  // own.
  FlatZ80Bus direct_bus = bus;
  Z80 direct{};
  direct.bus = &direct_bus;
  z.Reset();
  direct.Reset();
  // The cap ends a program that never halts; the check of direct.halted below then fails.
  for (int n = 0; n < 10'000'000 && !z.halted; n++) {
    ASSERT_EQ(direct.Step<FlatZ80Bus>(), z.Step()) << "instruction " << n;
    ASSERT_EQ(direct.pc, z.pc) << "instruction " << n;
    ASSERT_TRUE(std::equal(z.regs, z.regs + 8, direct.regs) && z.f == direct.f && z.sp == direct.sp &&
                z.ix == direct.ix && z.iy == direct.iy && z.r == direct.r)
        << "instruction " << n;
  }
  EXPECT_EQ(direct.halted, 1);
  EXPECT_TRUE(std::equal(bus.memory, bus.memory + 0x10000, direct_bus.memory));
}

// StepUntil is Step in a loop: an interrupt taken on the way, the EI delay,
// and the stop at HALT.
TEST_F(Z80Interpreter, StepUntilRunsAsStepDoesUntilHalt) {
  Poke(0x0100, {0xFB, 0x00, 0x00, 0x76});  // EI; NOP; NOP; HALT
  Poke(0x0038, {0xFB, 0xED, 0x4D});        // EI; RETI
  z.pc = 0x0100;
  z.sp = 0x8000;
  z.im = 1;
  z.irq = 1;
  FlatZ80Bus stepped_bus = bus;
  Z80 stepped = z;
  // The copied record still points to the fixture's bus; without this line both runs would share
  // one memory.
  stepped.bus = &stepped_bus;
  uint64_t steps = 0;
  while (!stepped.halted) stepped.cycles += stepped.Step(), steps++;
  EXPECT_EQ(steps, 7u);  // EI, NOP, the interrupt, EI, RETI, NOP, HALT
  // No cycle count reaches this target, so only HALT ends the run. The interrupt counts as a step
  // of its own.
  EXPECT_EQ(z.StepUntil<FlatZ80Bus>(~uint64_t(0)), steps);
  EXPECT_EQ(z.cycles, stepped.cycles);
  EXPECT_EQ(z.pc, 0x0104);
  EXPECT_EQ(z.pc, stepped.pc);
  EXPECT_EQ(z.sp, 0x8000);
  EXPECT_EQ(z.r, stepped.r);
  EXPECT_EQ(bus.memory[0x7FFE], 0x02);  // the interrupt came after the NOP behind EI
  // A fresh record has no irq pending, so EI and NOP run undisturbed: 4 + 4 cycles meet the target
  // of 8 exactly.
  z = Z80{};
  z.bus = &bus;
  z.pc = 0x0100;
  EXPECT_EQ(z.StepUntil<Z80Bus>(8), 2u);  // stops once the cycles reach the target
  EXPECT_EQ(z.cycles, 8u);
  EXPECT_EQ(z.pc, 0x0102);
}

// The benchmark workload, one round, against the same work done here.
TEST_F(Z80Interpreter, WorkloadMatchesItsReference) {
  ASSERT_NO_FATAL_FAILURE(LoadWorkloadRound());
  const uint8_t seed = bus.memory[5];  // the first, copied to 0xF600
  z.Reset();
  for (int n = 0; n < 10'000'000 && !z.halted; n++) z.cycles += z.Step();
  ASSERT_EQ(z.halted, 1);

  std::vector<uint8_t> buffer(1024);
  uint8_t x = seed;
  // Each byte is the one before times 5 plus 17, modulo 256: a seed of 0 would give 17, 102, 15. x
  // ends as the last byte.
  for (uint8_t& byte : buffer) byte = x = uint8_t(x * 5 + 17);
  // A bitwise CRC-16 with polynomial 0x1021, starting at 0xFFFF, highest bit first and with no
  // final inversion.
  uint16_t crc = 0xFFFF;
  for (uint8_t byte : buffer) {
    crc ^= uint16_t(byte << 8);
    for (int bit = 0; bit < 8; bit++) crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  // Only the first 256 bytes are sorted, and in a copy, because the buffer is compared unsorted
  // below.
  std::vector<uint8_t> sorted(buffer.begin(), buffer.begin() + 256);
  std::sort(sorted.begin(), sorted.end());
  uint16_t sum = 0;
  for (int b = 255; b >= 1; b--) {
    // The largest product, 255 * 255 = 65025, still fits 16 bits, and b | 1 is odd and so never 0.
    // For b = 2 and a byte of 7, 14 / 3 adds quotient 4 and remainder 2.
    uint16_t product = uint16_t(b * buffer[b]);
    sum = uint16_t(sum + product % (b | 1) + product / (b | 1));
  }
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bus.memory + 0xF100));
  EXPECT_EQ(bus.memory[0xF601] | bus.memory[0xF602] << 8, crc);
  EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), bus.memory + 0xF500));
  EXPECT_EQ(bus.memory[0xF603] | bus.memory[0xF604] << 8, sum);
  EXPECT_EQ(bus.memory[0xF600], uint8_t(x + 1));
}

}  // namespace
}  // namespace kbx2recomp
