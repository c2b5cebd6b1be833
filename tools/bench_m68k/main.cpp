// Runs a raw 68000 program image on a flat 16 MiB big-endian memory until it
// executes STOP, and prints how fast the interpreter ran it (the run loop in
// mode interp, in slices of a video line, as the board runs it).
//   bench_m68k [--translated] IMAGE.bin
// When the image is the compute workload (tests/m68k/workload), the same C
// source compiled for the host runs too, and the interpreter's time is
// printed as a multiple of that native time. --translated runs the image
// again in the code translated from the workload: in slices of a video line,
// as the board runs it, and in one run to its end; it prints the speed of
// each against the interpreter's and against the native time.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/m68k/m68k.h"
#include "tests/file/test_paths.h"

// the workload compiled for the host (tests/m68k/workload/workload.c)
extern "C" int workload_main(void);
extern "C" volatile uint32_t workload_results[];

namespace {

using kbx2recomp::M68K;

// The whole 24-bit address space as memory, in the 68000's byte order.
class FlatBus final : public kbx2recomp::M68KBus {
 public:
  explicit FlatBus(uint8_t* memory) : memory_(memory) {}
  uint8_t Read8(uint32_t address) override { return memory_[address]; }
  uint16_t Read16(uint32_t address) override { return uint16_t(memory_[address] << 8 | memory_[address + 1]); }
  void Write8(uint32_t address, uint8_t value) override { memory_[address] = value; }
  void Write16(uint32_t address, uint16_t value) override {
    memory_[address] = uint8_t(value >> 8);
    memory_[address + 1] = uint8_t(value);
  }
  uint16_t Fetch16(uint32_t address) override { return Read16(address); }
  void InterruptAck(uint32_t level) override {}

 private:
  uint8_t* memory_;
};

constexpr uint32_t kMemorySize = 1 << 24;
constexpr uint64_t kSlice = 1024;  // a video line of the board's 68000
constexpr uint64_t kWhole = uint64_t(1) << 62;
// where the workload leaves its results: 6 rounds of 3 longs
constexpr uint32_t kResults = 0xF00000;
constexpr int kResultCount = 18;
// the native run is short: the mean of many
constexpr int kNativeRuns = 50;

// Reads the file's own bytes, at most the address space.
bool ReadImage(const char* path, std::vector<uint8_t>& image) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  image.clear();
  uint8_t chunk[1 << 16];
  size_t got;
  while (image.size() < kMemorySize && (got = fread(chunk, 1, sizeof chunk, file)) > 0)
    image.insert(image.end(), chunk, chunk + std::min<size_t>(got, kMemorySize - image.size()));
  fclose(file);
  return true;
}

struct Result {
  uint64_t cycles = 0;
  uint64_t interpreted = 0;
  double seconds = 0;
  uint32_t crc = 0;
};

// The thread's own processor time: on a shared machine the time this
// thread was not running is not the interpreter's.
double Now() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the image to its STOP through the run loop, in slices as the board
// gives them. The translated code reads work RAM and the program's own bytes
// directly, as on the board; the program views point into the flat memory,
// so they see what the program writes through the bus. The memory is
// allocated once by the caller; each run puts the image in and clears the
// rest.
Result Run(const std::vector<uint8_t>& image, std::vector<uint8_t>& memory, M68K::Mode mode, uint64_t slice) {
  std::copy(image.begin(), image.end(), memory.begin());
  std::fill(memory.begin() + image.size(), memory.end(), 0);
  FlatBus bus(memory.data());
  M68K m{};
  m.bus = &bus;
  m.ram = memory.data() + 0xFF0000;
  m.program = m.instructions = memory.data();
  m.program_size = uint32_t(image.size());
  m.Reset(true);

  const double start = Now();
  while (!m.stopped) m.Run(m.cycles + slice, mode);
  Result result;
  result.seconds = Now() - start;
  result.cycles = m.cycles;
  result.interpreted = m.interpreted;
  result.crc = uint32_t(crc32(0, memory.data(), kMemorySize));
  return result;
}

