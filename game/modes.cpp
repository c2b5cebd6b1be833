// The alternative modes' pages, first in the menu, and the command that
// starts a training session.
#include "game/modes.h"

#include "game/services.h"
#include "game/training.h"
#include "recomp/game.h"

namespace kbx2recomp {

void RegisterModes() {
  Game& game = *TheGame();
  game.pages.push_back({"Alternative modes", "",
                        "Other ways to run the game: training, attract mode, viewers for the stages and the "
                        "characters, survival, endless battle, ring out.",
                        1});
  game.pages.push_back(
      {"Training mode", "Alternative modes", "A fight with no clock that nobody loses, and the aids for practising in it.",
       0});
  game.pages.push_back({"Dummy", "Training mode", "What player 2 does in a training session.", 0});
  game.commands.push_back({"training_start", "Training mode", "Start",
                           "Straight to the character choice with two players (player 1's controls choose both), "
                           "then a fight with no clock that nobody loses.",
                           StartTraining, 0});
}

}  // namespace kbx2recomp
