// What the colour editor's three files share: its state and the small steps
// the controls and the panel both use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recomp/game.h"

namespace kbx2recomp::colours {

// The panel's rows, top to bottom; the cursor is one of them.
enum EditorRow : int32_t {
  kRowCharacter,
  kRowBackground,
  kRowSize,
  kRowAnimation,
  kRowSet,
  kRowLine,
  kRowColour,
  kRowRed,
  kRowGreen,
  kRowBlue,
  kRowRandom,
  kRowSaveSet,
  kRowLoad,
  kEditorRows
};

constexpr int32_t kMaxLines = 8;  // lines a set can have
constexpr int32_t kEditableColours = 15;  // colour 15 of a line is left alone
constexpr int32_t kStatusWidth = 21;  // characters of the panel's last line
constexpr int32_t kStatusFrames = 120;
constexpr int32_t kBlinkFrames = 48;
constexpr int32_t kConfirmFrames = 90;  // a second press within them acts
constexpr int32_t kSaveAfter = 44;      // frames after the last change

using SetColours = uint16_t[kMaxLines][16];

// Reset values are the editor closed.
struct EditorState {
  bool open = false;
  int32_t row = kRowColour;
  int32_t set = 0;
  int32_t line = 0;
  int32_t colour = 1;
  int32_t character = -1;  // none yet
  uint16_t previous_input = 0;
  uint16_t previous_direction = 0;
  int32_t held = 0;
  int32_t blink = 0;
  int32_t save_countdown = -1;  // -1 nothing to save; else frames since the change
  int32_t copied_colour = -1;
  std::vector<std::string> saved_sets;
  int32_t saved_set_choice = 0;  // k: saved_sets[k - 1] on trial
  bool trying = false;
  SetColours trial_backup = {};
  int32_t delete_confirmation = 0;
  int32_t random_confirmation = 0;
  bool random_undo = false;
  int32_t random_set = 0;
  SetColours random_backup = {};
  int32_t pending_animation_line = -1;
  std::string status;
  int32_t status_timer = 0;
};

// colour_editor.cpp
EditorState& Editor();
const std::vector<const char*>& EditorAnimationChoices();
std::string FitText(const std::string& text, int32_t width);
void ShowStatus(const std::string& text);
std::string SavedSetLabel(const std::string& name, int32_t width);
const Feature* FeatureRow(const char* key);
// the feature's value held within its choices (at least one); 0 when it has no row
int32_t HeldChoice(const char* key, int32_t& choices);
void SaveEditorColours();
void PutBackSavedSet();
void CloseEditor();
void RandomColours(Machine& machine);
// the edited set's lines into colours, and back
void CopySet(SetColours& colours, int32_t set);
void WriteSet(const SetColours& colours, int32_t set, int32_t colours_each_line);
// the colour under the cursor
uint16_t CurrentColour();
// a test seam: the random colours' generator seeded with this value
void SeedRandomColoursForTesting(uint32_t seed);

}  // namespace kbx2recomp::colours
