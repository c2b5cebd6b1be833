// recomp_record M68K.bin Z80.bin ENTRIES: runs both test workloads on
// their first translation with recording on, in native mode with
// interrupts, and writes the places computed jumps reached as the front
// end's --record-entries does (ENTRIES and ENTRIES.z80).
#include <cstdio>

#include "tests/recomp/harness.h"

using namespace kbx2recomp;
using namespace kbx2recomp::recomptest;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: recomp_record M68K.bin Z80.bin ENTRIES\n");
    return 2;
  }
  M68KMachine main_cpu(ReadFile(argv[1]), 2);
  main_cpu.cpu.recording = 1;
  for (uint64_t target = 1000; !main_cpu.Finished() && target < 100000000; target += 1000)
    RunSlice(main_cpu, target, M68K::Mode::Native, 7000);
  Z80Machine sound_cpu(ReadFile(argv[2]), 2);
  sound_cpu.cpu.recording = 1;
  for (uint64_t target = 1000; !sound_cpu.Finished() && target < 100000000; target += 1000)
    RunSlice(sound_cpu, target, Z80::kNative, 5000);
  std::vector<uint32_t> z80(sound_cpu.cpu.recorded.begin(), sound_cpu.cpu.recorded.end());
  if (!main_cpu.Finished() || !sound_cpu.Finished() || !WriteEntries(argv[3], main_cpu.cpu.recorded, 6) ||
      !WriteEntries(std::string(argv[3]) + ".z80", z80, 4)) {
    std::fprintf(stderr, "recomp_record: the workloads did not finish (68000 %d, Z80 %d) or %s cannot be written\n",
                 main_cpu.Finished(), sound_cpu.Finished(), argv[3]);
    return 1;
  }
  return 0;
}
