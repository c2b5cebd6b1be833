// The sound side with the native driver in the Z80's place: the driver hears
// the timer once the run line is set, its chip writes reach the chip through
// the timed queue, its section is part of the saved state, and in check mode
// the first chip write that differs from the Z80's ends the run. On a set
// whose sound program has real sound tables, the test program's commands
// play a tune and an effect, the same way on every run and across a state.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "tests/board/test_set.h"
#include "tests/driver/sound_image.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

// The test program's set with the sound program marked as the version the
// driver is made for (in the padding before its interrupt routine), and a
// start-up table of one register.
RomSet DriverSet() {
  RomSet set;
  std::string error;
  EXPECT_TRUE(testing::BuildTestSet(kbx2test::TestPath(BOARD_PROGRAM), kbx2test::TestPath(SOUND_PROGRAM), set, error))
      << error;
  testing::MarkForDriver(set.sound);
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

// The rising edge of the run line restarts the driver when it plays or is
// checked, and says which; with the Z80 alone the driver is left as it is.
TEST_F(DriverModeTest, RunLineResetsTheDriverOnlyWhenItIsUsed) {
  for (int mode : {kSoundZ80, kSoundDriver, kSoundCheck}) {
    Machine other(set);
    other.sound_mode = mode;
    other.driver->block.startup = 0;
    other.driver->checking = 2;
    other.Write8(0x804041, 0x08);
    EXPECT_EQ(other.driver->block.startup, mode == kSoundZ80 ? 0 : 2) << mode;
    EXPECT_EQ(other.driver->checking, mode == kSoundZ80 ? 2 : mode == kSoundCheck) << mode;
  }
}

// In check mode the driver follows the Z80's own events: a command slot
// marked taken, the countdown of pending ticks (0xF002 a sequence tick, 0xF003
// an ADPCM tick), the command taken, the stereo byte.
TEST_F(DriverModeTest, CheckModeHandsTheZ80sEventsToTheDriver) {
  board->sound_mode = kSoundCheck;
  board->Write8(0x804041, 0x08);  // the run line: the driver is reset for checking
  EXPECT_EQ(board->driver->checking, 1);
  EXPECT_EQ(board->driver->block.startup, 2);
  SoundDriver::Block& block = board->driver->block;
  block.startup = 0;  // as after its start-up, so that each unit of work shows
  block.fade = 1;     // a sequence tick moves the fade
  block.fade_step = 0x100;
  block.adpcm[0].left = 0x100;  // an ADPCM tick shortens a playing channel
  block.adpcm[0].pan.mode = 0xFF;

  board->z80.cycles = 1000;
  board->Write(0xC00F, 0x01);  // not the taken mark
  EXPECT_EQ(block.queue_in, 0);
  board->Write(0xC00F, 0xFF);
  EXPECT_EQ(block.queue_in, 16);
  EXPECT_EQ(board->z80_shared[0x00F], 0xFF);
  board->z80_ram[0x002] = 5;
  board->Write(0xF002, 3);  // not one less: no tick
  EXPECT_EQ(board->last_logged, 0u);
  EXPECT_EQ(block.fade_level, 0);
  board->Write(0xF002, 2);
  EXPECT_EQ(board->last_logged, 1000u);
  EXPECT_EQ(block.fade_level, 0x100);
  EXPECT_EQ(block.adpcm[0].left, 0x100);
  board->z80.cycles = 2000;
  board->Write(0xF003, 0xFF);  // 0 counted down wraps
  EXPECT_EQ(board->last_logged, 2000u);
  EXPECT_EQ(block.adpcm[0].left, 0xC0);
  EXPECT_EQ(block.fade_level, 0x100);

  board->Write(0xF008, 0x01);
  EXPECT_EQ(block.stereo, 0x01);
  EXPECT_EQ(board->z80_ram[0x008], 0x01);
  board->z80.cycles = 3000;
  EXPECT_EQ(block.queue_out, 0);
  board->Write(0xF016, 0x10);
  EXPECT_EQ(board->last_logged, 3000u);
  EXPECT_EQ(block.queue_out, 16);  // the command ran
  EXPECT_EQ(block.adpcm[0].left, 0xC0);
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

// ---- the synthetic sound program

constexpr uint32_t kCommands = 0xFF0012;  // sound commands the test program sent

// The driver tests' sound program (codes 1 the effect, 2 the tune), its
// sample 1 moved onto the set's looped wave so that both are heard.
RomSet SyntheticSoundSet() {
  test::SoundImage image = test::StandardImage();
  image.Sample(1, 0x00, 0x0000, 0x0000, 0x0100, 60);
  RomSet set;
  std::string error;
  EXPECT_TRUE(testing::BuildTestSet(kbx2test::TestPath(BOARD_PROGRAM), std::move(image.bytes), set, error)) << error;
  return set;
}

using DriverWrite = std::array<uint32_t, 3>;  // register, data, cycles

// What one frame gave: its samples' CRC-32 and the driver's chip writes.
struct Heard {
  uint32_t sound;
  std::vector<DriverWrite> writes;
  bool operator==(const Heard&) const = default;
};

// A board in driver mode that also records the driver's chip writes on
// their way to the board's queue.
struct DriverBoard {
  Machine board;
  std::vector<DriverWrite> writes;
  size_t loud = 0;  // samples made so far that are clearly heard

  explicit DriverBoard(const RomSet& set) : board(set) {
    board.sound_mode = kSoundDriver;
    board.driver->sink = [this](uint8_t reg, uint16_t data, uint32_t cycles) {
      writes.push_back({reg, data, cycles});
      board.QueueChipWrite(reg, data, cycles);
    };
  }

  Heard Frame() {
    board.RunFrame();
    loud += std::count_if(board.audio.begin(), board.audio.end(), [](int16_t s) { return s > 256 || s < -256; });
    Heard heard{uint32_t(crc32(0, reinterpret_cast<const Bytef*>(board.audio.data()),
                               uInt(board.audio.size() * sizeof(int16_t)))),
                std::move(writes)};
    writes.clear();
    board.audio.clear();
    return heard;
  }
};

class SyntheticSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SoundDriver::Knows(set.sound)); }
  RomSet set = SyntheticSoundSet();
};

