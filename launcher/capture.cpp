// The binding capture of the Controllers page: the event that ends a waiting
// chip, the rule that keeps one input on one action, and the writer of the
// binding sections of settings.ini (which the game reads at its start).
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include "launcher/app.h"

namespace launcher {

namespace {

std::string NameOrNone(const char* name) { return name && *name ? name : "none"; }

}  // namespace

std::string key_name(int key) {
  if (key <= 0 || key >= SDL_SCANCODE_COUNT) return "none";
  return NameOrNone(SDL_GetScancodeName(SDL_Scancode(key)));
}

std::string pad_name(recomp::PadInput input) {
  if (input.button >= 0) return NameOrNone(SDL_GetGamepadStringForButton(SDL_GamepadButton(input.button)));
  if (input.axis >= 0) return NameOrNone(SDL_GetGamepadStringForAxis(SDL_GamepadAxis(input.axis)));
  return "none";
}

}  // namespace launcher

bool App::capture(const SDL_Event& event) {
  const int p = player;
  const int r = capture_row;
  const bool pad = capture_device != 0;
  if (p < 0 || p >= port::TablePlayers(description.inputs) || r < 0 || r >= port::TableRows(description.inputs)) {
    // nothing to bind there: the wait ends and the event goes on
    capture_row = -1;
    return false;
  }
  switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
      if (event.key.repeat) return true;
      // the chip keeps the focus, shown, so that Return starts the next wait
      if (event.key.scancode == SDL_SCANCODE_ESCAPE || event.key.scancode == SDL_SCANCODE_BACKSPACE ||
          event.key.scancode == SDL_SCANCODE_DELETE || !pad) {
        reveal_focus = true;
      }
      if (event.key.scancode == SDL_SCANCODE_ESCAPE) {
        capture_row = -1;
      } else if (event.key.scancode == SDL_SCANCODE_BACKSPACE || event.key.scancode == SDL_SCANCODE_DELETE) {
        if (pad) {
          bindings.pad[p][r] = recomp::PadInput{};
        } else {
          bindings.keyboard[p][r] = 0;
        }
        save_bindings();
        capture_row = -1;
      } else if (!pad) {
        capture_row = -1;
        bind(p, false, r, event.key.scancode, recomp::PadInput{});
      }
      return true;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
      capture_row = -1;
      gamepad_hold = true;
      if (pad) bind(p, true, r, SDL_SCANCODE_UNKNOWN, recomp::PadInput{int(event.gbutton.button), -1});
      return true;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
      const int axis = event.gaxis.axis;
      const bool trigger = axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
      if (!pad || !trigger || event.gaxis.value <= port::kAxisPressed) return false;
      capture_row = -1;
      gamepad_hold = true;
      bind(p, true, r, SDL_SCANCODE_UNKNOWN, recomp::PadInput{-1, axis});
      return true;
    }
    default:
      return false;
  }
}

bool App::bind(int p, bool pad, int r, SDL_Scancode key, recomp::PadInput input) {
  const int players = port::TablePlayers(description.inputs);
  const int rows = port::TableRows(description.inputs);
  if (p < 0 || p >= players || r < 0 || r >= rows) return false;
  if (pad) {
    // each player has a gamepad of their own: a swap within the player only
    const recomp::PadInput old = bindings.pad[p][r];
    if (input != recomp::PadInput{}) {
      for (int j = 0; j < rows; j++) {
        if (j != r && bindings.pad[p][j] == input) bindings.pad[p][j] = old;
      }
    }
    bindings.pad[p][r] = input;
  } else {
    // a key swaps within the player and is taken from any other player
    const int old = bindings.keyboard[p][r];
    if (key != 0) {
      for (int j = 0; j < rows; j++) {
        if (j != r && bindings.keyboard[p][j] == int(key)) bindings.keyboard[p][j] = old;
      }
    }
    port::TakeKeyFromOtherPlayers(bindings, description.inputs, p, int(key));
    bindings.keyboard[p][r] = int(key);
  }
  return save_bindings();
}

bool App::save_bindings() {
  const port::InputTable& table = description.inputs;
  for (int p = 0; p < port::TablePlayers(table); p++) {
    const std::string number = std::to_string(p + 1);
    for (int r = 0; r < port::TableRows(table); r++) {
      settings.set("keyboard" + number, table.rows[r].id, launcher::key_name(bindings.keyboard[p][r]));
      settings.set("gamepad" + number, table.rows[r].id, launcher::pad_name(bindings.pad[p][r]));
    }
  }
  return save(settings);
}
