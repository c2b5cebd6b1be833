// bench_recomp [ROUNDS]: runs the 68000 and Z80 test workloads in the
// interpreter and in translated code, in slices of a video line's length,
// and prints the speed of each and the final memory's CRC (equal when the
// translation is right). bench_recomp_z80 and bench_recomp_m68k do the same
// with the interpreters' own benchmark workloads (their rounds are in the
// programs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <zlib.h>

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

// The 68000 interpreter's own benchmark workload expects the whole address
// space as writable memory; the program views point into the same memory,
// so translated reads see what the workload wrote.
struct FlatBus final : M68KBus {
  std::vector<uint8_t> memory = std::vector<uint8_t>(0x1000000);
  uint8_t Read8(uint32_t address) override { return memory[address]; }
  uint16_t Read16(uint32_t address) override { return uint16_t(memory[address] << 8 | memory[address + 1]); }
  void Write8(uint32_t address, uint8_t value) override { memory[address] = value; }
  void Write16(uint32_t address, uint16_t value) override {
    memory[address] = uint8_t(value >> 8);
    memory[address + 1] = uint8_t(value);
  }
  uint16_t Fetch16(uint32_t address) override { return Read16(address); }
  void InterruptAck(uint32_t) override {}
};

struct FlatMachine {
  FlatBus bus;
  M68K cpu;
  explicit FlatMachine(const std::vector<uint8_t>& image) {
    std::copy(image.begin(), image.end(), bus.memory.begin());
    cpu.bus = &bus;
    cpu.ram = bus.memory.data() + 0xFF0000;
    cpu.program = cpu.instructions = bus.memory.data();
    cpu.program_size = uint32_t(image.size());
    cpu.Reset(true);
  }
  bool Finished() const { return cpu.stopped && cpu.mask == 7; }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef FLAT_M68K_WORK
  {
    FlatMachine interp(ReadFile(FLAT_M68K_WORK)), native(ReadFile(FLAT_M68K_WORK));
    double a = Seconds(interp, M68K::Mode::Interp, 768);
    double b = Seconds(native, M68K::Mode::Native, 768);
    Report("68000", a, b, interp.cpu.cycles, crc32(0, interp.bus.memory.data(), 0x1000000),
           crc32(0, native.bus.memory.data(), 0x1000000));
  }
#endif
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
#ifdef M68K_WORK
  {
    M68KMachine interp(ReadFile(M68K_WORK), uint16_t(rounds)), native(ReadFile(M68K_WORK), uint16_t(rounds));
    double a = Seconds(interp, M68K::Mode::Interp, 768);  // about a video line of the 68000
    double b = Seconds(native, M68K::Mode::Native, 768);
    Report("68000", a, b, interp.cpu.cycles, crc32(0, interp.bus.ram, sizeof interp.bus.ram),
           crc32(0, native.bus.ram, sizeof native.bus.ram));
  }
#endif
#ifdef Z80_WORK
  {
    Z80Machine interp(ReadFile(Z80_WORK), uint8_t(rounds)), native(ReadFile(Z80_WORK), uint8_t(rounds));
    double a = Seconds(interp, Z80::kInterp, 256);
    double b = Seconds(native, Z80::kNative, 256);
    Report("Z80", a, b, interp.cpu.cycles, crc32(0, interp.bus.memory, sizeof interp.bus.memory),
           crc32(0, native.bus.memory, sizeof native.bus.memory));
  }
#endif
  return 0;
}
