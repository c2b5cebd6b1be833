// Runs the board's test program headless and prints frames per second, with
// the processors interpreted and with translated code where the program has
// it (without translated code "native" runs the interpreter block by block).
//   bench_board [FRAMES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "tests/board/test_set.h"

namespace {

double FramesPerSecond(const kbx2recomp::RomSet& set, int mode, int frames) {
  kbx2recomp::Machine board(set);
  board.cpu_mode = mode;
  board.z80_mode = mode;
  auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; frame++) {
    board.RunFrame();
    board.audio.clear();
  }
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  return frames / seconds.count();
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 1200;
  if (frames <= 0) frames = 1200;
  // the test program as a ROM set, read back as the game program reads it
  kbx2recomp::RomSet set;
  std::string error;
  if (!kbx2recomp::testing::BuildTestSet(BOARD_PROGRAM, SOUND_PROGRAM, set, error)) {
    std::fprintf(stderr, "bench_board: %s\n", error.c_str());
    return 1;
  }
  const struct {
    const char* name;
    int mode;
  } modes[] = {{"interp", 0}, {"native", 2}};
  for (const auto& m : modes) {
    double fps = FramesPerSecond(set, m.mode, frames);
    std::printf("%-6s %6d frames  %9.1f frames per second  (%.1fx the board's 59.64)%s\n", m.name, frames, fps,
                fps / 59.64,
                m.mode == 2 && !kbx2recomp::HasNativeCode() ? "  no translated code: interpreter by blocks" : "");
  }
  return 0;
}
