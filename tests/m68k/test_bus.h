// A flat 16 MiB 68000 memory that logs every bus access, for the 68000's
// tests.
#pragma once

#include <cstdint>
#include <vector>

#include "core/m68k/m68k.h"

namespace kbx2recomp::testing {

// One logged access. The defaulted == compares the four fields, so a test can match a whole log
// against the accesses it expects, in order.
struct BusAccess {
  char kind;  // 'r' read, 'w' write, 'f' fetch
  int bits;   // 8 or 16
  uint32_t address;
  uint32_t value;
  bool operator==(const BusAccess&) const = default;
};

// Addresses index memory directly, with no mask to 24 bits: a byte's must be below 0x1000000 and a
// word's below 0xFFFFFF, since its second byte is at address + 1.
class TestBus final : public M68KBus {
 public:
  TestBus() : memory(1 << 24) {}
  uint8_t Read8(uint32_t address) override {
    if (logging) log.push_back({'r', 8, address, memory[address]});
    return memory[address];
  }
  uint16_t Read16(uint32_t address) override {
    uint16_t value = Word(address);
    if (logging) log.push_back({'r', 16, address, value});
    return value;
  }
  void Write8(uint32_t address, uint8_t value) override {
    if (logging) log.push_back({'w', 8, address, value});
    memory[address] = value;
  }
  void Write16(uint32_t address, uint16_t value) override {
    if (logging) log.push_back({'w', 16, address, value});
    SetWord(address, value);
  }
  uint16_t Fetch16(uint32_t address) override {
    uint16_t value = Word(address);
    if (logging) log.push_back({'f', 16, address, value});
    return value;
  }
  // Recorded even while logging is off, and kept apart from log.
  void InterruptAck(uint32_t level) override { acknowledged.push_back(level); }

  // Big-endian, as on the 68000: bytes 12 34 give 0x1234. This and the helpers below leave log
  // alone, so a test can set up and inspect memory without adding accesses.
  uint16_t Word(uint32_t address) const { return uint16_t(memory[address] << 8 | memory[address + 1]); }
  void SetWord(uint32_t address, uint16_t value) {
    memory[address] = uint8_t(value >> 8);
    memory[address + 1] = uint8_t(value);
  }
  uint32_t Long(uint32_t address) const { return uint32_t(Word(address)) << 16 | Word(address + 2); }
  void SetLong(uint32_t address, uint32_t value) {
    SetWord(address, uint16_t(value >> 16));
    SetWord(address + 2, uint16_t(value));
  }
  void SetWords(uint32_t address, const std::vector<uint16_t>& words) {
    for (uint16_t word : words) SetWord(address, word), address += 2;
  }

  std::vector<uint8_t> memory;
  // Turn off for long runs: log grows by one entry per access.
  bool logging = true;
  std::vector<BusAccess> log;
  std::vector<uint32_t> acknowledged;
};

}  // namespace kbx2recomp::testing
