// Times the training session: its step before a frame and its step after
// one in a fight with every aid on (input display, combo readout, frame
// data and meter, hit boxes, health refill) and the dummy replaying a
// recording while it guards (goal: both steps under 30 us a frame), and
// "Start over", which loads the board as the round began (goal: under
// 2 ms). A copy of the board's picture, measured in the same run, is the
// reference.
//   bench_training [frames]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/dummy.h"
#include "game/services.h"
#include "game/training.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/game/fight_scene.h"
#include "tools/bench_time.h"

namespace {

using namespace kbx2recomp;

// A round as the game keeps it: the mode words, both players fighting at
// full health, the clock running.
void Fighting() {
  const uint16_t modes[4] = {2, 4, 4, 6};
  for (int k = 0; k < 4; k++) PutRamWord(kModeWords[k], modes[k]);
  for (uint32_t player : {kPlayer1, kPlayer2}) {
    PutRamWord(player + 0x50, 288);
    PutRamWord(player + 0x52, 288);
    *Ram(player + 0x04) = 2;
  }
  *Ram(kClock) = 99;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  RegisterGame();
  testing::Rig rig;
  testing::FightScene(rig, 400, 0);
  for (uint32_t slot = 0; slot < 32; slot += 2)
    testing::FightObject(rig, 0xFF9400 + slot * 0x100, int16_t(420 + 10 * slot), int16_t(slot * 3), slot & 1,
                         {{4, 0, 0}, 0, 3});
  // player 1 attacks: the dummy asks whether to guard every frame
  rig.PutByte(0xFF8400 + 0x105, 1);
  rig.PutWord(0xFF8800 + 0x32, 0x8400);
  Fighting();
  Machine& machine = rig.machine;

  LoadFeatures("",
               "training_mode,damage_readout,input_display,hit_boxes,frame_data,frame_meter,health_refill,"
               "dummy_replay,dummy_guard=1,dummy_guard_action=1");
  fight::Dummy& dummy = fight::TheDummy();
  for (int k = 0; k < 600; k++) dummy.slots[0].push_back(uint16_t(k % 7 ? 0x0001 : 0x0010));
  // a frame to see the fight begin, one to take the round as it began
  for (int k = 0; k < 2; k++) {
    TrainingBeforeFrame(machine);
    TrainingFrame(machine);
  }
  const std::vector<uint8_t> ram = machine.work_ram;

  std::vector<uint32_t> picture(384 * 224, 0xFF102030), copy(picture.size());
  const double reference =
      bench::BestOfFive(frames, [&](int) { std::memcpy(copy.data(), picture.data(), picture.size() * 4); });
  const double before = bench::BestOfFive(frames, [&](int k) {
    machine.players[0] = uint16_t(k % 32 < 16 ? 0x0011 : 0x0002);
    machine.players[1] = 0;
    TrainingBeforeFrame(machine);
  });
  const double after = bench::BestOfFive(frames, [&](int k) {
    if (k % 60 == 0) TrainingHit(1, 12, 4);
    TrainingFrame(machine);
  });
  const size_t lines = Hud().size(), boxes = Boxes().size();
  const double restart = bench::BestOfFive(std::max(1, frames / 20), [&](int) {
    machine.players[0] = 0;
    RestartTraining(machine);
  });
  const bool placed = RamWord(kPlayerX) == 554 && RamWord(kPlayerX + kPlayerStride) == 728;
  machine.work_ram = ram;

  std::printf("a training fight's frame, every aid on, the dummy replaying and guarding, best of 5 x %d frames:\n",
              frames);
  std::printf("  both steps:    %7.2f us a frame (goal under 30), %5.2f x a copy of the picture (%.2f us)\n",
              before + after, (before + after) / reference, reference);
  std::printf("  before:        %7.2f us\n", before);
  std::printf("  after:         %7.2f us (%zu lines, %zu boxes)\n", after, lines, boxes);
  std::printf("\"Start over\":    %7.1f us (goal under 2000)%s\n", restart, placed ? "" : ", but it did not happen");
  return 0;
}
