// A CP/M exerciser (ZEXDOC or ZEXALL) on the Z80 interpreter, with just
// enough of CP/M around it: BDOS functions 2 and 9 at address 5, the stack
// top in the word at 6, the program at 0x100, the end at the jump to 0.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/z80/z80_flat_bus.h"
#include "tools/cpu_conformance/conformance.h"
#include "tools/cpu_conformance/json.h"

namespace conformance {

namespace {

constexpr uint16_t kBdos = 0x0005;
constexpr uint16_t kProgram = 0x0100;
// ZEXDOC and ZEXALL take about 5.8 billion; a program still running after
// this many never returns
constexpr uint64_t kMostInstructions = 40'000'000'000ull;

// Prints a character of the exerciser's output and keeps it for the tally;
// the carriage returns of CP/M's line ends are dropped.
void Put(std::string& output, char c) {
  if (c == '\r') return;
  output.push_back(c);
  fputc(c, stdout);
  if (c == '\n') fflush(stdout);
}

}  // namespace

int RunZex(const std::string& com_file) {
  std::string image, error;
  if (!ReadMaybeGzip(com_file, image, error)) {
    fprintf(stderr, "cpu_conformance: %s\n", error.c_str());
    return 1;
  }
  if (image.empty() || image.size() > 0x10000 - kProgram) {
    fprintf(stderr, "cpu_conformance: %s is not a CP/M program\n", com_file.c_str());
    return 1;
  }
  static kbx2recomp::FlatZ80Bus bus;
  std::memcpy(bus.memory + kProgram, image.data(), image.size());
  // BDOS entry: a RET, and the word at 6 read as the top of the stack
  bus.memory[kBdos] = 0xC9;
  bus.memory[kBdos + 1] = 0x00;
  bus.memory[kBdos + 2] = 0xF0;
  kbx2recomp::Z80 z{};
  z.bus = &bus;
  z.Reset();
  z.pc = kProgram;
  z.sp = 0xF000;

  std::string output;
  uint64_t instructions = 0;
  bool stuck = false;
  auto start = std::chrono::steady_clock::now();
  while (z.pc != 0x0000) {
    if (z.pc == kBdos) {
      if (z.regs[kbx2recomp::Z80::kRegC] == 2) {
        Put(output, char(z.regs[kbx2recomp::Z80::kRegE]));
      } else if (z.regs[kbx2recomp::Z80::kRegC] == 9) {
        uint16_t address = z.Pair(kbx2recomp::Z80::kPairDE, kbx2recomp::Z80::kNoPrefix);
        for (int n = 0; n < 0x10000 && bus.memory[address] != '$'; n++) Put(output, char(bus.memory[address++]));
      }
      z.pc = z.Pop();
      continue;
    }
    if (z.halted || instructions >= kMostInstructions) {
      stuck = true;
      break;
    }
    z.cycles += z.Step<kbx2recomp::FlatZ80Bus>();  // memory read directly
    instructions++;
  }
  if (!output.empty() && output.back() != '\n') Put(output, '\n');
  if (stuck) printf("the program %s before returning to CP/M\n", z.halted ? "halted" : "ran too long");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fflush(stdout);

  Tally tally;
  size_t begin = 0;
  while (begin < output.size()) {
    size_t end = output.find('\n', begin);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(begin, end - begin);
    if (line.find("ERROR") != std::string::npos) tally.failed++;
    else if (line.size() >= 2 && line.compare(line.size() - 2, 2, "OK") == 0) tally.passed++;
    begin = end + 1;
  }
  printf("%llu instructions, %llu T-states in %.1f s\n", (unsigned long long)instructions,
         (unsigned long long)z.cycles, seconds);
  printf("%llu passed, %llu failed\n", (unsigned long long)tally.passed, (unsigned long long)tally.failed);
  return tally.failed == 0 && tally.passed > 0 && !stuck ? 0 : 1;
}

}  // namespace conformance
