// What the framework calls of the game's own code: the registrations that
// fill the game record and the hook table, the steps of the before-frame,
// after-frame and state chains, the tests of the mode hook, and the
// widescreen's part in a spare machine's swap. Each is defined with the
// enhancement it belongs to.
#pragma once

#include "core/archive.h"
#include "core/board/machine.h"

namespace kbx2recomp {

// ---- registrations, in the order RegisterGame calls them
void RegisterModes();
void RegisterBattle();
void RegisterModel();
void RegisterBoard();
void RegisterCheats();
void RegisterTraining();
void RegisterCollision();
void RegisterFight();
void RegisterInput();
void RegisterChoosing();
void RegisterCamera();
void RegisterPlanes();
void RegisterRows();
void RegisterPicture();
void RegisterEdges();
void RegisterPieces();
void RegisterFrames();
void RegisterWidescreen();
void RegisterTitle();
// after the training hook is set
void RegisterColours();

// ---- the before-frame chain, in order
void BoardBeforeFrame(Machine& machine);
namespace colours {
void BeforeFrame(Machine& machine);
}
void WidescreenBeforeFrame(Machine& machine);
void TrainingBeforeFrame(Machine& machine);
void ModesBeforeFrame(Machine& machine);
void BattleBeforeFrame(Machine& machine);
void ModelBeforeFrame(Machine& machine);

// ---- the after-frame chain, in order
void TrainingFrame(Machine& machine);
void ModesFrame(Machine& machine);
void BattleFrame(Machine& machine);
void ModelFrame(Machine& machine);
void TitleFrame(Machine& machine);
void CheatsFrame(Machine& machine);

// ---- the mode test, asked in order until one answers true
bool AttractMode();
bool StageViewer();
bool BattleMode();
bool ModelViewer();

// ---- the state chain, in order; the order is part of the save-state format
void TrainingState(Archive& archive);
void ModesState(Archive& archive);
void BattleState(Archive& archive);
void ModelState(Archive& archive);

// ---- widescreen across a spare's swap
// once the spare's state is in the machine
void WideForSpare(Machine& machine);
// once the live game is back
void WideForPort(Machine& machine);

}  // namespace kbx2recomp
