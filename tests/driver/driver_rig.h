// A driver on a synthetic sound image with its shared RAM, recording every
// chip write with its cycles.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "core/driver/sound_driver.h"
#include "tests/driver/sound_image.h"

namespace kbx2recomp::test {

struct Written {
  uint8_t reg;
  uint16_t data;
  uint32_t cycles;
  bool operator==(const Written&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Written& w) {
  return out << std::hex << "{0x" << int(w.reg) << ", 0x" << w.data << ", " << std::dec << w.cycles << "}";
}

struct Rig {
  std::vector<uint8_t> image;
  uint8_t shared[0x1000] = {};
  std::vector<Written> writes;
  SoundDriver driver;

  explicit Rig(std::vector<uint8_t> bytes = StandardImage().bytes)
      : image(std::move(bytes)),
        driver(image, shared, [this](uint8_t reg, uint16_t data, uint32_t cycles) {
          writes.push_back({reg, data, cycles});
        }) {}

  void Interrupts(int n) {
    for (int i = 0; i < n; i++) driver.Interrupt();
  }

  // The start-up (eight interrupts) and the two ignored after it; then the
  // 68000's side offers commands, says stereo or mono and is ready.
  void Boot(bool stereo = true) {
    Interrupts(10);
    shared[0xFFD] = 0x88;
    shared[0xFFE] = stereo ? 1 : 0;
    shared[0xFFF] = 0xFF;
    writes.clear();
  }

  // Leaves a command in the shared RAM, not yet taken.
  void Offer(std::initializer_list<uint8_t> command) {
    std::memset(shared, 0, 16);
    int i = 0;
    for (uint8_t b : command) shared[i++] = b;
    shared[15] = 0;
  }

  // A sound by code, centred and still.
  void Play(uint16_t code) { Offer({uint8_t(code >> 8), uint8_t(code), 0, 0, 0, 0, 0, 16}); }

  // Runs interrupts up to and including the next sequence tick.
  void ToSequenceTick() {
    do driver.Interrupt();
    while ((driver.block.ticks & 3) != 0);
  }

  SoundDriver::Track& Effect(int v) { return driver.block.effects[v]; }
  SoundDriver::Track& Music(int v) { return driver.block.music[v]; }
};

}  // namespace kbx2recomp::test
