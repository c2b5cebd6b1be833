// The board's memory maps through direct bus calls: every region's reads and
// writes, mirrors, byte lanes, the registers and ports, the Z80's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/board/machine.h"
#include "tests/board/board_fixture.h"
#include "tests/fresh_process.h"

namespace kbx2recomp {
namespace {

using testing::LoopingProgram;
using testing::MakeSet;

class BusTest : public ::testing::Test {
 protected:
  BusTest() : set(MakeSet(LoopingProgram())), board(std::make_unique<Machine>(set)) {}
  RomSet set;
  std::unique_ptr<Machine> board;
};

TEST_F(BusTest, ResetGivesTheRegisterValuesAndStartsTheProgram) {
  const uint16_t block_a[5] = {0x9200, 0x9000, 0x9040, 0x9080, 0x9100};
  for (int k = 0; k < 5; k++) EXPECT_EQ(board->regs_a[k], block_a[k]) << k;
  for (int k = 5; k < 32; k++) EXPECT_EQ(board->regs_a[k], 0) << k;
  EXPECT_EQ(board->raster_reloads[0], 0x1FF);
  EXPECT_EQ(board->raster_reloads[1], 0x1FF);
  EXPECT_EQ(board->timer_next, 32000u);
  EXPECT_EQ(board->sample_next, 332u);
  EXPECT_EQ(board->m68k.a[7], 0xFFFF00u);
  EXPECT_EQ(board->m68k.pc, 0x400u);
  EXPECT_EQ(board->m68k.mask, 7);
  EXPECT_EQ(board->z80_running, 0);
}

// Word writes followed by word and byte reads, region by region.
TEST_F(BusTest, MemoryRegionsKeepTheirBytesInTheProcessorsOrder) {
  struct Case {
    uint32_t write, read;  // the read address may be a mirror
    uint16_t value, expected;
  };
  const Case cases[] = {
      {0xFF1234, 0xFF1234, 0xABCD, 0xABCD},  // work RAM
      {0xFFFFFE, 0xFFFFFE, 0x1357, 0x1357},
      {0x900000, 0x900000, 0x2468, 0x2468},  // video RAM
      {0x92FFFE, 0x92FFFE, 0x1122, 0x1122},
      {0x660010, 0x660010, 0x3344, 0x3344},  // extra RAM
      {0x400004, 0x400005, 0x5566, 0x5566},  // output registers: bit 0 ignored
      {0x618010, 0x618010, 0x7788, 0xFF88},  // shared RAM: one byte a word
      {0x804106, 0x800106, 0x99AA, 0xFFFF},  // block A: write-only, mirrored at 0x804100
  };
  for (const Case& c : cases) {
    board->Write16(c.write, c.value);
    EXPECT_EQ(board->Read16(c.read & ~1u), c.expected) << std::hex << c.write;
    EXPECT_EQ(board->Read8(c.read & ~1u), c.expected >> 8) << std::hex << c.write;
    EXPECT_EQ(board->Read8(c.read | 1), c.expected & 0xFF) << std::hex << c.write;
  }
  EXPECT_EQ(board->regs_a[3], 0x99AA);
  EXPECT_EQ(board->work_ram[0x1234], 0xAB);
  EXPECT_EQ(board->extra_ram[0x10], 0x33);
}

TEST_F(BusTest, ByteWritesTakeTheirLane) {
  struct Case {
    uint32_t address;
    uint16_t expected;
  };
  const Case cases[] = {{0xFF0010, 0x5A00}, {0xFF0013, 0x005A}, {0x900020, 0x5A00},
                        {0x660031, 0x005A}, {0x400000, 0x5A00}, {0x400003, 0x005A}};
  for (const Case& c : cases) {
    board->Write8(c.address, 0x5A);
    EXPECT_EQ(board->Read16(c.address & ~1u), c.expected) << std::hex << c.address;
  }
}

TEST_F(BusTest, SharedRamIsOneByteAWord) {
  board->z80_shared[0] = 0x42;
  EXPECT_EQ(board->Read16(0x618000), 0xFF42);
  EXPECT_EQ(board->Read8(0x618000), 0xFF);
  EXPECT_EQ(board->Read8(0x618001), 0x42);
  board->Write8(0x618000, 0x11);
  EXPECT_EQ(board->z80_shared[0], 0x42);
  board->Write8(0x618001, 0x22);
  EXPECT_EQ(board->z80_shared[0], 0x22);
  board->Write16(0x619FFE, 0x3344);
  EXPECT_EQ(board->z80_shared[0xFFF], 0x44);
  EXPECT_EQ(board->Read(0xCFFF), 0x44);
}

TEST_F(BusTest, ObjectRamShowsOneBankAndReadsTheOther) {
  board->Write16(0x708000, 0x1234);
  EXPECT_EQ(board->object_ram[0x2000], 0x12);
  EXPECT_EQ(board->object_ram[0x2001], 0x34);
  for (uint32_t mirror : {0x708000u, 0x70A000u, 0x70C000u, 0x70E000u}) EXPECT_EQ(board->Read16(mirror), 0x1234);
  board->Write16(0x700000, 0x5678);
  EXPECT_EQ(board->object_ram[0], 0x56);
  EXPECT_EQ(board->Read16(0x700000), 0xFFFF);
  // the latch flips which bank the game writes and which it reads back
  board->Write8(0x8040E1, 1);
  EXPECT_EQ(board->object_bank, 1);
  EXPECT_EQ(board->Read16(0x708000), 0x5678);
  board->Write16(0x700002, 0x9ABC);
  EXPECT_EQ(board->object_ram[0x2002], 0x9A);
  board->Write8(0x8040E0, 0);  // the high lane alone does not reach the latch
  EXPECT_EQ(board->object_bank, 1);
}

TEST_F(BusTest, RasterCountersLoadAtOnceOnlyWithBit15) {
  board->Write16(0x800150, 0x8010);
  EXPECT_EQ(board->raster_reloads[0], 0x010);
  EXPECT_EQ(board->raster_counters[0], 0x010);
  board->Write16(0x804152, 0x0020);  // the second counter, through the mirror
  EXPECT_EQ(board->raster_reloads[1], 0x020);
  EXPECT_EQ(board->raster_counters[1], 0);
  board->Write16(0x800150, 0x0033);
  EXPECT_EQ(board->raster_reloads[0], 0x033);
  EXPECT_EQ(board->raster_counters[0], 0x010);
  EXPECT_EQ(board->Read16(0x800150), 0x010);
  EXPECT_EQ(board->Read16(0x800152), 0x000);
  board->Write16(0x80014E, 0x0181);
  EXPECT_EQ(board->raster_position, 0xC0);
}

TEST_F(BusTest, MultiplierGivesBothHalvesOfTheProduct) {
  struct Case {
    uint16_t a, b, low, high;
  };
  const Case cases[] = {{0xFFFF, 0xFFFF, 0x0001, 0xFFFE}, {0x1234, 0x0100, 0x3400, 0x0012}, {0, 0xFFFF, 0, 0}};
  for (const Case& c : cases) {
    board->Write16(0x800140, c.a);
    board->Write16(0x800142, c.b);
    EXPECT_EQ(board->Read16(0x800144), c.low);
    EXPECT_EQ(board->Read16(0x800146), c.high);
  }
  EXPECT_EQ(board->Read16(0x800148), 0xFFFF);  // other indexes read all ones
}

TEST_F(BusTest, RasterPositionReadsBackAgainstTheBeam) {
  board->raster_at = 64;
  board->regs_b[7] = 0x0081;  // bit 0 comes back as is
  board->line_end = 5 * 1024;
  struct Case {
    uint64_t cycles;
    uint16_t expected;
  };
  const Case cases[] = {
      {4 * 1024, 64 * 2 + 1},        // the line has just begun
      {4 * 1024 + 3, 64 * 2 + 1},    // a quarter of 3 truncates to 0
      {4 * 1024 + 256, 0 * 2 + 1},   // the position reached
      {4 * 1024 + 260, 255 * 2 + 1}, // and passed, modulo 256
  };
  for (const Case& c : cases) {
    board->m68k.cycles = c.cycles;
    EXPECT_EQ(board->Read16(0x80014E), c.expected) << c.cycles;
  }
}

TEST_F(BusTest, InputPortsAreActiveLow) {
  struct Case {
    uint16_t player1, player2;
    uint8_t service, test;
    uint16_t port0, port1, port2;
  };
  const Case cases[] = {
      {0x0000, 0x0000, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF},
      {0x0811, 0x0000, 0, 0, 0xFFEE, 0xFFFF, 0xEFFF},  // right, light punch, coin
      {0x0000, 0x007F, 0, 0, 0x80FF, 0xFFFF, 0xFFFF},  // player 2's stick and punches
      {0x0380, 0x0380, 0, 0, 0xFFFF, 0xFFC8, 0xBFFF},  // every kick of both
      {0x0400, 0x0C00, 1, 1, 0xFFFF, 0xFFFF, 0xDCF9},  // starts, coin, service, test
  };
  for (const Case& c : cases) {
    board->players[0] = c.player1;
    board->players[1] = c.player2;
    board->service = c.service;
    board->test = c.test;
    EXPECT_EQ(board->Read16(0x804000), c.port0) << std::hex << c.player1 << " " << c.player2;
    EXPECT_EQ(board->Read16(0x804010), c.port1) << std::hex << c.player1 << " " << c.player2;
    EXPECT_EQ(board->Read16(0x804020), c.port2) << std::hex << c.player1 << " " << c.player2;
  }
  EXPECT_EQ(board->Read16(0x804030), 0xE021);
  EXPECT_EQ(board->Read8(0x804001), 0xFF);
}

TEST_F(BusTest, EepromPortDrivesTheLinesFromTheHighByte) {
  board->Write16(0x804040, 0x4000);  // CS high
  EXPECT_EQ(board->eeprom.cs, 1);
  board->Write8(0x804041, 0x00);  // the low byte alone leaves the lines
  EXPECT_EQ(board->eeprom.cs, 1);
  board->Write8(0x804040, 0x60);  // CS and CLK
  EXPECT_EQ(board->eeprom.clk, 1);
  board->eeprom.data_out = 0;
  EXPECT_EQ(board->Read16(0x804020) & 1, 0);
  board->eeprom.data_out = 1;
  EXPECT_EQ(board->Read8(0x804021) & 1, 1);
}

TEST_F(BusTest, Z80LeavesResetOnTheRisingEdgeOfItsRunLine) {
  struct Step {
    uint16_t value;
    bool reset;
  };
  const Step steps[] = {{0x0008, true}, {0x0008, false}, {0x0000, false}, {0x0008, true}, {0x00F7, false}};
  for (const Step& step : steps) {
    board->z80.pc = 0x1234;
    board->Write16(0x804040, step.value);
    EXPECT_EQ(board->z80.pc == 0, step.reset) << std::hex << step.value;
    EXPECT_EQ(board->z80_running, (step.value >> 3) & 1);
  }
}

TEST_F(BusTest, InterruptAckClearsBothFlagsWhateverTheLevel) {
  board->vblank_pending = 1;
  board->raster_pending = 1;
  board->UpdateInterruptLevel();
  EXPECT_EQ(board->m68k.irq_level, 6);
  board->InterruptAck(2);
  EXPECT_EQ(board->vblank_pending, 0);
  EXPECT_EQ(board->raster_pending, 0);
  EXPECT_EQ(board->m68k.irq_level, 0);
}

TEST_F(BusTest, PaletteBaseWriteCopiesTheColours) {
  board->Write16(0x900000, 0xF123);
  board->Write16(0x800170, 0x0001);  // palette 0 only
  EXPECT_EQ(board->video.palette_cache[0], 0u);
  board->Write8(0x80010B, 0x00);  // a byte write to the base also copies
  EXPECT_EQ(board->video.palette_cache[0], 0x332211u);
}

TEST_F(BusTest, ProgramReadsAndFetchesComeFromTheImages) {
  board->Write16(0x000400, 0x1234);  // ROM: dropped
  EXPECT_EQ(board->Read16(0x000400), 0x60FE);
  EXPECT_EQ(board->Fetch16(0x000400), 0x60FE);
  EXPECT_EQ(board->Read8(0x000401), 0xFE);
  EXPECT_EQ(board->Read16(0x000401), 0x60FE);  // bit 0 of a word address is cleared
}

// The program image here is 4 KiB of the 4 MiB region: what lies past it
// reads as all ones instead of past the end of the image.
TEST_F(BusTest, ReadsPastTheImagesGiveAllOnes) {
  EXPECT_EQ(board->Read16(0x001000), 0xFFFF);
  EXPECT_EQ(board->Read16(0x3FFFFE), 0xFFFF);
  EXPECT_EQ(board->Read8(0x3FFFFF), 0xFF);
  EXPECT_EQ(board->Fetch16(0x200000), 0xFFFF);
  RomSet small = MakeSet(LoopingProgram(), std::vector<uint8_t>(0x100, 0x11));
  Machine other(small);
  EXPECT_EQ(other.Read(0x00FF), 0x11);
  EXPECT_EQ(other.Read(0x0100), 0xFF);
  EXPECT_EQ(other.Read(0x7FFF), 0xFF);
}

TEST_F(BusTest, Z80MemoryMap) {
  std::vector<uint8_t> sound(0x40000);
  for (size_t k = 0; k < sound.size(); k++) sound[k] = uint8_t(k >> 12);
  RomSet banked = MakeSet(LoopingProgram(), sound);
  Machine z(banked);
  EXPECT_EQ(z.Read(0x1000), 0x01);
  z.Write(0x1000, 0x77);  // ROM
  EXPECT_EQ(z.Read(0x1000), 0x01);
  z.Write(0xD003, 0x12);
  EXPECT_EQ(z.z80_bank, 2);
  EXPECT_EQ(z.Read(0x8000), 0x10);  // image offset 0x10000
  z.Write(0xD003, 0x0F);
  EXPECT_EQ(z.Read(0xBFFF), 0xFF);  // 0x43FFF lies past 256 KiB
  EXPECT_TRUE(z.IsBankRegister(0xD003));
  EXPECT_FALSE(z.IsBankRegister(0xD004));
  z.SetBank(3);
  EXPECT_EQ(z.Bank(), 3);

  z.Write(0xC123, 0x5A);
  EXPECT_EQ(z.z80_shared[0x123], 0x5A);
  EXPECT_EQ(z.Read16(0x618246), 0xFF5A);
  z.Write(0xCFFE, 0x33);
  EXPECT_EQ(z.Read(0xCFFE), 0x33);
  z.sound_test = 1;
  EXPECT_EQ(z.Read(0xCFFE), 0x00);

  z.Write(0xF800, 0x44);
  EXPECT_EQ(z.z80_ram[0x800], 0x44);
  EXPECT_EQ(z.Read(0xF800), 0x44);
  EXPECT_EQ(z.Read(0xD000), 0xFF);
  EXPECT_EQ(z.Read(0xE000), 0xFF);
  EXPECT_EQ(z.PortIn(0x1234), 0xFF);

  // the chip's ports: data high, data low, register
  z.Write(0xD000, 0x12);
  z.Write(0xD001, 0x34);
  z.Write(0xD002, 0x06);
  EXPECT_EQ(z.qsound.voices[0].volume, 0x1234);
  EXPECT_EQ(z.Read(0xD007), z.qsound.status);
}

TEST_F(BusTest, UnmappedAccessesGiveAllOnesAndAreDropped) {
  for (uint32_t address : {0x500000u, 0x700000u, 0x804040u, 0x8040E0u, 0xA00000u, 0x702000u}) {
    EXPECT_EQ(board->Read16(address), 0xFFFF) << std::hex << address;
  }
  // writes nothing takes leave every memory and register of the board
  const std::vector<uint8_t> object_ram = board->object_ram, extra_ram = board->extra_ram;
  std::vector<uint16_t> regs(std::begin(board->regs_a), std::end(board->regs_a));
  regs.insert(regs.end(), std::begin(board->regs_b), std::end(board->regs_b));
  regs.insert(regs.end(), std::begin(board->output), std::end(board->output));
  const uint8_t bank = board->object_bank, running = board->z80_running;
  for (uint32_t address : {0x8040B0u, 0x8040B2u, 0x664000u, 0x8040A0u, 0x702000u, 0x707FFEu, 0x804000u, 0x804010u,
                           0x804020u, 0x804030u, 0x500000u, 0x800180u, 0x8040E2u, 0x804042u}) {
    board->Write16(address, 0x1234);
    board->Write8(address + 1, 0x09);
  }
  EXPECT_EQ(board->Read16(0x8040B0), 0xFFFF);
  EXPECT_EQ(board->object_ram, object_ram);
  EXPECT_EQ(board->extra_ram, extra_ram);
  EXPECT_TRUE(std::equal(regs.begin(), regs.begin() + 32, board->regs_a));
  EXPECT_TRUE(std::equal(regs.begin() + 32, regs.begin() + 64, board->regs_b));
  EXPECT_TRUE(std::equal(regs.begin() + 64, regs.end(), board->output));
  EXPECT_EQ(board->object_bank, bank);
  EXPECT_EQ(board->z80_running, running);
}

// Each of these runs in its own process, so the report's allowance is fresh.
TEST(UnmappedReport, PrintsTheFirst200WhenAsked) {
  kbx2test::InAFreshProcess([&] {
    setenv("KBX2RECOMP_UNMAPPED", "1", 1);
    RomSet set = MakeSet(LoopingProgram());
    Machine board(set);
    board.m68k.pc = 0x123456;
    ::testing::internal::CaptureStderr();
    board.Read16(0xA00000);
    board.Write8(0xA00003, 1);
    std::string first = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first,
              "read of A00000 (pc 123456): nothing there\n"
              "write of A00002 (pc 123456): nothing there\n");
    ::testing::internal::CaptureStderr();
    for (int k = 2; k < 200; k++) board.Read16(0xA00000);
    // all ones or ignored, without a report
    board.Read16(0x8040B0);
    board.Read16(0x8040B2);
    board.Read16(0x800148);  // block B's other indexes
    board.Write16(0x664000, 0);
    board.Write16(0x8040A0, 0);
    std::string rest = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 198);
    ::testing::internal::CaptureStderr();
    board.Read16(0xA00000);  // the 201st
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  });
}

TEST(LayerMask, ComesFromTheEnvironmentAtConstruction) {
  setenv("KBX2RECOMP_LAYERS", "0x6", 1);
  RomSet set = MakeSet(LoopingProgram());
  Machine board(set);
  EXPECT_EQ(board.video.layers, 6u);
  setenv("KBX2RECOMP_LAYERS", "010", 1);  // read again by every board
  Machine other(set);
  EXPECT_EQ(other.video.layers, 8u);
}

TEST(UnmappedReport, SilentWithoutTheVariable) {
  unsetenv("KBX2RECOMP_UNMAPPED");
  RomSet set = MakeSet(LoopingProgram());
  Machine board(set);
  ::testing::internal::CaptureStderr();
  board.Read16(0xA00000);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace kbx2recomp
