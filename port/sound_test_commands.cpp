#include "port/sound_test_commands.h"

#include <cstring>

namespace port {

namespace {

// where the sound program keeps its sound header and instrument tables
constexpr uint64_t kHeaderWord = 0x3FE0;
constexpr uint64_t kInstrumentWord = 0x3FE4;
constexpr uint64_t kFirstRecord = 0x30000;
constexpr int kRecords = 150;
constexpr int kTracks = 16;
constexpr size_t kTuneHeader = 1 + 2 * kTracks;

// the commands other than songs, by the draw's remainder
constexpr uint8_t kOtherCommands[19] = {0x00, 0x01, 0x02, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x06,
                                        0x07, 0x08, 0x09, 0x0C, 0x0D, 0x0C, 0x0D, 0x08, 0x09};

// The generator as the record and command builders draw from it.
struct Draws {
  uint64_t& state;

  uint32_t operator()() { return SoundTestDraw(state); }
  // a step whose state's bits 33 and 34 are both clear (one time in four)
  bool LowPairClear() { return (SoundTestStep(state) >> 33 & 3) == 0; }
};

// The image's bytes as the driver reads them: past the end, 0xFF.
uint8_t At(const std::vector<uint8_t>& image, uint64_t offset) {
  return offset < image.size() ? image[offset] : 0xFF;
}

uint16_t LittleWord(const std::vector<uint8_t>& image, uint64_t offset) {
  return uint16_t(At(image, offset) | At(image, offset + 1) << 8);
}

void Put(std::vector<uint8_t>& image, uint64_t offset, uint8_t value) {
  if (offset < image.size()) image[offset] = value;
}

// A note of a tune's track; a high note has its pitch byte's bit 7 set.
void AppendNote(std::vector<uint8_t>& track, Draws& draw, bool high) {
  track.push_back(uint8_t((draw() & 0x3F) | 0x80));
  track.push_back(uint8_t(draw() % 48 + 36 + (high ? 0x80 : 0)));
  if (draw.LowPairClear()) track.push_back(uint8_t(0x81 + draw() % 3));
  track.push_back(uint8_t(draw() & 0x7F));
  if (draw() % 5 == 0) track.push_back(0x01);
  track.push_back(uint8_t(draw() % 60 + 1));
}

// A jump's 2-byte operand at `at`: the distance from its end to the track's
// end so far, big-endian.
void PatchDistance(std::vector<uint8_t>& track, size_t at) {
  const size_t distance = track.size() - (at + 2);
  track[at] = uint8_t(distance >> 8);
  track[at + 1] = uint8_t(distance);
}

size_t AppendOperand(std::vector<uint8_t>& track, uint8_t op) {
  track.push_back(op);
  track.push_back(0);
  track.push_back(0);
  return track.size() - 2;
}

// One track of a tune, appended to it: its settings, then notes around the
// three jumps.
void AppendTrack(std::vector<uint8_t>& tune, Draws& draw, bool marked) {
  uint32_t w[19];
  for (int i = 1; i <= 18; i++) w[i] = draw();
  const uint8_t settings[] = {0xC1, 0x01, uint8_t(w[1]),
                              0xC2, 0x00,
                              0xC4, uint8_t(w[2] % 60),
                              0xC6, uint8_t((w[3] & 0x3F) | 0x40),
                              0xC8, uint8_t((w[4] & 0x3F) | 0x40),
                              0xDE, uint8_t(w[5]),
                              0xDF, uint8_t(w[6]),
                              0xDF, uint8_t(w[7]),
                              0xDC, uint8_t(w[8]),
                              0xDD, uint8_t(w[9]),
                              0xDD, uint8_t(w[10]),
                              0xC3, uint8_t(w[11]),
                              0xE1, uint8_t(w[12] & 0x7F),
                              0xC5, uint8_t(w[13] & 0x7F),
                              0xE2, uint8_t(w[14] & 0x7F),
                              0xE0, uint8_t(w[15] & 1),
                              0xE3, uint8_t(w[16] % 48),
                              0xC9, uint8_t(w[17] & 0x7F),
                              0xE6, uint8_t(w[18] & 0x7F)};
  // offsets below are from the track's start
  std::vector<uint8_t> track(settings, settings + sizeof settings);
  if (marked) {
    track.push_back(0xC7);
    track.push_back(uint8_t(draw() & 0x7F));
  }
  track.push_back(0xC0);
  track.push_back(0xD3);
  AppendNote(track, draw, false);
  const size_t db = AppendOperand(track, 0xDB);
  AppendNote(track, draw, true);
  AppendNote(track, draw, false);
  const uint8_t repeat = uint8_t(draw() & 3);
  track.push_back(0xD7);
  track.push_back(repeat == 0 ? 2 : repeat);
  PatchDistance(track, db);
  const size_t cd = AppendOperand(track, 0xCD);
  track.push_back(0xCB);
  AppendNote(track, draw, false);
  track.push_back(0xCA);
  PatchDistance(track, cd);
  AppendNote(track, draw, false);
  const size_t cc = AppendOperand(track, 0xCC);
  AppendNote(track, draw, false);
  PatchDistance(track, cc);
  track.push_back(0xCB);
  track.push_back(0xFF);
  tune.insert(tune.end(), track.begin(), track.end());
}

// A record of the kind given, every value drawn in the order written.
void BuildRecord(std::vector<uint8_t>& record, Draws& draw, uint32_t kind) {
  record.clear();
  if (kind <= 1) {
    // a sample sound
    const uint32_t w1 = draw();
    record.resize(11, 0);
    record[0] = uint8_t((draw() & 0x0F) | 0x80);
    record[1] = uint8_t(draw() & 0x1F);
    if (draw() % 6 == 0) record[1] |= 0x80;
    record[3] = uint8_t(draw() % 120 + 1);
    record[5] = uint8_t(draw() % 100);
    record[6] = uint8_t(draw() & 0x7F);
    if (w1 & 1) record[7] = uint8_t((draw() & 1) | 0x80);
    record[8] = uint8_t(draw() % 60);
    record[9] = uint8_t(draw() % 48 + 0x30);
    record[10] = uint8_t(draw());
  } else if (kind == 2) {
    // an ADPCM sound
    record.resize(5, 0);
    record[0] = uint8_t((draw() % 3) | 0x90);
    record[1] = uint8_t(draw() & 0x1F);
    if ((draw() & 3) == 0) record[1] |= 0x80;
    record[2] = uint8_t(draw() & 0x7F);
    record[4] = uint8_t(draw() % 60);
  } else {
    // a tune: a header of track offsets, then the tracks present
    const bool marked = kind == 4 && draw() % 3 == 0;
    record.resize(kTuneHeader, 0);
    if (!marked) record[0] = uint8_t(draw() % 48 + 1);
    for (int j = 0; j < kTracks; j++) {
      if (!draw.LowPairClear()) continue;
      const size_t offset = record.size();
      record[1 + 2 * j] = uint8_t(offset >> 8);
      record[2 + 2 * j] = uint8_t(offset);
      AppendTrack(record, draw, marked);
    }
  }
}

}  // namespace

uint64_t SoundTestStep(uint64_t& state) {
  state = state * 0x5851F42D4C957F2Dull + 0x14057B7EF767814Full;
  return state;
}

uint32_t SoundTestDraw(uint64_t& state) { return uint32_t(SoundTestStep(state) >> 33); }

int WriteSoundTestRecords(std::vector<uint8_t>& image, uint64_t& state) {
  // the first instrument table: ten entries silenced, ten marked
  const uint64_t instruments = LittleWord(image, kInstrumentWord);
  for (uint64_t i = 0; i < 10; i++) {
    Put(image, instruments + 0x145 + 8 * i, 0);
    const uint64_t marked = instruments + 0x191 + 8 * i;
    if (marked < image.size()) image[marked] |= 0x80;
  }

  const uint64_t header = LittleWord(image, kHeaderWord);
  const uint64_t codes = uint64_t(At(image, header)) << 8 | At(image, header + 1);
  uint64_t write = kFirstRecord;
  uint64_t search = 0;
  int placed = 0;
  Draws draw{state};
  std::vector<uint8_t> record;
  for (int n = 0; n < kRecords; n++) {
    BuildRecord(record, draw, draw() % 5);
    // the first free entry from the search index, while the record fits;
    // an entry that does not lie wholly inside the image is not free
    uint64_t entry = codes;
    if (write + record.size() <= image.size()) {
      for (uint64_t e = search; e < codes; e++) {
        const uint64_t at = header + 5 + 4 * e;
        if (at + 3 > image.size()) break;
        if ((image[at] | image[at + 1] | image[at + 2]) == 0) {
          entry = e;
          break;
        }
      }
    }
    if (entry == codes) {
      search = codes;
      continue;
    }
    const uint64_t at = header + 5 + 4 * entry;
    image[at] = uint8_t(write >> 16);
    image[at + 1] = uint8_t(write >> 8);
    image[at + 2] = uint8_t(write);
    std::memcpy(image.data() + write, record.data(), record.size());
    write += record.size();
    search = entry + 1;
    placed++;
  }
  return placed;
}

void WriteSoundTestCommand(uint8_t* shared, uint64_t& state, uint16_t& count) {
  Draws draw{state};
  uint8_t command[16] = {};
  if ((draw() & 0x0F) <= 10) {
    // the next song, placed some made-up way
    command[0] = uint8_t(count >> 8);
    command[1] = uint8_t(count);
    count++;
    if (draw() % 3 != 0) command[6] = uint8_t(draw() & 7);
    command[7] = uint8_t(draw() % 36);
    command[8] = uint8_t(draw() % 36);
    command[9] = uint8_t(draw() % 3);
    command[10] = uint8_t(draw());
    command[11] = uint8_t(draw() % 3);
    command[12] = uint8_t(draw());
  } else {
    const uint32_t i = draw() % 19;
    command[0] = 0xFF;
    command[1] = kOtherCommands[i];
    const uint32_t w1 = draw();
    const uint32_t w2 = draw();
    command[2] = uint8_t(w1);
    command[3] = (w2 & 1) ? 0xFF : uint8_t(draw() & 3);
    if (i == 2 || i == 3) {
      command[4] = uint8_t(draw() & 0x0F);
    } else {
      const uint32_t v = draw();
      command[4] = uint8_t(i == 5 ? v % 3 : v);
    }
  }
  // the flag last: the command then waits for the sound program
  std::memcpy(shared, command, 15);
  shared[15] = 0;
}

}  // namespace port
