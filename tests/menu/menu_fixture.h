// A menu description shared by the menu tests: a three-level tree of pages
// (Training > Frame data > Deep), pages that exist by their features' names
// alone (Game, Display, Modes), a grandchild-only page (Top2 > Mid2 > Leaf2)
// and a page without entries (Orphan); values and mute in plain fields.
#pragma once

#include <string>
#include <vector>

#include "recomp/menu.h"

namespace menutest {

struct Board {
  std::vector<int> values = std::vector<int>(8, 0);
  bool muted = false;
};

inline recomp::MenuItem Item(int kind, const char* label = "", int argument = 0, const char* help = "") {
  return {kind, argument, label, help};
}

inline recomp::MenuConfig TreeConfig(Board& board) {
  using recomp::MenuItem;
  recomp::MenuConfig config;
  config.groups = {
      {Item(MenuItem::PageLink, "Modes"), Item(MenuItem::PageLink, "Top2"), Item(MenuItem::PageLink, "")},
      {Item(MenuItem::SaveState), Item(MenuItem::LoadState), Item(MenuItem::Slot)},
      {Item(MenuItem::PageLink, "Orphan"), Item(42)},  // adds no row, so no gap
      {Item(MenuItem::GameEntries), Item(MenuItem::Speed), Item(MenuItem::Mute),
       Item(MenuItem::BoardAction, "Insert coin", 1, "Puts a coin in.")},
      {Item(MenuItem::Quit), Item(MenuItem::Resume)},
  };
  config.features = {
      {"Game", "Run-ahead", "Less lag.", {"Off", "1 frame", "2 frames"}},
      {"Display", "Scaling", "How it scales.", {"Sharp", "Whole pixels", "Smooth"}},
      {"Training", "Hit boxes", "Shows hit boxes.", {}},
      {"Frame data", "Frame data", "Shows frame data.", {}},
      {"Deep", "Deep thing", "Deep down.", {}},
      {"Modes", "Survival", "One life.", {}},
      {"Game", "Skip intro", "No intro.", {}},
      {"Leaf2", "Leaf", "Two levels down.", {}},
  };
  config.commands = {{"", "Swap sides", "Swaps the players."}, {"Training", "Record dummy", "Records."}};
  config.pages = {
      {"Training", "", "Aids for practice.", false},
      {"Frame data", "Training", "", true},
      {"Deep", "Frame data", "Deepest.", true},
      {"Orphan", "Nowhere", "", true},
      {"Mid2", "Top2", "", true},
      {"Leaf2", "Mid2", "", true},
  };
  config.value = [&board](unsigned long i) { return i < board.values.size() ? board.values[i] : 0; };
  config.set_value = [&board](unsigned long i, int v) {
    if (i < board.values.size()) board.values[i] = v;
  };
  config.speeds = {"Full", "1/2", "1/4", "1/8"};
  config.speed_help = "Slow motion.";
  config.muted = [&board] { return board.muted; };
  config.set_muted = [&board](bool on) { board.muted = on; };
  return config;
}

}  // namespace menutest
