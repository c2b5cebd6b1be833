// Runs a raw 68000 program image on a flat 16 MiB big-endian memory until it
// executes STOP, and prints how fast the interpreter ran it.
//   bench_m68k IMAGE.bin
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/m68k/m68k.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bench_m68k IMAGE.bin\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (!file) {
    fprintf(stderr, "bench_m68k: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> memory(kMemorySize);
  size_t size = fread(memory.data(), 1, kMemorySize, file);
  fclose(file);
  if (size < 8) {
    fprintf(stderr, "bench_m68k: %s is too short to hold the reset vectors\n", argv[1]);
    return 1;
  }

  FlatBus bus(memory.data());
  M68K m{};
  m.bus = &bus;
  m.Reset(true);

  uint64_t instructions = 0;
  auto start = std::chrono::steady_clock::now();
  while (!m.stopped) {
    m.cycles += m.Step();
    instructions++;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  uint32_t crc = uint32_t(crc32(0, memory.data(), kMemorySize));
  printf("instructions     %llu\n", (unsigned long long)instructions);
  printf("emulated cycles  %llu\n", (unsigned long long)m.cycles);
  printf("wall time        %.3f s\n", seconds);
  printf("emulated MHz     %.1f\n", seconds > 0 ? m.cycles / seconds / 1e6 : 0.0);
  printf("memory CRC-32    %08X\n", crc);
  return 0;
}
