// The board running a small program that uses it as a game does: interrupt
// handlers, scroll and colour changes, tiles and objects, the EEPROM through
// its port, sound commands answered by the Z80 writing the sample chip, and
// both players' controls and the operator's switches read through the ports.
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
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

// Work RAM of the test program (board_program.s).
constexpr uint32_t kVblanks = 0xFF0000;
constexpr uint32_t kRasters = 0xFF0004;
constexpr uint32_t kEepromWord = 0xFF0010;
constexpr uint32_t kCommands = 0xFF0012;
constexpr uint32_t kProduct = 0xFF0014;
constexpr uint32_t kPlayer1 = 0xFF0020;
constexpr uint32_t kPlayer2 = 0xFF0022;
constexpr uint32_t kBall1 = 0xFF0028;
constexpr uint32_t kBall2 = 0xFF002C;
constexpr uint32_t kCoins = 0xFF0030;
constexpr uint32_t kStarts1 = 0xFF0032;
constexpr uint32_t kStarts2 = 0xFF0034;
constexpr uint32_t kSwitches = 0xFF0036;
constexpr uint32_t kAsked = 0xFF0038;
// Z80 RAM of its sound program (sound_program.z80), as offsets from 0xF000.
constexpr uint32_t kTicks = 0x020;
constexpr uint32_t kTaken = 0x022;
constexpr uint32_t kCode = 0x023;

uint32_t Long(Machine& board, uint32_t address) { return uint32_t(board.Read16(address)) << 16 | board.Read16(address + 2); }

