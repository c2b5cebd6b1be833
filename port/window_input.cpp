/*
 * Decides what keys, buttons and sticks mean, without touching the window or the game. KeyEffect
 * and PadButtonEffect turn single events into window actions, while ReadInput and SettleInput turn
 * a snapshot of held inputs into the players' words and the menu's presses. Each turn calls
 * ReadInput, then toggles the menu if told to, then calls SettleInput. InputMemory carries the
 * previous turn between them, so skipping SettleInput would make held buttons look newly pressed.
 */
#include "port/window_logic.h"

#include "core/board/input_word.h"
#include "recomp/menu.h"

namespace port {

namespace {

constexpr int kPlayers = 2;

// Looks through both players' rows, because a key bound by either loses its window function.
bool KeyBound(const Bindings& bindings, int inputs, int key) {
  for (int player = 0; player < kPlayers; player++) {
    for (int row = 0; row < inputs; row++) {
      if (bindings.keyboard[player][row] == key) return true;
    }
  }
  return false;
}

// bound as a plain button, not an axis
bool ButtonBound(const Bindings& bindings, int inputs, int button) {
  for (int player = 0; player < kPlayers; player++) {
    for (int row = 0; row < inputs; row++) {
      const recomp::PadInput& input = bindings.pad[player][row];
      if (input.button == button && input.axis < 0) return true;
    }
  }
  return false;
}

bool AxisBound(const Bindings& bindings, int inputs, int axis) {
  for (int player = 0; player < kPlayers; player++) {
    for (int row = 0; row < inputs; row++) {
      if (bindings.pad[player][row].axis == axis) return true;
    }
  }
  return false;
}

// Key 0 and negative keys count as not held, and keys past the snapshot's array are not read.
bool Held(const InputSnapshot& snapshot, int key) {
  return key > 0 && key < snapshot.key_count && snapshot.keys[key];
}

uint16_t KeyboardWord(const Bindings& bindings, int inputs, int player, const InputSnapshot& snapshot) {
  uint16_t word = 0;
  for (int row = 0; row < inputs; row++) {
    if (Held(snapshot, bindings.keyboard[player][row])) word |= InputBit(row);
  }
  return word;
}

uint16_t PadWord(const Bindings& bindings, int inputs, int player, const PadState& pad) {
  uint16_t word = 0;
  for (int row = 0; row < inputs; row++) {
    const recomp::PadInput& input = bindings.pad[player][row];
    // A button takes precedence over an axis, and a row with neither is never pressed. A bound
    // axis counts only in its positive direction.
    const bool pressed = input.button >= 0   ? input.button < SDL_GAMEPAD_BUTTON_COUNT && pad.buttons[input.button]
                         : input.axis >= 0 ? input.axis < SDL_GAMEPAD_AXIS_COUNT && pad.axes[input.axis] > kAxisPressed
                                           : false;
    if (pressed) word |= InputBit(row);
  }
  // the left stick always steers
  const int x = pad.axes[SDL_GAMEPAD_AXIS_LEFTX], y = pad.axes[SDL_GAMEPAD_AXIS_LEFTY];
  // SDL's vertical axis grows downwards, so negative y is up. These bits are added to whatever the
  // bindings gave.
  if (x < -kAxisPressed) word |= kbx2recomp::kInputLeft;
  if (x > kAxisPressed) word |= kbx2recomp::kInputRight;
  if (y < -kAxisPressed) word |= kbx2recomp::kInputUp;
  if (y > kAxisPressed) word |= kbx2recomp::kInputDown;
  return word;
}

uint8_t MenuButtons(uint16_t combined, const InputSnapshot& snapshot) {
  using M = recomp::Menu;
  // the players' sticks move; only the keys and pad buttons below confirm
  unsigned buttons = M::FromInputWord(combined, false);
  if (Held(snapshot, SDL_SCANCODE_UP)) buttons |= M::kUp;
  if (Held(snapshot, SDL_SCANCODE_DOWN)) buttons |= M::kDown;
  if (Held(snapshot, SDL_SCANCODE_LEFT)) buttons |= M::kLeft;
  if (Held(snapshot, SDL_SCANCODE_RIGHT)) buttons |= M::kRight;
  // Return with Alt is the full-screen key, so it must not confirm as well.
  if (Held(snapshot, SDL_SCANCODE_SPACE) || (Held(snapshot, SDL_SCANCODE_RETURN) && !snapshot.alt)) buttons |= M::kConfirm;
  if (Held(snapshot, SDL_SCANCODE_BACKSPACE)) buttons |= M::kBack;
  // every open pad moves through the menu, also a third one
  for (int i = 0; i < snapshot.pad_count; i++) {
    const bool* b = snapshot.pads[i].buttons;
    if (b[SDL_GAMEPAD_BUTTON_DPAD_UP]) buttons |= M::kUp;
    if (b[SDL_GAMEPAD_BUTTON_DPAD_DOWN]) buttons |= M::kDown;
    if (b[SDL_GAMEPAD_BUTTON_DPAD_LEFT]) buttons |= M::kLeft;
    if (b[SDL_GAMEPAD_BUTTON_DPAD_RIGHT]) buttons |= M::kRight;
    if (b[SDL_GAMEPAD_BUTTON_SOUTH]) buttons |= M::kConfirm;
    if (b[SDL_GAMEPAD_BUTTON_EAST]) buttons |= M::kBack;
  }
  return uint8_t(buttons);
}

}  // namespace

WindowKey KeyEffect(SDL_Scancode key, bool repeat, bool alt, bool menu_open, const Bindings& bindings,
                    int inputs) {
  // the checks go in this order: Escape and F1 open the menu even when bound
  if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_F1) return WindowKey::kMenu;
  // Tab opens the menu only while no player has it bound. The next line then gives every other
  // bound key to the game alone.
  if (key == SDL_SCANCODE_TAB && !KeyBound(bindings, inputs, key)) return WindowKey::kMenu;
  if (KeyBound(bindings, inputs, key)) return WindowKey::kNone;
  switch (key) {
    case SDL_SCANCODE_F5: return menu_open ? WindowKey::kNone : WindowKey::kSaveState;
    case SDL_SCANCODE_F9: return menu_open ? WindowKey::kNone : WindowKey::kLoadState;
    case SDL_SCANCODE_F6: return WindowKey::kSlotDown;
    case SDL_SCANCODE_F7: return WindowKey::kSlotUp;
    // Repeats are dropped here, or holding P would flip between stopped and running. O lets them
    // through, so holding it steps on.
    case SDL_SCANCODE_P: return menu_open || repeat ? WindowKey::kNone : WindowKey::kStop;
    case SDL_SCANCODE_O: return menu_open ? WindowKey::kNone : WindowKey::kStep;
    case SDL_SCANCODE_MINUS: return WindowKey::kSlower;
    case SDL_SCANCODE_EQUALS: return WindowKey::kFaster;
    case SDL_SCANCODE_BACKSPACE: return menu_open || repeat ? WindowKey::kNone : WindowKey::kCommand1;
    case SDL_SCANCODE_BACKSLASH: return menu_open || repeat ? WindowKey::kNone : WindowKey::kCommand2;
    case SDL_SCANCODE_RETURN: return alt ? WindowKey::kFullScreen : WindowKey::kNone;
    case SDL_SCANCODE_F11: return WindowKey::kFullScreen;
    case SDL_SCANCODE_F2: return WindowKey::kTestSwitch;
    default: return WindowKey::kNone;
  }
}

