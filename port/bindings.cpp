/*
 * Builds each player's key and gamepad bindings from an input table and lays the lines of a
 * settings file over them. The defaults are filled in first, so an input that no line names keeps
 * its default. LoadBindings cuts the text into lines, remembers the current section and hands each
 * name and value to ApplyBindingLine, which finds the player and the row. Loops over a table take
 * their bounds from TablePlayers and TableRows, which keeps them inside the fixed arrays of
 * Bindings.
 */
#include "port/bindings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <algorithm>

#include "core/file/read_file.h"
#include "recomp/ini.h"

namespace port {

namespace {

// The half that does not apply is -1, because 0 is a real button (South) and a real axis (left X).
constexpr recomp::PadInput Button(SDL_GamepadButton button) { return {int(button), -1}; }
constexpr recomp::PadInput Axis(SDL_GamepadAxis axis) { return {-1, int(axis)}; }

// Buttons are tried first, then axes: "dpup" gives a button, "lefttrigger" an axis, while "leftx"
// falls through to the empty input.
recomp::PadInput PadFromName(const std::string& name) {
  const SDL_GamepadButton button = SDL_GetGamepadButtonFromString(name.c_str());
  if (button >= 0) return {int(button), -1};
  const SDL_GamepadAxis axis = SDL_GetGamepadAxisFromString(name.c_str());
  // sticks steer; only the triggers act as buttons
  if (axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) return {-1, int(axis)};
  return {};
}

}  // namespace

int TablePlayers(const InputTable& table) { return std::clamp(table.players, 0, kMaxPlayers); }
// A table without rows counts as zero rows, so the loops never touch the null pointer. A count of
// 40 gives 32, a negative one 0.
int TableRows(const InputTable& table) { return table.rows ? std::clamp(table.count, 0, kMaxInputRows) : 0; }

void TakeKeyFromOtherPlayers(Bindings& bindings, const InputTable& table, int player, int key) {
  if (key == 0) return;
  // Players count from 0 here. The player's own rows are skipped, so one player may hold a key in
  // two rows.
  for (int other = 0; other < TablePlayers(table); other++) {
    if (other == player) continue;
    for (int row = 0; row < TableRows(table); row++) {
      if (bindings.keyboard[other][row] == key) bindings.keyboard[other][row] = 0;
    }
  }
}

InputTable BindingTable() {
  // player 2 has no default keys; both players' gamepads start alike
  static const InputRow rows[] = {
      {"up", "Up", SDL_SCANCODE_UP, 0, Button(SDL_GAMEPAD_BUTTON_DPAD_UP), Button(SDL_GAMEPAD_BUTTON_DPAD_UP)},
      {"down", "Down", SDL_SCANCODE_DOWN, 0, Button(SDL_GAMEPAD_BUTTON_DPAD_DOWN), Button(SDL_GAMEPAD_BUTTON_DPAD_DOWN)},
      {"left", "Left", SDL_SCANCODE_LEFT, 0, Button(SDL_GAMEPAD_BUTTON_DPAD_LEFT), Button(SDL_GAMEPAD_BUTTON_DPAD_LEFT)},
      {"right", "Right", SDL_SCANCODE_RIGHT, 0, Button(SDL_GAMEPAD_BUTTON_DPAD_RIGHT),
       Button(SDL_GAMEPAD_BUTTON_DPAD_RIGHT)},
      {"lp", "Light punch", SDL_SCANCODE_A, 0, Button(SDL_GAMEPAD_BUTTON_WEST), Button(SDL_GAMEPAD_BUTTON_WEST)},
      {"mp", "Medium punch", SDL_SCANCODE_S, 0, Button(SDL_GAMEPAD_BUTTON_NORTH), Button(SDL_GAMEPAD_BUTTON_NORTH)},
      {"hp", "Hard punch", SDL_SCANCODE_D, 0, Button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER),
       Button(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER)},
      {"lk", "Light kick", SDL_SCANCODE_Z, 0, Button(SDL_GAMEPAD_BUTTON_SOUTH), Button(SDL_GAMEPAD_BUTTON_SOUTH)},
      {"mk", "Medium kick", SDL_SCANCODE_X, 0, Button(SDL_GAMEPAD_BUTTON_EAST), Button(SDL_GAMEPAD_BUTTON_EAST)},
      {"hk", "Hard kick", SDL_SCANCODE_C, 0, Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER), Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER)},
      {"start", "Start", SDL_SCANCODE_1, 0, Button(SDL_GAMEPAD_BUTTON_START), Button(SDL_GAMEPAD_BUTTON_START)},
      {"coin", "Coin", SDL_SCANCODE_5, 0, Button(SDL_GAMEPAD_BUTTON_BACK), Button(SDL_GAMEPAD_BUTTON_BACK)},
  };
  // The rows are static, so the pointer in the returned table stays valid after the call.
  return {rows, int(std::size(rows)), 2};
}

Bindings DefaultBindings(const InputTable& table) {
  Bindings bindings;
  for (int row = 0; row < TableRows(table); row++) {
    const InputRow& input = table.rows[row];
    const int keys[kMaxPlayers] = {input.key1, input.key2};
    const recomp::PadInput pads[kMaxPlayers] = {input.pad1, input.pad2};
    for (int player = 0; player < TablePlayers(table); player++) {
      bindings.keyboard[player][row] = keys[player];
      bindings.pad[player][row] = pads[player];
    }
  }
  return bindings;
}

Bindings LoadBindings(const std::string& path, const InputTable& table) {
  Bindings bindings = DefaultBindings(table);
  // settings.ini: what cannot be read (a folder, a fifo) binds nothing
  std::string text, why;
  kbx2recomp::ReadWholeFile(path, recomp::Ini::kMaxSize, text, why);
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then lands one past it and
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = TrimBlanks(text.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line[0] == '[') {
      // the name is not trimmed: "[ keyboard1 ]" is another section
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    // The first equals sign splits the line, so "lp==" still binds the key named "=".
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    ApplyBindingLine(bindings, table, section, TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1)));
  }
  return bindings;
}

void ApplyBindingLine(Bindings& bindings, const InputTable& table, const std::string& section,
                      const std::string& key, const std::string& value) {
  for (int player = 0; player < TablePlayers(table); player++) {
    // Sections number the players from 1: "keyboard1" fills index 0.
    const std::string number = std::to_string(player + 1);
    const bool keyboard = section == "keyboard" + number;
    if (!keyboard && section != "gamepad" + number) continue;
    for (int row = 0; row < TableRows(table); row++) {
      if (key != table.rows[row].id) continue;
      if (keyboard) {
        // SDL returns 0 for an unknown name too, so "none" is tested by itself; the code alone
        // could not tell unbinding from a misspelt key.
        const int scancode = value == "none" ? 0 : int(SDL_GetScancodeFromName(value.c_str()));
        // a key name SDL does not know keeps the key as it was
        if (value == "none" || scancode != SDL_SCANCODE_UNKNOWN) bindings.keyboard[player][row] = scancode;
      } else {
        bindings.pad[player][row] = value == "none" ? recomp::PadInput{} : PadFromName(value);
      }
    }
  }
}

std::string TrimBlanks(const std::string& text) { return recomp::IniTrim(text); }

// Runs during static initialisation. The rows live inside BindingTable() and are ready at its
// first call, whatever order other files initialise in.
Bindings BindingsInForce = DefaultBindings(BindingTable());

}  // namespace port
