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
#include <functional>
#include <string>
#include <vector>

#include "game/modes.h"
#include "game/modes_record.h"
#include "game/services.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"
#include "tools/bench_time.h"

namespace {

using namespace kbx2recomp;
using testing::GameFrame;

template <typename Work>
double Time(int repeats, Work&& work) {
  return bench::BestOfFive(repeats, [&](int) { work(); });
}

void Start(Machine& machine, const char* name) {
  for (const Command& c : TheGame()->commands)
    if (std::string(c.name) == name) c.action(machine);
  for (int k = 0; k < 3000 && TheModes().record.starting; k++) GameFrame(machine);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  testing::SetOnBoard on_board(kbx2test::TestPath(STAND_IN_GAME));
  if (!on_board.machine) {
    std::fprintf(stderr, "bench_modes: %s\n", on_board.error.c_str());
    return 1;
  }
  Machine& machine = *on_board.machine;
  RegisterGame();
  LoadFeatures("", "viewer_scroll=3");
  // each figure against plain frames (the whole chain, no mode) from the
  // same board, the two timed in turn so that a busy machine weighs on both
  Modes& modes = TheModes();
  std::vector<uint8_t> board;
  auto against = [&](const char* what, int next_frames, const std::function<void()>& set_up) {
    SaveBoard(machine, board);
    const Modes mode = modes;
    double plain = 1e30, with = 1e30;
    for (int round = 0; round < 5; round++) {
      LoadBoard(machine, board);
      EndModes();
      plain = std::min(plain, Time(frames, [&] { GameFrame(machine); }));
      LoadBoard(machine, board);
      modes = mode;
      with = std::min(with, Time(frames, set_up));
    }
    std::printf("%-44s %8.1f us, a plain frame %8.1f us: %.2f plain frames (goal at most %.2f)\n", what, with, plain,
                with / plain, 1.25 * (1 + next_frames));
  };
  Start(machine, "viewer_start");
  against("a viewer frame", 0, [&] { GameFrame(machine); });

  // Infinite at the right end, its next stage well into its boot (three of
  // its frames a live frame), then at its round (one)
  LoadFeatures("", "viewer_scroll=3,viewer_stage=12");
  Start(machine, "viewer_start");
  modes.record.position = 0x28000;
  for (int k = 0; k < 20; k++) GameFrame(machine);
  if (modes.record.next_ready) std::fprintf(stderr, "bench_modes: the next stage was at its round too soon\n");
  const Modes booting = modes;
  against("an Infinite frame, the next stage booting", 3, [&] {
    modes.record.next_frames = booting.record.next_frames;
    modes.next_state = booting.next_state;
    GameFrame(machine);
  });
  for (int k = 0; k < 3000 && !modes.record.next_ready; k++) GameFrame(machine);
  against("an Infinite frame, the next stage sliding in", 1, [&] {
    modes.record.amount = 0x8000;
    GameFrame(machine);
  });
  const double save = Time(frames, [&] { SaveBoard(machine, board); });
  const double load = Time(frames, [&] { LoadBoard(machine, board); });
  std::printf("saving the board %8.1f us, loading it %8.1f us\n", save, load);
  return 0;
}
