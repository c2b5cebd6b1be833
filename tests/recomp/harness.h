// Test machines for the differential runs of translated code: a 68000 and
// a Z80 on plain memory with a small device that logs every access with
// the cycle count at which it happened and answers with that count, so a
// single cycle of difference shows in the registers and in the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/m68k/m68k.h"
#include "core/z80/z80.h"

namespace kbx2recomp::recomptest {

struct DeviceAccess {
  uint64_t cycles;
  uint32_t address;
  uint32_t value;
  char kind;  // 'r' read, 'w' write, 'i' interrupt acknowledged, 'p'/'o' port in and out
  bool operator==(const DeviceAccess&) const = default;
};

// 68000: program at 0, work RAM at 0xFF0000, the device at 0x800000:
// 0x800002 reads the cycle counter, 0x800010 the number of rounds; every
// access there is logged.
struct M68KTestBus final : M68KBus {
  std::vector<uint8_t> program;
  uint8_t ram[0x10000] = {};
  M68K* cpu = nullptr;
  uint16_t rounds = 1;
  std::vector<DeviceAccess> log;

  uint8_t Read8(uint32_t address) override;
  uint16_t Read16(uint32_t address) override;
  void Write8(uint32_t address, uint8_t value) override;
  void Write16(uint32_t address, uint16_t value) override;
  uint16_t Fetch16(uint32_t address) override;
  void InterruptAck(uint32_t level) override;
};

struct M68KMachine {
  M68KTestBus bus;
  M68K cpu;
  uint64_t next_interrupt = 0;
  M68KMachine(const std::vector<uint8_t>& image, uint16_t rounds);
  // the workload has ended: stopped with every interrupt masked
  bool Finished() const { return cpu.stopped && cpu.mask == 7; }
};

// Z80: 64 KiB of memory; 0xF000-0xF0FF is the device (reads give the low
// byte of the cycle counter, 0xF010 the number of rounds), ports are logged.
struct Z80TestBus final : Z80Bus {
  uint8_t memory[0x10000] = {};
  Z80* cpu = nullptr;
  uint8_t rounds = 1;
  std::vector<DeviceAccess> log;

  uint8_t Read(uint16_t address) override;
  void Write(uint16_t address, uint8_t value) override;
  uint8_t PortIn(uint16_t port) override;
  void PortOut(uint16_t port, uint8_t value) override;
  bool IsBankRegister(uint16_t) override { return false; }
  uint8_t Bank() override { return 0; }
  void SetBank(uint8_t) override {}
};

struct Z80Machine {
  Z80TestBus bus;
  Z80 cpu{};
  uint64_t next_interrupt = 0;
  Z80Machine(const std::vector<uint8_t>& image, uint8_t rounds);
  // the workload has ended: halted with interrupts off
  bool Finished() const { return cpu.halted && !cpu.iff1; }
};

// One slice: the interrupt is raised when its time has come (level 2 on
// the 68000, the line on the Z80; period 0 none), then Run to the target.
void RunSlice(M68KMachine& machine, uint64_t target, M68K::Mode mode, uint64_t period);
void RunSlice(Z80Machine& machine, uint64_t target, Z80::Mode mode, uint64_t period);

// What differs between two machines, empty when nothing does (memory only
// when asked: it is the slow part).
std::string Differences(const M68KMachine& a, const M68KMachine& b, bool memory);
std::string Differences(const Z80Machine& a, const Z80Machine& b, bool memory);

std::vector<uint8_t> ReadFile(const std::string& path);

// the entry file as the front end writes it: header, then one address a
// line, ascending, each once
bool WriteEntries(const std::string& path, std::vector<uint32_t> addresses, int digits);

}  // namespace kbx2recomp::recomptest
