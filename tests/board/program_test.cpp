// The board running a small program that uses it as a game does: interrupt
// handlers, scroll and colour changes, tiles and objects, the EEPROM through
// its port, sound commands answered by the Z80 writing the sample chip.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "tests/board/board_fixture.h"
#include "tests/board/test_set.h"

namespace kbx2recomp {
namespace {

// Work RAM of the test program (board_program.s).
constexpr uint32_t kVblanks = 0xFF0000;
constexpr uint32_t kRasters = 0xFF0004;
constexpr uint32_t kEepromWord = 0xFF0010;
constexpr uint32_t kCommands = 0xFF0012;
constexpr uint32_t kProduct = 0xFF0014;
// Z80 RAM of its sound program (sound_program.z80), as offsets from 0xF000.
constexpr uint32_t kTicks = 0x020;
constexpr uint32_t kTaken = 0x022;
constexpr uint32_t kCode = 0x023;

uint32_t Long(Machine& board, uint32_t address) { return uint32_t(board.Read16(address)) << 16 | board.Read16(address + 2); }

// The set as the game program reads it: this game's ROM list, a zip.
RomSet ProgramSet() {
  RomSet set;
  std::string error;
  EXPECT_TRUE(testing::BuildTestSet(BOARD_PROGRAM, SOUND_PROGRAM, set, error)) << error;
  return set;
}

struct FrameHash {
  uint32_t picture, sound, ram;
  bool operator==(const FrameHash&) const = default;
};

FrameHash Hash(Machine& board) {
  FrameHash hash;
  hash.picture = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(board.picture.data()),
                                uInt(224 * board.width * sizeof(uint32_t))));
  hash.sound = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(board.audio.data()),
                              uInt(board.audio.size() * sizeof(int16_t))));
  uLong ram = crc32(0, board.work_ram.data(), uInt(board.work_ram.size()));
  ram = crc32(ram, board.video_ram.data(), uInt(board.video_ram.size()));
  ram = crc32(ram, board.object_ram.data(), uInt(board.object_ram.size()));
  ram = crc32(ram, board.z80_ram, sizeof board.z80_ram);
  hash.ram = uint32_t(ram);
  return hash;
}

// Runs a frame and gives its hashes, taking the frame's sound as the front
// end does.
FrameHash Frame(Machine& board) {
  board.RunFrame();
  FrameHash hash = Hash(board);
  board.audio.clear();
  return hash;
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : set(ProgramSet()), board(std::make_unique<Machine>(set)) {}
  void SetUp() override { ASSERT_EQ(set.program.size(), 0x400000u); }
  RomSet set;
  std::unique_ptr<Machine> board;
};

TEST_F(ProgramTest, FramesAndSamples) {
  board->RunFrame();
  EXPECT_EQ(board->line, 240);
  EXPECT_EQ(board->audio.size(), 2u * 369);
  EXPECT_EQ(board->z80.cycles, 240u * 512);
  for (int frame = 2; frame <= 30; frame++) {
    board->audio.clear();
    uint64_t end = board->sound_end;
    board->RunFrame();
    EXPECT_EQ(board->sound_end, end + 262 * 512) << frame;
    EXPECT_TRUE(board->audio.size() == 2 * 403 || board->audio.size() == 2 * 404) << frame;
  }
}

TEST_F(ProgramTest, VerticalBlankHandlerRunsOnceAFrame) {
  for (int frame = 0; frame < 5; frame++) board->RunFrame();
  uint32_t before = Long(*board, kVblanks);
  for (int frame = 0; frame < 60; frame++) {
    board->RunFrame();
    EXPECT_EQ(Long(*board, kVblanks), before + frame + 1);
  }
}

TEST_F(ProgramTest, RasterInterruptFiresOnTheProgrammedLine) {
  for (int frame = 0; frame < 5; frame++) board->RunFrame();
  uint32_t rasters = Long(*board, kRasters);
  while (board->line != 100) board->RunLine();
  EXPECT_EQ(Long(*board, kRasters), rasters);
  board->RunLine();
  EXPECT_EQ(Long(*board, kRasters), rasters + 1);
  board->RunFrame();  // to line 240
  board->RunFrame();
  EXPECT_EQ(Long(*board, kRasters), rasters + 2);
}

