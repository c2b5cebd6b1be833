/*
 * Checks the Z80 record's building blocks by calling them directly, without running instructions:
 * register access under a prefix, the stack, arithmetic flags, block loads, reset and the saved
 * state. Each test sets fields on the fixture's fresh record, calls one or two methods and
 * compares fields, flags or memory. The state tests fill a record, serialize it into a byte vector
 * through an Archive, and load that into a second record.
 */
#include <vector>

#include "tests/z80/z80_test_bus.h"

namespace kbx2recomp {
namespace {

using Z80Record = Z80Test;

TEST_F(Z80Record, IndexHalvesAndPairsFollowThePrefix) {
  z.ix = 0x1234;
  z.iy = 0x5678;
  z.regs[kRegH] = 0xAA;
  z.regs[kRegL] = 0xBB;
  EXPECT_EQ(z.Pair(kPairHL, kPrefixIX), 0x1234);
  EXPECT_EQ(z.Pair(kPairHL, kNoPrefix), 0xAABB);
  // Under a prefix, H names the high half of the index register: 0x5678 becomes 0x9A78, while H
  // itself and the other index register stay as they were.
  z.SetReg(kRegH, kPrefixIY, 0x9A);
  EXPECT_EQ(z.iy, 0x9A78);
  EXPECT_EQ(z.ix, 0x1234);
  EXPECT_EQ(z.regs[kRegH], 0xAA);
  z.SetPair(kPairBC, kPrefixIX, 0xBEEF);  // the prefix only touches HL
  EXPECT_EQ(z.regs[kRegB], 0xBE);
  EXPECT_EQ(z.regs[kRegC], 0xEF);
}

TEST_F(Z80Record, StackWrapsAtSixteenBits) {
  z.sp = 0x0001;
  // The high byte goes to 0x0000 and the low byte to 0xFFFF, so sp wraps between the two writes
  // and Pop has to wrap back.
  z.Push(0xA1B2);
  EXPECT_EQ(z.sp, 0xFFFF);
  EXPECT_EQ(bus.memory[0xFFFF], 0xB2);
  EXPECT_EQ(bus.memory[0x0000], 0xA1);
  EXPECT_EQ(z.Pop(), 0xA1B2);
  EXPECT_EQ(z.sp, 0x0001);
}

TEST_F(Z80Record, CompareKeepsAAndTakesBits5And3FromTheOperand) {
  z.regs[kRegA] = 0x10;
  // 0x28 is exactly bits 5 and 3, and A's 0x10 has neither, so the two flags cannot have come from
  // A.
  z.Alu(7, 0x28);
  EXPECT_EQ(z.regs[kRegA], 0x10);
  EXPECT_EQ(z.f & (kFlagY | kFlagX), 0x28);
  EXPECT_TRUE(z.f & kFlagC);  // 0x10 < 0x28
  EXPECT_TRUE(z.f & kFlagN);
}

TEST_F(Z80Record, IncrementAndDecrementOverflowKeepCarry) {
  // Carry starts set here and clear for Dec, so both values are shown to survive. 0x7F + 1 and
  // 0x80 - 1 each cross the signed range, which sets P as overflow.
  z.f = kFlagC;
  EXPECT_EQ(z.Inc(0x7F), 0x80);
  EXPECT_EQ(z.f, kFlagS | kFlagH | kFlagP | kFlagC);
  z.f = 0;
  EXPECT_EQ(z.Dec(0x80), 0x7F);
  EXPECT_EQ(z.f, kFlagY | kFlagH | kFlagX | kFlagP | kFlagN);
}

TEST_F(Z80Record, BlockLoadOfTheLastByteStops) {
  z.SetPair(kPairBC, kNoPrefix, 1);
  z.SetPair(kPairHL, kNoPrefix, 0x4000);
  z.SetPair(kPairDE, kNoPrefix, 0x5000);
  bus.memory[0x4000] = 0x42;
  z.f = kFlagP;
  // The result says whether the instruction has to repeat: BC went from 1 to 0, so it is false and
  // P is cleared.
  EXPECT_FALSE(z.BlockLoad(1, true));
  EXPECT_EQ(bus.memory[0x5000], 0x42);
  EXPECT_EQ(z.Pair(kPairBC, kNoPrefix), 0);
  EXPECT_EQ(z.Pair(kPairHL, kNoPrefix), 0x4001);
  EXPECT_EQ(z.Pair(kPairDE, kNoPrefix), 0x5001);
  EXPECT_FALSE(z.f & kFlagP);
}

TEST_F(Z80Record, ParityTableHoldsSignZeroBitsAndParity) {
  EXPECT_EQ(kZ80Parity[0x00], kFlagZ | kFlagP);
  EXPECT_EQ(kZ80Parity[0x01], 0);
  EXPECT_EQ(kZ80Parity[0x03], kFlagP);
  EXPECT_EQ(kZ80Parity[0xFF], kFlagS | kFlagY | kFlagX | kFlagP);
  EXPECT_EQ(kZ80Parity[0x28], kFlagY | kFlagX | kFlagP);
}

TEST_F(Z80Record, ResetKeepsIndexAlternatesAndCycles) {
  z.ix = 0x1111;
  z.iy = 0x2222;
  z.alt[kRegA] = 0x33;
  z.alt_f = 0x44;
  z.cycles = 1000;
  z.limit = 2000;
  z.pc = 0x1234;
  // Everything that Reset clears is made nonzero first, so that the single OR below can show each
  // field went to 0.
  z.iff1 = z.iff2 = z.halted = z.irq = z.ei_delay = 1;
  z.im = 2;
  z.i = z.r = 5;
  z.depth = 7;
  z.Reset();
  for (uint8_t reg : z.regs) EXPECT_EQ(reg, 0xFF);
  EXPECT_EQ(z.f, 0xFF);
  EXPECT_EQ(z.sp, 0xFFFF);
  EXPECT_EQ(z.pc, 0);
  EXPECT_EQ(z.i | z.r | z.iff1 | z.iff2 | z.halted | z.im | z.irq | z.ei_delay, 0);
  EXPECT_EQ(z.depth, 0u);
  EXPECT_EQ(z.ix, 0x1111);
  EXPECT_EQ(z.iy, 0x2222);
  EXPECT_EQ(z.alt[kRegA], 0x33);
  EXPECT_EQ(z.alt_f, 0x44);
  EXPECT_EQ(z.cycles, 1000u);
  EXPECT_EQ(z.limit, 2000u);
}

// A record with a distinct value in every saved field.
void FillSaved(Z80& z) {
  for (int n = 0; n < 8; n++) z.regs[n] = uint8_t(0x10 + n), z.alt[n] = uint8_t(0x20 + n);
  z.f = 0x31;
  z.alt_f = 0x32;
  z.ix = 0x4142;
  z.iy = 0x4344;
  z.sp = 0x4546;
  z.pc = 0x4748;
  z.i = 0x51;
  z.r = 0x52;
  z.iff1 = 1;
  z.iff2 = 1;
  z.halted = 1;
  z.im = 2;
  z.irq = 1;
  z.ei_delay = 1;
  z.cycles = 0x0102030405060708ull;
}

TEST_F(Z80Record, StateSectionIs46BytesAndRoundTrips) {
  FillSaved(z);
  std::vector<uint8_t> image;
  Archive save{&image, 0, 1, 1};
  z.Serialize(save);
  // The tag takes 4 bytes, the registers with f 8 + 1, the alternates 9, four 16-bit registers 8,
  // eight single bytes 8 and cycles 8: 46 in all. A new field changes this size and the offsets
  // after it.
  ASSERT_EQ(image.size(), 46u);
  // the tag "Z80 " stored least significant byte first, then the fields
  EXPECT_EQ(image[0], 0x20);
  EXPECT_EQ(image[1], 0x30);
  EXPECT_EQ(image[2], 0x38);
  EXPECT_EQ(image[3], 0x5A);
  EXPECT_EQ(image[4], 0x10);   // B
  EXPECT_EQ(image[12], 0x31);  // f
  EXPECT_EQ(image[22], 0x42);  // ix, low byte first
  EXPECT_EQ(image[30], 0x51);  // i
  EXPECT_EQ(image[37], 0x01);  // ei_delay
  EXPECT_EQ(image[38], 0x08);  // cycles, low byte first

  Z80 loaded{};
  // Nonzero values, so that a load which cleared or overwrote these fields would show.
  loaded.limit = 99;
  loaded.depth = 3;
  loaded.interpreted = 77;
  Archive load{&image, 0, 0, 1};
  loaded.Serialize(load);
  EXPECT_TRUE(load.ok);
  EXPECT_EQ(load.pos, 46u);
  std::vector<uint8_t> again;
  // Saving the loaded record again compares every saved field at once.
  Archive resave{&again, 0, 1, 1};
  loaded.Serialize(resave);
  EXPECT_EQ(again, image);
  // what the section leaves out stays as it was
  EXPECT_EQ(loaded.limit, 99u);
  EXPECT_EQ(loaded.depth, 3u);
  EXPECT_EQ(loaded.interpreted, 77u);
}

TEST_F(Z80Record, ShortOrForeignSectionClearsOk) {
  FillSaved(z);
  std::vector<uint8_t> image;
  Archive save{&image, 0, 1, 1};
  z.Serialize(save);

  // With 45 bytes, only 7 of the 8 that cycles needs are left. A failed load can thus leave a
  // record partly filled, so ok has to be checked before the record is used.
  std::vector<uint8_t> short_image(image.begin(), image.end() - 1);
  Z80 loaded{};
  Archive load{&short_image, 0, 0, 1};
  loaded.Serialize(load);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(loaded.cycles, 0u);  // the field that did not fit is untouched
  EXPECT_EQ(loaded.pc, 0x4748);  // the ones before it were read

  std::vector<uint8_t> foreign = image;
  // Byte 3 holds the tag's 'Z', as the tag is stored from its low end.
  foreign[3] = 'Y';
  Z80 other{};
  Archive wrong{&foreign, 0, 0, 1};
  other.Serialize(wrong);
  EXPECT_FALSE(wrong.ok);
}

}  // namespace
}  // namespace kbx2recomp
