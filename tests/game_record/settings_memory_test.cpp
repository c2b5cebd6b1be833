// The settings-memory rewrites: on a bare 68000 record with work RAM and an
// EEPROM, and on the board under a program that calls the game's routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "recomp/game.h"
#include "tests/board/board_fixture.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

// this game's description
constexpr SettingsMemory kGame = {0x214C, 0x2214, -0x729A, -0x7290, -0x7294, 0x87, 0x73, 0x206E, 0x1037, 0x3D60};
// the test program's (settings_program.s)
constexpr SettingsMemory kProgram = {0x1000, 0x1100, -0x729A, -0x7290, -0x7294, 0x87, 0x73, 0x206E, 0x1037, 0x3D60};

constexpr uint32_t kA5 = 0xFF8000;
// A5 plus the 0x87 in both descriptions.
constexpr uint32_t kFlag = 0xFF8087;
// the test program's work RAM
constexpr uint32_t kReadDone = 0xFF0100;
constexpr uint32_t kWriteDone = 0xFF0102;
// A long, high word first, so the part that moves with each count is at kLoops + 2.
constexpr uint32_t kLoops = 0xFF0104;
constexpr uint32_t kGo = 0xFF0108;

// A missing name fails the test but still yields a hook, the first one, so the caller gets a valid
// reference as long as the table is not empty.
const Hook& Named(const char* name) {
  for (const Hook& hook : Hooks())
    if (std::string(hook.name) == name) return hook;
  ADD_FAILURE() << name << " is not registered";
  return Hooks().front();
}

// A different word for each k from 0 to 63, since the low byte is k itself: word 10 is 0xA000 +
// 0x0A0A = 0xAA0A. A copy from the wrong place therefore shows.
uint16_t EepromWord(int k) { return uint16_t(0x1000 * (k % 16) + 0x101 * k); }

class SettingsMemoryTest : public ::testing::Test {
 protected:
  SettingsMemoryTest() : ram(0x10000, 0) {
    m.ram = ram.data();
    SetRam(ram.data());
    SetEeprom(&eeprom);
    for (int k = 0; k < Eeprom::kWords; k++) eeprom.words[k] = EepromWord(k);
    // Distinct values, so that a register changed by mistake, or swapped with another, is noticed.
    for (int k = 0; k < 8; k++) m.d[k] = 0xD0D0D0D0 + k, m.a[k] = 0xA0A0A0A0 + k;
    m.a[5] = kA5;
  }
  void PutWord(uint32_t address, uint16_t value) {
    // High byte first, as the 68000 stores it. Each address is cut to 16 bits, so 0xFF2014 is
    // ram[0x2014] and 0x1000000 comes round to ram[0].
    ram[address & 0xFFFF] = uint8_t(value >> 8);
    ram[(address + 1) & 0xFFFF] = uint8_t(value);
  }
  uint16_t Word(uint32_t address) const { return uint16_t(ram[address & 0xFFFF] << 8 | ram[(address + 1) & 0xFFFF]); }
  // Puts the arguments where the rewrites look for them, below A5: the base as a long at 0xFF0D66,
  // the count at 0xFF0D6C, the offset at 0xFF0D70. The count is one less than the number of words,
  // so 0 copies one.
  void Arguments(uint32_t base, uint16_t offset, uint16_t count) {
    PutWord(kA5 - 0x729A, uint16_t(base >> 16));
    PutWord(kA5 - 0x729A + 2, uint16_t(base));
    PutWord(kA5 - 0x7290, offset);
    PutWord(kA5 - 0x7294, count);
  }
  // every register as the game's routines leave them: D0, the low word of
  // D4 and A0 as given, D3 0xFFFF, the low word of D5 0xFFFF, others kept
  void ExpectRegisters(const M68K& before, uint32_t d0, uint16_t d4, uint32_t a0) const {
    for (int k = 0; k < 8; k++) {
      uint32_t d = before.d[k], a = before.a[k];
      if (k == 0) d = d0, a = a0;
      if (k == 3) d = 0xFFFF;
      if (k == 4) d = (d & 0xFFFF0000) | d4;
      if (k == 5) d = (d & 0xFFFF0000) | 0xFFFF;
      EXPECT_EQ(m.d[k], d) << "d" << k;
      EXPECT_EQ(m.a[k], a) << "a" << k;
    }
  }
  M68K m;
  std::vector<uint8_t> ram;
  Eeprom eeprom;
};

