// Starting the game: the Play button, the launcher's --play, the feature
// list read from the game program, and the Steam offer (none here).
#include <SDL3/SDL_messagebox.h>
#include <SDL3/SDL_timer.h>

#include "core/rom/rom_set.h"
#include "launcher/app.h"

namespace launcher {
namespace {

// "logs" always: the game's log goes there whatever the description says
void MakeFolders(const Description& description, const std::filesystem::path& data) {
  // A folder that exists already is no error. Other failures are passed over here: without "logs"
  // the log cannot be opened and the start itself fails.
  std::error_code ignored;
  if (description.make_saves_folder) std::filesystem::create_directories(data / "saves", ignored);
  std::filesystem::create_directories(data / "logs", ignored);
}

// Shared by both ways to start the game, so each start empties and refills the same file.
std::filesystem::path LogPath(const std::filesystem::path& data) {
  return data / "logs" / "game.log";
}

}  // namespace

// Starts the game without the launcher's window and stays until it ends. Returns 1 when the game
// is not set up or does not start, otherwise the game's exit status, which is -1 if a signal ended
// it.
int play_directly() {
  const Description& description = describe();
  std::filesystem::path data = find_data_folder();
  recomp::Ini launcher_ini(data / recomp::launcher_ini::kFileName);
  launcher_ini.load();
  // State 2 stops the start, as it rejects a folder in find_rom_set. The check runs on this thread
  // even where the description asks for a background one.
  if (description.has_game_file &&
      description.check(recomp::launcher_ini::GameFile(launcher_ini, description.game_file_key)).state == 2) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kbx2recomp::kGameTitle,
                             description.not_set_up_text.c_str(), nullptr);
    return 1;
  }
  // Before the start, because the child opens its log inside "logs".
  MakeFolders(description, data);
  GameProcess process;
  std::string message;
  if (!process.start(game_program_path(), arguments_for(launcher_ini, data, description), data,
                     message, LogPath(data))) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kbx2recomp::kGameTitle, message.c_str(), nullptr);
    return 1;
  }
  while (process.running) SDL_Delay(100);
  // running turns false before the waiter has quite finished; exit_status is written by then, and
  // the join lets the thread end before process is destroyed.
  process.waiter.join();
  return process.exit_status;
}

bool can_add_to_steam() { return false; }

bool add_to_steam(std::string& message) {
  message = "Adding to Steam from here works on Linux and Steam Deck.";
  return false;
}

}  // namespace launcher

// Returns once the child is spawned and doesn't wait for its end, unlike play_directly. On false,
// start_error holds the reason, a game still running being one.
bool App::play() {
  start_error.clear();
  std::filesystem::path data = launcher::find_data_folder();
  launcher::MakeFolders(description, data);
  save(settings);  // the game reads it at its start
  return process.start(launcher::game_program_path(),
                       launcher::arguments_for(launcher_ini, data, description), data,
                       start_error, launcher::LogPath(data));
}

// Replaces the list with what the game program prints for --list-features. output_of returns only
// after that program has closed its output and ended, so the caller waits as long.
void App::load_features() {
  features.clear();
  features_error.clear();
  std::filesystem::path program = launcher::game_program_path();
  if (!launcher::something_at(program)) {
    features_error = "The game program wasn't found next to the launcher.";
  } else {
    features = recomp::ParseFeatureList(GameProcess::output_of(program, {"--list-features"}));
  }
  // Runs in both cases, after the list is replaced, so that the values are read for the new
  // features.
  read_feature_values();
}
