// A game record like the game's for the board menu's tests: a pinned page of
// alternative modes, a training page with a child page, a command on the
// first page and one on the training page, then the front end's features.
#pragma once

#include <string>

#include "port/menu.h"
#include "recomp/game.h"

namespace boardtest {

inline void NoAction(kbx2recomp::Machine&) {}

// Empties the record and the values, then registers the stand-in rows.
inline void RegisterStandIn(bool pinned = true) {
  kbx2recomp::Game& game = *kbx2recomp::TheGame();
  game = kbx2recomp::Game();
  game.pages.push_back({"Alternative modes", "", "Other ways to play the game.", uint8_t(pinned ? 1 : 0)});
  game.pages.push_back({"Training", "", "Practice against a dummy.", 0});
  game.pages.push_back({"Frame data", "Training", "What each move does, frame by frame.", 0});
  game.features.push_back({"survival", "Alternative modes", "Survival", "One life against everyone.", 0x8, {}});
  game.features.push_back({"ring_out", "Alternative modes", "Ring out", "Knock them out of the ring.", 0x8, {}});
  game.features.push_back({"training_mode", "Training", "Training mode", "A dummy to practise on.", 0x8, {}});
  game.features.push_back({"hit_boxes", "Frame data", "Hit boxes", "Shows the boxes that hit.", 0, {}});
  game.features.push_back(
      {"dummy", "Training", "Dummy", "What the dummy does.", 0, {"Stands", "Crouches", "Jumps", "Blocks"}});
  game.commands.push_back({"swap", "", "Swap sides", "Swaps the two players.", NoAction, 0});
  game.commands.push_back({"record", "Training", "Record dummy", "Records the dummy's moves.", NoAction, 0});
  kbx2recomp::TrainingAids({"hit_boxes"});
  game.training_on = [] { return kbx2recomp::FeatureOn("training_mode"); };
  port::RegisterPortFeatures();
  kbx2recomp::LoadFeatures("", "");
  kbx2recomp::SetSlowMotion(1);
}

}  // namespace boardtest
