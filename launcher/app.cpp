// The launcher's state: construction with the first-start rule, the toggles
// of launcher.ini, the events taken before Dear ImGui and the small queries.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_timer.h>

#include <cstdio>

#include "launcher/app.h"

namespace launcher {

bool stored_toggle(const recomp::Ini& launcher_ini, const Toggle& toggle) {
  std::string value = recomp::launcher_ini::Video(launcher_ini, toggle.id);
  return toggle.default_on ? value != "0" : value == "1";
}

}  // namespace launcher

namespace {

// on when every toggle it requires is on (in turn) and its own value says
// so; a circle of requirements counts as off
bool ToggleOn(const App& app, const launcher::Toggle& toggle, size_t depth) {
  const std::vector<launcher::Toggle>& toggles = app.description.toggles;
  if (depth > toggles.size()) return false;
  if (toggle.required) {
    for (const launcher::Toggle& other : toggles) {
      if (other.id == toggle.required && !ToggleOn(app, other, depth + 1)) return false;
    }
  }
  return launcher::stored_toggle(app.launcher_ini, toggle);
}

}  // namespace

App::App(SDL_Window* window) : App(window, launcher::describe()) {}

App::App(SDL_Window* window, const launcher::Description& description)
    : description(description),
      window(window),
      launcher_ini(launcher::find_data_folder() / recomp::launcher_ini::kFileName),
      settings(launcher::find_data_folder() / "settings.ini"),
      data_path(launcher::find_data_folder()),
      executable_path(launcher::executable_folder()) {
  launcher_ini.load();
  settings.load();
  // the first start settles the preset once; a preset chosen before stays
  if (!recomp::launcher_ini::PresetChosen(launcher_ini)) {
    if (settings.get("features", "preset").empty()) {
      settings.set("features", "preset", "enhanced");
      save(settings);
    }
    recomp::launcher_ini::SetPresetChosen(launcher_ini);
    save(launcher_ini);
  }
  load_features();  // reads the values too
  bindings = port::LoadBindings(settings.path.string(), description.inputs);
  if (!description.has_game_file) return;
  std::string saved = recomp::launcher_ini::GameFile(launcher_ini, description.game_file_key);
  if (!saved.empty()) use_game_file(saved);
  if (description.find && !checking && check_state == 2) {
    std::string found = description.find(launcher::executable_folder());
    if (!found.empty()) use_game_file(found);
  }
}

App::~App() {
  if (check_thread.joinable()) check_thread.join();
}

std::filesystem::path App::data_folder() const { return launcher::find_data_folder(); }

std::filesystem::path App::game_program() const { return launcher::game_program_path(); }

bool App::busy() const {
  for (const launcher::Page& page : description.pages) {
    if (page.busy && page.busy()) return true;
  }
  return checking || process.running;
}

int App::page_count() const {
  return int(description.pages.size()) + (description.has_game_file ? 1 : 0) + 2;
}

int App::own_page(int index) const {
  int pages = int(description.pages.size());
  if (index < pages) return 3;
  return index - pages + (description.has_game_file ? 0 : 1);
}

launcher::Context App::context(float width) {
  bool running = process.running;
  return launcher::Context{width,
                           window,
                           launcher_ini,
                           settings,
                           data_path,
                           executable_path,
                           running,
                           process.exit_status,
                           start_error,
                           [this] { return play(); }};
}

bool App::toggle_on(const launcher::Toggle& toggle) const { return ToggleOn(*this, toggle, 0); }

bool App::set_toggle(const launcher::Toggle& toggle, bool on) {
  recomp::launcher_ini::SetVideo(launcher_ini, toggle.id, on);
  for (const launcher::Toggle& other : description.toggles) {
    if (on && toggle.required && other.id == toggle.required) {
      recomp::launcher_ini::SetVideo(launcher_ini, other.id, true);
    }
    if (!on && other.required && other.required == toggle.id) {
      recomp::launcher_ini::SetVideo(launcher_ini, other.id, false);
    }
  }
  return save(launcher_ini);
}

bool App::set_preset(const std::string& name) {
  recomp::SetPreset(settings, features, name);
  read_feature_values();
  return save(settings);
}

bool App::set_feature(size_t index, int value) {
  recomp::SetFeature(settings, features, index, value);
  read_feature_values();
  return save(settings);
}

bool App::save(const recomp::Ini& file) {
  std::string message;
  if (file.save(message)) return true;
  std::fprintf(stderr, "launcher: %s\n", message.c_str());
  return false;
}

void App::read_feature_values() {
  preset = recomp::Preset(settings);
  feature_values = recomp::FeatureValues(settings, features);
}

void App::set_interactive() {
  interactive = true;
  reveal_focus = SDL_HasGamepad();
}

bool App::consume(const SDL_Event& event) {
  if (capture_row >= 0 && capture(event)) return true;
  if (event.type == SDL_EVENT_GAMEPAD_ADDED) {
    // a gamepad that is there from the start shows the focus at once
    if (interactive && SDL_GetTicks() <= 1999) reveal_focus = true;
    return false;
  }
  if (event.type != SDL_EVENT_DROP_FILE || !event.drop.data) return false;
  std::string path = event.drop.data;
  int pages = int(description.pages.size());
  int target = -1;
  if (current_page >= 0 && current_page < pages && description.pages[current_page].drop) {
    target = current_page;
  }
  for (int i = 0; i < pages && target < 0; i++) {
    if (description.pages[i].drop) target = i;
  }
  if (target >= 0) {
    description.pages[target].drop(context(0), path);
    current_page = target;
  } else if (description.has_game_file) {
    use_game_file(path);
    current_page = pages;
  }
  return true;
}
