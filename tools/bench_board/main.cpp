// Runs the board's test program headless and prints frames per second and
// the multiple of real time with the processors interpreted, interpreted by
// blocks, and running the test program's translation (made at build time
// from the run bench_board_entries records), then where a frame's time goes.
// The translated run must give the same pictures and sound as the run by
// blocks; a difference is reported and fails the run.
//   bench_board [FRAMES [ROUNDS [MODE]]] [--against OTHER]
// MODE: interp, blocks or native alone, one line of figures (the form the
// comparison reads). --against OTHER: another build's bench_board, run in
// the same interleaved rounds mode by mode (it inherits this process's
// processor pinning); each mode's best and median rounds of both, and the
// ratio of this build's frames a second to the other's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "tests/board/test_set.h"
#include "tests/file/test_paths.h"

namespace {

constexpr double kFramesPerSecond = 59.637;  // the board's own rate

struct Mode {
  const char* name;
  int mode;
  std::vector<double> rounds;  // frames per second
  std::vector<double> against;  // the other build's
  uint64_t hash = 0;
  kbx2recomp::FrameTimes times;
};

// FNV-1a over bytes, continued from hash.
uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; i++) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}

// Frames per second over frames frames from power-on; the sound and the
// last picture go into hash, the parts' times into times when given.
double Run(const kbx2recomp::RomSet& set, int mode, int frames, uint64_t& hash, kbx2recomp::FrameTimes* times) {
  kbx2recomp::Machine board(set);
  board.cpu_mode = mode;
  board.z80_mode = mode;
  board.times = times;
  if (times) times->last = kbx2recomp::SteadyNanoseconds();
  hash = 0xCBF29CE484222325ull;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; frame++) {
    board.RunFrame();
    hash = Fnv(hash, board.audio.data(), board.audio.size() * sizeof(int16_t));
    board.audio.clear();
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  hash = Fnv(hash, board.picture.data(), board.picture.size() * sizeof(uint32_t));
  return frames / seconds.count();
}

// One round of the other build in one mode: its frames a second, or 0
// when it did not answer with them. Its process runs the mode twice and
// answers with the faster: the first run of a process pays for building
// the processors' tables and for cold caches (a tenth of a translated
// run), which this process's own rounds paid before they were timed.
double RunOther(const std::string& other, const char* mode, int frames) {
  const std::string command = "'" + other + "' " + std::to_string(frames) + " 2 " + mode;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 0;
  char name[16];
  double fps = 0;
  if (std::fscanf(pipe, "%15s %lf frames per second", name, &fps) != 2) fps = 0;
  pclose(pipe);
  return fps;
}

