/*
 * Defines the game's services as functions that record their own name in one shared list, in call
 * order, and do little else. The state steps go through Section, which can also put a tag in the
 * archive, and the mode questions through Answer, which returns what a test put in mode_answers.
 * Some Register functions also add features to TheGame(), and two can run a spare frame on the
 * probe, whose own calls land in the same list. Nothing here clears the list or the switches, so
 * what one test leaves in them is still there for the next in the same process.
 */
#include "tests/game_record/recording_services.h"

#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp {

namespace testing {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

bool mode_answers[4] = {false, false, false, false};
Machine* probe = nullptr;

}  // namespace testing

namespace {

using testing::Calls;

void Note(const char* name) { Calls().push_back(name); }

void AddFeature(const char* name) { TheGame()->features.push_back(Feature{name, "Training mode", name, "", 0, {}}); }

// The callers note themselves first, so what the spare frame records follows their name. Each run
// starts from a new, empty Spare and drops it at the end.
void RunProbe() {
  if (!testing::probe) return;
  Spare spare;
  RunSpare(*testing::probe, spare, [](Machine&) {}, nullptr, nullptr);
}

// a section of its own behind the tag, as the enhancements' steps write
void Section(const char* name, Archive& archive, uint32_t tag) {
  Calls().push_back(std::string(name) + (archive.saving ? " save" : " load"));
  // With tag 0 the archive is left untouched, though the step is already noted.
  if (tag) SerializeTag(archive, tag);
}

// Notes each time a question is asked, so a repeated or skipped one shows in the list.
bool Answer(const char* name, int k) {
  Note(name);
  return testing::mode_answers[k];
}

}  // namespace

void RegisterModes() { Note("RegisterModes"); }
void RegisterBattle() { Note("RegisterBattle"); }
void RegisterModel() {
  Note("RegisterModel");
  RunProbe();
}
void RegisterBoard() {
  Note("RegisterBoard");
  RunProbe();
}
void RegisterCheats() { Note("RegisterCheats"); }
void RegisterTraining() {
  Note("RegisterTraining");
  AddFeature("training_mode");
  // back() is the entry just added, so this has to come before the next AddFeature; the other
  // three keep flags 0.
  TheGame()->features.back().flags = 0x8;
  AddFeature("hit_boxes");
  AddFeature("frame_data");
  AddFeature("damage_readout");
}
void RegisterCollision() { Note("RegisterCollision"); }
void RegisterFight() { Note("RegisterFight"); }
void RegisterInput() { Note("RegisterInput"); }
void RegisterChoosing() { Note("RegisterChoosing"); }
void RegisterCamera() { Note("RegisterCamera"); }
void RegisterPlanes() { Note("RegisterPlanes"); }
void RegisterRows() { Note("RegisterRows"); }
void RegisterPicture() { Note("RegisterPicture"); }
void RegisterEdges() { Note("RegisterEdges"); }
void RegisterPieces() { Note("RegisterPieces"); }
void RegisterFrames() { Note("RegisterFrames"); }
void RegisterWidescreen() { Note("RegisterWidescreen"); }
void RegisterTitle() {
  Note("RegisterTitle");
  AddFeature("frame_log");
}
void RegisterColours() {
  // an aid's name registered after the marking stays unmarked
  Note(TheGame()->training_on ? "RegisterColours after the training hook" : "RegisterColours");
  AddFeature("input_display");
}

void BoardBeforeFrame(Machine&) { Note("BoardBeforeFrame"); }
namespace colours {
void BeforeFrame(Machine&) { Note("colours::BeforeFrame"); }
}
void WidescreenBeforeFrame(Machine&) { Note("WidescreenBeforeFrame"); }
void TrainingBeforeFrame(Machine&) { Note("TrainingBeforeFrame"); }
void ModesBeforeFrame(Machine&) { Note("ModesBeforeFrame"); }
void BattleBeforeFrame(Machine&) { Note("BattleBeforeFrame"); }
void ModelBeforeFrame(Machine&) { Note("ModelBeforeFrame"); }

void TrainingFrame(Machine&) { Note("TrainingFrame"); }
void ModesFrame(Machine&) { Note("ModesFrame"); }
void BattleFrame(Machine&) { Note("BattleFrame"); }
void ModelFrame(Machine&) { Note("ModelFrame"); }
void TitleFrame(Machine&) { Note("TitleFrame"); }
void CheatsFrame(Machine&) { Note("CheatsFrame"); }

bool AttractMode() { return Answer("AttractMode", 0); }
bool StageViewer() { return Answer("StageViewer", 1); }
bool BattleMode() { return Answer("BattleMode", 2); }
bool ModelViewer() { return Answer("ModelViewer", 3); }

void TrainingState(Archive& archive) { Section("TrainingState", archive, MakeTag("TRAN")); }
void ModesState(Archive& archive) { Section("ModesState", archive, MakeTag("MODE")); }
void BattleState(Archive& archive) { Section("BattleState", archive, MakeTag("BATT")); }
void ModelState(Archive& archive) { Section("ModelState", archive, 0); }  // writes nothing

void WideForSpare(Machine&) { Note("WideForSpare"); }
void WideForPort(Machine&) { Note("WideForPort"); }

}  // namespace kbx2recomp
