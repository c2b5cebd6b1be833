// Frames per second of the game program's headless run on the stand-in set,
// per processor mode, beside the bare board's in the same run: what the
// front end costs around each frame (input words, hooks, hash, outputs).
//   bench_port [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/board/machine.h"
#include "port/port.h"
#include "tests/file/test_paths.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BoardFramesPerSecond(const kbx2recomp::RomSet& set, int mode, int frames) {
  kbx2recomp::Machine board(set);
  board.cpu_mode = mode;
  board.z80_mode = mode;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; frame++) {
    board.RunFrame();
    board.audio.clear();
  }
  return frames / Seconds(start);
}

// The headless loop's own work: a tick, the frame's sound taken. Nothing is
// pressed, as on the bare board.
double PortFramesPerSecond(const char* cpu, int frames, kbx2recomp::RomSet& set) {
  port::Port run;
  run.options.rom = kbx2test::TestPath(STAND_IN_SET);
  run.options.cpu = cpu;
  std::string error;
  if (!run.Init(error)) {
    std::fprintf(stderr, "bench_port: %s\n", error.c_str());
    std::exit(1);
  }
  set = run.roms;
  const auto start = std::chrono::steady_clock::now();
  while (run.frame < uint64_t(frames)) {
    if (run.Tick()) run.machine->audio.clear();
  }
  return frames / Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 1200;
  if (frames <= 0) frames = 1200;
  const struct {
    const char* name;
    int mode;
  } modes[] = {{"interp", 0}, {"blocks", 1}, {"native", 2}};
  for (const auto& m : modes) {
    // the best of three turns each, taken by turns, so that a busy machine
    // weighs on both alike
    double run = 0, board = 0;
    for (int turn = 0; turn < 3; turn++) {
      kbx2recomp::RomSet set;
      run = std::max(run, PortFramesPerSecond(m.name, frames, set));
      board = std::max(board, BoardFramesPerSecond(set, m.mode, frames));
    }
    std::printf("%-6s %6d frames  headless %9.1f frames per second, bare board %9.1f: %5.1f%% (goal 90%%)\n", m.name,
                frames, run, board, 100 * run / board);
  }
  return 0;
}
