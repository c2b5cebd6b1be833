// The sound side with the native driver in the Z80's place: the driver hears
// the timer once the run line is set, its chip writes reach the chip through
// the timed queue, its section is part of the saved state, and in check mode
// the first chip write that differs from the Z80's ends the run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/board/machine.h"
#include "tests/board/test_set.h"

namespace kbx2recomp {
namespace {

// The test program's set with the sound program marked as the version the
// driver is made for (in the padding before its interrupt routine), and a
// start-up table of one register.
RomSet DriverSet() {
  RomSet set;
  std::string error;
  EXPECT_TRUE(testing::BuildTestSet(BOARD_PROGRAM, SOUND_PROGRAM, set, error)) << error;
  std::memcpy(&set.sound[22], "2.01b /KBX2     ", 16);
  std::memcpy(&set.sound[35], "    1996  /APRIL", 16);
  set.sound[0xD5] = 0xE3;
  return set;
}

class DriverModeTest : public ::testing::Test {
 protected:
  DriverModeTest() : set(DriverSet()), board(std::make_unique<Machine>(set)) {}
  RomSet set;
  std::unique_ptr<Machine> board;
};

TEST_F(DriverModeTest, DriverStandsInForTheZ80) {
  ASSERT_TRUE(board->driver);
  board->sound_mode = kSoundDriver;
  for (int frame = 0; frame < 10; frame++) board->RunFrame();
  EXPECT_EQ(board->driver->block.startup, 2);  // held with the Z80's run line
  EXPECT_TRUE(board->write_queue.empty());
  for (int frame = 0; frame < 10; frame++) board->RunFrame();
  EXPECT_EQ(board->z80_running, 1);
  EXPECT_EQ(board->z80.pc, 0);  // the Z80 itself never runs
  EXPECT_EQ(board->driver->block.startup, 0);
  EXPECT_EQ(board->qsound.echo_length, 0x55A);  // the start-up's last write arrived
  EXPECT_TRUE(board->write_queue.empty());
  EXPECT_GT(board->last_write, 0u);
}

TEST_F(DriverModeTest, StateHoldsTheDriversSection) {
  board->sound_mode = kSoundDriver;
  for (int frame = 0; frame < 30; frame++) board->RunFrame();
  std::vector<uint8_t> saved;
  Archive save{&saved, 0, 1, 1};
  board->Serialize(save);
  board->audio.clear();  // the sound made so far is not part of the state
  std::vector<uint8_t> driver_section;
  Archive part{&driver_section, 0, 1, 1};
  board->driver->Serialize(part);
  EXPECT_EQ(driver_section.size(), 4u + 3972);

  Machine other(set);
  other.sound_mode = kSoundDriver;
  Archive load{&saved, 0, 0, 1};
  other.Serialize(load);
  ASSERT_TRUE(load.ok);
  for (int frame = 0; frame < 20; frame++) {
    board->RunFrame();
    other.RunFrame();
  }
  EXPECT_EQ(board->audio, other.audio);
  EXPECT_EQ(0, std::memcmp(&board->driver->block, &other.driver->block, sizeof(SoundDriver::Block)));
}

// In check mode the driver follows the Z80's own events: a command slot
// marked taken, the countdown of pending ticks, the stereo byte.
TEST_F(DriverModeTest, CheckModeHandsTheZ80sEventsToTheDriver) {
  board->sound_mode = kSoundCheck;
  board->Write8(0x804041, 0x08);  // the run line: the driver is reset for checking
  EXPECT_EQ(board->driver->checking, 1);
  board->z80.cycles = 1000;
  board->Write(0xC00F, 0xFF);
  EXPECT_EQ(board->driver->block.queue_in, 16);
  EXPECT_EQ(board->z80_shared[0x00F], 0xFF);
  board->z80_ram[0x002] = 5;
  board->Write(0xF002, 3);  // not one less: no tick
  EXPECT_EQ(board->last_logged, 0u);
  board->Write(0xF002, 2);
  EXPECT_EQ(board->last_logged, 1000u);
  board->z80.cycles = 2000;
  board->Write(0xF003, 0xFF);  // 0 counted down wraps

  EXPECT_EQ(board->last_logged, 2000u);
  board->Write(0xF008, 0x01);
  EXPECT_EQ(board->driver->block.stereo, 0x01);
  EXPECT_EQ(board->z80_ram[0x008], 0x01);
  board->z80.cycles = 3000;
  board->Write(0xF016, 0x10);
  EXPECT_EQ(board->last_logged, 3000u);
}

TEST_F(DriverModeTest, OutsideCheckModeTheZ80sEventsStayItsOwn) {
  board->sound_mode = kSoundZ80;
  board->Write(0xC00F, 0xFF);
  EXPECT_EQ(board->driver->block.queue_in, 0);
  board->Write(0xF008, 0x01);
  EXPECT_EQ(board->driver->block.stereo, 0);
  board->z80.cycles = 1000;
  board->Write(0xF016, 0x10);
  EXPECT_EQ(board->last_logged, 0u);
}

// The test's sound program answers the 68000's command by setting up a
// voice; the driver, finding no sound table, makes only its start-up writes.
void RunInCheckMode(const RomSet& set) {
  Machine board(set);
  board.sound_mode = kSoundCheck;
  for (int frame = 0; frame < 40; frame++) board.RunFrame();
}

TEST_F(DriverModeTest, CheckModeEndsAtTheFirstDifference) {
  EXPECT_EXIT(RunInCheckMode(set), ::testing::ExitedWithCode(3),
              "^sound driver differs from the Z80 at chip write 0 \\(frame [0-9]+\\)\n"
              "  before:\n"
              "  Z80:    >78=0000@[0-9A-F]{4}.*\n"
              "  driver: >E3=0000.*\n"
              "  driver ADPCM 0: .*"
              "  Z80 stereo 00\n$");
}

}  // namespace
}  // namespace kbx2recomp
