// Pictures for a person to look at, written into pictures/ of the test's
// folder: the frame meter, the frame data's lines, both input displays, both
// combo readouts and the hit boxes of a hand-built fight, drawn by the HUD
// over a plain picture 384 and 512 columns wide.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/image/png.h"
#include "game/frame_data.h"
#include "game/hit_boxes.h"
#include "game/input_display.h"
#include "port/hud.h"
#include "recomp/hud.h"
#include "tests/game/fight_scene.h"

namespace kbx2recomp {
namespace {

using namespace testing;

constexpr int kHeight = 224;

// a dim sky over a floor, so boxes and panels stand out as over a stage
std::vector<uint32_t> PlainPicture(int width) {
  std::vector<uint32_t> pixels(size_t(width) * kHeight);
  for (int y = 0; y < kHeight; y++) {
    const uint32_t shade = y < 200 ? uint32_t(40 + y / 4) : 90;
    const uint32_t colour = y < 200 ? (shade << 16 | (shade - 10) << 8 | (shade - 20)) : 0x3A4A3A;
    for (int x = 0; x < width; x++) pixels[size_t(y) * width + x] = 0xFF000000u | colour;
  }
  return pixels;
}

// Steps of both players that fill the meter with every code and leave a
// result on each side and an advantage: player 1's after its hit, then
// player 2's after its own (the one shown, on the right).
fight::Frames FightFrames() {
  fight::Frames frames;
  frames.Reset();
  auto step = [&frames](int player, fight::StepView view) { frames.Step(player, view); };
  // state, idle, freeze, air attack, air, active
  const fight::StepView idle{0, 1, 0, 0, 0, 0}, startup{0, 0, 0, 0, 0, 0}, active{0, 0, 0, 0, 0, 1},
      reel{1, 0, 0, 0, 0, 0}, other{2, 0, 0, 0, 0, 0}, air{0, 0, 0, 0, 1, 0};
  step(0, startup), step(1, air);
  step(0, startup), step(1, air);
  frames.Contact(1, false);
  for (int k = 0; k < 3; k++) step(0, active), step(1, k == 0 ? idle : reel);
  for (int k = 0; k < 6; k++) step(0, startup), step(1, reel);
  for (int k = 0; k < 3; k++) step(0, idle), step(1, reel);
  step(0, idle), step(1, idle);
  frames.Contact(0, true);
  for (int k = 0; k < 4; k++) step(0, reel), step(1, k < 2 ? startup : active);
  for (int k = 0; k < 3; k++) step(0, reel), step(1, startup);
  step(0, other), step(1, idle);
  step(0, idle), step(1, idle);
  return frames;
}

TEST(AidsPictures, TrainingReadoutsOverThePicture) {
  testing::Rig rig;
  FightScene(rig, 400, 0);
  const fight::Frames frames = FightFrames();
  fight::InputHistory history{};
  const uint16_t inputs[2][5] = {{0x000, 0x001, 0x005, 0x014, 0x000}, {0x002, 0x00A, 0x2A0, 0x3F0, 0x000}};
  for (int player = 0; player < 2; player++)
    for (int k = 0; k < 5; k++)
      for (int frame = 0; frame < 3 + 17 * k; frame++) history.Push(player, inputs[player][k], false);
  fight::Combos combos{};
  combos.Reset();
  combos.Hit(1, 28, 6, false);
  combos.Hit(1, 14, 3, true);
  combos.Hit(1, 40, 10, true);
  combos.Hit(0, 120, 0, false);

  for (const int side : {0, 64}) {
    const int width = 384 + 2 * side;
    std::vector<HudLine> lines;
    std::vector<HudBox> boxes = fight::HitBoxes(rig.machine);
    for (HudBox& box : boxes) box.x += side;
    for (int player = 0; player < 2; player++) {
      combos.Hud(player, lines, 0.17f);
      history.Hud(player, lines, 0.30f, 0.062f);
    }
    frames.Hud(true, true, lines, boxes, 193, 0.72f, 384, side);
    SetHud(lines);
    SetBoxes(boxes);
    std::vector<uint32_t> pixels = PlainPicture(width);
    port::DrawHud(pixels.data(), width, kHeight);
    std::filesystem::create_directories("pictures");
    const std::string path = "pictures/training_aids_" + std::to_string(width) + ".png";
    std::string message;
    ASSERT_TRUE(WritePng(path, width, kHeight, pixels.data(), message)) << message;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
  }
}

}  // namespace
}  // namespace kbx2recomp
