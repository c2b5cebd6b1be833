// Times a frame of the stage viewer and a frame of Infinite on the stand-in
// game, against a plain frame (the board's own, in a round): the viewer's
// (goal: at most 1.25 plain frames), Infinite's while the next stage boots
// (three of its frames, the live board saved and loaded around them; goal:
// at most 1.25 x 4 plain frames) and while it slides in (one frame; goal:
// at most 1.25 x 2).
//   bench_modes [frames]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/modes.h"
#include "game/modes_record.h"
#include "game/services.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tools/bench_time.h"

namespace {

using namespace kbx2recomp;

template <typename Work>
double Time(int repeats, Work&& work) {
  return bench::BestOfFive(repeats, [&](int) { work(); });
}

void Frame(Machine& machine) {
  Game& game = *TheGame();
  game.before_frame(machine);
  machine.RunFrame();
  game.after_frame(machine);
  machine.audio.clear();
}

void Start(Machine& machine, const char* name) {
  for (const Command& c : TheGame()->commands)
    if (std::string(c.name) == name) c.action(machine);
  for (int k = 0; k < 3000 && TheModes().record.starting; k++) Frame(machine);
}

void Report(const char* what, double us, double plain, int next_frames) {
  std::printf("%-44s %8.1f us: %.2f plain frames (goal at most %.2f)\n", what, us, us / plain,
              1.25 * (1 + next_frames));
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  RomSet set;
  std::string error;
  if (!LoadRomSet(kbx2test::TestPath(STAND_IN_GAME), GameRomList(), set, error)) {
    std::fprintf(stderr, "bench_modes: %s\n", error.c_str());
    return 1;
  }
  Machine machine(set);
  SetRam(machine.work_ram.data());
  SetProgram(set.program.data(), uint32_t(set.program.size()));
  SetEeprom(&machine.eeprom);
  RegisterGame();
  LoadFeatures("", "viewer_scroll=3");
  // the reference: the board's own frame, without the enhancements' steps,
  // in the same kind of state (a round on the stage)
  Start(machine, "viewer_start");
  const double plain = Time(frames, [&] {
    machine.RunFrame();
    machine.audio.clear();
  });
  std::printf("a plain frame of a round %8.1f us\n", plain);
  Report("a viewer frame", Time(frames, [&] { Frame(machine); }), plain, 0);

  // Infinite at the right end, its next stage well into its boot (three of
  // its frames a live frame), then at its round (one); the booting one is
  // put back before each frame, and that load is taken off its time
  LoadFeatures("", "viewer_scroll=3,viewer_stage=12");
  Start(machine, "viewer_start");
  Modes& modes = TheModes();
  modes.record.position = 0x28000;
  for (int k = 0; k < 20; k++) Frame(machine);
  if (modes.record.next_ready) std::fprintf(stderr, "bench_modes: the next stage was at its round too soon\n");
  std::vector<uint8_t> live;
  SaveBoard(machine, live);
  const Modes booting = modes;
  const double load = Time(frames, [&] { LoadBoard(machine, live); });
  const double boot = Time(frames, [&] {
    LoadBoard(machine, live);
    modes = booting;
    Frame(machine);
  });
  Report("an Infinite frame, the next stage booting", boot - load, plain, 3);
  for (int k = 0; k < 3000 && !modes.record.next_ready; k++) Frame(machine);
  Report("an Infinite frame, the next stage sliding in", Time(frames, [&] {
           modes.record.amount = 0x8000;
           Frame(machine);
         }),
         plain, 1);
  return 0;
}