// The mean time of the workload compiled for the host, over runs that take
// about as long in all as one interpreted run, after a first run that
// brings its memory in; true when its results are those the interpreter
// left in memory.
bool RunNative(const std::vector<uint8_t>& memory, double* seconds) {
  workload_main();
  const double start = Now();
  for (int run = 0; run < kNativeRuns; run++) workload_main();
  *seconds = (Now() - start) / kNativeRuns;
  for (int i = 0; i < kResultCount; i++) {
    const uint8_t* p = &memory[kResults + 4 * i];
    if (workload_results[i] != (uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3])) return false;
  }
  return true;
}

double Mhz(uint64_t cycles, double seconds) { return seconds > 0 ? cycles / seconds / 1e6 : 0.0; }
double Times(double seconds, double reference) { return reference > 0 ? seconds / reference : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  const bool translated = argc == 3 && std::strcmp(argv[1], "--translated") == 0;
  if (argc != 2 && !translated) {
    fprintf(stderr, "usage: bench_m68k [--translated] IMAGE.bin\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::vector<uint8_t> image, workload;
  if (!ReadImage(path, image)) {
    fprintf(stderr, "bench_m68k: cannot open %s\n", path);
    return 1;
  }
  if (image.size() < 8) {
    fprintf(stderr, "bench_m68k: %s is too short to hold the reset vectors\n", path);
    return 1;
  }
  const std::string translated_workload = kbx2test::TestPath(TRANSLATED_WORKLOAD);
  const bool is_workload = ReadImage(translated_workload.c_str(), workload) && workload == image;
  if (translated && !is_workload) {
    fprintf(stderr, "bench_m68k: the translated code was made from %s, and %s is another program\n",
            translated_workload.c_str(), path);
    return 1;
  }

  // the interpreter as the board runs it: the run loop in mode interp, in
  // slices of a video line
  std::vector<uint8_t> memory(kMemorySize);
  const Result interpreted = Run(image, memory, M68K::Mode::Interp, kSlice);
  printf("instructions     %llu\n", (unsigned long long)interpreted.interpreted);
  printf("emulated cycles  %llu\n", (unsigned long long)interpreted.cycles);
  printf("CPU time         %.3f s\n", interpreted.seconds);
  printf("emulated MHz     %.1f\n", Mhz(interpreted.cycles, interpreted.seconds));
  printf("memory CRC-32    %08X\n", interpreted.crc);
  if (!is_workload) return 0;

  double native = 0;
  const bool same_results = RunNative(memory, &native);
  printf("native, the workload's C compiled for this machine (mean of %d runs)\n", kNativeRuns);
  printf("  CPU time       %.2f ms\n", native * 1e3);
  printf("  results        %s\n", same_results ? "the same as the interpreter's" : "DIFFERENT from the interpreter's");
  printf("  interpreter    %.1f times the native time\n", Times(interpreted.seconds, native));
  if (!translated) return same_results ? 0 : 1;

  // A run stopped by STOP idles to the end of its slice, so both speeds are
  // taken from the interpreter's count of the same work.
  bool same = same_results;
  for (const uint64_t slice : {kSlice, kWhole}) {
    const Result run = Run(image, memory, M68K::Mode::Native, slice);
    same = same && run.crc == interpreted.crc;
    if (slice == kSlice) printf("translated, in slices of a video line (%llu cycles)\n", (unsigned long long)slice);
    else printf("translated, in one run\n");
    printf("  CPU time       %.3f s (%.1f times the native time)\n", run.seconds, Times(run.seconds, native));
    printf("  emulated MHz   %.1f (%.1f times the interpreter)\n", Mhz(interpreted.cycles, run.seconds),
           Times(interpreted.seconds, run.seconds));
    printf("  memory CRC-32  %08X (%s)\n", run.crc, run.crc == interpreted.crc ? "the same" : "DIFFERENT");
  }
  return same ? 0 : 1;
}
