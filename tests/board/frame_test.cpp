// The frame and line loop: frame lengths, the interrupts and their timing,
// the sound clock with its timer, samples and queued chip writes, the
// picture's width, and the sound check's logs and report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "core/board/machine.h"
#include "tests/board/board_fixture.h"
#include "tests/file/test_paths.h"
#include "tests/fresh_process.h"

namespace kbx2recomp {
namespace {

using testing::LoopingProgram;
using testing::MakeSet;

uint64_t SamplesBy(uint64_t clock) { return clock * 24038 / 8000000; }

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : set(MakeSet(LoopingProgram())), board(std::make_unique<Machine>(set)) {}
  void RunLines(int count) {
    for (int k = 0; k < count; k++) board->RunLine();
  }
  RomSet set;
  std::unique_ptr<Machine> board;
};

TEST_F(FrameTest, FirstFrameAfterResetRuns240LinesWithoutVerticalBlank) {
  board->RunFrame();
  EXPECT_EQ(board->line, 240);
  EXPECT_EQ(board->frame, 1u);
  EXPECT_EQ(board->z80.cycles, 240u * 512);
  EXPECT_EQ(board->audio.size(), 2u * 369);
  EXPECT_EQ(board->samples_made, 369u);
  EXPECT_EQ(board->sample_next, 123138u);  // the 370th sample
  EXPECT_EQ(board->timer_next, 128000u);   // passed 32,000, 64,000 and 96,000
  EXPECT_EQ(board->vblank_pending, 0);
  EXPECT_GE(board->m68k.cycles, 240u * 1024);
}

TEST_F(FrameTest, LaterFramesRun262LinesFromTheVerticalBlank) {
  board->RunFrame();
  uint64_t clock = 240 * 512;
  for (int frame = 2; frame <= 40; frame++) {
    size_t before = board->audio.size();
    board->RunLine();  // line 240
    EXPECT_EQ(board->vblank_pending, 1);
    EXPECT_EQ(board->m68k.irq_level, 2);
    board->InterruptAck(2);
    while (board->line != 240) board->RunLine();
    board->frame++;
    clock += 262 * 512;
    EXPECT_EQ(board->z80.cycles, clock);
    size_t made = (board->audio.size() - before) / 2;
    EXPECT_TRUE(made == 403 || made == 404) << made;
    EXPECT_EQ(board->samples_made, SamplesBy(clock));
  }
}

TEST_F(FrameTest, ResetRestartsTheTimingAndKeepsTheChipAndTheQueue) {
  board->Write8(0x804041, 0x08);
  for (int frame = 0; frame < 3; frame++) board->RunFrame();
  board->Write16(0xFF0000, 0x1234);
  board->eeprom.words[3] = 0x5555;
  board->players[0] = 0x0011;
  board->sound_mode = kSoundDriver;
  board->QueueChipWrite(0x06, 0x0101, 10);
  board->Reset();
  EXPECT_EQ(board->line, 0);
  EXPECT_EQ(board->frame, 0u);
  EXPECT_EQ(board->timer_next, 32000u);
  EXPECT_EQ(board->sample_next, 332u);
  EXPECT_EQ(board->z80.cycles, 0u);
  EXPECT_EQ(board->m68k.cycles, 0u);
  EXPECT_EQ(board->z80_running, 0);
  EXPECT_TRUE(board->audio.empty());
  EXPECT_EQ(board->Read16(0xFF0000), 0);
  EXPECT_EQ(board->eeprom.words[3], 0x5555);
  EXPECT_EQ(board->players[0], 0x0011);
  EXPECT_EQ(board->write_queue.size(), 1u);
  board->RunFrame();
  EXPECT_EQ(board->samples_made, 369u);  // 240 lines again
}

TEST_F(FrameTest, RasterFiresOnTheLineOfItsReload) {
  board->Write16(0x800150, 100);
  board->RunFrame();  // fires on its line 100 already; nothing acknowledges it
  board->InterruptAck(4);
  board->RunLine();  // line 240
  board->InterruptAck(2);
  RunLines(21 + 100);  // lines 241..261, 0..99
  EXPECT_EQ(board->raster_pending, 0);
  EXPECT_EQ(board->line, 100);
  board->RunLine();
  EXPECT_EQ(board->raster_pending, 1);
  EXPECT_EQ(board->m68k.irq_level, 4);
}

TEST_F(FrameTest, RasterOnTheVerticalBlankLineGivesLevelSix) {
  board->Write16(0x800152, 240);  // the second counter, loaded on line 0
  board->RunFrame();
  board->RunLine();  // line 240: the vertical blank and the raster together
  EXPECT_EQ(board->vblank_pending, 1);
  EXPECT_EQ(board->raster_pending, 1);
  EXPECT_EQ(board->m68k.irq_level, 6);
}

// From a reset the frame runs from line 0, where the counters are loaded.
TEST_F(FrameTest, RasterCounterEdges) {
  struct Case {
    uint16_t reload;
    int fires_on;  // -1: not within the frame
  };
  const Case cases[] = {{0, 0}, {1, 1}, {100, 100}, {239, 239}, {261, 261}, {262, -1}, {0x1FF, -1}};
  for (const Case& c : cases) {
    Machine b(set);
    b.Write16(0x800150, c.reload);
    int fired = -1, times = 0;
    for (int line = 0; line < 262; line++) {
      b.RunLine();
      if (b.raster_pending) {
        fired = line;
        times++;
        b.InterruptAck(4);
      }
    }
    EXPECT_EQ(fired, c.fires_on) << c.reload;
    EXPECT_LE(times, 1) << c.reload;
  }
}

TEST_F(FrameTest, CounterLoadedAtOnceFiresThatManyLinesLater) {
  board->RunFrame();
  RunLines(22 + 50);  // lines 240..261, 0..49
  board->Write16(0x800150, 0x8000 | 20);  // as if written during line 49
  RunLines(19);  // lines 50..68
  EXPECT_EQ(board->raster_pending, 0);
  board->RunLine();  // line 69
  EXPECT_EQ(board->raster_pending, 1);
}

TEST_F(FrameTest, HeldZ80HearsNoTimerYetSamplesAreMade) {
  board->RunFrame();
  board->RunFrame();
  EXPECT_EQ(board->z80.irq, 0);
  EXPECT_EQ(board->z80.pc, 0);
  EXPECT_EQ(board->samples_made, SamplesBy(502 * 512));
  board->Write8(0x804041, 0x08);  // the run line
  board->RunFrame();
  EXPECT_EQ(board->z80.irq, 1);  // its program never enables interrupts
  EXPECT_GT(board->z80.pc, 0);
}

// Interpreted, the Z80 runs past the samples, and the chip is caught up
// when the Z80 writes or reads it. That must give what stopping the Z80 at
// every sample gives, as blocks mode does (here without translated code, so
// an instruction a pass): the same status reads, samples and clocks, in
// passes of every length.
TEST(ChipTiming, InterpretedZ80MeetsTheSamplesAsIfStoppedAtEach) {
  std::vector<uint8_t> sound = testing::ReadBinary(kbx2test::TestPath(CHIP_TIMING_PROGRAM));
  ASSERT_FALSE(sound.empty());
  sound.resize(0x8000, 0);
  std::vector<uint8_t> samples(0x8000);
  for (size_t k = 0; k < samples.size(); k++) samples[k] = uint8_t(k * 37 ^ k >> 5);
  const RomSet set = MakeSet(LoopingProgram(), sound, {}, samples);
  auto run = [&](Z80::Mode mode) {
    auto board = std::make_unique<Machine>(set);
    board->z80_mode = mode;
    board->Write8(0x804041, 0x08);  // the run line
    for (int pass = 0; pass < 300; pass++) board->RunSound(1 + pass * 97 % 700);
    return board;
  };
  const auto interpreted = run(Z80::kInterp);
  const auto stopped = run(Z80::kBlocks);
  EXPECT_EQ(interpreted->z80.cycles, stopped->z80.cycles);
  EXPECT_EQ(interpreted->z80.interpreted, stopped->z80.interpreted);
  EXPECT_EQ(interpreted->samples_made, stopped->samples_made);
  EXPECT_EQ(interpreted->audio, stopped->audio);
  EXPECT_EQ(0, std::memcmp(interpreted->z80_ram, stopped->z80_ram, sizeof interpreted->z80_ram));
  // the reads fell on both sides of samples, and the voice was heard
  const uint8_t* reads = interpreted->z80_ram + 0x100;
  EXPECT_GT(std::count(reads, reads + 0x100, 0x80), 10);
  EXPECT_GT(std::count(reads, reads + 0x100, 0x00), 10);
  EXPECT_GT(std::count_if(interpreted->audio.begin(), interpreted->audio.end(), [](int16_t s) { return s != 0; }), 100);
}

// Interpreted, the Z80 runs behind the 68000 by whole lines and is caught
// up when the 68000 reaches the shared RAM. Here the Z80 counts in the
// shared RAM without end and the 68000 keeps every count it reads: the
// counts must be those of a Z80 run every line at once (blocks mode, no
// translated code here), line by line and frame by frame.
TEST(ChipTiming, The68000ReadsTheZ80sSharedRamAsIfRunEveryLine) {
  std::vector<uint8_t> program = LoopingProgram();
  const uint8_t code[] = {
      0x13, 0xFC, 0x00, 0x08, 0x00, 0x80, 0x40, 0x41,  // move.b #8,$804041: the Z80's run line
      0x41, 0xF9, 0x00, 0xFF, 0x01, 0x00,              // 1: lea $ff0100,a0
      0x10, 0x39, 0x00, 0x61, 0x80, 0x01,              // 2: move.b $618001,d0: the Z80's 0xC000
      0x10, 0xC0,                                      // move.b d0,(a0)+
      0xB1, 0xFC, 0x00, 0xFF, 0x80, 0x00,              // cmpa.l #$ff8000,a0
      0x66, 0xF0,                                      // bne.s 2b
      0x60, 0xE8};                                     // bra.s 1b
  std::copy(std::begin(code), std::end(code), program.begin() + 0x400);
  std::vector<uint8_t> sound(0x8000, 0);
  const uint8_t count[] = {0x21, 0x00, 0xC0, 0x34, 0x18, 0xFD};  // ld hl,0xC000; 1: inc (hl); jr 1b
  std::copy(std::begin(count), std::end(count), sound.begin());
  const RomSet set = MakeSet(program, sound);
  Machine behind(set);
  Machine every_line(set);
  every_line.z80_mode = Z80::kBlocks;
  for (int frame = 0; frame < 4; frame++) {
    behind.RunFrame();
    every_line.RunFrame();
    ASSERT_EQ(behind.work_ram, every_line.work_ram) << frame;
    ASSERT_EQ(0, std::memcmp(behind.z80_shared, every_line.z80_shared, sizeof behind.z80_shared)) << frame;
  }
  EXPECT_NE(behind.z80_shared[0], 0);
  // the counts the 68000 read went on changing
  EXPECT_GT(std::set<uint8_t>(behind.work_ram.begin() + 0x100, behind.work_ram.begin() + 0x8000).size(), 20u);
}

TEST_F(FrameTest, QueuedChipWritesKeepTheirSpacingAtSampleBoundaries) {
  board->sound_mode = kSoundDriver;
  board->QueueChipWrite(0x06, 0x1111, 1000);  // due at 1,000
  board->QueueChipWrite(0x06, 0x2222, 1000);  // 1,000 after the first is applied
  board->RunSound(1330);
  EXPECT_EQ(board->write_queue.size(), 2u);
  board->RunSound(1);  // the sample at 1,331
  EXPECT_EQ(board->qsound.voices[0].volume, 0x1111);
  EXPECT_EQ(board->last_write, 1331u);
  EXPECT_EQ(board->queue_due, 2331u);
  board->RunSound(2661 - 1331);
  EXPECT_EQ(board->qsound.voices[0].volume, 0x1111);
  board->RunSound(1);  // the sample at 2,662, the first at or after 2,331
  EXPECT_EQ(board->qsound.voices[0].volume, 0x2222);
  EXPECT_TRUE(board->write_queue.empty());
}

TEST_F(FrameTest, OneQueuedWriteASample) {
  board->sound_mode = kSoundDriver;
  for (int k = 0; k < 3; k++) board->QueueChipWrite(0x80, uint16_t(0x110 + k), 0);
  board->RunSound(332);
  EXPECT_EQ(board->qsound.pans[0], 0x110);
  EXPECT_EQ(board->write_queue.size(), 2u);
  board->RunSound(333);
  EXPECT_EQ(board->qsound.pans[0], 0x111);
}

TEST_F(FrameTest, VisibleLinesAreDrawnIntoThePicture) {
  std::fill(board->picture.begin(), board->picture.end(), 0xDEADBEEF);
  board->video.layers = 0;  // background only: palette 5's last colour
  board->video.palette_cache[0xBFF] = 0x123456;
  board->RunFrame();
  EXPECT_EQ(board->width, 384);
  EXPECT_EQ(board->picture[0], 0x123456u);
  EXPECT_EQ(board->picture[224 * 384 - 1], 0x123456u);
  EXPECT_EQ(board->picture[224 * 384], 0xDEADBEEFu);
}

TEST_F(FrameTest, WidescreenFeatureIsClampedWithoutTheVariable) {
  unsetenv("KBX2RECOMP_WIDE");
  board->video.side = 100;
  board->RunFrame();
  EXPECT_EQ(board->video.side, 64);
  EXPECT_EQ(board->width, 512);
  board->video.side = 10;
  board->RunFrame();
  EXPECT_EQ(board->width, 404);
}

// The variable is read once a run; each test runs in its own process.
TEST(Widescreen, VariableOverridesTheFeature) {
  kbx2test::InAFreshProcess([&] {
    setenv("KBX2RECOMP_WIDE", "100", 1);
    RomSet set = MakeSet(LoopingProgram());
    Machine board(set);
    board.video.side = 20;
    board.RunFrame();
    EXPECT_EQ(board.video.side, 64);
    EXPECT_EQ(board.width, 512);
    setenv("KBX2RECOMP_WIDE", "-5", 1);  // kept from the first reading
    board.video.side = 0;
    board.RunFrame();
    EXPECT_EQ(board.width, 512);
  });
}

TEST(Widescreen, NegativeVariableGivesTheBoardsWidth) {
  kbx2test::InAFreshProcess([&] {
    setenv("KBX2RECOMP_WIDE", "-5", 1);
    RomSet set = MakeSet(LoopingProgram());
    Machine board(set);
    board.video.side = 40;
    board.RunFrame();
    EXPECT_EQ(board.video.side, 0);
    EXPECT_EQ(board.width, 384);
  });
}

TEST(SoundCommands, TakenCommandIsPrintedWhileTheVariableIsSet) {
  RomSet set = MakeSet(LoopingProgram());
  Machine board(set);
  for (int k = 0; k < 16; k++) board.z80_ram[0x120 + k] = uint8_t(0xA0 + k);
  board.z80_ram[0x016] = 0x10;
  board.frame = 9;
  unsetenv("KBX2RECOMP_SOUND_COMMANDS");
  ::testing::internal::CaptureStderr();
  board.Write(0xF016, 0x20);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(board.z80_ram[0x016], 0x20);
  setenv("KBX2RECOMP_SOUND_COMMANDS", "1", 1);  // read at every command
  ::testing::internal::CaptureStderr();
  board.Write(0xF016, 0x30);  // the command taken lies at 0xF100 + the old byte
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "z80   command A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC (frame 9)\n");
  EXPECT_EQ(board.z80_ram[0x016], 0x30);
}

}  // namespace
}  // namespace kbx2recomp

