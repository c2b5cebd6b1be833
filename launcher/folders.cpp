// Where the launcher's data lives and where its own program lies.
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_filesystem.h>

#include <cstdlib>

#include "launcher/app.h"
#include "port/user_folder.h"

namespace launcher {
namespace {

// A static inside the function is built at its first use, so no other global can ask for it too
// early. An empty path means no override.
std::filesystem::path& ExecutableFolderOverride() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

// The environment variable wins, then the user folder, then "user" beside the program. A variable
// set to nothing counts as not set.
std::filesystem::path find_data_folder() {
  std::filesystem::path folder;
  const char* home = std::getenv("MURKEL_TOVRIN_HOME");
  if (home && *home) {
    folder = home;
  } else if (const std::string user = port::UserFolder(); !user.empty()) {
    folder = user;
  } else {
    folder = executable_folder() / "user";
  }
  // the game runs inside the data folder: a relative one would name every
  // path passed to it twice
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute;
}

// The override comes first, then the folder of the running program with links resolved, so a link
// to the launcher leads to where it really lies. SDL's base path and the current folder follow,
// and an empty path is the last answer.
std::filesystem::path executable_folder() {
  if (!ExecutableFolderOverride().empty()) return ExecutableFolderOverride();
  std::filesystem::path program = executable_path();
  if (!program.empty()) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(program, error);
    if (!error) return canonical.parent_path();
  }
  if (const char* base = SDL_GetBasePath()) return base;
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::filesystem::path() : current;
}

// An empty folder takes the override away again.
void override_executable_folder(const std::filesystem::path& folder) {
  ExecutableFolderOverride() = folder;
}

// Files and folders both count. status follows links, so a link whose target is gone counts as
// nothing.
bool something_at(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::file_type type = std::filesystem::status(path, error).type();
  return type != std::filesystem::file_type::none && type != std::filesystem::file_type::not_found;
}

// SDL_PushEvent may be called from any thread, which the waiter and the check thread rely on.
void wake_main_loop() {
  SDL_Event event{};
  event.type = SDL_EVENT_USER;
  SDL_PushEvent(&event);
}

}  // namespace launcher
