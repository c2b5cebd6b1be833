// The ROM set: chosen in the system's file dialog, dropped or found near the
// launcher, remembered in launcher.ini and checked with the game's own reader.
#include <SDL3/SDL_dialog.h>

#include "core/rom/rom_set.h"
#include "launcher/app.h"

namespace launcher {
namespace {

constexpr int kSearchedFolders = 8;  // the start folder and seven of its ancestors

}  // namespace

CheckResult check_rom_set(const std::string& path) {
  CheckResult result;
  if (path.empty() || !something_at(path)) {
    result.message = "It isn't there any more.";
    return result;
  }
  kbx2recomp::RomSet set;
  std::string error;
  if (kbx2recomp::LoadRomSet(path, kbx2recomp::GameRomList(), set, error)) {
    result.state = 0;
    result.message = kbx2recomp::kGameFullName;
  } else {
    result.message = "Not usable: " + error + ". This port needs the set " + kbx2recomp::kGameSetName + " (" + kbx2recomp::kGameFullName +
                     "). Other versions and regions of the game will not work.";
  }
  return result;
}

std::string find_rom_set(const std::filesystem::path& start) {
  std::filesystem::path folder = start;
  for (int tried = 0; tried < kSearchedFolders; tried++) {
    if (folder.empty()) return std::string();
    std::filesystem::path candidate = folder / "rom";
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error) &&
        check_rom_set(candidate.string()).state != 2) {
      return candidate.string();
    }
    if (folder.parent_path() == folder) return std::string();
    folder = folder.parent_path();
  }
  return std::string();
}

void on_file_chosen(void* app, const char* const* files, int filter) {
  App* self = static_cast<App*>(app);
  {
    std::lock_guard<std::mutex> lock(self->mutex);
    if (!files) {
      // no dialog could be shown (no desktop portal, say): the browser
      // of our own takes its place
      self->dialog_failed = true;
    } else if (files[0]) {
      self->chosen_path = files[0];
    }
  }
  wake_main_loop();
}

void check_worker(App* app, std::string path) {
  CheckResult result = app->description.check(path);
  {
    std::lock_guard<std::mutex> lock(app->mutex);
    app->check_state = result.state;
    app->check_message = std::move(result.message);
  }
  app->checking = false;
  wake_main_loop();
}

}  // namespace launcher

void App::use_game_file(const std::string& path) {
  if (checking) return;  // a choice made while a check runs is dropped
  if (check_thread.joinable()) check_thread.join();
  game_file = path;
  game_file_note.clear();
  if (!recomp::launcher_ini::SetGameFile(launcher_ini, description.game_file_key, path)) {
    game_file_note = "launcher.ini cannot hold this path as it is (it has a line break, or a blank at its start or "
                     "end): the launcher will not remember it when it starts again.";
  }
  std::string message;
  if (!launcher_ini.save(message)) {
    game_file_note = "The launcher will not remember this choice: " + message + ".";
  }
  if (description.check_in_background) {
    checking = true;
    check_thread = std::thread(launcher::check_worker, this, path);
  } else {
    launcher::CheckResult result = description.check(path);
    std::lock_guard<std::mutex> lock(mutex);
    check_state = result.state;
    check_message = std::move(result.message);
  }
}

void App::choose_game_file() {
  // the dialog may read its filter and folder after this returns
  static SDL_DialogFileFilter filter;
  static std::string folder;
  filter = {description.file_filter_name.c_str(), description.file_filter_pattern.c_str()};
  folder.clear();
  if (!game_file.empty()) folder = std::filesystem::path(game_file).parent_path().string();
  SDL_ShowOpenFileDialog(launcher::on_file_chosen, this, window, &filter, 1,
                         folder.empty() ? nullptr : folder.c_str(), false);
}