namespace kbx2recomp {
namespace {

// The handler reads the raster position back: the interrupt came 256 cycles
// into line 100, at the board's own rate whatever the speed.
TEST(RasterSplit, ComesAfter256CyclesWhateverTheSpeed) {
  RomSet set = testing::MakeSet(testing::ReadBinary(kbx2test::TestPath(TIMING_PROGRAM)));
  uint16_t seen[2];
  for (int speed : {1, 2}) {
    Machine board(set);
    board.speed = speed;
    board.Write16(0x800150, 100);
    board.Write16(0x80014E, 128);  // position 64: 4 x 64 cycles into the line
    for (int line = 0; line < 100; line++) board.RunLine();
    EXPECT_EQ(board.Read16(0xFF0002), 0);
    board.RunLine();
    EXPECT_EQ(board.Read16(0xFF0002), 1);
    EXPECT_EQ(board.Read16(0xFF0004), 0);  // no other interrupt or exception
    seen[speed - 1] = board.Read16(0xFF0000);
    // the handler read it a little past the position: the loop's overshoot,
    // the interrupt's 44 cycles
    int quarter = (64 - seen[speed - 1] / 2) & 0xFF;
    EXPECT_GE(quarter * 4, 256 + 44) << speed;
    EXPECT_LE(quarter * 4, 256 + 44 + 20) << speed;
  }
  EXPECT_EQ(seen[0], seen[1]);
}

}  // namespace
}  // namespace kbx2recomp
