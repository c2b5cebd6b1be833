// Runs a raw Z80 program on the interpreter until HALT and prints how fast
// it went: on a flat 64 KiB memory from address 0, then as the board's
// sound program: run by the board's own sound loop a line at a time (the
// path the board runs, with the stops it makes), and in plain slices of a
// video line through the board's own memory map and through the bus
// interface.
//   bench_z80 [--translated] IMAGE.bin
// The board has ROM below 0xF000 and RAM above, so the program must keep
// its data and stack at 0xF000 and above (the compute workload does).
// --translated runs the image again in the code translated from the compute
// workload (the image must be that workload): in slices of a video line, as
// the board runs it, and in one run to its end; it prints the speed of each
// against the interpreter's.
#include <zlib.h>

#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/board/machine.h"
#include "core/qsound/qsound.h"
#include "core/z80/z80_flat_bus.h"
#include "tests/file/test_paths.h"

namespace {

using kbx2recomp::FlatZ80Bus;
using kbx2recomp::Machine;
using kbx2recomp::Z80;

constexpr uint64_t kSlice = Machine::kSoundCyclesPerLine;  // a video line of the Z80
constexpr uint64_t kWhole = uint64_t(1) << 62;
constexpr uint16_t kRam = 0xF000;  // the board's sound RAM, to the top

bool ReadImage(const char* path, std::vector<uint8_t>& image) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  image.resize(0x10000);
  image.resize(fread(image.data(), 1, image.size(), file));
  fclose(file);
  return true;
}

struct Result {
  uint64_t cycles = 0;
  uint64_t instructions = 0;
  double seconds = 0;
  uint32_t crc = 0;  // of the memory from kRam to the top
};

// The thread's own processor time: on a shared machine the time this
// thread was not running is not the emulator's.
double Now() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// slice 0: the interpreter, instruction by instruction
Result RunFlat(const std::vector<uint8_t>& image, uint64_t slice) {
  auto bus = std::make_unique<FlatZ80Bus>();
  std::memcpy(bus->memory, image.data(), image.size());
  Z80 z{};
  z.bus = bus.get();
  z.Reset();
  Result result;
  const double start = Now();
  if (slice != 0) {
    while (!z.halted) z.Run(z.cycles + slice, Z80::kNative);
  } else {
    result.instructions = z.StepUntil<FlatZ80Bus>(kWhole);
  }
  result.seconds = Now() - start;
  result.cycles = z.cycles;
  result.crc = uint32_t(crc32(0, bus->memory + kRam, 0x10000 - kRam));
  return result;
}

// The image as the board's sound program, interpreted in slices of a video
// line: through the board's own bus class, as its frame loop runs the Z80,
// or through the bus interface.
Result RunOnBoard(const std::vector<uint8_t>& image, bool own_bus) {
  kbx2recomp::RomSet set;
  set.sound = image;
  auto board = std::make_unique<Machine>(set);
  Z80& z = board->z80;
  Result result;
  const double start = Now();
  while (!z.halted) {
    if (own_bus) z.Run<Machine>(z.cycles + kSlice, Z80::kInterp);
    else z.Run(z.cycles + kSlice, Z80::kInterp);
  }
  result.seconds = Now() - start;
  result.instructions = z.interpreted;
  result.crc = uint32_t(crc32(0, board->z80_ram, sizeof board->z80_ram));
  return result;
}

// The image as the board's sound program, run by the board's sound loop a
// line at a time (Machine::RunSound), with the stops that loop makes for its
// timer and its samples, and the samples handed on every frame as the game
// program does. The samples' own time is measured by making as many on a
// like chip and taken out: what is left is the Z80's, slices and all.
Result RunBoardSound(const std::vector<uint8_t>& image) {
  kbx2recomp::RomSet set;
  set.sound = image;
  auto board = std::make_unique<Machine>(set);
  board->z80_running = 1;
  Z80& z = board->z80;
  Result result;
  const kbx2recomp::QSound quiet = board->qsound;
  const double start = Now();
  for (int line = 1; !z.halted; line++) {
    board->RunSound(Machine::kSoundCyclesPerLine);
    if (line % Machine::kLinesPerFrame == 0) board->audio.clear();
  }
  const double whole = Now() - start;
  kbx2recomp::QSound chip = quiet;
  std::vector<int16_t> audio;
  const uint64_t frame_samples = Machine::kLinesPerFrame * Machine::kSoundCyclesPerLine * Machine::kSampleRate /
                                 Machine::kSoundClock;
  const double chip_start = Now();
  for (uint64_t k = 1; k <= board->samples_made; k++) {
    int16_t out[2];
    chip.Step(out);
    audio.push_back(out[0]);
    audio.push_back(out[1]);
    if (k % frame_samples == 0) audio.clear();
  }
  result.seconds = whole - (Now() - chip_start);
  result.instructions = z.interpreted;
  result.crc = uint32_t(crc32(0, board->z80_ram, sizeof board->z80_ram));
  return result;
}

