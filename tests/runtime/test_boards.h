// Small boards for the runtime tests: the assembled test programs, work RAM,
// a little video RAM and an interrupt line the program can raise itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/runtime/runtime.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp::testing {

// A regular expression that matches exactly this text, for death tests.
inline std::string Exactly(const std::string& text) {
  std::string pattern = "^";
  for (char ch : text) {
    if (std::strchr("\\^$.|?*+()[]{}", ch)) pattern += '\\';
    pattern += ch;
  }
  return pattern + "$";
}

inline std::vector<uint8_t> LoadImage(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// 68000 memory map: the program from 0, video RAM at 0x900000, work RAM at
// 0xFF0000; a word written to 0x800000 requests that interrupt level; unmapped
// reads give all ones.
class TestBus : public M68KBus {
 public:
  static constexpr uint32_t kVideo = 0x900000;
  static constexpr uint32_t kVideoSize = 0x1000;
  static constexpr uint32_t kInterruptRequest = 0x800000;

  std::vector<uint8_t> program;
  uint8_t ram[0x10000] = {};
  uint8_t video[kVideoSize] = {};
  M68K* cpu = nullptr;
  uint32_t acknowledged = 0;  // interrupts taken

  uint8_t Read8(uint32_t address) override {
    if (address >= 0xFF0000) return ram[address & 0xFFFF];
    if (address < program.size()) return program[address];
    if (address - kVideo < kVideoSize) return video[address - kVideo];
    return 0xFF;
  }
  uint16_t Read16(uint32_t address) override { return uint16_t(Read8(address) << 8 | Read8(address + 1)); }
  void Write8(uint32_t address, uint8_t value) override {
    if (address >= 0xFF0000) ram[address & 0xFFFF] = value;
    else if (address - kVideo < kVideoSize) video[address - kVideo] = value;
  }
  void Write16(uint32_t address, uint16_t value) override {
    if (address == kInterruptRequest) {
      cpu->irq_level = value & 7;
      return;
    }
    Write8(address, uint8_t(value >> 8));
    Write8(address + 1, uint8_t(value));
  }
  uint16_t Fetch16(uint32_t address) override { return Read16(address); }
  void InterruptAck(uint32_t) override {
    cpu->irq_level = 0;  // the request clears when taken
    acknowledged++;
  }
};

struct M68KBoard {
  TestBus bus;
  M68K m;

  M68KBoard() {
    bus.program = LoadImage(kbx2test::TestPath(RUNTIME_M68K_PROGRAM).c_str());
    bus.cpu = &m;
    m.bus = &bus;
    m.ram = bus.ram;
    m.video_ram = bus.video;
    m.video_ram_size = TestBus::kVideoSize;
    m.program = bus.program.data();
    m.instructions = bus.program.data();
    m.program_size = uint32_t(bus.program.size());
    m.Reset(true);
  }
  M68KBoard(const M68KBoard&) = delete;

  uint16_t RamWord(uint32_t address) const {
    return uint16_t(bus.ram[address & 0xFFFF] << 8 | bus.ram[(address + 1) & 0xFFFF]);
  }
  void SetRamWord(uint32_t address, uint16_t value) {
    bus.ram[address & 0xFFFF] = uint8_t(value >> 8);
    bus.ram[(address + 1) & 0xFFFF] = uint8_t(value);
  }
  void PushLong(uint32_t value) {
    m.a[7] -= 4;
    SetRamWord(m.a[7], uint16_t(value >> 16));
    SetRamWord(m.a[7] + 2, uint16_t(value));
  }
};

// Z80: 64 KiB of RAM holding the program at 0; ports read all ones.
class TestZ80Bus : public Z80Bus {
 public:
  uint8_t memory[0x10000] = {};
  uint8_t bank = 0;

  uint8_t Read(uint16_t address) override { return memory[address]; }
  void Write(uint16_t address, uint8_t value) override { memory[address] = value; }
  uint8_t PortIn(uint16_t) override { return 0xFF; }
  void PortOut(uint16_t, uint8_t) override {}
  bool IsBankRegister(uint16_t) override { return false; }
  uint8_t Bank() override { return bank; }
  void SetBank(uint8_t value) override { bank = value; }
};

struct Z80Board {
  TestZ80Bus bus;
  Z80 z{};

  Z80Board() {
    std::vector<uint8_t> image = LoadImage(kbx2test::TestPath(RUNTIME_Z80_PROGRAM).c_str());
    std::memcpy(bus.memory, image.data(), std::min(image.size(), sizeof bus.memory));
    z.bus = &bus;
    z.Reset();
  }
  Z80Board(const Z80Board&) = delete;
};

// The whole processor state the game can see, and work RAM.
inline void ExpectSameState(const M68KBoard& one, const M68KBoard& other) {
  const M68K &x = one.m, &y = other.m;
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(x.d[i], y.d[i]) << "d" << i;
    EXPECT_EQ(x.a[i], y.a[i]) << "a" << i;
  }
  EXPECT_EQ(x.pc, y.pc);
  EXPECT_EQ(StatusRegister(x), StatusRegister(y));
  EXPECT_EQ(x.other_sp, y.other_sp);
  EXPECT_EQ(x.stopped, y.stopped);
  EXPECT_EQ(x.cycles, y.cycles);
  EXPECT_EQ(0, std::memcmp(one.bus.ram, other.bus.ram, sizeof one.bus.ram));
}

inline void ExpectSameState(const Z80Board& one, const Z80Board& other) {
  const Z80 &x = one.z, &y = other.z;
  EXPECT_EQ(0, std::memcmp(x.regs, y.regs, sizeof x.regs));
  EXPECT_EQ(x.f, y.f);
  EXPECT_EQ(x.sp, y.sp);
  EXPECT_EQ(x.pc, y.pc);
  EXPECT_EQ(x.r, y.r);
  EXPECT_EQ(x.iff1, y.iff1);
  EXPECT_EQ(x.halted, y.halted);
  EXPECT_EQ(x.cycles, y.cycles);
  EXPECT_EQ(0, std::memcmp(one.bus.memory, other.bus.memory, sizeof one.bus.memory));
}

}  // namespace kbx2recomp::testing
