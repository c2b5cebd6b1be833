// The sound check: the Z80's chip writes logged as it makes them, compared
// with the driver's, the timing gathered per Z80 address, and the report
// that ends the run at the first difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/board/machine.h"
#include "tests/board/board_fixture.h"

namespace kbx2recomp {
namespace {

using testing::LoopingProgram;
using testing::MakeSet;

// Shorthand for a log entry, leaving the two fields no test here looks at as zero. The defaults
// for pc and cycles suit driver entries, whose address the report does not print.
ChipWrite Write(uint8_t reg, uint16_t data, uint16_t pc = 0, uint32_t cycles = 0) {
  return ChipWrite{reg, 0, data, pc, 0, cycles};
}

// Gives each test a fresh board in check mode. Its set holds no sound program the native driver
// stands in for, so the tests fill driver_log by hand.
class SoundCheckTest : public ::testing::Test {
 protected:
  SoundCheckTest() : set(MakeSet(LoopingProgram())), board(std::make_unique<Machine>(set)) {
    board->sound_mode = kSoundCheck;
  }
  // Declared before board because members are built in declaration order and the Machine
  // constructor takes the set.
  RomSet set;
  std::unique_ptr<Machine> board;
};

// The data arrives in two halves, low byte at 0xD001 and high byte at 0xD000. The register number
// at 0xD002 completes the write, so three bus writes leave one log entry.
TEST_F(SoundCheckTest, Z80ChipWritesAreLoggedWithTheirTime) {
  board->z80.pc = 0x1234;
  board->z80.cycles = 500;
  // The logged time is the distance from the previous logged write: 500 - 100 = 400. last_logged
  // then moves up to 500 for the next one.
  board->last_logged = 100;
  board->Write(0xD001, 0x34);
  board->Write(0xD000, 0x12);
  board->Write(0xD002, 0x06);
  ASSERT_EQ(board->z80_log.size(), 1u);
  EXPECT_EQ(board->z80_log[0].reg, 0x06);
  EXPECT_EQ(board->z80_log[0].data, 0x1234);
  EXPECT_EQ(board->z80_log[0].pc, 0x1234);
  EXPECT_EQ(board->z80_log[0].cycles, 400u);
  EXPECT_EQ(board->last_logged, 500u);
  EXPECT_EQ(board->qsound.voices[0].volume, 0x1234);  // the chip hears the Z80
}

TEST_F(SoundCheckTest, DriverWritesGoToItsLogNotTheChip) {
  // In check mode the third argument is kept as the entry's cycles, and the playback queue stays
  // empty.
  board->QueueChipWrite(0x06, 0x4321, 77);
  ASSERT_EQ(board->driver_log.size(), 1u);
  EXPECT_EQ(board->driver_log[0].cycles, 77u);
  EXPECT_TRUE(board->write_queue.empty());
}

TEST_F(SoundCheckTest, EqualWritesAreCountedAndTheLongerLogWaits) {
  // Addresses and times differ between the two logs on purpose: only register and data decide
  // whether writes are equal.
  for (int k = 0; k < 30; k++) board->z80_log.push_back(Write(uint8_t(k), uint16_t(k * 3), uint16_t(0x100 + k % 2), 10));
  for (int k = 0; k < 28; k++) board->driver_log.push_back(Write(uint8_t(k), uint16_t(k * 3), 0, 20));
  board->writes_compared = 5;
  board->CompareSound();
  // 28 pairs are compared on top of the 5 already counted. The two Z80 writes without a partner
  // stay, starting with register 28.
  EXPECT_EQ(board->writes_compared, 33u);
  EXPECT_EQ(board->z80_log.size(), 2u);
  EXPECT_EQ(board->z80_log[0].reg, 28);
  EXPECT_TRUE(board->driver_log.empty());
  // The history keeps just the latest 24 equal writes, so of registers 0 to 27 the first four have
  // dropped out.
  ASSERT_EQ(board->history.size(), 24u);
  EXPECT_EQ(board->history.front().reg, 4);
  EXPECT_EQ(board->history.back().reg, 27);
}

TEST(SoundGaps, TimesAreGatheredPerZ80AddressAndReported) {
  // Must come before the board is built, as gaps already exists right after construction.
  setenv("KBX2RECOMP_SOUND_GAPS", "", 1);
  RomSet set = MakeSet(LoopingProgram());
  Machine board(set);
  ASSERT_TRUE(board.gaps);
  board.sound_mode = kSoundCheck;
  // Driver times are booked under the address of the paired Z80 write. 0x0200 gets 100 + 300
  // against 110 + 290, and 0x0150 gets 50 against 100.
  board.z80_log = {Write(1, 1, 0x0200, 100), Write(2, 2, 0x0200, 300), Write(3, 3, 0x0150, 50)};
  board.driver_log = {Write(1, 1, 0, 110), Write(2, 2, 0, 290), Write(3, 3, 0, 100)};
  board.CompareSound();
  EXPECT_EQ((*board.gaps)[0x0200].count, 2u);
  EXPECT_EQ((*board.gaps)[0x0200].z80_cycles, 400u);
  EXPECT_EQ((*board.gaps)[0x0200].driver_cycles, 400u);
  ::testing::internal::CaptureStderr();
  // Addresses are listed in rising order, not in log order. The totals are 450 and 500, and 500 /
  // 450 gives 111.1%.
  board.ReportSoundTimes();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "  write at 0150:        1 times, Z80     50 cycles on average, driver    100\n"
            "  write at 0200:        2 times, Z80    200 cycles on average, driver    200\n"
            "  in all: Z80 450 cycles, driver 500 (111.1%)\n");
}

TEST(SoundGaps, NothingGatheredWithoutTheVariable) {
  // Clears what the test above may have left in the environment of the same process.
  unsetenv("KBX2RECOMP_SOUND_GAPS");
  RomSet set = MakeSet(LoopingProgram());
  Machine board(set);
  EXPECT_FALSE(board.gaps);
  ::testing::internal::CaptureStderr();
  board.ReportSoundTimes();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Logs that differ first at the fifth write of the frame: the report, then
// exit status 3.
void DifferAtTheFifthWrite(Machine& board) {
  for (int k = 1; k <= 6; k++) board.z80_log.push_back(Write(uint8_t(k), uint16_t(k), uint16_t(0x0FF + k)));
  for (int k = 1; k <= 6; k++) board.driver_log.push_back(Write(uint8_t(k), uint16_t(k == 5 ? 0x55 : k)));
  // Four equal writes follow these 10, so the differing one is number 14, counted from zero.
  board.writes_compared = 10;
  board.frame = 7;
  board.z80_ram[0x200] = 0xE1;  // effect track of voice 0
  board.z80_ram[0x008] = 0x01;  // stereo
  // Does not return: the report is printed and the process exits inside this call.
  board.CompareSound();
}

// EXPECT_EXIT runs the call in a child process, so the exit does not end the test program, and
// matches the child's stderr against the pattern. Parentheses meant literally are therefore
// escaped.
TEST_F(SoundCheckTest, FirstDifferenceIsReportedAndEndsTheRunWithStatus3) {
  const std::string zeros8 = "  00 00 00 00 00 00 00 00";
  std::string effect = "  Z80 effect 0:  E1 00 00 00 00 00 00 00";
  // Twelve more groups of eight after the first make 104 bytes, the 0x68 by which the tracks of
  // neighbouring voices lie apart.
  for (int k = 1; k < 13; k++) effect += zeros8;
  EXPECT_EXIT(DifferAtTheFifthWrite(*board), ::testing::ExitedWithCode(3),
              "^sound driver differs from the Z80 at chip write 14 \\(frame 7\\)\n"
              "  before: 01=0001@0100 02=0002@0101 03=0003@0102 04=0004@0103\n"
              "  Z80:    01=0001@0100 02=0002@0101 03=0003@0102 04=0004@0103 >05=0005@0104 06=0006@0105\n"
              "  driver: 01=0001 02=0002 03=0003 04=0004 >05=0055 06=0006\n" +
                  effect +
                  "\n"
                  "  Z80 music 0:(  00 00 00 00 00 00 00 00){13}\n"
                  "  Z80 ADPCM 0:(  00 00 00 00 00 00 00 00){3}\n"
                  "  Z80 ADPCM 1:(  00 00 00 00 00 00 00 00){3}\n"
                  "  Z80 ADPCM 2:(  00 00 00 00 00 00 00 00){3}\n"
                  "  Z80 stereo 01\n$");
}

// A differing register from 0x80 up names its voice by its low four bits
// (0x86: the pan of voice 6), whose Z80 tracks the report shows.
void DifferAtAPanRegister(Machine& board) {
  // The register is the same and only the data differs, which is enough to end the run. With no
  // earlier write, the number is 0 and the "before" line is empty.
  board.z80_log.push_back(Write(0x86, 0x0120, 0x0123));
  board.driver_log.push_back(Write(0x86, 0x0110));
  // Tracks lie 0x68 bytes apart, so voice 6 has its effect track at 0x470 and its music track at
  // 0xAF0.
  board.z80_ram[0x200 + 6 * 0x68] = 0xE6;  // effect track of voice 6
  board.z80_ram[0x880 + 6 * 0x68] = 0x6E;  // music track of voice 6
  board.CompareSound();
}

// The pattern stops at the first ADPCM track, since the test above already pins down the rest of
// the report.
TEST_F(SoundCheckTest, PanRegisterDifferenceShowsItsVoice) {
  EXPECT_EXIT(DifferAtAPanRegister(*board), ::testing::ExitedWithCode(3),
              "^sound driver differs from the Z80 at chip write 0 \\(frame 0\\)\n"
              "  before:\n"
              "  Z80:    >86=0120@0123\n"
              "  driver: >86=0110\n"
              "  Z80 effect 6:  E6 00 00 00 00 00 00 00(  00 00 00 00 00 00 00 00){12}\n"
              "  Z80 music 6:  6E 00 00 00 00 00 00 00(  00 00 00 00 00 00 00 00){12}\n"
              "  Z80 ADPCM 0:");
}

}  // namespace
}  // namespace kbx2recomp
