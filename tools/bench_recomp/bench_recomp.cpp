// bench_recomp [ROUNDS]: runs the 68000 and Z80 test workloads in the
// interpreter and in translated code, in slices of a video line's length,
// and prints the speed of each and the final memory's CRC (equal when the
// translation is right). bench_m68k and bench_z80 --translated do the same
// with the interpreters' own benchmark workloads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

#include "tests/file/test_paths.h"
#include "tests/recomp/harness.h"

using namespace kbx2recomp;
using namespace kbx2recomp::recomptest;

namespace {

template <class Machine, class Mode>
double Seconds(Machine& machine, Mode mode, uint64_t slice) {
  auto start = std::chrono::steady_clock::now();
  for (uint64_t target = slice; !machine.Finished(); target += slice) machine.cpu.Run(target, mode);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* name, double interp, double native, uint64_t cycles, uint32_t crc_interp, uint32_t crc_native) {
  std::printf("%s: %llu cycles; interpreter %.3f s (%.1f MHz), translated %.3f s (%.1f MHz): %.1fx; memory CRC %08X %s %08X\n",
              name, (unsigned long long)cycles, interp, cycles / interp / 1e6, native, cycles / native / 1e6, interp / native,
              crc_interp, crc_interp == crc_native ? "=" : "!=", crc_native);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
#ifdef M68K_WORK
  {
    M68KMachine interp(ReadFile(kbx2test::TestPath(M68K_WORK)), uint16_t(rounds)),
        native(ReadFile(kbx2test::TestPath(M68K_WORK)), uint16_t(rounds));
    double a = Seconds(interp, M68K::Mode::Interp, 768);  // about a video line of the 68000
    double b = Seconds(native, M68K::Mode::Native, 768);
    Report("68000", a, b, interp.cpu.cycles, crc32(0, interp.bus.ram, sizeof interp.bus.ram),
           crc32(0, native.bus.ram, sizeof native.bus.ram));
  }
#endif
#ifdef Z80_WORK
  {
    Z80Machine interp(ReadFile(kbx2test::TestPath(Z80_WORK)), uint8_t(rounds)),
        native(ReadFile(kbx2test::TestPath(Z80_WORK)), uint8_t(rounds));
    double a = Seconds(interp, Z80::kInterp, 256);
    double b = Seconds(native, Z80::kNative, 256);
    Report("Z80", a, b, interp.cpu.cycles, crc32(0, interp.bus.memory, sizeof interp.bus.memory),
           crc32(0, native.bus.memory, sizeof native.bus.memory));
  }
#endif
  return 0;
}