WindowKey PadButtonEffect(int button, bool menu_open, const Bindings& bindings, int inputs) {
  if (ButtonBound(bindings, inputs, button)) return WindowKey::kNone;
  // Tested before menu_open, so these buttons also close the menu.
  if (button == SDL_GAMEPAD_BUTTON_GUIDE || button == SDL_GAMEPAD_BUTTON_LEFT_STICK) return WindowKey::kMenu;
  if (menu_open) return WindowKey::kNone;
  if (button == SDL_GAMEPAD_BUTTON_RIGHT_STICK) return WindowKey::kStop;
  if (button == SDL_GAMEPAD_BUTTON_LEFT_SHOULDER) return WindowKey::kCommand1;
  return WindowKey::kNone;
}

// Both wrap within 1 to 9: down from 1 is (1 + 7) % 9 + 1 = 9, and up from 9 is (9 + 9) % 9 + 1 =
// 1.
int SlotDown(int slot) { return (slot + 7) % 9 + 1; }
int SlotUp(int slot) { return (slot + 9) % 9 + 1; }

// A row outside the table gives 0, which adds nothing when combined into a word.
uint16_t InputBit(int row) { return row >= 0 && row < kbx2recomp::kInputCount ? kbx2recomp::kInputOrder[row] : 0; }

