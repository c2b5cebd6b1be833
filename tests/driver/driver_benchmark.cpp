// The driver's cost per sound-timer tick with every voice busy: a looping
// tune with vibrato on all 16 music tracks and a looping effect on all 16
// effect tracks.
#include <benchmark/benchmark.h>

#include "tests/driver/driver_rig.h"

namespace kbx2recomp::test {
namespace {

std::vector<uint8_t> BusyImage() {
  SoundImage image = StandardImage();
  image.Code(5, kFree);
  image.Code(6, kFree + 0x100);
  image.Put(kFree, {0x00});
  image.Put(kFree + 0x100, {0x10});
  for (int v = 0; v < 16; v++) {
    image.PutBigWord(kFree + 1 + 2 * v, 0x40);
    image.PutBigWord(kFree + 0x101 + 2 * v, 0x40);
  }
  image.Put(kFree + 0x40, {0xC1, 0x01, 0x00, 0xC6, 0x01, 0xC4, 0x00, 0xE1, 0x01, 0xC5, 0x01, 0xD0, 0x80, 0x3C,
                           0x02, 0x03, 0x80, 0x3D, 0x01, 0x02, 0xD4, 0x00});
  image.Put(kFree + 0x140, {0xC1, 0x01, 0x00, 0xC6, 0x01, 0xC4, 0x01, 0xD0, 0x80, 0x3C, 0x01, 0x02, 0xD4, 0x00});
  image.TableWord(0x3A85, 1, 0x1000);
  image.TableWord(0x3B85, 1, 0x0100);
  return image.bytes;
}

void BusyInterrupt(benchmark::State& state) {
  Rig r(BusyImage());
  r.Boot();
  r.Play(5);
  r.Interrupts(4);
  r.Play(6);
  r.Interrupts(4);
  uint64_t writes = 0;
  for (auto _ : state) {
    r.driver.Interrupt();
    writes += r.writes.size();
    r.writes.clear();
  }
  state.counters["writes_per_tick"] = benchmark::Counter(double(writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BusyInterrupt);

}  // namespace
}  // namespace kbx2recomp::test

BENCHMARK_MAIN();
