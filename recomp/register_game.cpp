// The registration hub: every enhancement's registration in a fixed order,
// the training aids, and the four chains through which the front end calls
// the enhancements.
#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp {

namespace {

bool TrainingOn() { return FeatureOn("training_mode"); }

void BeforeFrame(Machine& machine) {
  BoardBeforeFrame(machine);
  colours::BeforeFrame(machine);
  WidescreenBeforeFrame(machine);
  TrainingBeforeFrame(machine);
  ModesBeforeFrame(machine);
  BattleBeforeFrame(machine);
  ModelBeforeFrame(machine);
}

void AfterFrame(Machine& machine) {
  TrainingFrame(machine);
  ModesFrame(machine);
  BattleFrame(machine);
  ModelFrame(machine);
  TitleFrame(machine);
  CheatsFrame(machine);
}

bool ModeActive() { return AttractMode() || StageViewer() || BattleMode() || ModelViewer(); }

// the order is the save-state format's: a file saved in one order cannot be
// loaded in another
void State(Archive& archive) {
  TrainingState(archive);
  ModesState(archive);
  BattleState(archive);
  ModelState(archive);
}

}  // namespace

void RegisterGame() {
  // the first registrations' pages and rows come first in the menu
  RegisterModes();
  RegisterBattle();
  RegisterModel();
  RegisterMachines();
  RegisterBoard();
  RegisterCheats();
  RegisterTraining();
  RegisterCollision();
  RegisterFight();
  RegisterInput();
  RegisterChoosing();
  RegisterCamera();
  RegisterPlanes();
  RegisterRows();
  RegisterPicture();
  RegisterEdges();
  RegisterPieces();
  RegisterFrames();
  RegisterWidescreen();
  RegisterTitle();

  // only rows present now: the front end's own features are never aids
  TrainingAids({"damage_readout", "frame_data", "frame_log", "frame_meter", "health_refill", "hit_boxes",
                "input_display"});
  Game* game = TheGame();
  game->training_on = TrainingOn;
  RegisterColours();

  game->before_frame = BeforeFrame;
  game->after_frame = AfterFrame;
  game->mode_active = ModeActive;
  game->state = State;
}

}  // namespace kbx2recomp
