// The time of a frame of the game program's headless run on the stand-in
// set with run_ahead 0, 1 and 2, per processor mode, and what run-ahead adds
// counted in plain frames (goal: at most 2.5 for run_ahead 2).
//   bench_run_ahead [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "port/port.h"
#include "tests/file/test_paths.h"

namespace {

// Microseconds a frame: the best of three runs of the headless loop's work
// (a tick, the frame's sound taken), made up input so the game moves.
double MicrosecondsPerFrame(const char* cpu, int ahead, int frames) {
  double best = 0;
  for (int turn = 0; turn < 3; turn++) {
    port::Port run;
    run.options.rom = kbx2test::TestPath(STAND_IN_SET);
    run.options.cpu = cpu;
    run.options.auto_input = true;
    run.options.auto_seed = 1;
    run.options.features = "run_ahead=" + std::to_string(ahead);
    std::string error;
    if (!run.Init(error)) {
      std::fprintf(stderr, "bench_run_ahead: %s\n", error.c_str());
      std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    while (run.frame < uint64_t(frames)) {
      if (run.Tick()) run.machine->audio.clear();
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    best = turn == 0 ? us / frames : std::min(best, us / frames);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (frames <= 0) frames = 600;
  for (const char* cpu : {"interp", "blocks", "native"}) {
    double us[3];
    for (int ahead = 0; ahead < 3; ahead++) us[ahead] = MicrosecondsPerFrame(cpu, ahead, frames);
    std::printf("%-6s %5d frames  run_ahead 0: %8.1f us a frame, 1: %8.1f us (+%.2f frames), "
                "2: %8.1f us (+%.2f frames, goal 2.5)\n",
                cpu, frames, us[0], us[1], us[1] / us[0] - 1, us[2], us[2] / us[0] - 1);
  }
  return 0;
}