double Mhz(uint64_t cycles, double seconds) { return seconds > 0 ? cycles / seconds / 1e6 : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  const bool translated = argc == 3 && std::strcmp(argv[1], "--translated") == 0;
  if (argc != 2 && !translated) {
    fprintf(stderr, "usage: bench_z80 [--translated] IMAGE.bin\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::vector<uint8_t> image, workload;
  if (!ReadImage(path, image)) {
    fprintf(stderr, "bench_z80: cannot open %s\n", path);
    return 1;
  }
  if (image.empty()) {
    fprintf(stderr, "bench_z80: %s is empty\n", path);
    return 1;
  }
  const std::string translated_workload = kbx2test::TestPath(TRANSLATED_WORKLOAD);
  if (translated && (!ReadImage(translated_workload.c_str(), workload) || workload != image)) {
    fprintf(stderr, "bench_z80: the translated code was made from %s, and %s is another program\n",
            translated_workload.c_str(), path);
    return 1;
  }

  const Result interpreted = RunFlat(image, 0);
  printf("instructions: %llu\n", (unsigned long long)interpreted.instructions);
  printf("T-states:     %llu\n", (unsigned long long)interpreted.cycles);
  printf("CPU time:     %.3f s\n", interpreted.seconds);
  printf("emulated:     %.1f MHz (%.1f million instructions/s)\n", Mhz(interpreted.cycles, interpreted.seconds),
         interpreted.seconds > 0 ? interpreted.instructions / interpreted.seconds / 1e6 : 0.0);
  printf("memory CRC-32: %08X (from %04X)\n", interpreted.crc, kRam);

  // HALT idles to the end of its slice, so every speed below is taken from
  // the interpreter's count of the same work
  bool same = true;
  for (const int how : {0, 1, 2}) {
    const Result board = how == 0 ? RunBoardSound(image) : RunOnBoard(image, how == 1);
    same = same && board.crc == interpreted.crc && board.instructions == interpreted.instructions;
    printf("as the board's sound program, %s\n",
           how == 0   ? "run by its sound loop (the board's path, the samples' time taken out)"
           : how == 1 ? "in slices of a video line through the board's own bus"
                      : "in slices of a video line through the bus interface");
    printf("  CPU time:     %.3f s\n", board.seconds);
    printf("  emulated:     %.1f MHz (%.2f times the flat memory's speed)\n", Mhz(interpreted.cycles, board.seconds),
           board.seconds > 0 ? interpreted.seconds / board.seconds : 0.0);
    printf("  memory CRC-32: %08X (%s)\n", board.crc,
           board.crc == interpreted.crc && board.instructions == interpreted.instructions ? "the same" : "DIFFERENT");
  }
  if (!translated) return same ? 0 : 1;

  for (const uint64_t slice : {kSlice, kWhole}) {
    const Result native = RunFlat(image, slice);
    same = same && native.crc == interpreted.crc;
    if (slice == kSlice) printf("translated, in slices of a video line (%llu cycles)\n", (unsigned long long)slice);
    else printf("translated, in one run\n");
    printf("  CPU time:     %.3f s\n", native.seconds);
    printf("  emulated:     %.1f MHz (%.1f times the interpreter)\n", Mhz(interpreted.cycles, native.seconds),
           native.seconds > 0 ? interpreted.seconds / native.seconds : 0.0);
    printf("  memory CRC-32: %08X (%s)\n", native.crc, native.crc == interpreted.crc ? "the same" : "DIFFERENT");
  }
  return same ? 0 : 1;
}