// The set as the game program reads it: this game's ROM list, a zip.
RomSet ProgramSet() {
  RomSet set;
  std::string error;
  EXPECT_TRUE(testing::BuildTestSet(kbx2test::TestPath(BOARD_PROGRAM), kbx2test::TestPath(SOUND_PROGRAM), set, error))
      << error;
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

// Interpreted, the Z80 runs behind the 68000 by whole lines until the 68000
// reaches the shared RAM or the run line; the frames must be those of a Z80
// that runs every line at once and stops at every sample, as blocks mode
// does here (no translated code: an instruction a pass). The program starts
// the Z80 at frame 10 and sends commands from frame 20.
TEST_F(ProgramTest, Z80RunningBehindGivesTheSameFrames) {
  Machine& behind = *board;
  Machine every_line(set);
  every_line.z80_mode = Z80::kBlocks;
  for (int frame = 0; frame < 90; frame++) {
    ASSERT_EQ(Frame(behind), Frame(every_line)) << frame;
    ASSERT_EQ(behind.z80.cycles, every_line.z80.cycles) << frame;
  }
  EXPECT_GT(Long(behind, kCommands), 5u);
  EXPECT_GT(behind.z80_ram[kTaken], 0);
  // a line at a time, the sound side is settled after each
  for (int k = 0; k < 300; k++) {
    behind.RunLine();
    every_line.RunLine();
    ASSERT_EQ(behind.z80.cycles, every_line.z80.cycles) << k;
    ASSERT_EQ(Hash(behind), Hash(every_line)) << k;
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

// Every input word bit the board's ports carry comes back as the program
// rebuilds it from the three ports.
TEST_F(ProgramTest, ProgramReadsBothPlayersWholeWords) {
  for (int frame = 0; frame < 3; frame++) board->RunFrame();
  for (uint16_t bit = 1; bit <= 0x800; bit <<= 1) {
    board->players[0] = bit;
    board->players[1] = uint16_t(bit ^ 0xFFF);
    board->RunFrame();
    board->RunFrame();
    EXPECT_EQ(board->Read16(kPlayer1), bit) << bit;
    EXPECT_EQ(board->Read16(kPlayer2), bit ^ 0xFFF) << bit;
  }
}

TEST_F(ProgramTest, SticksMoveTheBallsWithinThePicture) {
  struct Case {
    uint16_t p1, p2;
    int frames;
    uint16_t x1, y1, x2, y2;
  } cases[] = {
      {0x1, 0x8, 10, 120, 80, 200, 100},    // right; up
      {0x2 | 0x4, 0x0, 10, 80, 100, 200, 120},  // down-left
      {0x2, 0x4, 100, 0, 80, 200, 192},     // held against the edges
      {0x1, 0x0, 200, 352, 80, 200, 120},
  };
  for (const Case& c : cases) {
    Machine fresh(set);
    for (int frame = 0; frame < 3; frame++) fresh.RunFrame();
    fresh.players[0] = c.p1;
    fresh.players[1] = c.p2;
    for (int frame = 0; frame < c.frames; frame++) fresh.RunFrame();
    EXPECT_EQ(fresh.Read16(kBall1), c.x1) << c.p1;
    EXPECT_EQ(fresh.Read16(kBall1 + 2), c.y1) << c.p1;
    EXPECT_EQ(fresh.Read16(kBall2), c.x2) << c.p2;
    EXPECT_EQ(fresh.Read16(kBall2 + 2), c.y2) << c.p2;
  }
}

TEST_F(ProgramTest, PressesAreCountedAndShown) {
  for (int frame = 0; frame < 30; frame++) board->RunFrame();
  uint16_t commands = board->Read16(kCommands);
  // three coins in either slot, two starts of player 1, one of player 2, a
  // hard kick of each: each press held for two frames, then let go
  const uint16_t presses[][2] = {{0x800, 0}, {0, 0x800}, {0x800, 0x400}, {0x400, 0}, {0x400, 0x200},
                                 {0x200, 0}};
  for (const auto& press : presses) {
    board->players[0] = press[0];
    board->players[1] = press[1];
    board->RunFrame();
    board->RunFrame();
    board->players[0] = board->players[1] = 0;
    board->RunFrame();
    board->RunFrame();
  }
  EXPECT_EQ(board->Read16(kCoins), 3);
  EXPECT_EQ(board->Read16(kStarts1), 2);
  EXPECT_EQ(board->Read16(kStarts2), 1);
  EXPECT_EQ(board->Read16(kAsked), 2);
  EXPECT_GE(board->Read16(kCommands), commands + 2);
  // the object list: two balls, three coin dots, two and one start dots
  const uint8_t* shown = &board->object_ram[board->object_bank * 0x2000];
  int entries = 0;
  while (entries < 20 && !(shown[entries * 8 + 2] & 0x80)) entries++;
  EXPECT_EQ(entries, 2 + 3 + 2 + 1);
}

TEST_F(ProgramTest, ButtonsColourTheBallsAndSwitchesShowDots) {
  for (int frame = 0; frame < 3; frame++) board->RunFrame();
  auto attribute = [&](int entry) {
    const uint8_t* shown = &board->object_ram[board->object_bank * 0x2000 + entry * 8 + 6];
    return uint16_t(shown[0] << 8 | shown[1]);
  };
  EXPECT_EQ(attribute(0), 0x1101);
  EXPECT_EQ(attribute(1), 0x1122);
  board->players[0] = 0x10 | 0x40;  // light and hard punch
  board->players[1] = 0x100;        // medium kick
  board->test = 1;
  board->RunFrame();
  board->RunFrame();
  EXPECT_EQ(attribute(0), 0x1105);
  EXPECT_EQ(attribute(1), 0x1130);
  EXPECT_EQ(board->Read16(kSwitches), 0x2);
  EXPECT_EQ(attribute(2), 0x0008);  // the test switch's dot
  board->test = 0;
  board->service = 1;
  board->RunFrame();
  board->RunFrame();
  EXPECT_EQ(board->Read16(kSwitches), 0x4);
  EXPECT_EQ(attribute(2), 0x0009);  // the service switch's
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

// The 68000's bus as any other bus is: every access passed on to a board
// through the bus interface, the writes outside work RAM counted. A board
// whose record is on it runs the interpreter compiled for the interface.
class PassingBus final : public M68KBus {
 public:
  explicit PassingBus(Machine& board) : board(board) {}
  uint8_t Read8(uint32_t address) override { return board.Read8(address); }
  uint16_t Read16(uint32_t address) override { return board.Read16(address); }
  void Write8(uint32_t address, uint8_t value) override {
    Count(address);
    board.Write8(address, value);
  }
  void Write16(uint32_t address, uint16_t value) override {
    Count(address);
    board.Write16(address, value);
  }
  uint16_t Fetch16(uint32_t address) override { return board.Fetch16(address); }
  void InterruptAck(uint32_t level) override { board.InterruptAck(level); }

  Machine& board;
  uint64_t outside_work_ram = 0;

 private:
  void Count(uint32_t address) { outside_work_ram += (address & 0xFFFFFF) < 0xFF0000; }
};

// The frame loop interprets on the board's own bus class, work RAM and
// video RAM written inline: frame for frame it runs as through the bus
// interface, the writes the board watches (colours and scroll, the raster,
// the EEPROM, the Z80's run line, the sound commands) reaching it alike,
// with the controls moving and pressing.
TEST_F(ProgramTest, TheBoardsOwnBusRunsAsTheBusInterface) {
  Machine through(set);
  PassingBus bus(through);
  through.m68k.bus = &bus;
  for (int frame = 1; frame <= 240; frame++) {
    const uint16_t p1 = frame % 60 < 30 ? kInputRight | kInputLightPunch : kInputDown | kInputStart;
    const uint16_t p2 = frame % 45 < 20 ? kInputLeft | kInputCoin : kInputUp | kInputHardKick;
    board->players[0] = through.players[0] = p1;
    board->players[1] = through.players[1] = p2;
    ASSERT_EQ(Frame(*board), Frame(through)) << frame;
  }
  EXPECT_EQ(board->m68k.cycles, through.m68k.cycles);
  EXPECT_TRUE(std::equal(std::begin(board->eeprom.words), std::end(board->eeprom.words), through.eeprom.words));
  EXPECT_EQ(board->eeprom.dirty, 1);
  EXPECT_EQ(board->Read16(kCommands), through.Read16(kCommands));
  EXPECT_GT(board->Read16(kCommands), 0u);
  // the other run did go through the interface, registers included
  EXPECT_GT(bus.outside_work_ram, 1000u);
}

}  // namespace
}  // namespace kbx2recomp
