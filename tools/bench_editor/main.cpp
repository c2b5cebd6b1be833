// Times the colour editor's panel (goal: under 1 ms, as the in-game menu's
// drawing) at 384 and 512 columns, and its step before a frame with a
// direction held, on the stand-in game's model viewer with the editor open.
//   bench_editor STAND_IN_GAME_SET
#include <cstdio>

#include "core/board/input_word.h"
#include "core/board/machine.h"
#include "core/video/video.h"
#include "game/colour_editor.h"
#include "game/model_viewer.h"
#include "game/model_viewer_state.h"
#include "game/services.h"
#include "recomp/game.h"
#include "tests/game/rig.h"
#include "tools/bench_time.h"

using kbx2recomp::Machine;
using kbx2recomp::testing::GameFrame;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: bench_editor STAND_IN_GAME_SET\n", stderr);
    return 2;
  }
  kbx2recomp::testing::SetOnBoard board(argv[1]);
  if (!board.machine) {
    std::fprintf(stderr, "bench_editor: %s\n", board.error.c_str());
    return 1;
  }
  Machine& machine = *board.machine;
  kbx2recomp::RegisterGame();
  kbx2recomp::LoadFeatures("", "");
  for (const kbx2recomp::Command& command : kbx2recomp::TheGame()->commands)
    if (std::string(command.name) == "colours_edit") command.action(machine);
  for (int f = 0; f < 9100 && kbx2recomp::TheModelViewer().booting; f++) GameFrame(machine);
  for (int f = 0; f < 30; f++) GameFrame(machine);
  if (!kbx2recomp::ModelViewer() || kbx2recomp::TheModelViewer().booting || !kbx2recomp::colours::EditorShift()) {
    std::fputs("bench_editor: the viewer with the editor did not reach its round\n", stderr);
    return 1;
  }

  double panel[2];
  for (int k = 0; k < 2; k++) {
    machine.width = k == 0 ? kbx2recomp::kPictureColumns : 512;
    machine.picture.assign(size_t(machine.width) * kbx2recomp::kPictureRows, 0xFF405060u);
    const std::vector<uint32_t> picture = machine.picture;
    const double copy = bench::BestOfFive(200, [&](int) { machine.picture = picture; });
    panel[k] = bench::BestOfFive(200, [&](int) {
                 machine.picture = picture;
                 kbx2recomp::colours::EditorFrame(machine);
               }) -
               copy;
  }
  // a direction held on the Colour row: the cursor moves every 8 frames
  const double step = bench::BestOfFive(200, [&](int) {
    machine.players[0] = kbx2recomp::kInputRight;
    kbx2recomp::colours::EditorBeforeFrame(machine);
  });
  std::printf("colour editor panel at 384 columns: %.3f ms (goal: under 1 ms)\n", panel[0] / 1e3);
  std::printf("colour editor panel at 512 columns: %.3f ms (goal: under 1 ms)\n", panel[1] / 1e3);
  std::printf("colour editor step before a frame:  %.3f ms\n", step / 1e3);
  return panel[0] < 1000 && panel[1] < 1000 ? 0 : 1;
}
