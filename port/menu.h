// The board's in-game menu: describes the menu to the engine from the game
// record and the board's own actions at every opening, turns the engine's
// results into actions for the front end, maps a player's input word to
// menu buttons, holds the mute flag and converts the speed row to and from
// a slow-motion divisor. A member of the run object for the whole run.
#pragma once

#include <cstdint>

#include "recomp/menu.h"

namespace port {

struct Menu {
  enum Action : int {
    None = 0,
    SaveState = 1,   // into the engine's slot
    LoadState = 2,   // from the engine's slot
    Coin = 3,        // board action 1
    Start2 = 4,      // player 2's Start, board action 2
    TestSwitch = 5,  // board action 4
    Reset = 6,       // board action 3, and any other number
    Command = 7,     // the game command at index command
    Quit = 8,
  };

  bool muted = false;  // the game's sound is off
  recomp::Menu engine;
  int64_t command = 0;  // the game command chosen last

  // menu.cpp. The engine's functions refer back to this menu, which stays
  // where it is for the whole run.
  void Open(bool save_rows);
  Action Press(unsigned buttons);
  Action Buttons(uint16_t word);
  int SlowBy() const;
  void SetSlowBy(int divisor);
};

// features.cpp: appends the front end's four features (run-ahead and the
// display features of port/display.h) to the game record, after the game's.
void RegisterPortFeatures();
// The game record filled once a process, whatever asks first (a run's
// start, --list-features): the game's registrations, then the front end's.
void FillGameRecord();

}  // namespace port
