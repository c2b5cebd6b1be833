#include "tests/driver/sound_image.h"

#include <cstring>

namespace kbx2recomp::test {

SoundImage::SoundImage(size_t size) : bytes(size, 0) {
  static const char kA[] = "2.01b /KBX2     ";
  static const char kB[] = "    1996  /APRIL";
  if (size >= 0x33) {
    std::memcpy(bytes.data() + 0x16, kA, 16);
    std::memcpy(bytes.data() + 0x23, kB, 16);
  }
}

void SoundImage::Put(uint64_t at, std::initializer_list<uint8_t> data) {
  for (uint8_t b : data) bytes.at(at++) = b;
}

void SoundImage::PutWord(uint64_t at, uint16_t value) { Put(at, {uint8_t(value), uint8_t(value >> 8)}); }

void SoundImage::PutBigWord(uint64_t at, uint16_t value) { Put(at, {uint8_t(value >> 8), uint8_t(value)}); }

void SoundImage::StartList(std::initializer_list<std::pair<uint8_t, uint16_t>> list) {
  int k = 0;
  for (auto [reg, data] : list) {
    Put(0xD5 + k, {reg});
    PutWord(0xE1 + 2 * k, data);
    k++;
  }
}

void SoundImage::Header(uint16_t at, uint16_t count, uint8_t music_volume, uint8_t master_volume) {
  PutWord(0x3FE0, at);
  PutBigWord(at, count);
  Put(at + 2, {music_volume, master_volume});
}

void SoundImage::Code(int k, uint32_t address) {
  uint32_t at = kHeader + 5 + 4 * k;
  Put(at, {uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)});
}

void SoundImage::Sample(int n, uint8_t bank, uint16_t start, uint16_t loop, uint16_t end, uint8_t base_note) {
  uint32_t at = kSamples + 8 * n;
  Put(at, {bank});
  PutWord(at + 1, start);
  PutWord(at + 3, loop);
  PutWord(at + 5, end);
  Put(at + 7, {base_note});
}

void SoundImage::Instrument(uint16_t table, int n, uint16_t sample, uint8_t tune, uint8_t attack, uint8_t decay,
                            uint8_t sustain, uint8_t sustain_rate, uint8_t release) {
  uint32_t at = table + 8 * n;
  PutWord(at, sample);
  Put(at + 2, {tune, attack, decay, sustain, sustain_rate, release});
}

void SoundImage::TableWord(uint16_t table, int index, uint16_t value) { PutWord(table + 2 * index, value); }

void SoundImage::Sound(uint16_t address, uint8_t type, uint16_t voice0_offset) {
  Put(address, {type});
  PutBigWord(address + 1, voice0_offset);
}

SoundImage StandardImage() {
  SoundImage image;
  image.StartList({{0x93, 0x0000}, {0xD9, 0x055A}, {0xE3, 0x0288}});
  image.Header(kHeader, 8, 0x10, 0x00);
  image.Code(1, kEffect);
  image.Code(2, kTune);
  image.Code(3, kSampleSound);
  image.Code(4, kAdpcmSound);
  image.PutWord(0x3FE2, kSamples);
  image.PutWord(0x3FE4, kInstruments);
  // sample 1: bank 2, 0x1000..0x1200, loop from 0x1100, base note 60
  image.Sample(1, 0x02, 0x1000, 0x1100, 0x1200, 60);
  // instrument 0 plays sample 1 with every index 0; instrument 1 the same
  // sample following the music's transposition
  image.Instrument(kInstruments, 0, 0x0001, 0, 0, 0, 0, 0, 0);
  image.Instrument(kInstruments, 1, 0x8001, 0, 0, 0, 0, 0, 0);
  image.TableWord(0x3685, 1, 0x0100);  // volume setting 1
  image.TableWord(0x3785, 0, 0x8000);  // class 0 envelope rate, sustain level 0
  image.TableWord(0x3885, 0, 0x0100);  // class 0 velocity
  image.TableWord(0x3885, 0x40, 0x1000);
  image.TableWord(0x3885, 0x50, 0x2000);
  image.TableWord(0x3885, 0x60, 0x0100);  // expression 0x60
  image.TableWord(0x3985, 0, 0x4000);     // attack rate 0
  image.TableWord(0x3A05, 0, 0x0800);     // decay/release rate 0
  // pitch: note 60 shifts by 2, its base note is 60, base rate 0x1000, the
  // first fine step 3
  image.Put(0x2183 + 60, {2});
  image.Put(0x21EF + 2, {60});
  image.TableWord(0x21F8, 60, 0x1000);
  image.Put(0x23A8, {3});

  // the effect: tempo 0x100, volume setting 1, instrument 0, note 60 of
  // class 0 for 1, rest 2, end
  image.Sound(kEffect, 0x05, 0x0040);
  image.Put(kEffect + 0x40, {0xC1, 0x01, 0x00, 0xC6, 0x01, 0xC4, 0x00, 0x80, 0x3C, 0x01, 0x02, 0xFF});
  // the tune: tempo 0x100, volume setting 1, instrument 0, loop mark, note 60
  // for 1, rest 1, loop once more, end
  image.Sound(kTune, 0x00, 0x0040);
  image.Put(kTune + 0x40, {0xC1, 0x01, 0x00, 0xC6, 0x01, 0xC4, 0x00, 0xD0, 0x80, 0x3C, 0x01, 0x01, 0xD4, 0x01, 0xFF});
  // the sample sound on effect voice 0: priority 3, 4 ticks, gate 2, volume
  // setting 1, sample 1, pitch 60
  image.Put(kSampleSound, {0x80, 0x03, 0x00, 0x04, 0x00, 0x02, 0x01, 0x00, 0x01, 60, 0x00});
  // the ADPCM sound on channel 0: priority 6, volume setting 1, sample 2
  image.Put(kAdpcmSound, {0x90, 0x06, 0x01, 0x00, 0x02});
  // sample 2 as ADPCM reads it: bank 3, start 0x0000, end 0x0100
  image.Put(kSamples + 16, {0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  return image;
}

}  // namespace kbx2recomp::test
