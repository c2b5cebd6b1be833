// Times what the training aids add to a fighting frame: both players' steps
// through the hook at the per-player routine (frame data and the move log),
// the HUD's lines and boxes (frame data, meter, input display, combos) and
// the hit boxes of 36 objects. The goal is under 20 us a frame; a copy of the
// board's picture, measured in the same run, is the reference. Given the
// stand-in game's program, also the frame's hit tests and push apart done
// natively beside the interpreter running the stand-in's routines, in a
// frame of its fight where the players are pushed apart (goal: 5 times as
// fast).
//   bench_aids [frames [stand-in game program]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "game/frame_data.h"
#include "game/frame_log.h"
#include "game/hit_boxes.h"
#include "game/input_display.h"
#include "recomp/game.h"
#include "core/runtime/runtime.h"
#include "game/services.h"
#include "tests/game/fight_scene.h"
#include "tools/bench_time.h"

namespace {

using namespace kbx2recomp;

constexpr uint32_t kPlayerStep = 0x2244C;
constexpr uint32_t kPlayers[2] = {0xFF8400, 0xFF8800};

// A player's step k of a repeating round: standing, a move of start-up,
// active and recovery steps, a jump, reeling from the other's hit.
void Pose(testing::Rig& rig, uint32_t player, int k) {
  const int phase = k % 48;
  const bool moving = phase >= 8 && phase < 24, reeling = phase >= 30 && phase < 40, jumping = phase >= 40;
  rig.PutByte(player + 0x05, reeling ? 2 : 0);
  rig.PutByte(player + 0x06, moving ? 10 : jumping ? 6 : 0);
  rig.PutByte(player + 0x105, 0);
  const uint8_t attack = moving && phase >= 12 && phase < 16 ? 1 : 0;
  rig.PutLong(player + 0x1C, testing::kFrameRecords + 0x20 * attack);
  rig.PutByte(0xFF8058 + 4 * ((player >> 10) & 1), uint8_t(moving ? 0x01 : 0));
}

// The stand-in game's fight at the first frame after its 120th in which
// the players were pushed apart, and that frame's hit tests and push apart
// called natively and interpreted from that state again and again.
void Collisions(const char* program_path, int repeats) {
  std::vector<uint8_t> program = testing::ReadBinary(program_path);
  if (program.empty()) {
    std::fprintf(stderr, "bench_aids: cannot read %s\n", program_path);
    std::exit(1);
  }
  testing::Rig rig(std::move(program));
  Machine& machine = rig.machine;
  RegisterCollision();
  RegisterInput();
  for (int frame = 0; frame < 120 || *Ram(0xFF851D) == 0; frame++) machine.RunFrame();
  M68K& m = machine.m68k;
  m.a[5] = 0xFF8000;
  m.a[7] = 0xFFFF00;
  // what the push apart changes: the players' places and their push bytes
  uint8_t players[2][0x200];
  for (int k = 0; k < 2; k++) std::memcpy(players[k], Ram(0xFF8400 + 0x400 * k), sizeof players[k]);
  auto place_again = [&] {
    for (int k = 0; k < 2; k++) std::memcpy(Ram(0xFF8410 + 0x400 * k), players[k] + 0x10, 4);
  };
  std::printf("the stand-in's fight, its frame's collision routines, best of 5 x %d calls:\n", repeats);
  for (const auto& [name, address] : {std::pair{"AllHitTests", 0x17F0Cu}, std::pair{"PushApart", 0x1926Au}}) {
    double us[2];
    for (const bool interpreted : {false, true}) {
      SetRewrites(false, interpreted);
      us[interpreted] = bench::BestOfFive(repeats, [&](int) {
        place_again();
        Call(m, address);
      });
    }
    SetRewrites(false, false);
    std::printf("  %-12s %8.2f us natively, %8.2f us interpreted: %5.1f x as fast (goal 5)\n", name, us[0], us[1],
                us[1] / us[0]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_aids";
  std::filesystem::create_directories(folder);
  TheGame()->features.push_back({"frame_log", "Training mode", "Frame data log", "", 0, {}});
  LoadFeatures((folder / "settings.ini").string(), "frame_log=1");
  RegisterFrames();

  testing::Rig rig;
  testing::FightScene(rig, 400, 0);
  for (uint32_t slot = 0; slot < 32; slot++)
    testing::FightObject(rig, 0xFF9400 + slot * 0x100, int16_t(420 + 10 * slot), int16_t(slot * 3), slot & 1,
                         {{4, 0, 0}, 0, 3});
  testing::FightObject(rig, 0xFF9000, 700, 0, true, {{1, 2, 3}, 1, 2});
  for (const uint32_t player : kPlayers) rig.PutByte(player + 0x04, 2);
  M68K& m = rig.cpu();
  fight::InputHistory& history = fight::TheInputHistory();
  fight::Combos& combos = fight::TheCombos();
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;

  auto frame = [&](int k) {
    for (int player = 0; player < 2; player++) {
      Pose(rig, kPlayers[player], k + 24 * player);
      m.a[6] = kPlayers[player];
      RunHook(m, kPlayerStep);
    }
    if (k % 48 == 14) combos.Hit(1, 20, 4, true);
    combos.Frame();
    lines.clear();
    boxes = fight::HitBoxes(rig.machine);
    for (int player = 0; player < 2; player++) {
      combos.Hud(player, lines, 0.17f);
      history.Push(player, fight::ControlWord(*Ram(0xFF8058 + 4 * player), *Ram(0xFF8059 + 4 * player)), false);
      history.Hud(player, lines, 0.30f, 0.062f);
    }
    FramesHud(true, true, lines, boxes);
  };
  std::vector<uint32_t> picture(384 * 224, 0xFF102030), copy(picture.size());
  const double reference = bench::BestOfFive(frames, [&](int) { std::memcpy(copy.data(), picture.data(), picture.size() * 4); });
  const double aids = bench::BestOfFive(frames, frame);
  const double steps = bench::BestOfFive(frames, [&](int k) {
    for (int player = 0; player < 2; player++) {
      m.a[6] = kPlayers[player];
      RunHook(m, kPlayerStep);
    }
    (void)k;
  });
  const double hit_boxes = bench::BestOfFive(frames, [&](int) { boxes = fight::HitBoxes(rig.machine); });
  std::printf("a fighting frame's training aids, best of 5 x %d frames (%zu boxes, %zu lines):\n", frames,
              boxes.size(), lines.size());
  std::printf("  all of them:        %7.2f us a frame (goal under 20), %5.2f x a copy of the picture (%.2f us)\n",
              aids, aids / reference, reference);
  std::printf("  both players' steps %7.2f us\n", steps);
  std::printf("  the hit boxes       %7.2f us\n", hit_boxes);
  std::filesystem::remove_all(folder);
  if (argc > 2) Collisions(argv[2], std::max(1, frames / 4));
  return 0;
}
