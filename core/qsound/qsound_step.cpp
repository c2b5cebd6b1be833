#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Entry i is round(sqrt((32 - i) / 32) x 16384), halves away from zero:
// the rounded square root of (32 - i) x 2^23, in integers. No square root
// is ever a half, so r + 1 is nearer exactly when (r + 1/2)^2 < n.
constexpr std::array<int16_t, 33> BuildPanTable() {
  std::array<int16_t, 33> table{};
  for (int i = 0; i <= kPanSteps; i++) {
    const uint64_t n = uint64_t(kPanSteps - i) << 23;
    uint64_t r = 0;
    while ((r + 1) * (r + 1) <= n) r++;
    table[i] = int16_t(r + (r * r + r < n ? 1 : 0));
  }
  return table;
}
constexpr std::array<int16_t, 33> kPanTable = BuildPanTable();

int PanIndex(int distance) { return distance < 0 ? 0 : distance > kPanSteps ? kPanSteps : distance; }

int16_t ToOutput(int64_t mix) {
  int64_t value = (mix + 4096) >> 13;
  if (value > kOutputLimit) value = kOutputLimit;
  if (value < -kOutputLimit) value = -kOutputLimit;
  return int16_t(value);
}

// What the voices add to a sample: the two pan-weighted sums and the echo
// send (which wraps at 32 bits as the chip's accumulator does).
struct Mix {
  int64_t left = 0;
  int64_t right = 0;
  uint32_t echo = 0;
};