TEST_F(SettingsMemoryTest, RegistersBothRewritesWithTheirMaskAndCharge) {
  AddSettingsMemory(kGame);
  ASSERT_EQ(Hooks().size(), 2u);
  const struct {
    const char* name;
    uint32_t address;
  } rows[] = {{"ReadSettingsWords", 0x214C}, {"WriteSettingsWords", 0x2214}};
  // The order counts too: the read is expected first in the table, then the write.
  for (int k = 0; k < 2; k++) {
    const Hook& hook = Hooks()[k];
    EXPECT_STREQ(hook.name, rows[k].name);
    EXPECT_EQ(hook.address, rows[k].address);
    EXPECT_EQ(hook.hook, nullptr);
    EXPECT_NE(hook.rewrite, nullptr);
    EXPECT_EQ(hook.mask, 0x10006u);
    EXPECT_EQ(hook.charge, 1u);
  }
}

struct CopyCase {
  const char* name;
  uint32_t base;
  uint16_t offset, count;
  uint32_t ram;    // where the first word goes
  uint32_t first;  // its EEPROM word, before wrapping at 64
};

// The offset is in bytes and moves both ends: 0x14 starts at RAM base + 0x14 and EEPROM word 10.
// It is signed for RAM, so 0xFFF0 goes 16 bytes below the base. The last case puts four words at
// the top of RAM and four at its start.
const CopyCase kCopies[] = {
    {"64 words from word 10", 0xFF2000, 0x14, 63, 0xFF2014, 10},
    {"offset 0x12", 0xFF2000, 0x12, 0, 0xFF2012, 9},
    {"negative offset", 0xFF2000, 0xFFF0, 2, 0xFF1FF0, 120},  // word 56
    {"past the end of RAM", 0xFFFFF8, 0, 7, 0xFFFFF8, 0},
};

TEST_F(SettingsMemoryTest, ReadCopiesWordsAndLeavesTheRegistersAsTheGameDoes) {
  AddSettingsMemory(kGame);
  for (const CopyCase& c : kCopies) {
    SCOPED_TRACE(c.name);
    Arguments(c.base, c.offset, c.count);
    // Cleared so that the 1 expected below can only come from this rewrite.
    ram[kFlag & 0xFFFF] = 0;
    M68K before = m;
    Named("ReadSettingsWords").rewrite(m);
    const uint32_t n = c.count + 1u;
    for (uint32_t k = 0; k < n; k++)
      EXPECT_EQ(Word(c.ram + 2 * k), EepromWord((c.first + k) & 63)) << k;
    const uint32_t last = (c.first + n - 1) & 63;
    // The read leaves D4 counting on past 64, while the data wraps: 64 words from word 10 end at
    // word 9, but D4 is 0x181 + 73 = 0x1CA. A0 is not cut to 24 bits either; past the end of RAM
    // it ends at 0x1000008.
    ExpectRegisters(before, EepromWord(last), uint16_t(0x181 + c.first + n - 1), c.ram + 2 * n);
    EXPECT_EQ(m.wait_cycles, n * 8302u + 115);
    EXPECT_EQ(m.wait_flag, kFlag);
    EXPECT_EQ(ram[kFlag & 0xFFFF], 1);
    EXPECT_EQ(eeprom.dirty, 0);
    // Brings back the registers and the wait fields, so each case starts alike.
    m = before;
  }
}

TEST_F(SettingsMemoryTest, WriteStoresWordsAndMarksTheChipChanged) {
  AddSettingsMemory(kGame);
  for (const CopyCase& c : kCopies) {
    SCOPED_TRACE(c.name);
    Arguments(c.base, c.offset, c.count);
    const uint32_t n = c.count + 1u;
    for (uint32_t k = 0; k < n; k++) PutWord(c.ram + 2 * k, uint16_t(0x4000 + k));
    eeprom.dirty = 0;
    M68K before = m;
    Named("WriteSettingsWords").rewrite(m);
    for (uint32_t k = 0; k < n; k++) EXPECT_EQ(eeprom.words[(c.first + k) & 63], 0x4000 + k) << k;
    // The word after the last one written must be untouched: one word at 9 leaves word 10 alone. A
    // 64-word write covers the whole chip and has no such neighbour.
    if (n < 64) {
      EXPECT_EQ(eeprom.words[(c.first + n) & 63], EepromWord((c.first + n) & 63));
    }
    EXPECT_EQ(eeprom.dirty, 1);
    // Unlike the read, the write leaves the wrapped word number in D4: the 64-word case ends at
    // word 9, giving 0x141 + 9 = 0x14A.
    ExpectRegisters(before, 0, uint16_t(0x141 + ((c.first + n - 1) & 63)), c.ram + 2 * n);
    EXPECT_EQ(m.wait_cycles, n * 15712u + 4151);
    EXPECT_EQ(m.wait_flag, kFlag);
    m = before;
    // The next case's neighbour check needs the pattern back.
    for (int k = 0; k < Eeprom::kWords; k++) eeprom.words[k] = EepromWord(k);
  }
}

