// The 68000 record: memory accesses, the status register, flag functions,
// the watch report and the state section.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/m68k/m68k.h"
#include "tests/m68k/test_bus.h"
#include "tests/fresh_process.h"

namespace kbx2recomp {
namespace {

using testing::BusAccess;
using testing::TestBus;

// SetUp attaches the bus and leaves the record at its defaults: supervisor state, interrupt mask
// 7. Table tests here keep one record through all their rows, so a row sets each earlier flag its
// result depends on.
struct M68KState : ::testing::Test {
  TestBus bus;
  M68K m{};
  void SetUp() override { m.bus = &bus; }
};

// Counts newline characters, so a last line without one would not be counted.
size_t CountLines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// A long is two word accesses, the high word first, and each address is cut to 24 bits on its own:
// 0xFFFFFE + 2 becomes 0. The read shows that the top byte of the address is ignored too. A log
// entry holds kind, width in bits, address and value.
TEST_F(M68KState, LongWriteAtTheTopWrapsWithinTwentyFourBits) {
  m.Write(0xFFFFFE, 2, 0x12345678);
  ASSERT_EQ(bus.log.size(), 2u);
  EXPECT_EQ(bus.log[0], (BusAccess{'w', 16, 0xFFFFFE, 0x1234}));
  EXPECT_EQ(bus.log[1], (BusAccess{'w', 16, 0x000000, 0x5678}));
  bus.log.clear();
  EXPECT_EQ(m.Read(0x01FFFFFE, 2), 0x12345678u);
  EXPECT_EQ(bus.log[0], (BusAccess{'r', 16, 0xFFFFFE, 0x1234}));
  EXPECT_EQ(bus.log[1], (BusAccess{'r', 16, 0x000000, 0x5678}));
}

// The chip raises an address error for these accesses; here bit 0 of the address is dropped
// instead. The bytes at 0x1000 are AA BB CC DD, so a word read at 0x1001 gives AABB while a byte
// read there gives BB.
TEST_F(M68KState, OddWordAndLongAccessesUseTheEvenAddressBelow) {
  bus.SetLong(0x1000, 0xAABBCCDD);
  EXPECT_EQ(m.Read(0x1001, 1), 0xAABBu);
  EXPECT_EQ(m.Read(0x1001, 2), 0xAABBCCDDu);
  EXPECT_EQ(m.Read(0xFF001001, 0), 0xBBu);  // bytes keep bit 0; the top byte is cut
  m.Write(0x2003, 1, 0x1234);
  EXPECT_EQ(bus.Word(0x2002), 0x1234);
}

// No program is attached here, so the reads reach the bus, as fetches ('f') rather than data reads
// ('r'). An even address gives the high byte of the word, an odd one the low byte.
TEST_F(M68KState, ProgramReadsGoThroughTheInstructionView) {
  bus.SetWord(0x3000, 0x1234);
  EXPECT_EQ(m.ReadProgram(0x3000, 0), 0x12u);
  EXPECT_EQ(m.ReadProgram(0x3001, 0), 0x34u);
  for (const BusAccess& access : bus.log) EXPECT_EQ(access.kind, 'f');
}

// Inside the program, instruction words and pc-relative operands come from
// the instruction view without a bus access; beyond it, from the bus.
TEST_F(M68KState, FetchesInsideTheProgramUseTheInstructionView) {
  // The view ends at 0x1FFF, so the words at 0x1FFC and 0x1FFE are the last two inside it, and
  // 0x2000 is the first address served by the bus.
  std::vector<uint8_t> view(0x2000);
  view[0x1FFC] = 0x12, view[0x1FFD] = 0x34, view[0x1FFE] = 0x56, view[0x1FFF] = 0x78;
  bus.SetLong(0x1FFC, 0xDEADBEEF);  // what the bus would give there: unused
  bus.SetWord(0x2000, 0x9ABC);
  m.instructions = view.data();
  m.program_size = uint32_t(view.size());
  // The pc itself keeps its odd bit while stepping by two: 0x1FFD, 0x1FFF, 0x2001. Each fetch uses
  // the even address below it.
  m.pc = 0x1FFD;  // odd: the even address below
  EXPECT_EQ(m.Fetch(), 0x1234u);
  EXPECT_EQ(m.Fetch(), 0x5678u);
  EXPECT_EQ(m.pc, 0x2001u);
  EXPECT_TRUE(bus.log.empty());
  EXPECT_EQ(m.Fetch(), 0x9ABCu);
  EXPECT_EQ(bus.log, (std::vector<BusAccess>{{'f', 16, 0x2000, 0x9ABC}}));
  bus.log.clear();
  EXPECT_EQ(m.ReadProgram(0x1FFF, 0), 0x78u);
  // A long is split into words before the choice is made, so one read can take its halves from
  // both sides of the boundary.
  EXPECT_EQ(m.ReadProgram(0x1FFE, 2), 0x56789ABCu);  // its low word from the bus
  EXPECT_EQ(bus.log, (std::vector<BusAccess>{{'f', 16, 0x2000, 0x9ABC}}));
}

// The long goes to 0x0FFC and the word to 0x0FFA. The first log entry shows the high word written
// first, and popping in reverse order brings A7 back to 0x1000.
TEST_F(M68KState, StackPushesHighWordFirstAndPopsBack) {
  m.a[7] = 0x1000;
  Push32(m, 0xDEADBEEF);
  m.Push16(0x55AA);
  EXPECT_EQ(m.a[7], 0x0FFAu);
  EXPECT_EQ(bus.log[0], (BusAccess{'w', 16, 0x0FFC, 0xDEAD}));
  EXPECT_EQ(m.Pop16(), 0x55AA);
  EXPECT_EQ(Pop32(m), 0xDEADBEEFu);
  EXPECT_EQ(m.a[7], 0x1000u);
}

TEST_F(M68KState, ResetLoadsTheVectorsThroughFetch) {
  bus.SetLong(0, 0x00FF8000);
  bus.SetLong(4, 0x00000400);
  m.d[3] = 7;
  m.cycles = 99;
  m.s = 0;
  m.mask = 0;
  m.stopped = 1;
  // The first long becomes the stack pointer and the second the pc. Although the test starts in
  // user state with mask 0, the status register ends at 0x2700: supervisor state, mask 7, flags
  // clear.
  m.Reset(false);
  EXPECT_EQ(m.a[7], 0x00FF8000u);
  EXPECT_EQ(m.pc, 0x400u);
  EXPECT_EQ(m.d[3], 7u);  // a soft reset keeps the registers
  EXPECT_EQ(m.cycles, 99u);
  EXPECT_EQ(StatusRegister(m), 0x2700);
  EXPECT_EQ(m.stopped, 0);
  for (const BusAccess& access : bus.log) EXPECT_EQ(access.kind, 'f');
  m.irq_level = 3;
  // The hard reset also clears the data registers and the pending interrupt level.
  m.Reset(true);
  EXPECT_EQ(m.d[3], 0u);
  EXPECT_EQ(m.irq_level, 0);
}

// The bits that exist are T (15), S (13), the mask (10 to 8) and X N Z V C (4 to 0), which
// together give 0xA71F. The others are dropped on writing and read as 0.
TEST_F(M68KState, StatusRegisterPacksOnlyItsBits) {
  SetStatusRegister(m, 0xFFFF);
  EXPECT_EQ(StatusRegister(m), 0xA71F);
  EXPECT_EQ(m.c + m.v + m.z + m.n + m.x, 5);
  EXPECT_EQ(m.mask, 7);
  EXPECT_EQ(m.t, 1);
}

// The pointers trade places when S changes, not on each write of the status register. Swapping on
// a write that keeps the state would put the user's pointer into A7 while in supervisor state.
TEST_F(M68KState, LeavingSupervisorStateSwapsTheStackPointers) {
  m.a[7] = 0x5000;  // supervisor
  m.other_sp = 0x6000;  // user
  SetStatusRegister(m, 0x2000);  // same state: untouched
  EXPECT_EQ(m.a[7], 0x5000u);
  EXPECT_EQ(m.other_sp, 0x6000u);
  SetStatusRegister(m, 0x0000);
  EXPECT_EQ(m.s, 0);
  EXPECT_EQ(m.a[7], 0x6000u);
  EXPECT_EQ(m.other_sp, 0x5000u);
  SetStatusRegister(m, 0x2000);
  EXPECT_EQ(m.a[7], 0x5000u);
}

// The status register is captured before S is set and T cleared: T, mask 7 and C give 0x8701. The
// stack pointers are swapped before the pushes, so the six bytes land below 0x5000: the pc at
// 0x4FFC, the status at 0x4FFA.
TEST_F(M68KState, ExceptionStacksPcAndStatusOnTheSupervisorStack) {
  bus.SetLong(5 * 4, 0x00ABCDEF);
  m.s = 0;
  m.a[7] = 0x6000;      // user stack
  m.other_sp = 0x5000;  // supervisor stack
  m.c = 1;
  m.t = 1;
  m.Exception(5, 0x1234, -1);
  EXPECT_EQ(m.s, 1);
  EXPECT_EQ(m.t, 0);
  EXPECT_EQ(m.mask, 7);
  EXPECT_EQ(m.a[7], 0x5000u - 6);
  EXPECT_EQ(m.other_sp, 0x6000u);
  EXPECT_EQ(bus.Long(0x4FFC), 0x1234u);
  EXPECT_EQ(bus.Word(0x4FFA), 0x8701);  // the status register as it was
  EXPECT_EQ(m.pc, 0x00ABCDEFu);
  EXPECT_EQ(m.jumped, 1);
  EXPECT_EQ(bus.log.back().kind, 'r');  // vectors are data reads
}

// Size is 0 for byte, 1 for word and 2 for long, and the result is cut to it. With with_x the old
// x enters the sum; with keep_z a zero result leaves z as it was instead of setting it.
struct FlagCase {
  const char* name;
  bool subtract;
  uint32_t destination, source, size;
  bool with_x, keep_z;
  uint8_t x_before, z_before;
  uint32_t result;
  uint8_t c, v, z, n, x;
};

TEST_F(M68KState, AddAndSubtractFlags) {
  // In "keep_z stays set" 0xFF + 0x00 + 1 is 0x100: the byte is 0 with a carry, and z stays 1. The
  // row before it has the same zero result but z clear beforehand, so z stays 0. In "borrow with
  // x" 1 - 0 - 1 is 0 without a borrow.
  const FlagCase cases[] = {
      {"byte carry to zero", false, 0xFF, 0x01, 0, false, false, 0, 0, 0x00, 1, 0, 1, 0, 1},
      {"keep_z stays clear", false, 0xFF, 0x01, 0, true, true, 0, 0, 0x00, 1, 0, 0, 0, 1},
      {"keep_z stays set", false, 0xFF, 0x00, 0, true, true, 1, 1, 0x00, 1, 0, 1, 0, 1},
      {"word overflow", false, 0x7FFF, 0x0001, 1, false, false, 0, 0, 0x8000, 0, 1, 0, 1, 0},
      {"long carry", false, 0x80000000, 0x80000000, 2, false, false, 0, 0, 0, 1, 1, 1, 0, 1},
      {"byte signed overflow", true, 0x80, 0x01, 0, false, false, 0, 0, 0x7F, 0, 1, 0, 0, 0},
      {"borrow", true, 0x00, 0x01, 1, false, false, 0, 0, 0xFFFF, 1, 0, 0, 1, 1},
      {"borrow with x", true, 0x01, 0x00, 2, true, true, 1, 1, 0, 0, 0, 1, 0, 0},
  };
  for (const FlagCase& t : cases) {
    SCOPED_TRACE(t.name);
    m.x = t.x_before;
    m.z = t.z_before;
    uint32_t result = t.subtract ? SubtractFlags(m, t.destination, t.source, t.size, t.with_x, t.keep_z, true)
                                 : AddFlags(m, t.destination, t.source, t.size, t.with_x, t.keep_z);
    EXPECT_EQ(result, t.result);
    EXPECT_EQ(m.c, t.c);
    EXPECT_EQ(m.v, t.v);
    EXPECT_EQ(m.z, t.z);
    EXPECT_EQ(m.n, t.n);
    EXPECT_EQ(m.x, t.x);
  }
}

// The last argument decides whether x follows the borrow. 0x10 - 0x20 borrows and sets c, but with
// false x keeps either earlier value.
TEST_F(M68KState, ComparisonsKeepX) {
  m.x = 1;
  SubtractFlags(m, 0x10, 0x20, 0, false, false, false);
  EXPECT_EQ(m.c, 1);
  EXPECT_EQ(m.x, 1);
  m.x = 0;
  SubtractFlags(m, 0x10, 0x20, 0, false, false, false);
  EXPECT_EQ(m.x, 0);
}

// Kind is 0 for arithmetic shifts, 1 for logical ones, 2 for rotates through x and 3 for plain
// rotates. Size is 0, 1 or 2 as above.
struct ShiftCase {
  const char* name;
  uint32_t kind;
  bool left;
  uint32_t value, count, size;
  uint8_t x_before;
  uint32_t result;
  uint8_t c, v, x;
};

TEST_F(M68KState, ShiftFlags) {
  // C is the last bit moved out: a byte shifted right by 9 has lost all its bits one step earlier,
  // so c is 0. A byte rotated through x forms a ring of nine bits, so a count of 9 restores both
  // the value and x. Plain rotates leave x alone, as does a count of 0.
  const ShiftCase cases[] = {
      {"asl sign change", 0, true, 0x40, 1, 0, 0, 0x80, 0, 1, 0},
      {"asl out of the top", 0, true, 0x81, 1, 0, 0, 0x02, 1, 1, 1},
      {"asl all bits through the sign", 0, true, 0xFFFF, 16, 1, 0, 0, 1, 1, 1},
      {"asr keeps the sign", 0, false, 0x8001, 1, 1, 0, 0xC000, 1, 0, 1},
      {"asr past the size", 0, false, 0x80000000, 40, 2, 0, 0xFFFFFFFF, 1, 0, 1},
      {"lsr past the size", 1, false, 0xFF, 9, 0, 1, 0, 0, 0, 0},
      {"lsl by the size", 1, true, 0x0001, 16, 1, 0, 0, 1, 0, 1},
      {"ror", 3, false, 0x01, 1, 0, 1, 0x80, 1, 0, 1},
      {"rol by a multiple of the size", 3, true, 0x81, 16, 0, 0, 0x81, 1, 0, 0},
      {"roxl takes x in", 2, true, 0x80, 1, 0, 1, 0x01, 1, 0, 1},
      {"roxr a full ring", 2, false, 0x12, 9, 0, 1, 0x12, 1, 0, 1},
      {"count 0 clears c", 1, true, 0x80, 0, 0, 1, 0x80, 0, 0, 1},
      {"roxl count 0: c is x", 2, true, 0x80, 0, 0, 1, 0x80, 1, 0, 1},
  };
  for (const ShiftCase& t : cases) {
    SCOPED_TRACE(t.name);
    m.x = t.x_before;
    // V starts set, so the rows that expect 0 prove that it is cleared.
    m.v = 1;
    EXPECT_EQ(ShiftFlags(m, t.kind, t.left, t.value, t.count, t.size), t.result);
    EXPECT_EQ(m.c, t.c);
    EXPECT_EQ(m.v, t.v);
    EXPECT_EQ(m.x, t.x);
    EXPECT_EQ(m.z, t.result == 0);
  }
}

TEST_F(M68KState, Conditions) {
  // for each condition: the flags n z v c as a nibble that make it true
  struct { uint32_t condition; uint8_t flags; bool expected; } cases[] = {
      {0, 0x0, true}, {1, 0xF, false}, {2, 0x0, true}, {2, 0x1, false}, {3, 0x4, true}, {4, 0x0, true},
      {5, 0x1, true}, {6, 0x4, false}, {7, 0x4, true}, {8, 0x2, false}, {9, 0x2, true}, {10, 0x8, false},
      {11, 0x8, true}, {12, 0xA, true}, {12, 0x8, false}, {13, 0x2, true}, {14, 0x0, true}, {14, 0x4, false},
      {15, 0x8, true}, {15, 0xA, false},
  };
  // The nibble holds n, z, v, c from bit 3 down. Condition 12 (greater or equal) needs n equal to
  // v: 0xA sets both and holds, 0x8 sets n alone and fails.
  for (const auto& t : cases) {
    m.n = t.flags >> 3 & 1;
    m.z = t.flags >> 2 & 1;
    m.v = t.flags >> 1 & 1;
    m.c = t.flags & 1;
    EXPECT_EQ(TestCondition(m, t.condition), t.expected) << "condition " << t.condition;
  }
}

TEST_F(M68KState, WatchReportsWritesThatTouchTheRange) {
  // Both ends belong to the range. The long at 0x0FFE covers up to 0x1001 and is reported with its
  // full value and its own start address; the one at 0x0FFC ends at 0x0FFF and is not.
  m.watch_low = 0x1000;
  m.watch_high = 0x1003;
  m.instruction_pc = 0x400;
  m.cycles = 77;
  ::testing::internal::CaptureStderr();
  m.Write(0x0FFE, 2, 0x11223344);  // straddles the start
  m.Write(0x0FFC, 2, 0x55667788);  // ends just before it
  m.Write(0x1003, 0, 0x99);        // the last byte
  m.Write(0x1004, 1, 0xAAAA);      // just after it
  std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text,
            "watch: 000400 writes 11223344 to 000FFE (cycle 77)\n"
            "watch: 000400 writes 99 to 001003 (cycle 77)\n");
}

TEST_F(M68KState, WatchAllowanceIsTwoThousandLines) {
  // The allowance is counted for the process, so earlier reports would shorten it.
  kbx2test::InAFreshProcess([&] {
    m.watch_low = 0;
    m.watch_high = 0xFFFFFF;
    m.a[7] = 0x8000;
    ::testing::internal::CaptureStderr();
    // 1998 writes, one Push32 and one Push16 make exactly 2000 lines; the long push counts as one.
    // The loop's values end at 0x7CD, so FFFF could appear only if the write after the pushes were
    // reported.
    for (int i = 0; i < 1998; i++) m.Write(0x100, 1, i);
    Push32(m, 1);  // the stack pushes share the allowance
    m.Push16(2);
    m.Write(0x100, 1, 0xFFFF);
    std::string text = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(text), 2000u);
    EXPECT_NE(text.find("writes 00000001 to 007FFC"), std::string::npos);
    EXPECT_NE(text.find("writes 0002 to 007FFA"), std::string::npos);
    EXPECT_EQ(text.find("FFFF"), std::string::npos);
  });
}

