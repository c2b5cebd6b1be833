// Times the model viewer's picture after a frame (goal: under 3 ms, two
// renderings of the picture and a pass over it) at 1x with the stage's
// foreground in front and at 25x, and a turn of the line scan (up to nine
// frames of a spare machine), on the stand-in game's round with the viewer
// showing its first character.
//   bench_model STAND_IN_GAME_SET
#include <cstdio>

#include "core/board/machine.h"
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
    std::fputs("usage: bench_model STAND_IN_GAME_SET\n", stderr);
    return 2;
  }
  kbx2recomp::testing::SetOnBoard board(argv[1]);
  if (!board.machine) {
    std::fprintf(stderr, "bench_model: %s\n", board.error.c_str());
    return 1;
  }
  Machine& machine = *board.machine;
  kbx2recomp::RegisterGame();
  kbx2recomp::LoadFeatures("", "model_animation=1");
  kbx2recomp::StartModelViewer(machine);
  for (int f = 0; f < 9100 && kbx2recomp::TheModelViewer().booting; f++) GameFrame(machine);
  for (int f = 0; f < 30; f++) GameFrame(machine);
  if (!kbx2recomp::ModelViewer() || kbx2recomp::TheModelViewer().booting) {
    std::fputs("bench_model: the viewer did not reach its round\n", stderr);
    return 1;
  }
  const std::vector<uint32_t> picture = machine.picture;
  auto picture_after = [&](int) {
    machine.picture = picture;
    kbx2recomp::ModelFrame(machine);
  };
  const double copy = bench::BestOfFive(200, [&](int) { machine.picture = picture; });
  const double one = bench::BestOfFive(200, picture_after) - copy;
  kbx2recomp::SetFeatureValue("model_size", 9);
  const double large = bench::BestOfFive(200, picture_after) - copy;
  kbx2recomp::SetFeatureValue("model_size", 0);

  // whole scans from the start, a turn's share of each
  int turns = 0;
  const double scan = bench::BestOfFive(20, [&](int) {
    kbx2recomp::TheLineScan() = kbx2recomp::LineScan{};
    turns = 0;
    while (!kbx2recomp::TheLineScan().finished) {
      kbx2recomp::Scan(machine);
      turns++;
    }
  });
  const double plain = bench::BestOfFive(50, [&](int) { machine.RunFrame(); });
  std::printf("model picture at 1x, the stage in front: %.3f ms (goal: under 3 ms)\n", one / 1e3);
  std::printf("model picture at 25x:                    %.3f ms (goal: under 3 ms)\n", large / 1e3);
  std::printf("line scan: %.3f ms a turn (%d turns a scan), a plain frame %.3f ms\n", scan / turns / 1e3, turns,
              plain / 1e3);
  return one < 3000 && large < 3000 ? 0 : 1;
}
