// The board's Z80 memory map is compiled into the interpreter and the
// translated code that run on the board itself, with its RAM written
// inline; every write the board watches must still reach what watches it.
// One program writes each watched address, and the same happens whichever
// way it runs: interpreted on the board's own bus (the frame loop's way),
// interpreted through the bus interface, and translated for the board.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "tests/board/board_fixture.h"
#include "tests/board/test_set.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

enum class Path { kOwnBus, kInterface, kTranslated };

// What the program's writes leave behind.
struct Seen {
  uint16_t volume = 0, latch = 0;
  uint8_t bank = 0, command_mark = 0;
  size_t chip_writes_logged = 0;
  uint8_t logged_reg = 0;
  uint16_t logged_data = 0;
  int queue_in = 0, queue_out = 0;
  uint16_t fade_level = 0, adpcm_left = 0;
  uint8_t stereo = 0;
  uint8_t ram[0x21] = {};  // 0xF000-0xF020
  bool operator==(const Seen&) const = default;
};

Seen RunProgram(Path path) {
  std::vector<uint8_t> sound = testing::ReadBinary(kbx2test::TestPath(WATCHED_PROGRAM));
  sound.resize(0x8000, 0);
  testing::MarkForDriver(sound);
  RomSet set = testing::MakeSet(testing::LoopingProgram(), sound);
  auto board = std::make_unique<Machine>(set);
  EXPECT_TRUE(board->driver);
  board->sound_mode = kSoundCheck;
  board->Write8(0x804041, 0x08);  // the run line: the Z80 and the driver start
  // the driver as after its start-up, so that each unit of work shows
  SoundDriver::Block& block = board->driver->block;
  block.startup = 0;
  block.fade = 1;
  block.fade_step = 0x100;
  block.adpcm[0].left = 0x100;
  block.adpcm[0].pan.mode = 0xFF;
  board->z80_ram[0x002] = 3;

  Z80& z = board->z80;
  for (int slice = 0; slice < 100 && !z.halted; slice++) {
    const uint64_t target = z.cycles + 512;
    if (path == Path::kInterface) z.Run(target, Z80::kInterp);
    else z.Run<Machine>(target, path == Path::kTranslated ? Z80::kNative : Z80::kInterp);
  }
  EXPECT_TRUE(z.halted);
  if (path == Path::kTranslated) {
    EXPECT_LE(z.interpreted, 1u);  // the HALT alone is the interpreter's
  }

  Seen seen;
  seen.volume = uint16_t(board->qsound.voices[0].volume);
  seen.latch = board->qsound.latch;
  seen.bank = board->z80_bank;
  seen.command_mark = board->z80_shared[0x00F];
  seen.chip_writes_logged = board->z80_log.size();
  if (!board->z80_log.empty()) {
    seen.logged_reg = board->z80_log[0].reg;
    seen.logged_data = board->z80_log[0].data;
  }
  seen.queue_in = block.queue_in;
  seen.queue_out = block.queue_out;
  seen.fade_level = block.fade_level;
  seen.adpcm_left = block.adpcm[0].left;
  seen.stereo = block.stereo;
  std::memcpy(seen.ram, board->z80_ram, sizeof seen.ram);
  return seen;
}

TEST(WatchedWrites, ReachWhatWatchesThemOnEveryPath) {
  ASSERT_TRUE(HasZ80Code());
  for (Path path : {Path::kOwnBus, Path::kInterface, Path::kTranslated}) {
    SCOPED_TRACE(int(path));
    const Seen seen = RunProgram(path);
    EXPECT_EQ(seen.volume, 0x1234);  // the chip's ports
    EXPECT_EQ(seen.latch, 0x1234);
    EXPECT_EQ(seen.chip_writes_logged, 1u);  // and the check mode's log
    EXPECT_EQ(seen.logged_reg, 0x06);
    EXPECT_EQ(seen.logged_data, 0x1234);
    EXPECT_EQ(seen.bank, 5);
    EXPECT_EQ(seen.command_mark, 0xFF);
    EXPECT_EQ(seen.queue_in, 16);         // the driver took the command slot
    EXPECT_EQ(seen.fade_level, 0x100);    // a sequence tick
    EXPECT_EQ(seen.adpcm_left, 0xC0);     // an ADPCM tick
    EXPECT_EQ(seen.stereo, 0x01);
    EXPECT_EQ(seen.queue_out, 16);        // the command ran
    EXPECT_EQ(seen.ram[0x002], 0x02);     // and every byte is stored as well
    EXPECT_EQ(seen.ram[0x003], 0xFF);
    EXPECT_EQ(seen.ram[0x008], 0x01);
    EXPECT_EQ(seen.ram[0x016], 0x10);
    EXPECT_EQ(seen.ram[0x020], 0x10);
    if (path != Path::kOwnBus) {
      EXPECT_TRUE(seen == RunProgram(Path::kOwnBus));
    }
  }
}

}  // namespace
}  // namespace kbx2recomp