// Every sounding voice (a volume that is not 0) adds its sample, then every
// voice moves on by its rate, jumps back by its loop length when it reaches
// its end, and stays within the 16.12 range of the address.
#if defined(__SSE2__)
// The low 32 bits of the products of four pairs of 32-bit lanes.
inline __m128i MultiplyLow(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Four signed 32-bit lanes added to two 64-bit sums.
inline __m128i AddWide(__m128i sums, __m128i lanes, __m128i& high_sums) {
  const __m128i sign = _mm_srai_epi32(lanes, 31);
  high_sums = _mm_add_epi64(high_sums, _mm_unpackhi_epi32(lanes, sign));
  return _mm_add_epi64(sums, _mm_unpacklo_epi32(lanes, sign));
}

// Each voice's two pan weights. The pans change seldom, so the last set's
// weights are kept (per thread) and made again only when one changed.
struct PanWeights {
  uint16_t pans[QSound::kVoices];
  bool made = false;
  alignas(16) int32_t left[QSound::kVoices];
  alignas(16) int32_t right[QSound::kVoices];
};

const PanWeights& WeightsOf(const QSound& chip, const std::array<int16_t, 33>& pan_table) {
  static thread_local PanWeights weights;
  if (weights.made && std::memcmp(weights.pans, chip.pans, sizeof(chip.pans)) == 0) return weights;
  std::memcpy(weights.pans, chip.pans, sizeof(chip.pans));
  weights.made = true;
  for (int v = 0; v < QSound::kVoices; v++) {
    weights.left[v] = pan_table[PanIndex(chip.pans[v] - kPanLeft)];
    weights.right[v] = pan_table[PanIndex(kPanRight - chip.pans[v])];
  }
  return weights;
}

// The voices mix and move on four at a time, in 32-bit lanes. A voice's
// eight fields fill one 16-byte vector, so four voices are four loads and a
// transposition; the address and phase words, side by side in a voice, go
// back with one 32-bit store each. A silent voice (volume 0) adds nothing:
// its sample is not read, and four silent voices that stand still (rate 0
// and no fraction, before their end or without a loop length, as a silent
// chip leaves them and as most of the game's voices are most of the time)
// are passed over whole. The level, (sample x 1024 x volume) >> 16, is
// (sample x volume) >> 6, 17 bits, and a level times a pan weight fits 31
// bits, so only the sums need 64.
Mix MixAndAdvance(QSound& chip, const std::array<int16_t, 33>& pan_table) {
  static_assert(sizeof(QSoundVoice) == 16 && offsetof(QSoundVoice, phase) == offsetof(QSoundVoice, address) + 2);
  const PanWeights& weights = WeightsOf(chip, pan_table);
  const __m128i top = _mm_set1_epi32(0x7FFFFFF), bottom = _mm_set1_epi32(-0x8000000);
  const __m128i zero = _mm_setzero_si128();
  __m128i left_low = zero, left_high = zero, right_low = zero, right_high = zero, echo = zero;
  for (int v = 0; v < QSound::kVoices; v += 4) {
    const __m128i* at = reinterpret_cast<const __m128i*>(&chip.voices[v]);
    const __m128i v0 = _mm_loadu_si128(at), v1 = _mm_loadu_si128(at + 1);
    const __m128i v2 = _mm_loadu_si128(at + 2), v3 = _mm_loadu_si128(at + 3);
    // four voices as the chip's reset leaves them (no volume, rate, low
    // fraction bits or loop length) have nothing to mix or move: one test
    const __m128i idle_fields = _mm_set_epi16(0, -1, 0, -1, -1, 15, 0, 0);  // volume, loop, rate, phase 0-3
    const __m128i fields = _mm_and_si128(_mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3)), idle_fields);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(fields, zero)) == 0xFFFF) continue;
    // bank, address, phase, rate | loop, end, volume, echo: a field for the
    // four voices in each half
    const __m128i low01 = _mm_unpacklo_epi16(v0, v1), low23 = _mm_unpacklo_epi16(v2, v3);
    const __m128i high01 = _mm_unpackhi_epi16(v0, v1), high23 = _mm_unpackhi_epi16(v2, v3);
    const __m128i bank_address = _mm_unpacklo_epi32(low01, low23);
    const __m128i phase_rate = _mm_unpackhi_epi32(low01, low23);
    const __m128i loop_end = _mm_unpacklo_epi32(high01, high23);
    const __m128i volume_echo = _mm_unpackhi_epi32(high01, high23);

    // a bit a voice: sounding, and standing still
    const int sounding = ~_mm_movemask_epi8(_mm_cmpeq_epi16(volume_echo, zero)) & 0x55;
    const __m128i low_phase = _mm_and_si128(phase_rate, _mm_set_epi16(-1, -1, -1, -1, 15, 15, 15, 15));
    const __m128i still = _mm_cmpeq_epi16(low_phase, zero);  // phase bits 0-3, then rate
    const __m128i no_loop = _mm_cmpeq_epi16(loop_end, zero);
    const __m128i before = _mm_cmpgt_epi16(_mm_unpackhi_epi64(loop_end, loop_end), bank_address);  // end > address
    const __m128i stays = _mm_or_si128(no_loop, _mm_unpackhi_epi64(before, before));  // in the loop half
    const bool all_still = _mm_movemask_epi8(still) == 0xFFFF && (_mm_movemask_epi8(stays) & 0xFF) == 0xFF;
    if (sounding != 0) {
      alignas(16) int32_t samples[4] = {};
      for (int k = 0; k < 4; k++) {
        if (!(sounding >> 2 * k & 1)) continue;
        const QSoundVoice& voice = chip.voices[v + k];
        const uint64_t index = uint64_t(voice.bank & 0x7FFF) << 16 | voice.address;
        if (index < chip.rom_size) samples[k] = int8_t(chip.rom[index]);
      }
      // the mix: the volume with a zero top half, so that the multiply-add
      // takes the sample's low half alone
      const __m128i level = _mm_srai_epi32(
          _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(samples)),
                         _mm_unpacklo_epi16(volume_echo, zero)), 6);
      const __m128i send = _mm_srai_epi32(_mm_unpackhi_epi16(volume_echo, volume_echo), 16);
      echo = _mm_add_epi32(echo, _mm_slli_epi32(MultiplyLow(level, send), 2));
      left_low = AddWide(left_low,
                         MultiplyLow(level, _mm_load_si128(reinterpret_cast<const __m128i*>(&weights.left[v]))),
                         left_high);
      right_low = AddWide(right_low,
                          MultiplyLow(level, _mm_load_si128(reinterpret_cast<const __m128i*>(&weights.right[v]))),
                          right_high);
    }
    // four voices that stand still keep their address and phase
    if (all_still) continue;
    // widened to 32 bits: address, loop and end signed, phase and rate not
    const __m128i address = _mm_srai_epi32(_mm_unpackhi_epi16(bank_address, bank_address), 16);
    const __m128i phase = _mm_unpacklo_epi16(phase_rate, zero);
    const __m128i rate = _mm_unpackhi_epi16(phase_rate, zero);
    const __m128i loop = _mm_srai_epi32(_mm_unpacklo_epi16(loop_end, loop_end), 16);
    const __m128i end = _mm_srai_epi32(_mm_unpackhi_epi16(loop_end, loop_end), 16);
    __m128i e = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(address, 12), _mm_srli_epi32(phase, 4)), rate);
    // at or past the end: back by the loop length
    const __m128i before_end = _mm_cmpgt_epi32(end, _mm_srai_epi32(e, 12));
    e = _mm_sub_epi32(e, _mm_andnot_si128(before_end, _mm_slli_epi32(loop, 12)));
    const __m128i over = _mm_cmpgt_epi32(e, top), under = _mm_cmpgt_epi32(bottom, e);
    e = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(over, under), e),
                     _mm_or_si128(_mm_and_si128(over, top), _mm_and_si128(under, bottom)));
    // the address is e's bits 12-27 (a signed 16-bit value within the
    // range), the phase its bits 0-11 moved up by four, then the two words
    // of each voice side by side
    const __m128i new_address = _mm_srai_epi32(e, 12);
    const __m128i new_phase = _mm_srai_epi32(_mm_slli_epi32(e, 20), 16);
    const __m128i words = _mm_packs_epi32(new_address, new_phase);  // addresses, then phases
    const __m128i pairs = _mm_unpacklo_epi16(words, _mm_unpackhi_epi64(words, words));
    uint32_t out[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pairs);
    for (int k = 0; k < 4; k++) std::memcpy(&chip.voices[v + k].address, &out[k], 4);
  }
  alignas(16) int64_t sums[2][2];
  alignas(16) uint32_t sends[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(sums[0]), _mm_add_epi64(left_low, left_high));
  _mm_store_si128(reinterpret_cast<__m128i*>(sums[1]), _mm_add_epi64(right_low, right_high));
  _mm_store_si128(reinterpret_cast<__m128i*>(sends), echo);
  Mix mix;
  mix.left = sums[0][0] + sums[0][1];
  mix.right = sums[1][0] + sums[1][1];
  mix.echo = sends[0] + sends[1] + sends[2] + sends[3];
  return mix;
}
#else
// A sounding voice plays the sample at its address before the step, with
// no interpolation.
inline void MixVoice(const QSound& chip, int v, const std::array<int16_t, 33>& pan_table, Mix& mix) {
  const QSoundVoice& voice = chip.voices[v];
  const uint64_t index = uint64_t(voice.bank & 0x7FFF) << 16 | voice.address;
  const int32_t sample = index < chip.rom_size ? int32_t(int8_t(chip.rom[index])) * 1024 : 0;
  const int32_t level = int32_t((int64_t(sample) * voice.volume) >> 16);
  mix.echo += uint32_t(level) * uint32_t(int32_t(voice.echo)) * 4u;
  mix.left += int64_t(level) * pan_table[PanIndex(chip.pans[v] - kPanLeft)];
  mix.right += int64_t(level) * pan_table[PanIndex(kPanRight - chip.pans[v])];
}

