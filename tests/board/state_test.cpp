// The board's saved state: the section's layout, a save and load that runs
// on identically, and damaged or foreign states refused without touching
// memory out of bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/board/machine.h"
#include "tests/board/board_fixture.h"
#include "tests/driver/sound_image.h"

namespace kbx2recomp {
namespace {

using testing::LoopingProgram;
using testing::MakeSet;

std::vector<uint8_t> Save(Machine& board) {
  std::vector<uint8_t> bytes;
  Archive archive{&bytes, 0, 1, 1};
  board.Serialize(archive);
  return bytes;
}

bool Load(Machine& board, std::vector<uint8_t>& bytes) {
  Archive archive{&bytes, 0, 0, 1};
  board.Serialize(archive);
  return archive.ok;
}

// Bytes of a component's own section.
template <typename Component>
size_t SectionSize(Component& component) {
  std::vector<uint8_t> bytes;
  Archive archive{&bytes, 0, 1, 1};
  component.Serialize(archive);
  return bytes.size();
}

class StateTest : public ::testing::Test {
 protected:
  StateTest() : set(MakeSet(LoopingProgram())), board(std::make_unique<Machine>(set)) {
    board->RunFrame();
    board->RunFrame();
    board->Write16(0xFF0100, 0x1234);
    board->Write16(0x900100, 0x5678);
    board->Write16(0x708000, 0x9ABC);
    board->Write16(0x660000, 0xDEF0);
    board->Write8(0x8040E1, 1);
    board->Write16(0x800150, 0x8077);
    board->z80_ram[5] = 0x55;
    board->z80_shared[6] = 0x66;
    board->sound_mode = kSoundDriver;
    board->QueueChipWrite(0x06, 0x1111, 5000);
    board->QueueChipWrite(0x86, 0x2222, 7000);
    board->sound_mode = kSoundZ80;
  }

  // Where each part of the section starts, from the components' own sizes.
  size_t WorkRamAt() {
    return 4 + SectionSize(board->m68k) + SectionSize(board->z80) + SectionSize(board->qsound) +
           SectionSize(board->video) + SectionSize(board->eeprom);
  }
  size_t LineAt() {
    return WorkRamAt() + 4 * 8 + 0x10000 + 0x30000 + 0x4000 + 0x4000 + 0x1000 + 0x1000 + 64 + 64 + 12 + 8;
  }

