// A Z80 bus of 64 KiB of plain memory with no ports, for the tools and
// tests that run Z80 programs outside the board.
#pragma once

#include "core/z80/z80.h"

namespace kbx2recomp {

struct FlatZ80Bus final : Z80Bus {
  static constexpr bool kPlainReads = true;
  uint8_t memory[0x10000] = {};
  uint8_t Read(uint16_t address) override { return memory[address]; }
  void Write(uint16_t address, uint8_t value) override { memory[address] = value; }
  uint8_t PortIn(uint16_t) override { return 0xFF; }  // nothing drives the data bus
  void PortOut(uint16_t, uint8_t) override {}
  bool IsBankRegister(uint16_t) override { return false; }
  uint8_t Bank() override { return 0; }
  void SetBank(uint8_t) override {}
};

}  // namespace kbx2recomp
