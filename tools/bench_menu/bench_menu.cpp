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

// the board's first page with nothing pinned: save-state rows, pages of
// the game's features, speed, sound and the board's actions
recomp::MenuConfig BoardFirstPage(bool& muted) {
  using recomp::MenuItem;
  recomp::MenuConfig config;
  config.groups = {
      {{MenuItem::SaveState, 0, "", ""}, {MenuItem::LoadState, 0, "", ""}, {MenuItem::Slot, 0, "", ""}},
      {{MenuItem::GameEntries, 0, "", ""},
       {MenuItem::Speed, 0, "", ""},
       {MenuItem::Mute, 0, "", ""},
       {MenuItem::BoardAction, 1, "Insert coin", "Puts a coin in the first slot."},
       {MenuItem::BoardAction, 2, "Player 2 joins",
        "Presses player 2's Start: with a coin in (or free play), a second player to practise against."},
       {MenuItem::BoardAction, 4, "Test menu",
        "The game's own operator menu (the board's test switch, F2): its settings, such as difficulty and rounds. "
        "Its Exit row goes back."}},
      {{MenuItem::BoardAction, 3, "Reset", "Starts the board again, as if switched off and on."},
       {MenuItem::Quit, 0, "", ""},
       {MenuItem::Resume, 0, "", ""}},
  };
  for (const char* page : {"Training", "Game", "Display", "Widescreen", "Cheats", "Colours"})
    for (int i = 0; i < 4; i++) config.features.push_back({page, "A feature", "What it does.", {"Off", "On"}});
  config.value = [](unsigned long i) { return int(i % 3 == 0); };
  config.set_value = [](unsigned long, int) {};
  config.speeds = {"Full", "1/2", "1/4", "1/8"};
  config.speed_help =
      "Left/Right: slow motion. While playing, P (or a click of the right stick) stops the game and starts it "
      "again; O (or, once stopped, the left trigger) goes on by one frame; - and = change the speed.";
  config.muted = [&muted] { return muted; };
  config.set_muted = [&muted](bool on) { muted = on; };
  config.confirm_key = "Enter or A";
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  bool muted = false;
  recomp::Menu menu;
  menu.Configure(BoardFirstPage(muted));
  menu.Open();
  menu.cursor = 4;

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
