// The colour editor's registration, state and lifecycle, the commands that
// change a whole set or character, and the small steps its controls and
// panel share. It runs inside the model viewer, which shows the character.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "game/colour_editor.h"
#include "game/colour_editor_state.h"
#include "game/colours.h"

namespace kbx2recomp::colours {

namespace {

constexpr const char* kAnimationKey = "colours_animation";
constexpr const char* kResetSetTitle = "Game's colours for this set";
constexpr int32_t kPanelShift = 72;  // the character moves clear of the panel

// the generator runs on for the whole process once seeded
struct RandomSource {
  // Default-constructed, so its sequence is the same in every run until Generator() or
  // SeedRandomColoursForTesting() seeds it.
  std::mt19937 generator;
  bool seeded = false;
};

RandomSource& Random() {
  static RandomSource source;
  return source;
}

// Seeds on first use only. The seeded flag lives beside the generator, so a seed given earlier by
// SeedRandomColoursForTesting() is kept and the random device is never opened.
std::mt19937& Generator() {
  RandomSource& source = Random();
  if (!source.seeded) {
    source.seeded = true;
    uint32_t seed;
    try {
      std::random_device device("/dev/urandom");
      seed = device();
    } catch (const std::exception&) {
      // no random device: the clock still differs from run to run
      seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    source.generator.seed(seed);
  }
  return source.generator;
}

// An open editor can still have no character, which a negative number marks; commands that index
// colours by character must test this, not just open.
bool Editing() { return Editor().open && Editor().character >= 0; }

void ResetColours(int32_t set) {
  const int32_t id = Editor().character;
  for (int32_t line = 0; line < TheDescription().lines; line++)
    for (int32_t index = 0; index < 16; index++) SetColour(id, set, line, index, GameColour(id, set, line, index));
}

// CloseEditor() comes first because it replaces the whole state: a session already open has its
// trial undone and its pending changes saved, and only then is open set for the new one.
void StartColourEditor(Machine& machine) {
  CloseEditor();
  if (!FeatureOn("custom_colours")) SetFeature("custom_colours", true);
  Editor().open = true;
  if (TheDescription().start_viewer) TheDescription().start_viewer(machine);
}

void ResetSetColours(Machine&) {
  if (!Editing()) return;
  // Ends a trial before the reset. Left running, its later undoing would write trial_backup over
  // the colours just reset.
  PutBackSavedSet();
  ResetColours(Editor().set);
  // Zero or more marks changes waiting to be saved; SaveEditorColours() does nothing while the
  // countdown is negative.
  Editor().save_countdown = 0;
}

void ResetCharacterColours(Machine&) {
  if (!Editing()) return;
  PutBackSavedSet();
  for (size_t set = 0; set < TheDescription().sets.size(); set++) ResetColours(int32_t(set));
  Editor().save_countdown = 0;
}

}  // namespace

EditorState& Editor() {
  static EditorState state;
  return state;
}

// choices holds pointers into the strings of names, so names is filled completely first and must
// not change afterwards. While no names are available the list stays empty and the next call tries
// again.
const std::vector<const char*>& EditorAnimationChoices() {
  static std::vector<std::string> names;
  static std::vector<const char*> choices;
  if (choices.empty() && TheDescription().animation_names) {
    names = TheDescription().animation_names();
    if (names.empty()) return choices;
    names[0] = "Standing";
    for (const std::string& name : names) choices.push_back(name.c_str());
  }
  return choices;
}

void RegisterEditor() {
  Game& game = *TheGame();
  game.pages.push_back({"Colour editor", "Alternative modes",
                        "The characters' colours changed while you watch: any set, the character's own colours or "
                        "its effects', 16 levels of red, green and blue.",
                        0});
  game.commands.push_back({"colours_edit", "Colour editor", "Start",
                           "The model viewer's character with a panel worked with player 1's controls. Changes are "
                           "saved to the palettes folder and used in play (Custom colours). Reset ends it.",
                           StartColourEditor, 0});
  // The choices are fetched at registration, so the description's animation_names has to be set
  // before RegisterEditor() runs for the row to list them.
  game.features.push_back({kAnimationKey, "Colour editor", "Animation",
                           "What the character does in the editor: stands in the game's idle, or goes through one of "
                           "its animations (as in the model viewer). The panel has this row too.",
                           0, EditorAnimationChoices()});
  game.commands.push_back({"colours_reset_set", "Colour editor", kResetSetTitle,
                           "While editing: every colour of the set being edited back to the game's.", ResetSetColours,
                           0});
  // the help names the reset command's title: built once, kept for the run
  static const std::string random_help =
      std::string("While editing: every colour of the set being edited at random (the panel's Random row does it "
                  "too, pressed twice: LK, left or right). HK puts back the colours from before, until the next "
                  "change; \"") +
      kResetSetTitle + "\" puts back the game's.";
  game.commands.push_back(
      {"colours_random", "Colour editor", "Random colours for this set", random_help.c_str(), RandomColours, 0});
  game.commands.push_back({"colours_reset_character", "Colour editor", "Game's colours for this character",
                           "While editing: every set of the character being edited back to the game's colours.",
                           ResetCharacterColours, 0});
}

const char* EditorAnimation() { return Editor().open ? kAnimationKey : nullptr; }

int32_t EditorShift() { return Editor().open ? kPanelShift : 0; }

void EndEditor() { CloseEditor(); }

void EditorCheck() {
  if (!Editor().open) return;
  const Description& d = TheDescription();
  // A description without a viewer_running callback counts as a viewer that has stopped, so the
  // editor closes at the first check.
  if (!d.viewer_running || !d.viewer_running()) {
    CloseEditor();
    return;
  }
  if (!FeatureOn("custom_colours")) SetFeature("custom_colours", true);
}

// Undoes a trial and writes pending changes as CloseEditor() does, but keeps the editor open with
// its character and set.
void SettleEditor() {
  if (!Editor().open) return;
  PutBackSavedSet();
  SaveEditorColours();
}

// The two dots count towards the width: eight letters "abcdefgh" at width 6 become "abcd..".
// Length is counted in bytes.
std::string FitText(const std::string& text, int32_t width) {
  if (int32_t(text.size()) <= width) return text;
  return text.substr(0, size_t(width > 2 ? width - 2 : 0)) + "..";
}

void ShowStatus(const std::string& text) {
  Editor().status = FitText(text, kStatusWidth);
  Editor().status_timer = kStatusFrames;
}

// Drops a leading character name and space, so for a character named "Fenwold" the set "Fenwold
// Red" shows as "Red". A name that is nothing but the prefix is kept, so the label does not become
// empty.
std::string SavedSetLabel(const std::string& name, int32_t width) {
  const std::string prefix = std::string(Name(Editor().character)) + " ";
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
    return FitText(name.substr(prefix.size()), width);
  return FitText(name, width);
}

// The pointer goes into the features vector, so use it at once: registering another feature may
// move the elements. Null when no feature has the key.
const Feature* FeatureRow(const char* key) {
  for (const Feature& feature : TheGame()->features)
    if (std::strcmp(feature.name, key) == 0) return &feature;
  return nullptr;
}

// choices is at least 1 even for a missing or empty row, which keeps the clamp's upper bound from
// falling below 0. With 5 choices a stored value of 7 gives 4.
int32_t HeldChoice(const char* key, int32_t& choices) {
  const Feature* row = FeatureRow(key);
  choices = row ? std::max<int32_t>(1, int32_t(row->choices.size())) : 1;
  if (!row) return 0;
  return std::clamp<int32_t>(FeatureValue(key), 0, choices - 1);
}

void CopySet(SetColours& colours, int32_t set) {
  for (int32_t line = 0; line < TheDescription().lines; line++)
    for (int32_t index = 0; index < 16; index++) colours[line][index] = Colour(Editor().character, set, line, index);
}

// With colours_each_line below 16 the rest of each line keeps its present colours.
void WriteSet(const SetColours& colours, int32_t set, int32_t colours_each_line) {
  for (int32_t line = 0; line < TheDescription().lines; line++)
    for (int32_t index = 0; index < colours_each_line; index++)
      SetColour(Editor().character, set, line, index, colours[line][index]);
}

uint16_t CurrentColour() {
  const EditorState& e = Editor();
  return Colour(e.character, e.set, e.line, e.colour);
}

void SaveEditorColours() {
  EditorState& e = Editor();
  if (e.character < 0 || e.save_countdown < 0) return;
  // Cleared before the file is written, so a failed save is not tried again until another change
  // sets the countdown.
  e.save_countdown = -1;
  // a set on trial may yet be put back: the file gets the set as it was
  // before the trial, and the trial stays on the character
  SetColours tried;
  if (e.trying) {
    CopySet(tried, e.set);
    WriteSet(e.trial_backup, e.set, 16);
  }
  const bool saved = SaveColours(e.character);
  // Done whether or not the save succeeded, since the swap was only for the file's sake.
  if (e.trying) WriteSet(tried, e.set, 16);
  ShowStatus(saved ? std::string("Saved ") + Name(e.character) : "Not saved: no folder");
}

// Writes the backup into the current e.set, so call it before changing the set or the character.
// The choice goes back to 0 even when nothing was on trial.
void PutBackSavedSet() {
  EditorState& e = Editor();
  if (e.trying) {
    WriteSet(e.trial_backup, e.set, 16);
    e.trying = false;
  }
  e.saved_set_choice = 0;
}

// The order matters: the trial is undone first, the save then still needs the character and
// countdown, and the fresh state comes last, which also wipes the save's status message.
void CloseEditor() {
  if (!Editor().open) return;
  PutBackSavedSet();
  SaveEditorColours();
  Editor() = EditorState();
}

void RandomColours(Machine&) {
  EditorState& e = Editor();
  if (!Editing()) return;
  // Must precede the backup below, so that undoing returns to the set's own colours and not to a
  // trial's.
  PutBackSavedSet();
  std::mt19937& generator = Generator();
  for (int32_t line = 0; line < TheDescription().lines; line++) {
    // All 16 colours are backed up but only the first kEditableColours are randomised. The mask
    // keeps 12 bits, 4096 possible values, enough for 16 levels of each of the three primaries.
    for (int32_t index = 0; index < 16; index++)
      e.random_backup[line][index] = Colour(e.character, e.set, line, index);
    for (int32_t index = 0; index < kEditableColours; index++)
      SetColour(e.character, e.set, line, index, uint16_t(generator() & 0xFFF));
  }
  e.save_countdown = 0;
  e.random_undo = true;
  // Records which set random_backup belongs to, as e.set may change before the undo.
  e.random_set = e.set;
  ShowStatus("Random: HK undoes it");
}

// Works before or after the generator's first use: the same seed restarts the same sequence, and
// the flag stops Generator() from seeding over it.
void SeedRandomColoursForTesting(uint32_t seed) {
  Random().generator.seed(seed);
  Random().seeded = true;
}

}  // namespace kbx2recomp::colours
