// How long the sample chip takes to make 10 seconds of sound with all 16
// voices playing looped samples and the echo line fed back, then with one
// voice playing and fifteen silent, as the board's sound program mostly
// leaves them. Prints the fastest of five runs and its share of real time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/qsound/qsound.h"

namespace {

using kbx2recomp::QSound;

constexpr int kSamplesPerSecond = 24038;
constexpr int kSeconds = 10;
constexpr int kRuns = 5;

// A sample image of 1 MiB: a different wave shape every 4 KiB.
std::vector<uint8_t> MakeImage() {
  std::vector<uint8_t> image(1 << 20);
  for (size_t i = 0; i < image.size(); i++) {
    size_t shape = i >> 12;
    image[i] = uint8_t((i * (shape + 3)) ^ (i >> 5));
  }
  return image;
}

void StartVoices(QSound& chip, int voices) {
  for (int v = 0; v < voices; v++) {
    int block = 8 * v;
    chip.WriteRegister(uint8_t(8 * ((v + 15) % 16)), uint16_t(0x8000 | v));  // bank
    chip.WriteRegister(uint8_t(block + 1), uint16_t(v * 0x100));               // address
    chip.WriteRegister(uint8_t(block + 2), uint16_t(0x0600 + v * 0x90));       // rate
    chip.WriteRegister(uint8_t(block + 4), 0x0C00);                            // loop
    chip.WriteRegister(uint8_t(block + 5), uint16_t(v * 0x100 + 0x1000));      // end
    chip.WriteRegister(uint8_t(block + 6), uint16_t(0x1800 + v * 0x200));      // volume
    chip.WriteRegister(uint8_t(0x80 + v), uint16_t(0x110 + v * 2));            // pan
    chip.WriteRegister(uint8_t(0xBA + v), uint16_t(0x0800 + v * 0x100));       // echo send
  }
  chip.WriteRegister(0x93, 0x2800);      // echo feedback
  chip.WriteRegister(0xD9, 1364 + 600);  // a long echo line
}

// The fastest of kRuns runs making kSeconds of sound with the first voices
// playing, in seconds; the output goes into checksum.
double Time(const std::vector<uint8_t>& image, int voices, int64_t& checksum) {
  constexpr int kSamples = kSamplesPerSecond * kSeconds;
  double best = 1e30;
  for (int run = 0; run < kRuns; run++) {
    QSound chip;
    chip.rom = image.data();
    chip.rom_size = image.size();
    chip.Reset();
    StartVoices(chip, voices);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSamples; i++) {
      int16_t out[2];
      chip.Step(out);
      checksum += out[0] - out[1];
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main() {
  std::vector<uint8_t> image = MakeImage();
  int64_t checksum = 0;
  for (int voices : {QSound::kVoices, 1}) {
    const double best = Time(image, voices, checksum);
    std::printf("sample chip: %d s of sound (%d samples, %d of 16 voices playing, echo): %.3f ms, %.4f%% of real time\n",
                kSeconds, kSamplesPerSecond * kSeconds, voices, best * 1000.0, best / kSeconds * 100.0);
  }
  std::printf("(fastest of %d runs; checksum %lld)\n", kRuns, static_cast<long long>(checksum));
  return 0;
}
