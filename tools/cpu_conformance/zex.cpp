// A CP/M exerciser (ZEXDOC or ZEXALL) on the Z80 interpreter, with just
// enough of CP/M around it: BDOS functions 2 and 9 at address 5, the stack
// top in the word at 6, the program at 0x100, the end at the jump to 0.
// The exerciser walks a table of its tests; each test runs on a machine of
// its own with the table cut down to that test, as many machines at once as
// the processors this process may use, and the outputs are printed in the
// table's order.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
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

// Keeps a character of the exerciser's output; the carriage returns of
// CP/M's line ends are dropped.
void Put(std::string& output, char c) {
  if (c != '\r') output.push_back(c);
}

struct Run {
  std::string output;
  uint64_t instructions = 0, cycles = 0;
  bool stuck = false, halted = false;
};

// The program in `memory` (CP/M's page zero and the program) from 0x100
// until it jumps to 0.
Run RunProgram(const uint8_t* memory) {
  auto bus = std::make_unique<kbx2recomp::FlatZ80Bus>();
  std::memcpy(bus->memory, memory, sizeof bus->memory);
  kbx2recomp::Z80 z{};
  z.bus = bus.get();
  z.Reset();
  z.pc = kProgram;
  z.sp = 0xF000;
  Run run;
  while (z.pc != 0x0000) {
    if (z.pc == kBdos) {
      if (z.regs[kbx2recomp::Z80::kRegC] == 2) {
        Put(run.output, char(z.regs[kbx2recomp::Z80::kRegE]));
      } else if (z.regs[kbx2recomp::Z80::kRegC] == 9) {
        uint16_t address = z.Pair(kbx2recomp::Z80::kPairDE, kbx2recomp::Z80::kNoPrefix);
        for (int n = 0; n < 0x10000 && bus->memory[address] != '$'; n++) Put(run.output, char(bus->memory[address++]));
      }
      z.pc = z.Pop();
      continue;
    }
    if (z.halted || run.instructions >= kMostInstructions) {
      run.stuck = true;
      run.halted = z.halted;
      break;
    }
    z.cycles += z.Step<kbx2recomp::FlatZ80Bus>();  // memory read directly
    run.instructions++;
  }
  run.cycles = z.cycles;
  return run;
}

// The address of the exerciser's table of tests (words, the last 0): the
// operand of its "ld hl,tests" before the loop "ld a,(hl); inc hl; or (hl);
// jp z,...". 0 when the program has no such loop.
uint16_t FindTestTable(const uint8_t* memory, size_t end) {
  static const uint8_t kLoop[] = {0x7E, 0x23, 0xB6, 0xCA};
  for (size_t at = kProgram; at + 3 + sizeof kLoop <= end; at++) {
    if (memory[at] == 0x21 && std::memcmp(memory + at + 3, kLoop, sizeof kLoop) == 0) {
      return uint16_t(memory[at + 1] | memory[at + 2] << 8);
    }
  }
  return 0;
}

// `text` without its last line ("Tests complete" after a test).
std::string WithoutLastLine(const std::string& text) {
  size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') end--;
  const size_t line = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  return line == std::string::npos ? "" : text.substr(0, line + 1);
}

unsigned Processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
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
  static uint8_t memory[0x10000];
  std::memcpy(memory + kProgram, image.data(), image.size());
  // BDOS entry: a RET, and the word at 6 read as the top of the stack
  memory[kBdos] = 0xC9;
  memory[kBdos + 1] = 0x00;
  memory[kBdos + 2] = 0xF0;

  // the tests, each a table of one; the whole program when it has no table
  std::vector<uint16_t> tests;
  const uint16_t table = FindTestTable(memory, kProgram + image.size());
  for (uint32_t at = table; table != 0 && at + 1 < 0x10000; at += 2) {
    const uint16_t test = uint16_t(memory[at] | memory[at + 1] << 8);
    if (test == 0) break;
    tests.push_back(test);
  }
  std::vector<Run> runs(tests.empty() ? 1 : tests.size());
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    for (size_t i; (i = next++) < runs.size();) {
      if (tests.empty()) {
        runs[i] = RunProgram(memory);
        continue;
      }
      auto own = std::make_unique<uint8_t[]>(0x10000);
      std::memcpy(own.get(), memory, 0x10000);
      own[table] = uint8_t(tests[i]);
      own[table + 1] = uint8_t(tests[i] >> 8);
      own[table + 2] = own[table + 3] = 0;
      runs[i] = RunProgram(own.get());
    }
  };
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned n = std::min<size_t>(Processors(), runs.size()); n > 1; n--) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // the output as one run of the whole table writes it: the title once,
  // each test's lines, the closing line once
  std::string output;
  uint64_t instructions = 0, cycles = 0;
  bool stuck = false, halted = false;
  for (size_t i = 0; i < runs.size(); i++) {
    const Run& run = runs[i];
    instructions += run.instructions;
    cycles += run.cycles;
    if (runs.size() == 1) {
      output = run.output;
    } else {
      const size_t title = std::min(run.output.find('\n'), run.output.size() - 1);
      if (i == 0) output = run.output.substr(0, title + 1);
      std::string lines = run.output.substr(title + 1);
      output += run.stuck || i + 1 == runs.size() ? lines : WithoutLastLine(lines);
    }
    if (run.stuck) {
      stuck = true;
      halted = run.halted;
      break;
    }
  }
  if (!output.empty() && output.back() != '\n') output += '\n';
  fputs(output.c_str(), stdout);
  if (stuck) printf("the program %s before returning to CP/M\n", halted ? "halted" : "ran too long");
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
  printf("%llu instructions, %llu T-states in %.1f s on %zu processors\n", (unsigned long long)instructions,
         (unsigned long long)cycles, seconds, std::min<size_t>(Processors(), runs.size()));
  printf("%llu passed, %llu failed\n", (unsigned long long)tally.passed, (unsigned long long)tally.failed);
  return tally.failed == 0 && tally.passed > 0 && !stuck ? 0 : 1;
}

}  // namespace conformance