TEST_F(SyntheticSoundTest, SixHundredFramesSoundTheSameTwice) {
  auto first = std::make_unique<DriverBoard>(set);
  auto second = std::make_unique<DriverBoard>(set);
  size_t key_ons = 0, pans = 0;
  for (int frame = 1; frame <= 600; frame++) {
    const Heard heard = first->Frame();
    ASSERT_EQ(heard, second->Frame()) << frame;
    for (const DriverWrite& w : heard.writes) {
      key_ons += w[0] == 0x03 && w[1] == 0x8000;  // voice 0 keyed on
      pans += w[0] == 0x80 && w[1] != 0x120;      // voice 0 off the centre
    }
  }
  const Machine& board = first->board;
  EXPECT_EQ(board.z80.pc, 0);  // the Z80 never ran
  EXPECT_GT(first->loud, 10000u);
  // every command the program sent went through the shared RAM and was run
  const int sent = first->board.Read16(kCommands);
  EXPECT_GT(sent, 80);
  EXPECT_EQ(board.driver->block.queue_in, uint8_t(16 * sent));
  EXPECT_EQ(board.driver->block.queue_out, board.driver->block.queue_in);
  EXPECT_GT(key_ons, size_t(sent));  // the tune plays its note twice
  EXPECT_GT(pans, 0u);               // the effect's pan swings
}

TEST_F(SyntheticSoundTest, StateAtFrame300CarriesTheSoundOn) {
  auto run = std::make_unique<DriverBoard>(set);
  std::vector<Heard> heard;
  std::vector<uint8_t> saved;
  for (int frame = 1; frame <= 600; frame++) {
    heard.push_back(run->Frame());
    if (frame == 300) {
      Archive archive{&saved, 0, 1, 1};
      run->board.Serialize(archive);
      // a sound is playing: the state holds a track in the middle of it
      const SoundDriver::Block& block = run->board.driver->block;
      EXPECT_TRUE(block.effects[0].state != 0 || block.music[0].state != 0);
    }
  }
  auto loaded = std::make_unique<DriverBoard>(set);
  Archive archive{&saved, 0, 0, 1};
  loaded->board.Serialize(archive);
  ASSERT_TRUE(archive.ok);
  ASSERT_EQ(archive.pos, saved.size());
  for (int frame = 301; frame <= 600; frame++) ASSERT_EQ(loaded->Frame(), heard[frame - 1]) << frame;
}

}  // namespace
}  // namespace kbx2recomp