TEST_F(M68KState, StateSectionIs115BytesAndRoundTrips) {
  // Each register gets a different value, so a swapped or skipped one shows up in the comparison.
  for (int i = 0; i < 8; i++) m.d[i] = 0x1111 * (i + 1), m.a[i] = 0x2222 * (i + 1);
  m.other_sp = 0x9000;
  m.pc = 0x123456;
  m.c = m.z = m.x = 1;
  m.s = 0;
  m.t = 1;
  m.mask = 3;
  m.stopped = 1;
  m.irq_level = 6;
  m.cycles = 0x123456789ull;
  m.wait_cycles = 1000;
  m.wait_pc = 0x4000;
  m.wait_sp = 0xFF8000;
  m.wait_flag = 0xFF1234;
  m.waiting = 1;
  m.limit = 55;  // not saved
  std::vector<uint8_t> image;
  // The archive's fields are the image, the position in it, 1 to save or 0 to load, and the ok
  // mark, which starts at 1.
  Archive save{&image, 0, 1, 1};
  m.Serialize(save);
  ASSERT_EQ(image.size(), 115u);
  EXPECT_EQ(image[0], 0x4B);  // the tag M68K, least significant byte first
  EXPECT_EQ(image[3], 0x4D);

  // A new record, so the values compared below can have come only from the image. For the same
  // reason limit must read 0, not 55.
  M68K loaded{};
  Archive load{&image, 0, 0, 1};
  loaded.Serialize(load);
  EXPECT_EQ(load.ok, 1);
  EXPECT_EQ(load.pos, 115u);
  EXPECT_EQ(memcmp(loaded.d, m.d, sizeof m.d), 0);
  EXPECT_EQ(memcmp(loaded.a, m.a, sizeof m.a), 0);
  EXPECT_EQ(loaded.other_sp, m.other_sp);
  EXPECT_EQ(loaded.pc, m.pc);
  EXPECT_EQ(StatusRegister(loaded), StatusRegister(m));
  EXPECT_EQ(loaded.stopped, 1);
  EXPECT_EQ(loaded.irq_level, 6);
  EXPECT_EQ(loaded.cycles, m.cycles);
  EXPECT_EQ(loaded.wait_cycles, 1000u);
  EXPECT_EQ(loaded.wait_pc, 0x4000u);
  EXPECT_EQ(loaded.wait_sp, 0xFF8000u);
  EXPECT_EQ(loaded.wait_flag, 0xFF1234u);
  EXPECT_EQ(loaded.waiting, 1);
  EXPECT_EQ(loaded.limit, 0u);
}

TEST_F(M68KState, ShortOrForeignStateSectionClearsOk) {
  std::vector<uint8_t> image;
  Archive save{&image, 0, 1, 1};
  m.Serialize(save);
  // One byte short: the tag and nearly all fields are still there, and ok must be cleared all the
  // same.
  std::vector<uint8_t> cut(image.begin(), image.end() - 1);
  M68K loaded{};
  Archive load{&cut, 0, 0, 1};
  loaded.Serialize(load);
  EXPECT_EQ(load.ok, 0);
  // Changing one bit of the tag is enough for the full-length section to be refused.
  image[0] ^= 1;
  Archive wrong_tag{&image, 0, 0, 1};
  loaded.Serialize(wrong_tag);
  EXPECT_EQ(wrong_tag.ok, 0);
}

}  // namespace
}  // namespace kbx2recomp