TEST_F(ProgramTest, Z80HearsTheTimerOnlyAfterItsRunLineIsSet) {
  for (int frame = 0; frame < 10; frame++) board->RunFrame();
  EXPECT_EQ(board->z80_running, 0);
  EXPECT_EQ(board->z80_ram[kTicks], 0);
  EXPECT_EQ(board->z80.pc, 0);
  EXPECT_GT(board->samples_made, 3000u);
  for (int frame = 0; frame < 5; frame++) board->RunFrame();
  EXPECT_EQ(board->z80_running, 1);
  int ticks = board->z80_ram[kTicks] | board->z80_ram[kTicks + 1] << 8;
  EXPECT_GE(ticks, 10);  // 250 a second
  EXPECT_LE(ticks, 21);
}

TEST_F(ProgramTest, SoundCommandReachesTheZ80AndComesOutAsSound) {
  std::vector<int16_t> sound;
  for (int frame = 0; frame < 20; frame++) board->RunFrame();
  EXPECT_TRUE(std::all_of(board->audio.begin(), board->audio.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(board->z80_ram[kTaken], 0);
  board->audio.clear();
  for (int frame = 0; frame < 10; frame++) board->RunFrame();
  EXPECT_EQ(board->Read16(kCommands), 1);
  EXPECT_EQ(board->z80_ram[kTaken], 1);
  EXPECT_EQ(board->z80_ram[kCode], 1);
  EXPECT_EQ(board->z80_shared[15], 0xFF);
  auto loud = std::count_if(board->audio.begin(), board->audio.end(), [](int16_t s) { return s > 1000 || s < -1000; });
  EXPECT_GT(loud, 1000);
}

TEST_F(ProgramTest, EepromWrittenThroughItsPort) {
  for (int frame = 0; frame < 3; frame++) board->RunFrame();
  EXPECT_TRUE(board->eeprom.dirty);
  EXPECT_EQ(board->eeprom.words[5], 0xBEEF);
  EXPECT_EQ(board->Read16(kEepromWord), 0xBEEF);
  EXPECT_EQ(board->eeprom.words[4], 0xFFFF);
  EXPECT_EQ(Long(*board, kProduct), 0x00123400u);
}

TEST_F(ProgramTest, PictureShowsTilesAndObjects) {
  for (int frame = 0; frame < 10; frame++) board->RunFrame();
  std::set<uint32_t> colours(board->picture.begin(), board->picture.begin() + 224 * board->width);
  EXPECT_GT(colours.size(), 20u);
  board->video.layers = 0x1;  // objects alone over the background
  board->RunFrame();
  uint32_t background = board->video.palette_cache[0xBFF];
  auto drawn = std::count_if(board->picture.begin(), board->picture.begin() + 224 * 384,
                             [&](uint32_t p) { return p != background; });
  EXPECT_GT(drawn, 2 * 600);  // two balls
  EXPECT_LT(drawn, 2 * 1024);
}

TEST_F(ProgramTest, TwoBoardsRunIdenticallyAndAStateCarriesTheRun) {
  Machine second(set);
  std::vector<FrameHash> hashes;
  std::vector<uint8_t> saved;
  for (int frame = 1; frame <= 600; frame++) {
    FrameHash hash = Frame(*board);
    ASSERT_EQ(hash, Frame(second)) << frame;
    hashes.push_back(hash);
    if (frame == 300) {
      Archive archive{&saved, 0, 1, 1};
      board->Serialize(archive);
    }
  }
  Machine loaded(set);
  Archive archive{&saved, 0, 0, 1};
  loaded.Serialize(archive);
  ASSERT_TRUE(archive.ok);
  loaded.audio.clear();
  for (int frame = 301; frame <= 600; frame++) {
    FrameHash hash = Frame(loaded);
    // the first frame after the load draws all of its lines anew
    ASSERT_EQ(hash, hashes[frame - 1]) << frame;
  }
}

}  // namespace
}  // namespace kbx2recomp