double Best(std::vector<double> values) { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> numbers;
  std::string other;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (arg == "--against" && i + 1 < argc) other = argv[++i];
    else numbers.push_back(arg);
  }
  auto number = [&](size_t k, int fallback) {
    const int value = k < numbers.size() ? std::atoi(numbers[k].c_str()) : 0;
    return value > 0 ? value : fallback;
  };
  const int frames = number(0, 1200);
  const int rounds = number(1, 3);
  // the test program as a ROM set, read back as the game program reads it
  kbx2recomp::RomSet set;
  std::string error;
  if (!kbx2recomp::testing::BuildTestSet(kbx2test::TestPath(BOARD_PROGRAM), kbx2test::TestPath(SOUND_PROGRAM), set,
                                         error)) {
    std::fprintf(stderr, "bench_board: %s\n", error.c_str());
    return 1;
  }
  const bool translated = kbx2recomp::HasNativeCode() && kbx2recomp::HasZ80Code();
  Mode modes[] = {{"interp", 0, {}, {}, 0, {}}, {"blocks", 1, {}, {}, 0, {}}, {"native", 2, {}, {}, 0, {}}};
  if (numbers.size() > 2) {
    // one mode, for a profiler or a comparison: its figures and nothing more
    for (Mode& m : modes) {
      if (numbers[2] != m.name) continue;
      uint64_t hash = 0;
      double fps = 0;
      for (int round = 0; round < rounds; round++) fps = std::max(fps, Run(set, m.mode, frames, hash, nullptr));
      std::printf("%-6s %9.1f frames per second  %6.1f x real time\n", m.name, fps, fps / kFramesPerSecond);
      return 0;
    }
    std::fprintf(stderr, "bench_board: MODE is interp, blocks or native\n");
    return 2;
  }
  // rounds interleave the modes (and the builds), so a change in the
  // machine's load falls on all; against another build, every round of
  // this one is warm too, as the other's are
  if (!other.empty()) {
    for (Mode& m : modes) Run(set, m.mode, frames, m.hash, nullptr);
  }
  for (int round = 0; round < rounds; round++) {
    for (Mode& m : modes) {
      m.rounds.push_back(Run(set, m.mode, frames, m.hash, nullptr));
      if (!other.empty()) m.against.push_back(RunOther(other, m.name, frames));
    }
  }
  std::printf("%d frames from power-on, %d rounds; real time is %.3f frames a second\n", frames, rounds,
              kFramesPerSecond);
  std::printf("%-6s %17s %17s\n", "", "frames a second", "x real time");
  std::printf("%-6s %8s %8s %8s %8s\n", "", "best", "median", "best", "median");
  for (const Mode& m : modes) {
    const double best = Best(m.rounds), median = Median(m.rounds);
    std::printf("%-6s %8.1f %8.1f %8.1f %8.1f%s\n", m.name, best, median, best / kFramesPerSecond,
                median / kFramesPerSecond, m.mode == 2 && !translated ? "  (no translated code: interpreter by blocks)" : "");
  }
  if (!other.empty()) {
    std::printf("against %s, in the same rounds:\n", other.c_str());
    std::printf("%-6s %8s %8s %8s %8s\n", "", "best", "median", "ratio", "ratio");
    for (const Mode& m : modes) {
      const double best = Best(m.against), median = Median(m.against);
      std::printf("%-6s %8.1f %8.1f %7.2fx %7.2fx  (best to best, median to median)\n", m.name, best, median,
                  best > 0 ? Best(m.rounds) / best : 0.0, median > 0 ? Median(m.rounds) / median : 0.0);
    }
  }

  // a run of each with the parts timed; the readings of the clock that
  // divide the frame into parts add a little to each part
  uint64_t sum = 0;
  const uint64_t before = kbx2recomp::SteadyNanoseconds();
  for (int k = 0; k < 100000; k++) sum += kbx2recomp::SteadyNanoseconds() & 1;
  const double reading_ns = double(kbx2recomp::SteadyNanoseconds() - before + (sum & 0)) / 100000;
  std::printf("where a frame's time goes, microseconds a frame (timed runs):\n");
  std::printf("%-6s %8s %8s %8s %8s %8s %8s %8s\n", "", "68000", "Z80", "chip", "video", "rest", "frame", "clock");
  for (Mode& m : modes) {
    uint64_t hash = 0;
    Run(set, m.mode, frames, hash, &m.times);
    const double scale = 1e-3 / frames;
    const kbx2recomp::FrameTimes& t = m.times;
    std::printf("%-6s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", m.name, double(t.m68k) * scale,
                double(t.z80) * scale, double(t.chip) * scale, double(t.video) * scale, double(t.rest) * scale,
                double(t.m68k + t.z80 + t.chip + t.video + t.rest) * scale, double(t.readings) * reading_ns * scale);
  }
  std::printf("(clock: the %.0f readings a frame at %.1f ns each, counted in the parts)\n",
              double(modes[2].times.readings) / frames, reading_ns);

  if (modes[2].hash != modes[1].hash) {
    std::printf("native: the pictures and sound differ from the run by blocks\n");
    return 1;
  }
  std::printf("native: the same pictures and sound as the run by blocks\n");
  return 0;
}
