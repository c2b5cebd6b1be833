// Times the widescreen's step before each frame with a full object list of
// 1024 entries (goal: under 10 us), and a wide frame's drawing with and
// without the stage plan's tiles in the margins (goal: the tiles add at most
// 0.5 ms), on the stand-in game in the middle of a sweep.
//   bench_widescreen STAND_IN_GAME_SET [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "core/rom/rom_set.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"

namespace {

using kbx2recomp::Machine;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Milliseconds a frame: the mean and the best of a frame's 224 lines drawn.
void Draw(const char* what, Machine& machine, int frames, double* mean) {
  std::vector<uint32_t> picture(kbx2recomp::kMaxPictureColumns * kbx2recomp::kPictureRows);
  const int width = kbx2recomp::kPictureColumns + 2 * machine.video.side;
  double best = 1e30, total = 0;
  uint32_t check = 0;
  for (int f = 0; f < frames; f++) {
    const double start = Now();
    for (int row = 0; row < kbx2recomp::kPictureRows; row++)
      machine.video.RenderLine(row, &picture[size_t(row) * width]);
    const double ms = (Now() - start) * 1e3;
    best = std::min(best, ms);
    total += ms;
    check += picture[size_t(f * 997) % picture.size()];
  }
  *mean = total / frames;
  std::printf("%-34s %.3f ms a frame (best %.3f ms, %d frames) [%08x]\n", what, *mean, best, frames, check);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: bench_widescreen STAND_IN_GAME_SET [frames]\n", stderr);
    return 2;
  }
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  kbx2recomp::RomSet set;
  std::string error;
  if (!kbx2recomp::LoadRomSet(argv[1], kbx2recomp::GameRomList(), set, error)) {
    std::fprintf(stderr, "bench_widescreen: %s\n", error.c_str());
    return 1;
  }
  const auto board = std::make_unique<Machine>(set);
  Machine& machine = *board;
  kbx2recomp::SetRam(machine.work_ram.data());
  kbx2recomp::SetProgram(set.program.data(), uint32_t(set.program.size()));
  kbx2recomp::SetEeprom(&machine.eeprom);
  kbx2recomp::RegisterGame();
  kbx2recomp::LoadFeatures("", "widescreen");
  // into stage 12's sweep, the camera away from the end stops
  for (int f = 0; f < 30; f++) {
    kbx2recomp::WidescreenBeforeFrame(machine);
    machine.RunFrame();
  }
  kbx2recomp::WidescreenBeforeFrame(machine);
  if (kbx2recomp::WideSide() == 0 || !machine.video.wide_tile) {
    std::fputs("bench_widescreen: the stand-in game's frame is not wide\n", stderr);
    return 1;
  }

  // the step: a list of 1024 entries, none ending it, none needing the board
  std::vector<uint8_t> objects = machine.object_ram;
  uint8_t* bank = machine.object_ram.data() + 0x2000 * machine.object_bank;
  for (int i = 0; i < 1024; i++) {
    const uint8_t entry[8] = {0x20, uint8_t(i), 0, 100, 0, 5, 0x00, 0x07};
    std::copy(entry, entry + 8, bank + 8 * i);
  }
  const int calls = 20000;
  double best = 1e30;
  for (int round = 0; round < 5; round++) {
    const double start = Now();
    for (int k = 0; k < calls; k++) kbx2recomp::WidescreenBeforeFrame(machine);
    best = std::min(best, (Now() - start) / calls * 1e6);
  }
  std::printf("%-34s %.3f us a call (best of 5 rounds of %d)\n", "WidescreenBeforeFrame, 1024 objects:", best, calls);
  machine.object_ram = objects;
  kbx2recomp::WidescreenBeforeFrame(machine);

  double with = 0, without = 0;
  Draw("wide frame with the plan's tiles:", machine, frames, &with);
  const kbx2recomp::Video::WideTile tiles = machine.video.wide_tile;
  machine.video.wide_tile = nullptr;
  Draw("wide frame without them:", machine, frames, &without);
  machine.video.wide_tile = tiles;
  std::printf("%-34s %.3f ms a frame\n", "the plan's tiles add:", with - without);
  return 0;
}
