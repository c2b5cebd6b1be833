// The Controllers page: the connected gamepads, a live view of one of them,
// the bindings of each player with a keyboard and a gamepad chip per action
// (a click makes the chip wait for its input), and the keys help.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"

namespace launcher {

// The labels of gamepad inputs in the gamepad chips, by SDL's names.
constexpr const char* pad_labels[][2] = {
    {"a", "A / Cross (bottom)"},         {"b", "B / Circle (right)"},
    {"x", "X / Square (left)"},          {"y", "Y / Triangle (top)"},
    {"leftshoulder", "Left shoulder"},   {"rightshoulder", "Right shoulder"},
    {"lefttrigger", "Left trigger"},     {"righttrigger", "Right trigger"},
    {"dpup", "D-pad up"},                {"dpdown", "D-pad down"},
    {"dpleft", "D-pad left"},            {"dpright", "D-pad right"},
    {"start", "Start"},                  {"back", "Back / Select"},
    {"guide", "Guide"},                  {"leftstick", "Left stick click"},
    {"rightstick", "Right stick click"}, {"none", "Not set"},
};

const char* pad_label(const std::string& name) {
  for (const auto& label : pad_labels) {
    if (name == label[0]) return label[1];
  }
  return nullptr;
}

std::string key_chip_text(int key) { return key == 0 ? "Not set" : key_name(key); }

std::string pad_chip_text(recomp::PadInput input) {
  const std::string name = pad_name(input);
  const char* label = pad_label(name);
  return label ? label : name;
}

std::string held_buttons(SDL_Gamepad* gamepad) {
  std::string held;
  for (int button = 0; button < 26; button++) {
    if (!SDL_GetGamepadButton(gamepad, SDL_GamepadButton(button))) continue;
    const char* name = SDL_GetGamepadStringForButton(SDL_GamepadButton(button));
    if (!held.empty()) held += "  ";
    held += name ? name : "?";
  }
  return held.empty() ? "(press any button)" : held;
}

std::string stick_line(SDL_Gamepad* gamepad) {
  float value[4];
  for (int axis = 0; axis < 4; axis++) value[axis] = float(SDL_GetGamepadAxis(gamepad, SDL_GamepadAxis(axis))) / 32767;
  char line[128];
  std::snprintf(line, sizeof line, "left %+.2f %+.2f   right %+.2f %+.2f", value[0], value[1], value[2], value[3]);
  return line;
}

}  // namespace launcher

