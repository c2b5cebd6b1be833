// Recording stand-ins for the game's services (game/services.h): each notes
// its call, so the hub's order can be checked. Linked instead of the game
// library's empty ones.
#pragma once

#include <string>
#include <vector>

#include "core/board/machine.h"

namespace kbx2recomp::testing {

// every call in order: the service's name, with " save" or " load" for the
// state steps
std::vector<std::string>& Calls();
// what AttractMode, StageViewer, BattleMode and ModelViewer answer
extern bool mode_answers[4];
// when set, RegisterModel and RegisterBoard run a spare frame on it, which
// calls WideForSpare and WideForPort once the keeping hooks are installed
extern Machine* probe;

}  // namespace kbx2recomp::testing
