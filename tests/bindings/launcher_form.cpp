/*
 * Writes key and pad bindings into the settings as text, each under its table row's id, turning
 * SDL codes into names on the way.
 */
#include "tests/bindings/launcher_form.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <string>

namespace kbx2test {

namespace {

// SDL gives an empty name for some scancodes and null for unknown buttons or axes; both end here.
std::string NameOr(const char* name) { return name && *name ? name : "none"; }

std::string KeyName(int key) { return key == 0 ? "none" : NameOr(SDL_GetScancodeName(SDL_Scancode(key))); }

std::string PadName(recomp::PadInput input) {
  // Button 0 and axis 0 are real inputs, so only negatives mean unset; a button wins over an axis.
  if (input.button >= 0) return NameOr(SDL_GetGamepadStringForButton(SDL_GamepadButton(input.button)));
  if (input.axis >= 0) return NameOr(SDL_GetGamepadStringForAxis(SDL_GamepadAxis(input.axis)));
  return "none";
}

}  // namespace

bool SaveBindingsAsLauncher(recomp::Ini& settings, const port::InputTable& table, const port::Bindings& bindings) {
  for (int player = 0; player < table.players; player++) {
    // Sections count from 1: player 0 goes to keyboard1 and gamepad1.
    const std::string number = std::to_string(player + 1);
    for (int row = 0; row < table.count; row++) {
      const char* id = table.rows[row].id;
      settings.set("keyboard" + number, id, KeyName(bindings.keyboard[player][row]));
      settings.set("gamepad" + number, id, PadName(bindings.pad[player][row]));
    }
  }
  return settings.save();
}

}  // namespace kbx2test
