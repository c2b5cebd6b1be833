// The services of the enhancements that are not built yet. Each does
// nothing: it registers nothing, writes no section and answers false, so the
// game runs as the board alone. An enhancement that is built takes its own
// out of this file.
//
// An operation one enhancement asks of another is declared in its owner's
// header in game/ (game/widescreen.h: WideMargin, WideStage, ...). While the
// owner is not built, a placeholder here answers as the owner does when its
// mode is off; the owner removes it when it lands.
#include "game/modes.h"
#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp {

void ModesBeforeFrame(Machine&) {}

void ModesFrame(Machine&) {}

bool AttractMode() { return false; }
bool StageViewer() { return false; }

void ModesState(Archive&) {}

// attract mode and the stage viewer: none runs
void EndModes() {}

}  // namespace kbx2recomp
