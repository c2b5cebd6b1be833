// Runs a raw Z80 program on the interpreter, on a flat 64 KiB memory from
// address 0 until HALT, and prints how fast it went.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/z80/z80_flat_bus.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bench_z80 IMAGE.bin\n");
    return 2;
  }
  static kbx2recomp::FlatZ80Bus bus;
  FILE* file = fopen(argv[1], "rb");
  if (!file) {
    fprintf(stderr, "bench_z80: cannot open %s\n", argv[1]);
    return 1;
  }
  size_t size = fread(bus.memory, 1, sizeof bus.memory, file);
  fclose(file);
  if (size == 0) {
    fprintf(stderr, "bench_z80: %s is empty\n", argv[1]);
    return 1;
  }

  kbx2recomp::Z80 z{};
  z.bus = &bus;
  z.Reset();
  uint64_t instructions = 0;
  auto start = std::chrono::steady_clock::now();
  while (!z.halted) {
    z.cycles += z.Step();
    instructions++;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("instructions: %llu\n", (unsigned long long)instructions);
  printf("T-states:     %llu\n", (unsigned long long)z.cycles);
  printf("wall time:    %.3f s\n", seconds);
  printf("emulated:     %.1f MHz (%.1f million instructions/s)\n", z.cycles / seconds / 1e6,
         instructions / seconds / 1e6);
  return 0;
}
