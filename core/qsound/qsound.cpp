/*
 * Keeps the sample chip's state and takes the writes that change it. A data word is built in the
 * latch through ports 0 and 1, and a register number on port 2 hands it to WriteRegister, which
 * files it under a voice, a pan or the echo line. Step works from those fields when it makes
 * samples, and calls Init itself when it finds a re-initialisation code in init_code. Serialize
 * moves the same state to or from an archive and, on loading, bounds the echo positions and the
 * counters.
 */
#include "core/qsound/qsound.h"

#include <cstdio>
#include <cstdlib>

namespace kbx2recomp {

namespace {

constexpr uint32_t kTag = MakeTag("QSND");

constexpr uint16_t kBankAtReset = 0x8000;
constexpr uint16_t kPanCentre = 0x120;
constexpr uint16_t kEchoLength = 1370;
constexpr uint16_t kEchoLengthAlternate = 1346;
constexpr int32_t kSilentSamples = 4;  // after a reset or re-initialisation
constexpr int32_t kStepsPerInitTest = 6;

// Register map: 0x00-0x7F eight registers per voice, then the pans, the echo
// feedback, the echo sends, the echo length and the initialisation code.
constexpr uint8_t kPanFirst = 0x80;
constexpr uint8_t kEchoFeedback = 0x93;
constexpr uint8_t kEchoSendFirst = 0xBA;
constexpr uint8_t kEchoLengthRegister = 0xD9;
constexpr uint8_t kInitCode = 0xE3;

bool LogWrites() {
  // The environment is looked up on the first call alone, so setting the variable later has no
  // effect.
  static const bool log = std::getenv("KBX2RECOMP_QSOUND_LOG") != nullptr;
  return log;
}

// Clamps a loaded value into lo..hi; a value outside marks the load bad.
template <typename T>
void Check(Archive& archive, T& value, T lo, T hi) {
  if (value >= lo && value <= hi) return;
  value = value < lo ? lo : hi;
  archive.ok = 0;
}

}  // namespace

void QSound::Reset() {
  // Init, which Step also calls while running, leaves latch and step_count alone, so a reset
  // clears them itself.
  Init(false);
  latch = 0;
  step_count = 0;
}

void QSound::Init(bool alternate_echo) {
  for (QSoundVoice& voice : voices) voice = QSoundVoice{kBankAtReset, 0, 0, 0, 0, 0, 0, 0};
  for (uint16_t& pan : pans) pan = kPanCentre;
  // Less the offset that Step subtracts, both settings give six slots of echo: 1370 - 1364 and
  // 1346 - 1340.
  echo_length = alternate_echo ? kEchoLengthAlternate : kEchoLength;
  echo_feedback = 0;
  echo_end = 0;
  echo_last = 0;
  for (int16_t& slot : echo_buffer) slot = 0;
  echo_position = 0;
  // Cleared so that the code that led here does not start Init again at the next test.
  init_code = 0;
  status = 0;
  silence = kSilentSamples;
  alternate = alternate_echo ? 1 : 0;
}

void QSound::Write(int port, uint8_t value) {
  switch (port) {
    case 0: latch = uint16_t((latch & 0x00FF) | value << 8); break;
    case 1: latch = uint16_t((latch & 0xFF00) | value); break;
    case 2:
      // The latch keeps its word afterwards, so the same data can go to several registers.
      WriteRegister(value, latch);
      status = 0;
      break;
    default: break;
  }
}

void QSound::WriteRegister(uint8_t reg, uint16_t data) {
  if (LogWrites()) std::fprintf(stderr, "qs %02X %04X\n", reg, data);
  if (reg < kPanFirst) {
    // Register 0x78 gives voice 15 and field 0, so its bank wraps round to voice 0.
    int v = reg / 8;
    QSoundVoice& voice = voices[v];
    switch (reg & 7) {
      // a voice's bank sits in the register block of the voice before it
      case 0: voices[(v + 1) % kVoices].bank = data; break;
      case 1: voice.address = data; break;
      case 2: voice.rate = data; break;
      case 3: voice.phase = data; break;
      case 4: voice.loop = int16_t(data); break;
      case 5: voice.end = int16_t(data); break;
      case 6: voice.volume = int16_t(data); break;
      default: break;
    }
  } else if (reg < kPanFirst + kVoices) {
    pans[reg - kPanFirst] = data;
  } else if (reg == kEchoFeedback) {
    echo_feedback = int16_t(data);
  } else if (reg >= kEchoSendFirst && reg < kEchoSendFirst + kVoices) {
    voices[reg - kEchoSendFirst].echo = int16_t(data);
  } else if (reg == kEchoLengthRegister) {
    echo_length = data;
  } else if (reg == kInitCode) {
    init_code = data;
  }
}

void QSound::Serialize(Archive& archive) {
  SerializeTag(archive, kTag);
  SerializeField(archive, voices);
  SerializeField(archive, pans);
  SerializeField(archive, echo_length);
  SerializeField(archive, echo_feedback);
  SerializeField(archive, echo_end);
  SerializeField(archive, echo_last);
  SerializeField(archive, echo_buffer);
  SerializeField(archive, echo_position);
  SerializeField(archive, latch);
  SerializeField(archive, init_code);
  SerializeField(archive, status);
  SerializeField(archive, silence);
  SerializeField(archive, step_count);
  SerializeField(archive, alternate);
  if (archive.saving) return;
  // a damaged state must not point the echo line outside its buffer
  Check<int16_t>(archive, echo_position, 0, kEchoSize - 1);
  Check<int16_t>(archive, echo_end, 0, kEchoSize);
  Check<int32_t>(archive, silence, 0, kSilentSamples);
  // Step tests for equality with 5, so a larger count would run on past the test.
  Check<int32_t>(archive, step_count, 0, kStepsPerInitTest - 1);
}

}  // namespace kbx2recomp
