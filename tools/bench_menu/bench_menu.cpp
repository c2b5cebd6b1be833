// Times the in-game menu's drawing of the board's first page over a picture
// of 1194x672 and of 896x672 (the goal is under 1 ms a Draw), and the HUD's
// drawing of a typical training readout over the board's own picture and
// over one of 672 lines. A copy of each picture is the reference measured
// in the same run.
//   bench_menu [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "port/hud.h"
#include "port/menu.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/menu.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint32_t> TestPicture(int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  return pixels;
}

// the best of a few rounds, in microseconds per call
template <typename Work>
double Time(int repeats, Work&& work) {
  double best = 1e30;
  for (int round = 0; round < 5; round++) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; i++) work();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / repeats;
    best = std::min(best, us);
  }
  return best;
}

// a game record like the game's: a pinned page, a few pages of features
// and a command, then the front end's own features
void RegisterStandIn() {
  kbx2recomp::Game& game = *kbx2recomp::TheGame();
  game.pages.push_back({"Alternative modes", "", "Other ways to play the game.", 1});
  for (const char* page : {"Alternative modes", "Training", "Cheats", "Colours", "Board settings"})
    for (int i = 0; i < 4; i++) game.features.push_back({"feature", page, "A feature", "What it does.", 0, {}});
  game.commands.push_back({"swap", "", "Swap sides", "Swaps the two players.", nullptr, 0});
  port::RegisterPortFeatures();
  kbx2recomp::LoadFeatures("", "run_ahead=1");
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  RegisterStandIn();
  port::Menu board;
  board.Open(true);
  const recomp::Menu& menu = board.engine;
  std::printf("menu Draw of the board's first page (%zu rows), best of 5 x %d:\n", menu.rows.size(), repeats);
  for (const int width : {1194, 896}) {
    const std::vector<uint32_t> picture = TestPicture(width, 672);
    std::vector<uint32_t> pixels = picture;
    const double copy = Time(repeats, [&] { std::memcpy(pixels.data(), picture.data(), picture.size() * 4); });
    const double draw = Time(repeats, [&] {
      std::memcpy(pixels.data(), picture.data(), picture.size() * 4);
      menu.Draw(pixels.data(), width, 672);
    }) - copy;
    std::printf("  %4dx672: %8.1f us a Draw (goal under 1000), %6.1f x a copy of the picture (%.1f us)\n", width,
                draw, draw / copy, copy);
  }

  kbx2recomp::SetHud({{0.5f, 0.05f, 0, "ROUND 1  99"},
                      {0.02f, 0.2f, -1, "Startup 5  Active 3  Recovery 12"},
                      {0.98f, 0.2f, 1, "+4 on block"},
                      {0.5f, 0.9f, 0, "3 hits  42 damage"}});
  std::vector<kbx2recomp::HudBox> boxes;
  for (int i = 0; i < 12; i++)
    boxes.push_back({40 + 25 * i, 60 + 5 * i, 30, 50, uint8_t(i * 20), 200, 60, uint8_t(i % 2 ? 96 : 0)});
  kbx2recomp::SetBoxes(boxes);
  std::printf("DrawHud of 4 lines and 12 boxes:\n");
  for (const auto& [width, height] : {std::pair{384, 224}, std::pair{1152, 672}}) {
    const std::vector<uint32_t> picture = TestPicture(width, height);
    std::vector<uint32_t> pixels = picture;
    const double copy = Time(repeats, [&] { std::memcpy(pixels.data(), picture.data(), picture.size() * 4); });
    const double draw = Time(repeats, [&] {
      std::memcpy(pixels.data(), picture.data(), picture.size() * 4);
      port::DrawHud(pixels.data(), width, height);
    }) - copy;
    std::printf("  %4dx%d: %8.1f us a DrawHud, %6.1f x a copy of the picture (%.1f us)\n", width, height, draw,
                draw / copy, copy);
  }
  return 0;
}
