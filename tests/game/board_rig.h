// What the tests of the board settings, the cheats, the hidden characters
// and the skip to the title share: the game registered once in the
// process, the features of a test set for it, and one rig on the stand-in
// game, cleared for each use.
#pragma once

#include "game/services.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"

namespace kbx2recomp::testing {

// The game record, registered once in the process.
inline Game& Registered() {
  static Game& game = []() -> Game& {
    RegisterGame();
    return *TheGame();
  }();
  return game;
}

// The run's features as the --features text gives them, over the game
// registered once.
inline void Features(const char* text) {
  Registered();
  LoadFeatures("", text);
}

inline Rig& StandInRig() {
  static Rig rig(ReadBinary(kbx2test::TestPath(STAND_IN_GAME_PROGRAM)));
  rig.Clear();
  rig.machine.test = 0;
  return rig;
}

}  // namespace kbx2recomp::testing