Mix MixAndAdvance(QSound& chip, const std::array<int16_t, 33>& pan_table) {
  Mix mix;
  for (int v = 0; v < QSound::kVoices; v++) {
    QSoundVoice& voice = chip.voices[v];
    if (voice.volume != 0) MixVoice(chip, v, pan_table, mix);
    // address and fraction as one 16.12 fixed-point position
    int32_t e = int32_t(int16_t(voice.address)) * 4096 + (voice.phase >> 4) + voice.rate;
    if ((e >> 12) >= voice.end) e -= int32_t(voice.loop) * 4096;
    if (e < -0x8000000) e = -0x8000000;
    if (e > 0x7FFFFFF) e = 0x7FFFFFF;
    voice.address = uint16_t(e >> 12);
    voice.phase = uint16_t(e * 16);
  }
  return mix;
}
#endif

}  // namespace

const std::array<int16_t, 33>& QSoundPanTable() { return kPanTable; }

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

  const Mix mix = MixAndAdvance(*this, kPanTable);

  int64_t echo_out = 0;
  if (b > 0) {
    int p = echo_position;
    int16_t next = echo_buffer[p];
    int32_t average = (int32_t(echo_last) + next) >> 1;
    echo_last = next;
    uint32_t fed = mix.echo + uint32_t(average * echo_feedback) * 4u;
    echo_buffer[p] = int16_t(fed >> 16);
    echo_position = int16_t(p + 1 < echo_end ? p + 1 : 0);
    echo_out = int64_t(average) * 16384;
  }
  out[0] = ToOutput(echo_out + mix.left);
  out[1] = ToOutput(echo_out + mix.right);

  // the chip tests its initialisation code every sixth sample
  if (step_count != kLastStepBeforeInitTest) {
    step_count++;
    return;
  }
  step_count = 0;
  if (init_code == kInitStandard || init_code == kInitAlternate) Init(init_code == kInitAlternate);
}

}  // namespace kbx2recomp
