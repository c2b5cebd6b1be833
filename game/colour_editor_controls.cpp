// The colour editor's step before each frame: player 1's controls move the
// panel's cursor and change values, the buttons copy, paste and restore
// colours, the timers and the save countdown run, and the edited set goes
// into palette RAM so that the character shows every change at once.
#include <algorithm>

#include "core/board/input_word.h"
#include "game/colour_editor.h"
#include "game/colour_editor_state.h"
#include "game/colours.h"

namespace kbx2recomp::colours {

namespace {

// Compared with EditorState::held, which is 0 on the frame of the press, so the first repeat falls
// 20 frames after it.
constexpr int32_t kRepeatFrom = 20;  // frames a direction is held before it repeats

// Reached from left or right on the Random row and from LK there. Both share random_confirmation,
// so either press confirms the other. The first press arms it for kConfirmFrames; a second before
// it reaches 0 calls RandomColours. It is cleared before that call, so a third press arms again.
void ArmRandomColours(Machine& machine) {
  EditorState& e = Editor();
  if (e.random_confirmation > 0) {
    e.random_confirmation = 0;
    RandomColours(machine);
    return;
  }
  e.random_confirmation = kConfirmFrames;
  ShowStatus("Again: random colours");
}

// Writes to random_set rather than e.set, because the cursor may have moved to another set since.
// All 16 colours of a line go back, where a trial writes 15. Setting save_countdown to 0 gets the
// restored colours saved in turn.
void UndoRandomColours() {
  EditorState& e = Editor();
  if (!e.random_undo) return;
  PutBackSavedSet();
  WriteSet(e.random_backup, e.random_set, 16);
  e.random_undo = false;
  e.save_countdown = 0;
  ShowStatus("Random colours undone");
}

// one step of a feature whose value runs round its choices
void StepChoice(const char* key, int32_t step) {
  int32_t choices;
  // HeldChoice fills in choices with at least 1, so the remainder below has no zero divisor.
  const int32_t value = HeldChoice(key, choices);
  // Adding choices keeps the left side from going negative: value 0, step -1 and 4 choices give 3.
  SetFeatureValue(key, (value + step + choices) % choices);
}

void StepCharacter(int32_t step) {
  const Description& d = TheDescription();
  // Called before the feature changes, while e.character is still the one that was edited.
  SaveEditorColours();
  int32_t choices = 0;
  if (d.choice_character)
    while (d.choice_character(choices) >= 0) choices++;
  if (choices == 0) return;
  // FeatureValue is not held to the characters counted here, so it is clamped before the step
  // wraps it.
  const int32_t value = std::clamp<int32_t>(FeatureValue("model_character"), 0, choices - 1);
  // Just the feature changes here. e.character follows in EditorBeforeFrame, once viewer_character
  // reports the new one.
  SetFeatureValue("model_character", (value + step + choices) % choices);
}

// Moves one 4-bit channel of a 0xRGB colour and leaves the other two. With colour 0x5A3, shift 4
// and step 1, level 10 becomes 11 and the result is 0x5B3. Levels stop at 0 and 15 instead of
// wrapping.
void StepChannel(int32_t shift, int32_t step) {
  EditorState& e = Editor();
  const uint16_t colour = CurrentColour();
  const int32_t level = std::clamp<int32_t>((colour >> shift & 0xF) + step, 0, 15);
  const uint16_t changed = uint16_t((colour & ~(0xF << shift)) | level << shift);
  // At the end of the range nothing changes, so a direction held there neither restarts the save
  // countdown nor gives up the random undo.
  if (changed == colour) return;
  SetColour(e.character, e.set, e.line, e.colour, changed);
  e.save_countdown = 0;
  // The undo writes a whole set back and would wipe out this newer change.
  e.random_undo = false;
}

void StepLoad(int32_t step) {
  EditorState& e = Editor();
  if (e.saved_sets.empty()) {
    ShowStatus("None saved yet");
    return;
  }
  // 0 stands for none: none, 1, ..., h, none
  const int32_t h = int32_t(e.saved_sets.size());
  // With h = 3 there are four positions: from 0 a step left gives 3, from 3 a step right gives 0.
  const int32_t choice = (e.saved_set_choice + step + h + 1) % (h + 1);
  // The earlier trial has to be undone before CopySet below, or the backup would hold that trial's
  // colours instead of the set's own.
  PutBackSavedSet();
  e.saved_set_choice = choice;
  if (choice == 0) return;
  CopySet(e.trial_backup, e.set);
  SetColours read;
  // ReadSavedSet leaves an entry alone where the file has "-" or lacks the line, so read starts as
  // a copy of the set's present colours.
  std::copy(&e.trial_backup[0][0], &e.trial_backup[0][0] + kMaxLines * 16, &read[0][0]);
  if (!ReadSavedSet(e.character, e.saved_sets[size_t(choice - 1)], read)) {
    ShowStatus("Cannot read it");
    return;
  }
  e.trying = true;
  // save_countdown is not started here: a trial is kept once LP accepts it in Buttons.
  WriteSet(read, e.set, kEditableColours);
}

void Sideways(Machine& machine, int32_t step) {
  EditorState& e = Editor();
  const Description& d = TheDescription();
  switch (e.row) {
    case kRowCharacter: StepCharacter(step); break;
    case kRowBackground: StepChoice("model_background", step); break;
    case kRowSize: StepChoice("model_size", step); break;
    case kRowAnimation:
      if (d.animation_step)
        SetFeatureValue("colours_animation", d.animation_step(machine, FeatureValue("colours_animation"), step));
      break;
    case kRowSet: {
      const int32_t k = int32_t(d.sets.size());
      if (k > 0) e.set = (e.set + step + k) % k;
      break;
    }
    case kRowLine:
      e.line = (e.line + step + d.lines) % d.lines;
      e.blink = kBlinkFrames;
      // PendingAnimation, later in the same frame, asks for an animation that goes with this line.
      e.pending_animation_line = e.line;
      break;
    case kRowColour:
      e.colour = (e.colour + step + kEditableColours) % kEditableColours;
      e.blink = kBlinkFrames;
      break;
    case kRowRed: StepChannel(8, step); break;
    case kRowGreen: StepChannel(4, step); break;
    case kRowBlue: StepChannel(0, step); break;
    case kRowRandom: ArmRandomColours(machine); break;
    case kRowSaveSet: {
      std::string name;
      if (SaveSet(e.character, e.set, name))
        ShowStatus("Saved as " + SavedSetLabel(name, 12));
      else
        ShowStatus("Not saved: no folder");
      break;
    }
    case kRowLoad: StepLoad(step); break;
  }
}

void UpOrDown(uint16_t direction) {
  EditorState& e = Editor();
  // Leaving the Load row ends the trial. The message depends on e.trying, so it is tested before
  // PutBackSavedSet runs.
  if (e.row == kRowLoad) {
    if (e.trying) ShowStatus("Put back");
    PutBackSavedSet();
  }
  // Wraps over the thirteen rows: up from row 0 gives (0 + 12) % 13 = 12.
  e.row = direction & kInputUp ? (e.row + kEditorRows - 1) % kEditorRows : (e.row + 1) % kEditorRows;
  if (e.row == kRowLoad) {
    // The folder is listed on entering the row, so sets saved since the last visit appear.
    e.saved_sets = SavedSets(e.character);
    e.saved_set_choice = 0;
  }
}

void PendingAnimation(Machine& machine) {
  EditorState& e = Editor();
  if (e.pending_animation_line < 0) return;
  const Description& d = TheDescription();
  if (!d.animation_for_line) {
    e.pending_animation_line = -1;
    return;
  }
  // Asked once a frame while a line is pending. An answer of 0 or more is the animation to show,
  // -2 leaves the line pending for the next frame, and other negative answers drop it.
  const int32_t answer = d.animation_for_line(machine, e.pending_animation_line);
  if (answer >= 0) {
    SetFeatureValue("colours_animation", answer);
    e.pending_animation_line = -1;
  } else if (answer != -2) {  // -2: the viewer has no answer yet, ask again
    e.pending_animation_line = -1;
  }
}

// newly pressed buttons; true when a change was made that skips this frame's count
bool Buttons(Machine& machine, uint16_t pressed) {
  EditorState& e = Editor();
  // On the Load row LP and MK have their own meanings, and copy, paste, restore and undo are out
  // of reach.
  if (e.row == kRowLoad) {
    if (pressed & kInputLightPunch) {
      if (!e.trying) return false;
      // Clearing trying makes the tried colours the set's own, and the countdown then gets them
      // saved. StepLoad sets trying only with a choice above 0, so the index below is valid.
      e.trying = false;
      e.save_countdown = 0;
      ShowStatus("Loaded " + SavedSetLabel(e.saved_sets[size_t(e.saved_set_choice - 1)], 14));
    } else if (pressed & kInputMediumKick && e.saved_set_choice != 0) {
      if (e.delete_confirmation <= 0) {
        e.delete_confirmation = kConfirmFrames;
        ShowStatus("MK again: delete");
        return false;
      }
      // Copied out first, because the messages need the name after the trial is put back and the
      // file removed.
      const std::string name = e.saved_sets[size_t(e.saved_set_choice - 1)];
      PutBackSavedSet();
      e.delete_confirmation = 0;
      if (RemoveSavedSet(e.character, name))
        ShowStatus("Deleted " + SavedSetLabel(name, 13));
      else
        ShowStatus("Not deleted");
      e.saved_sets = SavedSets(e.character);
    }
    return false;
  }
  const uint16_t colour = CurrentColour();
  if (pressed & kInputLightPunch) {
    e.copied_colour = colour;
    ShowStatus("Copied");
  } else if (pressed & kInputMediumPunch && e.copied_colour >= 0) {
    if (colour == e.copied_colour) return false;
    SetColour(e.character, e.set, e.line, e.colour, uint16_t(e.copied_colour));
    e.random_undo = false;
    // Starting at 1 and returning true matches the other changes: they set 0, and the count in
    // EditorBeforeFrame raises it to 1 in the same frame.
    e.save_countdown = 1;
    return true;
  } else if (pressed & kInputHardPunch) {
    const uint16_t game = GameColour(e.character, e.set, e.line, e.colour);
    if (colour == game) return false;
    SetColour(e.character, e.set, e.line, e.colour, game);
    e.random_undo = false;
    e.save_countdown = 1;
    return true;
  } else if (pressed & kInputLightKick && e.row == kRowRandom) {
    ArmRandomColours(machine);
  } else if (pressed & kInputHardKick) {
    UndoRandomColours();
  }
  return false;
}

// the edited set into palette RAM, the selected colour inverted while it blinks
void LivePalette(Machine& machine) {
  const EditorState& e = Editor();
  const Description& d = TheDescription();
  if (!d.apply) return;
  int32_t shown = 0;
  // apply also reports through shown how many lines there are at the address; an address of 0
  // means there is nothing to write to.
  const uint32_t address = d.apply(machine, e.character, e.set, shown);
  if (address == 0) return;
  const int32_t lines = std::min(d.lines, shown);
  // The blink starts inverted: 48 has dropped to 47 by now, and 47 / 6 = 7 is odd. Four inverted
  // spells of 6 frames follow, for values 47-42, 35-30, 23-18 and 11-6.
  const bool inverted = e.blink > 0 && (e.blink / 6) % 2 == 1;
  for (int32_t line = 0; line < lines; line++)
    for (int32_t index = 0; index < 16; index++) {
      uint16_t colour = Colour(e.character, e.set, line, index);
      // Inverted in palette RAM alone, so the stored set, and what gets saved, keeps the true
      // colour.
      if (inverted && line == e.line && index == e.colour) colour ^= 0xFFF;
      const uint32_t at = address + uint32_t(32 * line + 2 * index);
      machine.Write16(at, uint16_t((machine.Read16(at) & 0xF000) | colour));
    }
}

}  // namespace

void EditorBeforeFrame(Machine& machine) {
  EditorState& e = Editor();
  if (!e.open) return;
  const Description& d = TheDescription();

  // the viewer's character; a trial stays with the character it was tried on
  const int32_t shown = d.viewer_character ? d.viewer_character() : -1;
  if (shown != e.character) {
    PutBackSavedSet();
    SaveEditorColours();
    e.character = shown;
    e.random_undo = false;
    e.pending_animation_line = e.line != 0 ? e.line : -1;
  }

  // player 1's word is the editor's alone
  const uint16_t word = machine.players[0];
  machine.players[0] = 0;
  const uint16_t direction = word & kInputStick;
  // Restarts at 0 when the direction changes, so turning from right to left acts at once.
  e.held = direction == e.previous_direction && direction != 0 ? e.held + 1 : 0;
  const uint16_t old = e.previous_input;
  e.previous_input = word;
  e.previous_direction = direction;

  // Once repeating, channel rows step when held is a multiple of 4 (20, 24, 28) and other rows
  // when its low three bits are 4 (20, 28, 36). Levels thus run twice as fast.
  const int32_t mask = e.row >= kRowRed && e.row <= kRowBlue ? 3 : 7;
  const bool acts = direction != 0 && (e.held == 0 || (e.held >= kRepeatFrom && ((e.held ^ 4) & mask) == 0));
  // Relies on the down and up bits lying above left and right, so a diagonal moves the cursor and
  // changes no value.
  if (acts && direction >= kInputDown)
    UpOrDown(direction);
  else if (acts)
    Sideways(machine, direction & kInputRight ? 1 : -1);

  e.delete_confirmation = std::max(0, e.delete_confirmation - 1);
  // Moving off the Random row disarms it at once.
  e.random_confirmation = e.row == kRowRandom ? std::max(0, e.random_confirmation - 1) : 0;

  PendingAnimation(machine);

  const bool changed = Buttons(machine, uint16_t(word & ~old));

  // A change leaves the countdown at 1 after its own frame, so the test against 44 succeeds 44
  // frames later. Further changes restart it, and a held direction leads to one save at the end.
  if (!changed && e.save_countdown >= 0 && e.save_countdown++ >= kSaveAfter) SaveEditorColours();

  e.blink = std::max(0, e.blink - 1);
  e.status_timer = std::max(0, e.status_timer - 1);

  // Last, so that this frame's edits and blink state reach the picture.
  LivePalette(machine);
}

}  // namespace kbx2recomp::colours
