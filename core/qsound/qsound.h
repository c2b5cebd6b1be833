// The board's QSound-type sample chip, at the level of its register interface
// and its output: 16 voices play signed 8-bit samples from the sample image,
// each with a volume, a pan position and an echo send; one echo line with
// feedback goes to both outputs. One Step makes one stereo sample.
#pragma once

#include <array>
#include <cstdint>

#include "core/archive.h"

namespace kbx2recomp {

// One voice's registers, as the chip keeps them.
struct QSoundVoice {
  uint16_t bank;     // bits 0-14: high part of the sample address; bit 15 ignored
  uint16_t address;  // current sample address, signed in the address arithmetic
  uint16_t phase;    // bits 4-15: 12-bit fraction of the address
  uint16_t rate;     // step per sample in 1/4096 of a sample
  int16_t loop;      // loop length
  int16_t end;       // end address
  int16_t volume;
  int16_t echo;      // echo send level
};

struct QSound {
  static constexpr int kVoices = 16;
  static constexpr int kEchoSize = 1024;

  const uint8_t* rom = nullptr;  // the sample image; not owned
  uint64_t rom_size = 0;
  QSoundVoice voices[kVoices] = {};
  uint16_t pans[kVoices] = {};  // 0x110 full left, 0x120 centre, 0x130 full right
  uint16_t echo_length = 0;     // echo delay setting
  int16_t echo_feedback = 0;
  int16_t echo_end = 0;         // length in use of the echo line, 0..1024
  int16_t echo_last = 0;        // the echo line's previous output sample
  int16_t echo_buffer[kEchoSize] = {};
  int16_t echo_position = 0;    // next slot of the echo line
  uint16_t latch = 0;           // data word: high byte from port 0, low from port 1
  uint16_t init_code = 0;       // last value written to register 0xE3
  uint8_t status = 0;           // 0x80 once a sample was made since the last write
  int32_t silence = 0;          // samples still to be output as silence
  int32_t step_count = 0;       // samples since init_code was last tested, 0..5
  uint8_t alternate = 0;        // echo offset of the 0x61A initialisation

  // qsound.cpp: state, ports and registers
  void Reset();
  void Init(bool alternate_echo);
  void Write(int port, uint8_t value);
  void WriteRegister(uint8_t reg, uint16_t data);
  void Serialize(Archive& archive);

  // qsound_step.cpp: one stereo sample, left in out[0], right in out[1]
  void Step(int16_t* out);
};

// qsound_step.cpp: the 33 pan weights, 16384 (near side) down to 0, built once.
const std::array<int16_t, 33>& QSoundPanTable();

}  // namespace kbx2recomp
