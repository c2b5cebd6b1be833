// A synthetic sound program image for the driver's tests: the version
// banner, the start-up register list, the header word with its code table,
// the sample and instrument tables, the envelope, volume and pitch tables,
// and room for short sequences. Nobody here has the real sound program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kbx2recomp::test {

// where the standard image keeps things
constexpr uint16_t kHeader = 0x4000;       // sound count, volumes, code table
constexpr uint16_t kSamples = 0x4800;      // sample table
constexpr uint16_t kInstruments = 0x4A00;  // instrument table 0
constexpr uint16_t kEffect = 0x5000;       // code 1: a short effect on voice 0
constexpr uint16_t kTune = 0x5100;         // code 2: a short tune on voice 0
constexpr uint16_t kSampleSound = 0x5200;  // code 3: a sample on effect voice 0
constexpr uint16_t kAdpcmSound = 0x5300;   // code 4: ADPCM channel 0
constexpr uint16_t kFree = 0x6000;         // free for a test's own sequences

struct SoundImage {
  std::vector<uint8_t> bytes;

  // Zeros with the banner at 0x16 and 0x23.
  explicit SoundImage(size_t size = 0x8000);

  void Put(uint64_t at, std::initializer_list<uint8_t> data);
  void PutWord(uint64_t at, uint16_t value);     // little-endian
  void PutBigWord(uint64_t at, uint16_t value);  // big-endian
  // Start-up registers at 0xD5 and their data words at 0xE1.
  void StartList(std::initializer_list<std::pair<uint8_t, uint16_t>> list);
  // The header word at 0x3FE0 and the header it points to.
  void Header(uint16_t at, uint16_t count, uint8_t music_volume, uint8_t master_volume);
  void Code(int k, uint32_t address);  // code-table entry k
  void Sample(int n, uint8_t bank, uint16_t start, uint16_t loop, uint16_t end, uint8_t base_note);
  void Instrument(uint16_t table, int n, uint16_t sample, uint8_t tune, uint8_t attack, uint8_t decay,
                  uint8_t sustain, uint8_t sustain_rate, uint8_t release);
  void TableWord(uint16_t table, int index, uint16_t value);  // word entry index of a table
  // An effect or music header at address: type byte, then voice 0's
  // sequence offset (from address), the other voices empty.
  void Sound(uint16_t address, uint8_t type, uint16_t voice0_offset);
};

// The image every test starts from: codes 0 empty, 1 effect, 2 tune, 3 sample,
// 4 ADPCM; tables chosen so that the arithmetic is easy to follow by hand.
SoundImage StandardImage();

}  // namespace kbx2recomp::test
