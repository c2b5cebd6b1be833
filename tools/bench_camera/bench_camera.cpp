// Times each camera, plane and floor-row rewrite a call beside the
// interpreter running the stand-in game's routine it stands for (goal: at
// least 5 times faster), and one frame's camera, planes and floor rows
// (goal: under 20 us), on the stand-in game in the middle of stage 1's
// walk.
//   bench_camera STAND_IN_GAME_PROGRAM [calls]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "core/runtime/runtime.h"
#include "recomp/game.h"
#include "recomp/ram_words.h"
#include "tests/game/rig.h"

namespace {

using kbx2recomp::Machine;

constexpr uint32_t kBack = 0xFF8200, kCamera = 0xFF8280, kFar = 0xFF8300, kGame = 0xFF8000;
constexpr uint32_t kStack = 0xFFFF00;
constexpr uint32_t kReturn = 0x300000;  // the stand-in's own code: never reached

struct Routine {
  uint32_t address;
  const char* name;
  uint32_t plane;  // A6; 0 none
  bool frame;      // one of stage 1's frame
};

constexpr Routine kRoutines[] = {
    {0x1E8F4, "PlayersAcross", 0, false},
    {0x1E962, "PlayersUp", 0, false},
    {0x1E450, "CameraSetAcross", kCamera, false},
    {0x1E4A0, "CameraSetUp", kCamera, false},
    {0x1E36E, "CameraAcross", kCamera, true},
    {0x1E3F2, "CameraUp", kCamera, true},
    {0x1DE40, "Back8AcrossHalf", kBack, true},
    {0x1DE56, "Back8AcrossThreeQuarters", kBack, false},
    {0x1DE6E, "Back8AcrossSevenEighths", kBack, false},
    {0x1DE86, "Back8AcrossFifteenSixteenths", kBack, false},
    {0x1DE9E, "Back8AcrossWhole", kBack, false},
    {0x1DEB0, "Back8AcrossRowBefore", kBack, false},
    {0x1DECE, "Back8AcrossRowAfter", kBack, false},
    {0x1DEEA, "Back8PlaceAcross", kBack, false},
    {0x1DF3A, "Back8UpStays", kBack, false},
    {0x1DF40, "Back8UpHalf", kBack, true},
    {0x1DF50, "Back8UpThreeQuarters", kBack, false},
    {0x1DF64, "Back8UpWhole", kBack, false},
    {0x1DF70, "Back8PlaceUp", kBack, false},
    {0x1DFC0, "Back8Placed", kBack, true},
    {0x1E4F0, "CameraPlaced", kCamera, true},
    {0x1E75E, "Far32AcrossFiveEighths", kFar, true},
    {0x1E77A, "Far32AcrossThreeQuarters", kFar, false},
    {0x1E792, "Far32AcrossSevenEighths", kFar, false},
    {0x1E7AA, "Far32AcrossWhole", kFar, false},
    {0x1E7BC, "Far32AcrossRow16", kFar, false},
    {0x1E7DA, "Far32AcrossRow44", kFar, false},
    {0x1E7F6, "Far32PlaceAcross", kFar, false},
    {0x1E846, "Far32UpHalf", kFar, true},
    {0x1E856, "Far32UpThreeQuarters", kFar, false},
    {0x1E86A, "Far32UpWhole", kFar, false},
    {0x1E876, "Far32PlaceUp", kFar, false},
    {0x1E8C6, "Far32Placed", kFar, true},
    {0x1FDFE, "RowsFrame", 0, true},
};

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Microseconds a call, the best of five rounds, each from the frame's state
// (work RAM and the registers a call starts from): the rewrite as the run
// loop and translated code reach it, or the stand-in's routine run by the
// interpreter to its return.
double Time(Machine& machine, const Routine& routine, const std::vector<uint8_t>& ram, int calls, bool rewrite) {
  kbx2recomp::M68K& m = machine.m68k;
  double best = 1e30;
  for (int round = 0; round < 5; round++) {
    machine.work_ram = ram;
    const double start = Now();
    for (int k = 0; k < calls; k++) {
      m.a[5] = kGame;
      m.a[6] = routine.plane;
      m.a[7] = kStack - 4;
      m.Write(m.a[7], 2, kReturn);
      m.d[0] = (m.d[0] & 0xFFFF0000) | uint16_t(k & 0x3F);  // the Place routines' position
      if (rewrite) {
        kbx2recomp::RunHook(m, routine.address);
      } else {
        m.pc = routine.address;
        m.RunToReturn();
      }
    }
    best = std::min(best, (Now() - start) / calls * 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: bench_camera STAND_IN_GAME_PROGRAM [calls]\n", stderr);
    return 2;
  }
  const int calls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
  std::vector<uint8_t> program = kbx2recomp::testing::ReadBinary(argv[1]);
  if (program.empty()) {
    std::fprintf(stderr, "bench_camera: cannot read %s\n", argv[1]);
    return 1;
  }
  const auto rig = std::make_unique<kbx2recomp::testing::Rig>(std::move(program));
  Machine& machine = rig->machine;
  kbx2recomp::RegisterGame();
  // into stage 1's walk: the floor has rows there
  int frames = 0;
  while (frames < 2000 && !(kbx2recomp::RamWord(0xFF8100) == 0 && kbx2recomp::RamWord(0xFF0110) == 20)) {
    machine.RunFrame();
    frames++;
  }
  if (frames == 2000) {
    std::fputs("bench_camera: the stand-in game never walks stage 1\n", stderr);
    return 1;
  }
  const std::vector<uint8_t> ram = machine.work_ram;

  std::printf("%-30s %10s %12s %8s\n", "routine", "rewrite", "interpreter", "ratio");
  double frame_rewrites = 0, frame_interpreter = 0, least = 1e30;
  for (const Routine& routine : kRoutines) {
    const double rewrite = Time(machine, routine, ram, calls, true);
    const double interpreter = Time(machine, routine, ram, calls, false);
    const double ratio = interpreter / rewrite;
    least = std::min(least, ratio);
    std::printf("%-30s %7.3f us %9.3f us %7.1fx\n", routine.name, rewrite, interpreter, ratio);
    if (routine.frame) {
      frame_rewrites += rewrite;
      frame_interpreter += interpreter;
    }
  }
  std::printf("one frame's camera, planes and floor rows: %.3f us (goal under 20 us); interpreted %.3f us\n",
              frame_rewrites, frame_interpreter);
  std::printf("the least ratio: %.1fx (goal at least 5x)\n", least);
  return 0;
}
