// The services of the enhancements and the widescreen that are not built
// yet. Each does nothing: it registers nothing, writes no section and
// answers false, so the game runs as the board alone. An enhancement that is
// built takes its own out of this file.
#include "game/services.h"
#include "game/widescreen.h"

namespace kbx2recomp {

void RegisterModes() {}
void RegisterBattle() {}
void RegisterModel() {}
void RegisterBoard() {}
void RegisterCheats() {}
void RegisterTraining() {}
void RegisterCollision() {}
void RegisterFight() {}
void RegisterInput() {}
void RegisterChoosing() {}
void RegisterPicture() {}
void RegisterEdges() {}
void RegisterPieces() {}
void RegisterFrames() {}
void RegisterWidescreen() {}
void RegisterTitle() {}
void RegisterColours() {}

void BoardBeforeFrame(Machine&) {}
namespace colours {
void BeforeFrame(Machine&) {}
}
void WidescreenBeforeFrame(Machine&) {}
void TrainingBeforeFrame(Machine&) {}
void ModesBeforeFrame(Machine&) {}
void BattleBeforeFrame(Machine&) {}
void ModelBeforeFrame(Machine&) {}

void TrainingFrame(Machine&) {}
void ModesFrame(Machine&) {}
void BattleFrame(Machine&) {}
void ModelFrame(Machine&) {}
void TitleFrame(Machine&) {}
void CheatsFrame(Machine&) {}

bool AttractMode() { return false; }
bool StageViewer() { return false; }
bool BattleMode() { return false; }
bool ModelViewer() { return false; }

void TrainingState(Archive&) {}
void ModesState(Archive&) {}
void BattleState(Archive&) {}
void ModelState(Archive&) {}

// the board's play area while the widescreen is not built
int WideMargin() { return 0; }

void WideForSpare(Machine&) {}
void WideForPort(Machine&) {}

}  // namespace kbx2recomp