  RomSet set;
  std::unique_ptr<Machine> board;
};

TEST_F(StateTest, SectionHasTheLayoutOfTheBoard) {
  std::vector<uint8_t> bytes = Save(*board);
  const uint8_t tag[4] = {0x48, 0x43, 0x41, 0x4D};  // MACH, low byte first
  EXPECT_EQ(std::memcmp(bytes.data(), tag, 4), 0);
  size_t at = WorkRamAt();
  uint64_t length;
  std::memcpy(&length, &bytes[at], 8);
  EXPECT_EQ(length, 0x10000u);
  EXPECT_EQ(bytes[at + 8 + 0x100], 0x12);
  int32_t line;
  std::memcpy(&line, &bytes[LineAt()], 4);
  EXPECT_EQ(line, 240);
  // line, line_end, flags, counters, reloads, latches, sound timing,
  // driver_interrupt, the queue with two writes, queue times
  EXPECT_EQ(bytes.size(), LineAt() + 4 + 8 + 2 + 6 + 6 + 3 + 32 + 1 + 8 + 2 * 12 + 16);
  EXPECT_EQ(bytes[bytes.size() - 16 - 12], 0x86);  // the second write's register
}

// The components' sections follow the board's tag in the board's order,
// each behind its own tag; the driver's only on a board that has a driver.
TEST(StateSections, ComponentsInTheBoardsOrder) {
  for (bool with_driver : {false, true}) {
    RomSet set = with_driver ? MakeSet(LoopingProgram(), test::StandardImage().bytes) : MakeSet(LoopingProgram());
    Machine board(set);
    ASSERT_EQ(bool(board.driver), with_driver);
    std::vector<std::pair<uint32_t, size_t>> sections = {{MakeTag("M68K"), SectionSize(board.m68k)},
                                                         {MakeTag("Z80 "), SectionSize(board.z80)}};
    if (with_driver) sections.push_back({MakeTag("SDRV"), SectionSize(*board.driver)});
    sections.push_back({MakeTag("QSND"), SectionSize(board.qsound)});
    sections.push_back({MakeTag("VIDE"), SectionSize(board.video)});
    sections.push_back({MakeTag("EEPR"), SectionSize(board.eeprom)});
    const std::vector<uint8_t> bytes = Save(board);
    size_t at = 4;
    for (auto [tag, size] : sections) {
      uint32_t found;
      std::memcpy(&found, &bytes[at], 4);
      EXPECT_EQ(found, tag) << with_driver << " at " << at;
      at += size;
    }
    uint64_t work_ram;
    std::memcpy(&work_ram, &bytes[at], 8);
    EXPECT_EQ(work_ram, 0x10000u) << with_driver;
  }
}

TEST_F(StateTest, LoadedBoardRunsOnIdentically) {
  std::vector<uint8_t> saved = Save(*board);
  Machine other(set);
  ASSERT_TRUE(Load(other, saved));
  for (int frame = 0; frame < 5; frame++) {
    board->RunFrame();
    other.RunFrame();
  }
  EXPECT_EQ(board->work_ram, other.work_ram);
  EXPECT_EQ(board->video_ram, other.video_ram);
  EXPECT_EQ(board->object_ram, other.object_ram);
  EXPECT_EQ(board->m68k.cycles, other.m68k.cycles);
  EXPECT_EQ(board->z80.cycles, other.z80.cycles);
  EXPECT_EQ(board->samples_made, other.samples_made);
  EXPECT_EQ(board->line_end, other.line_end);
  EXPECT_EQ(board->raster_counters[0], other.raster_counters[0]);
  EXPECT_EQ(board->object_bank, 1);
  EXPECT_EQ(other.object_bank, 1);
  EXPECT_EQ(Save(*board), Save(other));
}

// Each damage is applied to a good state; the load must clear ok, keep the
// board's memories where the processors and the video see them, and leave
// every index within its range so that the board can run.
TEST_F(StateTest, DamagedStatesAreRefused) {
  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  const size_t work_ram = WorkRamAt();
  const size_t line = LineAt();
  const size_t latches = line + 4 + 8 + 2 + 6 + 6;  // object bank, Z80 run line, Z80 bank
  const size_t queue = latches + 3 + 32 + 1;
  auto put64 = [](std::vector<uint8_t>& b, size_t at, uint64_t v) { std::memcpy(&b[at], &v, 8); };
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  const Damage damages[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"cut in the tag", [](std::vector<uint8_t>& b) { b.resize(3); }},
      {"cut in work RAM", [&](std::vector<uint8_t>& b) { b.resize(work_ram + 100); }},
      {"cut in the queue", [](std::vector<uint8_t>& b) { b.resize(b.size() - 16 - 6); }},
      {"cut at the end", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"wrong tag", [](std::vector<uint8_t>& b) { b[0] ^= 1; }},
      {"another section's tag", [&](std::vector<uint8_t>& b) { put32(b, 0, MakeTag("M68K")); }},
      {"short work RAM", [&](std::vector<uint8_t>& b) { put64(b, work_ram, 0x8000); }},
      {"long work RAM", [&](std::vector<uint8_t>& b) { put64(b, work_ram, 0x20000); }},
      {"huge work RAM", [&](std::vector<uint8_t>& b) { put64(b, work_ram, ~0ull); }},
      {"line 262", [&](std::vector<uint8_t>& b) { put32(b, line, 262); }},
      {"line -1", [&](std::vector<uint8_t>& b) { put32(b, line, 0xFFFFFFFF); }},
      {"object bank 2", [&](std::vector<uint8_t>& b) { b[latches] = 2; }},
      {"Z80 run line 5", [&](std::vector<uint8_t>& b) { b[latches + 1] = 5; }},
      {"Z80 bank 16", [&](std::vector<uint8_t>& b) { b[latches + 2] = 16; }},
      {"queue count huge", [&](std::vector<uint8_t>& b) { put64(b, queue, 0x1555555555555556ull); }},
      {"queue count one more", [&](std::vector<uint8_t>& b) { put64(b, queue, 3); }},
  };
  for (const Damage& damage : damages) {
    std::vector<uint8_t> bytes = Save(*board);
    damage.apply(bytes);
    Machine other(set);
    EXPECT_FALSE(Load(other, bytes)) << damage.what;
    EXPECT_EQ(other.work_ram.size(), 0x10000u) << damage.what;
    EXPECT_EQ(other.m68k.ram, other.work_ram.data()) << damage.what;
    EXPECT_EQ(other.m68k.video_ram, other.video_ram.data()) << damage.what;
    EXPECT_EQ(other.video.video_ram, other.video_ram.data()) << damage.what;
    EXPECT_LE(other.line, 261) << damage.what;
    EXPECT_GE(other.line, 0) << damage.what;
    EXPECT_LE(other.object_bank, 1) << damage.what;
    EXPECT_LE(other.z80_bank, 15) << damage.what;
    other.RunFrame();  // runs without reaching outside the board
  }
}

// Clocks no run can give: the next frame would run the 68000 or the sound
// side for ages, or make samples without end. The board keeps its own.
TEST_F(StateTest, ClocksThatDisagreeAreRefused) {
  struct Damage {
    const char* what;
    size_t at;  // bytes after the line
    uint64_t value;
  };
  const size_t timing = 4 + 8 + 2 + 6 + 6 + 3;  // sound_end, timer_next, samples_made, sample_next
  const Damage damages[] = {
      {"line end far ahead of the 68000", 4, uint64_t(1) << 50},
      {"sound target far ahead of the clock", timing, uint64_t(1) << 50},
      {"timer tick behind the clock", timing + 8, 0},
      {"timer tick more than a period ahead", timing + 8, 502 * 512 + 32001},
      {"next sample far ahead", timing + 16 + 8, uint64_t(1) << 40},
      {"sample count beyond the sample times", timing + 16, uint64_t(1) << 60},
  };
  for (const Damage& damage : damages) {
    std::vector<uint8_t> bytes = Save(*board);
    std::memcpy(&bytes[LineAt() + damage.at], &damage.value, 8);
    Machine other(set);
    ASSERT_FALSE(Load(other, bytes)) << damage.what;  // else the frame below would not end
    EXPECT_EQ(other.m68k.cycles, 0u) << damage.what;
    EXPECT_EQ(other.line_end, 0u) << damage.what;
    EXPECT_EQ(other.z80.cycles, 0u) << damage.what;
    EXPECT_EQ(other.sound_end, 0u) << damage.what;
    EXPECT_EQ(other.timer_next, 32000u) << damage.what;
    EXPECT_EQ(other.sample_next, 332u) << damage.what;
    other.RunFrame();  // from the state's line 240: a whole frame
    EXPECT_EQ(other.z80.cycles, 262u * 512) << damage.what;
  }
  // the clocks of a run load
  std::vector<uint8_t> bytes = Save(*board);
  Machine other(set);
  ASSERT_TRUE(Load(other, bytes));
  EXPECT_EQ(other.z80.cycles, 502u * 512);
}

TEST_F(StateTest, QueueCutShortIsLeftAsItWas) {
  std::vector<uint8_t> bytes = Save(*board);
  bytes.resize(bytes.size() - 16 - 6);
  Machine other(set);
  other.sound_mode = kSoundDriver;
  other.QueueChipWrite(0x01, 0x0101, 1);
  EXPECT_FALSE(Load(other, bytes));
  ASSERT_EQ(other.write_queue.size(), 1u);
  EXPECT_EQ(other.write_queue[0].reg, 0x01);
}

// Loading goes on after a wrong tag: the fixed-size sections behind it are
// read; the RAMs, byte vectors after a failure, are left alone.
TEST_F(StateTest, WrongTagStillLoadsTheSectionsBehindIt) {
  std::vector<uint8_t> bytes = Save(*board);
  bytes[3] = 'X';
  Machine other(set);
  EXPECT_FALSE(Load(other, bytes));
  EXPECT_EQ(other.m68k.cycles, board->m68k.cycles);
  EXPECT_EQ(other.z80.cycles, board->z80.cycles);
  EXPECT_EQ(other.Read16(0xFF0100), 0);
}

}  // namespace
}  // namespace kbx2recomp
