// What the training tests share: the game registered once a process, and
// the feature values of a test set as --features sets them.
#pragma once

#include <string>

#include "recomp/game.h"

namespace kbx2recomp::testing {

// The features named (as --features takes them) on, every other at 0.
inline void Features(const std::string& text) {
  static const bool registered = [] {
    RegisterGame();
    return true;
  }();
  (void)registered;
  LoadFeatures("", text);
}

}  // namespace kbx2recomp::testing
