// The Game page: the ROM set and its check, the display toggles, the sound,
// and Play with why it cannot start or how the last run ended.
#include <string>

#include "imgui.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"

void App::game_page(float width) {
  const ui::Palette& palette = ui::palette();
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

  ui::page_title("Murkel Tovrin", description.game_file_text, width);
  ui::heading(description.game_file_title);
  const ImVec2 card = ImGui::GetCursorScreenPos();
  const std::string path = ui::fit_start(game_file.empty() ? description.no_game_file_text : game_file,
                                         ui::Font::regular, 14, width - ui::px(200));
  const std::string status = check_runs ? "Checking\u2026" : game_file.empty() ? std::string() : message;
  ui::begin_card(width);
  ui::row(path, status, 130, 36, [&] {
    if (ui::button("Choose\u2026", ui::Kind::secondary, 130, !check_runs, 36)) {
      if (ui::gamepad_in_use()) {
        open_browser();
      } else {
        choose_game_file();
      }
    }
  });
  ui::end_card();
  if (!game_file_note.empty()) {
    ui::gap(8);
    ui::text(game_file_note, ui::Font::regular, 12.5f, palette.danger, width);
  }
  browser();
  if (!game_file.empty() && !check_runs) {
    const ImVec2 centre = card + ImVec2(-ui::px(14), ui::px(24));
    if (state == 2) {
      ui::cross_mark(centre, ui::px(12), palette.danger);
    } else {
      ui::check_mark(centre, ui::px(12), state == 0 ? palette.success : palette.accent);
    }
  }

  if (!description.toggles.empty()) {
    ui::gap(24);
    ui::heading("DISPLAY");
    ui::begin_card(width);
    for (size_t i = 0; i < description.toggles.size(); i++) {
      const launcher::Toggle& toggle = description.toggles[i];
      if (i > 0) ui::divider();
      ui::row(toggle.name, toggle.description, 42, 24, [&] {
        const bool on = toggle_on(toggle);
        if (ui::toggle(("##" + toggle.id).c_str(), on)) set_toggle(toggle, !on);
      });
    }
    ui::end_card();
  }

  if (description.mute_option) {
    ui::gap(24);
    ui::heading("SOUND");
    ui::begin_card(width);
    ui::row("Muted", "Start the game with no sound. The game's menu switches it back on.", 42, 24, [&] {
      const bool muted = launcher_ini.get("audio", "muted") == "1";
      if (ui::toggle("##muted", muted)) {
        launcher_ini.set("audio", "muted", muted ? "0" : "1");
        save(launcher_ini);
      }
    });
    ui::end_card();
  }

  ui::gap(28);
  const bool can_play = !check_runs && state != 2 && program_there && !running;
  if (description.show_features_summary) {
    const std::string summary = preset == "pure"       ? "Features: Pure (exactly as " + description.pure_phrase + ")"
                                : preset == "enhanced" ? std::string("Features: Enhanced")
                                                       : std::string("Features: Custom");
    ui::text(summary, ui::Font::regular, 12.5f, palette.text_dim);
    ui::gap(12);
  }
  // one id for both labels, so the button keeps the focus when it changes
  if (ui::button(running ? "Playing\u2026###play" : "Play###play", ui::Kind::primary, 200, can_play, 48)) play();
  if (pending_focus != 0) {
    // the first focus shown waits here for Play, unless the player moved it
    if (ImGui::GetFocusID() != pending_focus) {
      pending_focus = 0;
    } else if (can_play) {
      ui::focus_item();
      pending_focus = 0;
    }
  }

  std::string problem;
  if (!program_there) {
    problem = "The game program wasn't found next to the launcher.";
  } else if (!start_error.empty()) {
    problem = start_error;
  } else if (!running && process.exit_status != 0) {
    problem = "The game stopped with code " + std::to_string(process.exit_status) + ".";
  }
  if (!problem.empty()) {
    ui::gap(10);
    ui::text(problem, ui::Font::regular, 12.5f, palette.danger, width);
  }

  static const bool steam = launcher::can_add_to_steam();
  if (steam) {
    ui::gap(28);
    ui::heading("STEAM");
    ui::begin_card(width);
    const std::string second = !steam_message.empty() ? steam_message
                                                      : "Adds \"Murkel Tovrin\" (straight into the game) and "
                                                        "\"Murkel Tovrin Launcher\" to your Steam library, to play "
                                                        "from Game Mode.";
    ui::row("Play from Steam", second, 150, 36, [&] {
      if (ui::button("Add to Steam", ui::Kind::secondary, 150, can_play, 36)) launcher::add_to_steam(steam_message);
    });
    ui::end_card();
  }
}
