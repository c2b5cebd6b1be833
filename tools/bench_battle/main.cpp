// Times a frame of survival after a knock-down, while the next fight boots
// on its spare (four of its frames, each with the live board saved and
// loaded around it), against a plain frame of the same board with no mode
// (goal: at most 6 plain frames); and the darkening of a 512 x 224 picture
// (goal: under 0.2 ms).
//   bench_battle [frames]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/battle.h"
#include "game/battle_record.h"
#include "game/services.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"
#include "tools/bench_time.h"

namespace {

using namespace kbx2recomp;

// the best of five rounds, in microseconds per call
template <typename Work>
double Time(int repeats, Work&& work) {
  return bench::BestOfFive(repeats, [&](int) { work(); });
}

void Frame(Machine& machine) {
  BattleBeforeFrame(machine);
  machine.RunFrame();
  BattleFrame(machine);
  machine.audio.clear();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  testing::SetOnBoard on_board(kbx2test::TestPath(STAND_IN_SET));
  if (!on_board.machine) {
    std::fprintf(stderr, "bench_battle: %s\n", on_board.error.c_str());
    return 1;
  }
  Machine& machine = *on_board.machine;
  RegisterBattle();
  LoadFeatures("", "");
  for (int k = 0; k < 120; k++) Frame(machine);
  const double plain = Time(frames, [&] { Frame(machine); });

  // survival a hundred frames after a knock-down; the next fight's spare a
  // second game 30 frames on that never reaches its round here
  SetBattleSeed(1);
  std::vector<Command>& commands = TheGame()->commands;
  auto survival = std::find_if(commands.begin(), commands.end(),
                               [](const Command& c) { return std::string(c.name) == "survival_start"; });
  survival->action(machine);
  for (int k = 0; k < 120; k++) Frame(machine);
  Battle& battle = TheBattle();
  for (int k = 0; k < 30; k++) RunSpare(machine, battle.next_fight, [](Machine&) {}, nullptr, nullptr);
  const Spare booting = battle.next_fight;
  const double knocked_down = Time(frames, [&] {
    battle.record.state = kKnockedDown;
    battle.record.frames = 100;
    battle.next_fight = booting;
    *Ram(0xFF8000 + 1) = 2;  // the game's mode word: not reset
    Frame(machine);
  });
  std::printf("a frame after a knock-down (4 spare frames): %8.1f us, a plain frame %8.1f us: %.2f plain frames (goal 6)\n",
              knocked_down, plain, knocked_down / plain);

  std::vector<uint32_t> picture(512 * 224, 0x00C08040);
  int darkness = 0;
  const double dark = Time(frames * 20, [&] {
    Darken(picture.data(), picture.size(), 10 + (darkness++ & 127));
  });
  std::printf("darkening a 512 x 224 picture: %6.1f us (goal under 200)\n", dark);
  return 0;
}