namespace {

constexpr const char* kChipHelp =
    "While a button waits: Esc leaves it as it was, Backspace leaves it with nothing. Giving a key or a button "
    "that is in use swaps the two. A gamepad's left stick always works as the directions.";

// the handle of a connected gamepad, opened once (SDL keeps one open
// gamepad per id; opening again would only add references)
SDL_Gamepad* Opened(App& app, SDL_JoystickID id) {
  if (SDL_Gamepad* open = SDL_GetGamepadFromID(id)) return open;
  SDL_Gamepad* gamepad = SDL_OpenGamepad(id);
  if (gamepad && std::find(app.opened_gamepads.begin(), app.opened_gamepads.end(), id) == app.opened_gamepads.end()) {
    app.opened_gamepads.push_back(id);
  }
  return gamepad;
}

// CONNECTED: the first four gamepads, each with its Test button.
void ConnectedCard(App& app, const std::vector<SDL_JoystickID>& gamepads, float width) {
  ui::heading("CONNECTED");
  ui::begin_card(width);
  if (gamepads.empty()) ui::row("No controllers connected", "", 0, 0, nullptr);
  for (int i = 0; i < std::min(int(gamepads.size()), 4); i++) {
    if (i > 0) ui::divider();
    ImGui::PushID(i);
    const char* name = SDL_GetGamepadNameForID(gamepads[size_t(i)]);
    ui::row(name && *name ? name : "?", "Controller " + std::to_string(i + 1), 110, 36, [&] {
      const bool testing = i == app.tested_gamepad;
      // one id for both labels, so the button keeps the focus when it changes
      if (ui::button(testing ? "Testing###test" : "Test###test", testing ? ui::Kind::primary : ui::Kind::secondary,
                     110, true, 36)) {
        app.tested_gamepad = i;
      }
    });
    ImGui::PopID();
  }
  ui::end_card();
  ui::gap(24);
}

// TEST: the held buttons and the sticks of the tested gamepad (the last
// one while the tested index is past the list).
void TestCard(App& app, const std::vector<SDL_JoystickID>& gamepads, float width) {
  if (gamepads.empty()) return;
  const size_t shown = app.tested_gamepad >= 0 && size_t(app.tested_gamepad) < gamepads.size()
                           ? size_t(app.tested_gamepad)
                           : gamepads.size() - 1;
  SDL_Gamepad* gamepad = Opened(app, gamepads[shown]);
  if (!gamepad) return;
  ui::heading("TEST");
  ui::begin_card(width);
  ui::row("Buttons", launcher::held_buttons(gamepad), 0, 0, nullptr);
  ui::divider();
  ui::row("Sticks", launcher::stick_line(gamepad), 0, 0, nullptr);
  ui::end_card();
  ui::gap(24);
  ui::request_frames(2);
}

// The player buttons and "Back to the usual layout", which gives the
// selected player the table's defaults and takes the restored keys from the
// other players.
void PlayerButtons(App& app, int players, int rows) {
  if (players >= 2) {
    for (int p = 0; p < players; p++) {
      if (p > 0) ImGui::SameLine(0, ui::px(8));
      const std::string label = "Player " + std::to_string(p + 1);
      if (ui::button(label.c_str(), p == app.player ? ui::Kind::primary : ui::Kind::secondary, 110, true, 36)) {
        app.player = p;
        app.capture_row = -1;
      }
    }
    ImGui::SameLine(0, ui::px(8));
  }
  if (!ui::button("Back to the usual layout", ui::Kind::quiet, 200, true, 36) || app.player < 0 ||
      app.player >= players) {
    return;
  }
  const port::InputTable& table = app.description.inputs;
  const port::Bindings usual = port::DefaultBindings(table);
  for (int r = 0; r < rows; r++) {
    app.bindings.keyboard[app.player][r] = usual.keyboard[app.player][r];
    app.bindings.pad[app.player][r] = usual.pad[app.player][r];
  }
  // a restored key is taken from the other players
  for (int r = 0; r < rows; r++) {
    port::TakeKeyFromOtherPlayers(app.bindings, table, app.player, usual.keyboard[app.player][r]);
  }
  app.capture_row = -1;
  app.save_bindings();
}

// One action's row: its keyboard chip and, 180 to the right, its gamepad
// chip; a click makes the chip wait.
void BindingRow(App& app, int p, int r) {
  const port::InputTable& table = app.description.inputs;
  ui::divider();
  ImGui::PushID(r);
  ui::row(table.rows[r].label, "", 350, 34, [&] {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImRect chip;
    const bool key_waits = app.capture_row == r && app.capture_device == 0;
    const std::string key_text = key_waits ? "Press a key..." : launcher::key_chip_text(app.bindings.keyboard[p][r]);
    if (ui::key_chip("##key", key_text.c_str(), key_waits, 170, chip)) {
      app.capture_row = r;
      app.capture_device = 0;
    }
    ImGui::SetCursorScreenPos(at + ImVec2(ui::px(180), 0));
    const bool pad_waits = app.capture_row == r && app.capture_device == 1;
    const std::string pad_text = pad_waits ? "Press a button..." : launcher::pad_chip_text(app.bindings.pad[p][r]);
    if (ui::key_chip("##pad", pad_text.c_str(), pad_waits, 170, chip)) {
      app.capture_row = r;
      app.capture_device = 1;
    }
  });
  ImGui::PopID();
}

// BUTTONS: the players, then a card with a row per action of the table.
void BindingsEditor(App& app, const std::vector<SDL_JoystickID>& gamepads, float width) {
  const port::InputTable& table = app.description.inputs;
  const int rows = port::TableRows(table);
  const int players = port::TablePlayers(table);
  if (rows <= 0 || players <= 0) return;
  // their button and axis events reach the capture only once opened
  for (SDL_JoystickID id : gamepads) {
    if (std::find(app.opened_gamepads.begin(), app.opened_gamepads.end(), id) == app.opened_gamepads.end() &&
        SDL_OpenGamepad(id)) {
      app.opened_gamepads.push_back(id);
    }
  }
  ui::heading("BUTTONS");
  // a click anywhere ends a wait, before a chip can start another
  if (app.capture_row >= 0 && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) app.capture_row = -1;
  PlayerButtons(app, players, rows);
  ui::gap(10);

  const ui::Palette& palette = ui::palette();
  ui::begin_card(width);
  const char* const kHow = " Click a button here, then press the key or the gamepad button for it.";
  const std::string title = players < 2 ? "Buttons" : app.player == 0 ? "Player 1" : "Player 2";
  const std::string second = players < 2       ? std::string("The keyboard and the gamepad.") + kHow
                             : app.player == 0 ? std::string("The keyboard and the first gamepad.") + kHow
                                               : std::string("The keyboard and the second gamepad.") + kHow;
  ui::row(title, second, 350, 18, [&] {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::text("Keyboard", ui::Font::semibold, 12.5f, palette.text_dim);
    ImGui::SetCursorScreenPos(at + ImVec2(ui::px(180), 0));
    ui::text("Gamepad", ui::Font::semibold, 12.5f, palette.text_dim);
  });
  const int p = std::clamp(app.player, 0, players - 1);
  for (int r = 0; r < rows; r++) BindingRow(app, p, r);
  ui::end_card();
  ui::gap(8);
  ui::text(kChipHelp, ui::Font::regular, 12.5f, palette.text_dim, width);
  ui::gap(24);
  if (app.capture_row >= 0) ui::request_frames(2);
}

// The game's help on the keys used while playing.
void HelpCard(const launcher::Description& description, float width) {
  if (description.help.empty()) return;
  ui::heading(description.help_title);
  ui::begin_card(width);
  for (size_t i = 0; i < description.help.size(); i++) {
    if (i > 0) ui::divider();
    ui::row(description.help[i].title, description.help[i].text, 0, 0, nullptr);
  }
  ui::end_card();
}

}  // namespace

void App::controllers_page(float width) {
  ui::page_title("Controllers",
                 "The keyboard always works. Gamepads show up here when connected; press buttons and move the "
                 "sticks to check they work.",
                 width);
  int count = 0;
  SDL_JoystickID* listed = SDL_GetGamepads(&count);
  const std::vector<SDL_JoystickID> gamepads(listed, listed + (listed ? count : 0));
  SDL_free(listed);
  ConnectedCard(*this, gamepads, width);
  TestCard(*this, gamepads, width);
  BindingsEditor(*this, gamepads, width);
  HelpCard(description, width);
}
