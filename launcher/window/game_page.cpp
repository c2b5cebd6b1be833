// The Game page: the ROM set and its check, the display toggles, the sound,
// and Play with why it cannot start or how the last run ended.
#include <string>

#include "core/rom/rom_set.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"

namespace {

// ROM SET: the chosen set with its check's mark and message, and "Choose…"
// (the browser for a gamepad player, the system's dialog otherwise).
void GameFileCard(App& app, int state, const std::string& message, bool check_runs, float width) {
  const ui::Palette& palette = ui::palette();
  const launcher::Description& description = app.description;
  ui::heading(description.game_file_title);
  const ImVec2 card = ImGui::GetCursorScreenPos();
  const std::string path = ui::fit_start(app.game_file.empty() ? description.no_game_file_text : app.game_file,
                                         ui::Font::regular, 14, width - ui::px(200));
  const std::string status = check_runs ? "Checking\u2026" : app.game_file.empty() ? std::string() : message;
  ui::begin_card(width);
  ui::row(path, status, 130, 36, [&] {
    if (ui::button("Choose\u2026", ui::Kind::secondary, 130, !check_runs, 36)) {
      if (ui::gamepad_in_use()) {
        app.open_browser();
      } else {
        app.choose_game_file();
      }
    }
  });
  ui::end_card();
  if (!app.game_file_note.empty()) {
    ui::gap(8);
    ui::text(app.game_file_note, ui::Font::regular, 12.5f, palette.danger, width);
  }
  app.browser();
  if (!app.game_file.empty() && !check_runs) {
    const ImVec2 centre = card + ImVec2(-ui::px(14), ui::px(24));
    if (state == 2) {
      ui::cross_mark(centre, ui::px(12), palette.danger);
    } else {
      ui::check_mark(centre, ui::px(12), state == 0 ? palette.success : palette.accent);
    }
  }
}

// DISPLAY: a switch per toggle of the description, kept in launcher.ini.
void DisplayCard(App& app, float width) {
  const std::vector<launcher::Toggle>& toggles = app.description.toggles;
  if (toggles.empty()) return;
  ui::gap(24);
  ui::heading("DISPLAY");
  ui::begin_card(width);
  for (size_t i = 0; i < toggles.size(); i++) {
    const launcher::Toggle& toggle = toggles[i];
    if (i > 0) ui::divider();
    ui::row(toggle.name, toggle.description, 42, 24, [&] {
      const bool on = app.toggle_on(toggle);
      if (ui::toggle(("##" + toggle.id).c_str(), on)) app.set_toggle(toggle, !on);
    });
  }
  ui::end_card();
}

// SOUND: whether the game starts muted.
void SoundCard(App& app, float width) {
  if (!app.description.mute_option) return;
  ui::gap(24);
  ui::heading("SOUND");
  ui::begin_card(width);
  ui::row("Muted", "Start the game with no sound. The game's menu switches it back on.", 42, 24, [&] {
    const bool muted = recomp::launcher_ini::Muted(app.launcher_ini);
    if (ui::toggle("##muted", muted)) {
      recomp::launcher_ini::SetMuted(app.launcher_ini, !muted);
      App::save(app.launcher_ini);
    }
  });
  ui::end_card();
}

// Play, with the first focus waiting on it, and below it why the game
// cannot start or how its last run ended.
void PlayArea(App& app, bool can_play, bool running, bool program_there, float width) {
  const ui::Palette& palette = ui::palette();
  if (app.description.show_features_summary) {
    const std::string& preset = app.preset;
    const std::string summary = preset == "pure" ? "Features: Pure (exactly as " + app.description.pure_phrase + ")"
                                : preset == "enhanced" ? std::string("Features: Enhanced")
                                                       : std::string("Features: Custom");
    ui::text(summary, ui::Font::regular, 12.5f, palette.text_dim);
    ui::gap(12);
  }
  // one id for both labels, so the button keeps the focus when it changes
  if (ui::button(running ? "Playing\u2026###play" : "Play###play", ui::Kind::primary, 200, can_play, 48)) app.play();
  if (app.pending_focus != 0) {
    // the first focus shown waits here for Play, unless the player moved it
    if (ImGui::GetFocusID() != app.pending_focus) {
      app.pending_focus = 0;
    } else if (can_play) {
      ui::focus_item();
      app.pending_focus = 0;
    }
  }

  std::string problem;
  if (!program_there) {
    problem = "The game program wasn't found next to the launcher.";
  } else if (!app.start_error.empty()) {
    problem = app.start_error;
  } else if (!running && app.process.exit_status != 0) {
    problem = "The game stopped with code " + std::to_string(app.process.exit_status) + ".";
  }
  if (!problem.empty()) {
    ui::gap(10);
    ui::text(problem, ui::Font::regular, 12.5f, palette.danger, width);
  }
}

// STEAM: where the platform allows it, adding the game to a Steam library.
void SteamCard(App& app, bool can_play, float width) {
  static const bool steam = launcher::can_add_to_steam();
  if (!steam) return;
  ui::gap(28);
  ui::heading("STEAM");
  ui::begin_card(width);
  const std::string second = !app.steam_message.empty() ? app.steam_message
                                                        : "Adds \"Murkel Tovrin\" (straight into the game) and "
                                                          "\"Murkel Tovrin Launcher\" to your Steam library, to "
                                                          "play from Game Mode.";
  ui::row("Play from Steam", second, 150, 36, [&] {
    if (ui::button("Add to Steam", ui::Kind::secondary, 150, can_play, 36)) launcher::add_to_steam(app.steam_message);
  });
  ui::end_card();
}

}  // namespace

void App::game_page(float width) {
  int state;
  std::string message;
  {
    std::lock_guard<std::mutex> lock(mutex);  // a check thread may write them
    state = check_state;
    message = check_message;
  }
  const bool check_runs = checking;
  const bool running = process.running;
  const bool program_there = launcher::something_at(game_program());

  ui::page_title(kbx2recomp::kGameTitle, description.game_file_text, width);
  GameFileCard(*this, state, message, check_runs, width);
  DisplayCard(*this, width);
  SoundCard(*this, width);
  ui::gap(28);
  const bool can_play = !check_runs && state != 2 && program_there && !running;
  PlayArea(*this, can_play, running, program_there, width);
  SteamCard(*this, can_play, width);
}