TEST_F(SettingsMemoryTest, OneWordWaitsAndAnEqualWriteStillMarksTheChip) {
  AddSettingsMemory(kGame);
  Arguments(0xFF2000, 0, 0);
  Named("ReadSettingsWords").rewrite(m);
  // One word: 8,302 + 115. The write below takes 15,712 + 4,151 = 19,863.
  EXPECT_EQ(m.wait_cycles, 8417u);
  eeprom.dirty = 0;
  Named("WriteSettingsWords").rewrite(m);  // writes back the word just read
  EXPECT_EQ(m.wait_cycles, 19863u);
  EXPECT_EQ(eeprom.words[0], EepromWord(0));
  EXPECT_EQ(eeprom.dirty, 1);
}

TEST(SettingsMemoryOnTheBoard, WordsLandAndTheGameWaitsWithTheFlagUp) {
  RomSet set = testing::MakeSet(testing::ReadBinary(kbx2test::TestPath(SETTINGS_PROGRAM)));
  Machine board(set);
  // The rewrites reach memory through these views, so they must point at this board before its
  // program runs.
  SetRam(board.work_ram.data());
  SetEeprom(&board.eeprom);
  for (int k = 0; k < Eeprom::kWords; k++) board.eeprom.words[k] = EepromWord(k);
  AddSettingsMemory(kProgram);

  // the read: four words from word 10, then 4 x 8,302 + 115 cycles of
  // waiting, 32.5 lines
  board.RunLine();
  ASSERT_EQ(board.m68k.waiting, 1);
  for (int k = 0; k < 4; k++) EXPECT_EQ(board.Read16(0xFF2014 + 2 * k), EepromWord(10 + k)) << k;
  EXPECT_EQ(board.m68k.d[0], EepromWord(13));
  // Starts at 1 for the line already run, so a wait of 32.5 lines counts as 33. The limit of 100
  // ends the loop if the wait never does.
  int waited = 1;
  for (; board.m68k.waiting && waited < 100; waited++) {
    // While the wait lasts, the flag stays up and the program has not got past its call.
    EXPECT_EQ(board.Read8(kFlag), 1);
    EXPECT_EQ(board.Read16(kReadDone), 0);
    board.RunLine();
  }
  EXPECT_EQ(waited, 33);
  EXPECT_EQ(board.Read8(kFlag), 0);
  EXPECT_EQ(board.Read16(kReadDone), 1);

  // the write, once the program is let go: the changed word lands, then
  // 4 x 15,712 + 4,151 cycles, 65.4 lines
  board.eeprom.dirty = 0;
  board.Write16(kGo, 1);
  board.RunLine();
  ASSERT_EQ(board.m68k.waiting, 1);
  // The program added 0x1111 to the second of the four words: 0xBB0B becomes 0xCC1C. Word 10 was
  // written back as it was.
  EXPECT_EQ(board.eeprom.words[11], uint16_t(EepromWord(11) + 0x1111));
  EXPECT_EQ(board.eeprom.words[10], EepromWord(10));
  EXPECT_EQ(board.eeprom.dirty, 1);
  for (waited = 1; board.m68k.waiting && waited < 100; waited++) {
    EXPECT_EQ(board.Read8(kFlag), 1);
    EXPECT_EQ(board.Read16(kWriteDone), 0);
    board.RunLine();
  }
  EXPECT_EQ(waited, 66);
  EXPECT_EQ(board.Read8(kFlag), 0);
  EXPECT_EQ(board.Read16(kWriteDone), 1);
  // and the game goes on
  const uint16_t loops = board.Read16(kLoops + 2);
  board.RunLine();
  EXPECT_NE(board.Read16(kLoops + 2), loops);
}

}  // namespace
}  // namespace kbx2recomp
