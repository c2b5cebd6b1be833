// A fresh Z80 record on a flat 64 KiB memory for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "core/z80/z80_flat_bus.h"

namespace kbx2recomp {

using enum Z80::Flag;
using enum Z80::RegisterCode;
using enum Z80::PairCode;
using enum Z80::PrefixCode;

class Z80Test : public ::testing::Test {
 protected:
  void SetUp() override {
    z = Z80{};
    z.bus = &bus;
  }
  // Places bytes at an address.
  void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) bus.memory[address++] = byte;
  }
  FlatZ80Bus bus;
  Z80 z;
};

}  // namespace kbx2recomp