bool LiveInput(const std::string& movie, bool auto_input) { return movie.empty() && !auto_input; }

TurnInput ReadInput(InputMemory& memory, const InputSnapshot& snapshot, const Bindings& bindings, int inputs,
                    bool menu_open, bool paused) {
  TurnInput turn;
  turn.alt = snapshot.alt;
  // With Alt held the whole keyboard is silent for the game, so Alt+Return does not press Start;
  // the pads still count.
  if (!snapshot.alt) {
    for (int player = 0; player < kPlayers; player++) turn.words[player] = KeyboardWord(bindings, inputs, player, snapshot);
    if (Held(snapshot, SDL_SCANCODE_RETURN) && !KeyBound(bindings, inputs, SDL_SCANCODE_RETURN)) turn.words[0] |= kbx2recomp::kInputStart;
    turn.service = Held(snapshot, SDL_SCANCODE_9) && !KeyBound(bindings, inputs, SDL_SCANCODE_9);
  }

  // the first two pads are the players'
  const int player_pads = snapshot.pad_count < kPlayers ? snapshot.pad_count : kPlayers;
  bool trigger = false, chord = false;
  // The left trigger steps frames only while no binding uses it as an axis.
  const bool trigger_free = !AxisBound(bindings, inputs, SDL_GAMEPAD_AXIS_LEFT_TRIGGER);
  for (int i = 0; i < player_pads; i++) {
    const PadState& pad = snapshot.pads[i];
    turn.words[i] |= PadWord(bindings, inputs, i, pad);
    if (trigger_free && pad.axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] > kAxisPressed) trigger = true;
    if (pad.buttons[SDL_GAMEPAD_BUTTON_START] && pad.buttons[SDL_GAMEPAD_BUTTON_BACK]) chord = true;
  }

  // single frames while stopped: one at once, then after holding one every
  // fourth turn
  memory.trigger = trigger && paused ? memory.trigger + 1 : 0;
  // The count is the number of turns held: steps fall on 1, then 28, 32, 36 and so on, as 25 to 27
  // are not multiples of 4. Releasing the trigger or resuming the game sets it back to 0.
  turn.step = !menu_open && (memory.trigger == 1 || (memory.trigger >= 25 && memory.trigger % 4 == 0));

  turn.combined = turn.words[0] | turn.words[1];
  // Only the turn in which Start and Back come together toggles, not those in which they stay
  // down. Everything held then goes into the mask, so the chord does not reach the game.
  turn.toggle_menu = chord && !memory.chord;
  if (turn.toggle_menu) memory.held = turn.combined;
  turn.buttons = MenuButtons(turn.combined, snapshot);
  // Keeps only what is newly down: 0b0101 after 0b0001 gives 0b0100.
  turn.presses = chord ? 0 : uint8_t(turn.buttons & ~memory.buttons);
  memory.chord = chord;
  return turn;
}

// Finishes the turn once the menu's state is known. While it is open the mask holds everything
// pressed, so the game gets 0. After closing, a button still down stays masked until released:
// with 0x10 held the mask stays 0x10, falls to 0 on release, and the next press passes. The mask
// covers both players together, so a bit also stays masked while the other player holds it.
void SettleInput(InputMemory& memory, TurnInput& turn, bool menu_open) {
  if (menu_open) {
    // Needs the previous turn's combined word, which is why memory is updated only at the end.
    turn.clear_status = !turn.presses && (turn.combined & ~memory.combined);
    memory.held = turn.combined;
  } else {
    turn.presses = 0;
    memory.held &= turn.combined;  // a bit leaves the mask once released
  }
  for (int player = 0; player < kPlayers; player++) turn.input[player] = turn.words[player] & ~memory.held;
  memory.combined = turn.combined;
  memory.buttons = turn.buttons;
}

}  // namespace port
