#include <cmath>

#include "core/qsound/qsound.h"

namespace kbx2recomp {

namespace {

// Codes written to register 0xE3 that make the chip re-initialise itself.
constexpr uint16_t kInitStandard = 0x288;
constexpr uint16_t kInitAlternate = 0x61A;  // also shifts the echo offset
constexpr int32_t kLastStepBeforeInitTest = 5;

// The echo delay register counts from these offsets.
constexpr int kEchoOffset = 1364;
constexpr int kEchoOffsetAlternate = 1340;

constexpr int kPanLeft = 0x110;
constexpr int kPanRight = 0x130;
constexpr int kPanSteps = 32;

constexpr int32_t kOutputLimit = 32767;  // symmetric: -32768 is never output

std::array<int16_t, 33> BuildPanTable() {
  std::array<int16_t, 33> table{};
  for (int i = 0; i <= kPanSteps; i++) {
    double weight = std::sqrt(double(kPanSteps - i) / kPanSteps) * 16384.0;
    table[i] = int16_t(std::lround(weight));  // halves away from zero
  }
  return table;
}

int PanIndex(int distance) { return distance < 0 ? 0 : distance > kPanSteps ? kPanSteps : distance; }

int16_t ToOutput(int64_t mix) {
  int64_t value = (mix + 4096) >> 13;
  if (value > kOutputLimit) value = kOutputLimit;
  if (value < -kOutputLimit) value = -kOutputLimit;
  return int16_t(value);
}

}  // namespace

const std::array<int16_t, 33>& QSoundPanTable() {
  static const std::array<int16_t, 33> table = BuildPanTable();
  return table;
}

void QSound::Step(int16_t* out) {
  if (silence > 0) {
    silence--;
    out[0] = 0;
    out[1] = 0;
    return;
  }
  status = 0x80;

  int b = echo_length - (alternate ? kEchoOffsetAlternate : kEchoOffset);
  echo_end = int16_t(b < 0 ? 0 : b > kEchoSize ? kEchoSize : b);

  const std::array<int16_t, 33>& pan_table = QSoundPanTable();
  int64_t left = 0;
  int64_t right = 0;
  uint32_t echo_sum = 0;  // wraps at 32 bits as the chip's accumulator does
  for (int v = 0; v < kVoices; v++) {
    QSoundVoice& voice = voices[v];
    // the sample at the address before the step, no interpolation; a
    // silent voice adds nothing and only moves on
    if (voice.volume != 0) {
      const uint64_t index = uint64_t(voice.bank & 0x7FFF) << 16 | voice.address;
      const int32_t sample = index < rom_size ? int32_t(int8_t(rom[index])) * 1024 : 0;
      const int32_t level = int32_t((int64_t(sample) * voice.volume) >> 16);
      echo_sum += uint32_t(level) * uint32_t(int32_t(voice.echo)) * 4u;
      left += int64_t(level) * pan_table[PanIndex(pans[v] - kPanLeft)];
      right += int64_t(level) * pan_table[PanIndex(kPanRight - pans[v])];
    }

    // address and fraction as one 16.12 fixed-point position
    int32_t e = int32_t(int16_t(voice.address)) * 4096 + (voice.phase >> 4) + voice.rate;
    if ((e >> 12) >= voice.end) e -= int32_t(voice.loop) * 4096;
    if (e < -0x8000000) e = -0x8000000;
    if (e > 0x7FFFFFF) e = 0x7FFFFFF;
    voice.address = uint16_t(e >> 12);
    voice.phase = uint16_t(e * 16);
  }

  int64_t echo_out = 0;
  if (b > 0) {
    int p = echo_position;
    int16_t next = echo_buffer[p];
    int32_t average = (int32_t(echo_last) + next) >> 1;
    echo_last = next;
    uint32_t fed = echo_sum + uint32_t(average * echo_feedback) * 4u;
    echo_buffer[p] = int16_t(fed >> 16);
    echo_position = int16_t(p + 1 < echo_end ? p + 1 : 0);
    echo_out = int64_t(average) * 16384;
  }
  out[0] = ToOutput(echo_out + left);
  out[1] = ToOutput(echo_out + right);

  // the chip tests its initialisation code every sixth sample
  if (step_count != kLastStepBeforeInitTest) {
    step_count++;
    return;
  }
  step_count = 0;
  if (init_code == kInitStandard || init_code == kInitAlternate) Init(init_code == kInitAlternate);
}

}  // namespace kbx2recomp
