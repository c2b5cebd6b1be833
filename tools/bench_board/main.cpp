// Runs the board's test program headless and prints frames per second, with
// the processors interpreted and with translated code where the program has
// it (without translated code "native" runs the interpreter block by block).
//   bench_board [FRAMES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "tests/board/test_set.h"

namespace {

std::vector<uint8_t> ReadBinary(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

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
  kbx2recomp::RomSet set;
  set.program = ReadBinary(BOARD_PROGRAM);
  set.instructions = set.program;
  set.sound = ReadBinary(SOUND_PROGRAM);
  set.sound.resize(0x40000, 0);
  set.graphics = kbx2recomp::testing::TestGraphics();
  set.samples = kbx2recomp::testing::TestSamples();
  if (set.program.empty() || set.sound.empty()) {
    std::fprintf(stderr, "bench_board: the test programs are missing\n");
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
