// The game program as a child process: where it lies, the arguments it gets,
// its start with the log file, the waiter that hands over its exit status,
// and the reading of its output.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "launcher/app.h"

extern char** environ;

namespace launcher {
namespace {

// the program path as argument 0, then the arguments, then a null entry
struct ArgumentVector {
  std::vector<std::string> texts;
  std::vector<char*> pointers;

  ArgumentVector(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    texts.push_back(program.string());
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
  }
};

// -1 when waitpid fails for good; the status otherwise
int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// a toggle of the description by id, on by its stored value and, in turn,
// the toggle it requires; a required id naming no toggle counts as off, and
// so does a circle of requirements
bool IsOn(const recomp::Ini& launcher_ini, const Description& description, const std::string& id,
          size_t depth) {
  if (depth > description.toggles.size()) return false;
  for (const Toggle& toggle : description.toggles) {
    if (toggle.id != id) continue;
    if (!stored_toggle(launcher_ini, toggle)) return false;
    if (!toggle.required) return true;
    return IsOn(launcher_ini, description, toggle.required, depth + 1);
  }
  return false;
}

}  // namespace

std::filesystem::path game_program_path() {
  std::filesystem::path folder = executable_folder();
  if (something_at(folder / "murkel_tovrin_app")) return folder / "murkel_tovrin_app";
  return folder / "murkel_tovrin";
}

std::vector<std::string> arguments_for(const recomp::Ini& launcher_ini,
                                       const std::filesystem::path& data,
                                       const Description& description) {
  Setup setup;
  setup.game_file = recomp::launcher_ini::GameFile(launcher_ini, description.game_file_key);
  setup.data_path = data;
  setup.is_on = [&](const std::string& id) { return IsOn(launcher_ini, description, id, 0); };
  std::vector<std::string> list;
  if (description.arguments) list = description.arguments(setup);
  if (description.mute_option && recomp::launcher_ini::Muted(launcher_ini)) {
    list.push_back(description.mute_option);
  }
  return list;
}

std::vector<std::string> game_arguments(const Setup& setup) {
  std::vector<std::string> list = {"--rom",
                                   setup.game_file,
                                   "--eeprom",
                                   (setup.data_path / "saves" / "eeprom.bin").string(),
                                   "--settings",
                                   (setup.data_path / "settings.ini").string()};
  if (setup.is_on("fullscreen")) list.push_back("--fullscreen");
  std::string text;
  for (const ToggleFeature& feature : toggle_features()) {
    if (!text.empty()) text += ",";
    if (!setup.is_on(feature.id)) text += "-";
    text += feature.id;
  }
  if (!text.empty()) {
    list.push_back("--features");
    list.push_back(text);
  }
  return list;
}

void wait_for_game(std::shared_ptr<GameProcess::Status> status, pid_t child) {
  int result = WaitFor(child);
  if (result == -1) {
    status->exit_status = -1;
  } else {
    status->exit_status = (result & 0x7f) != 0 ? -1 : (result >> 8) & 0xff;
  }
  status->running = false;  // after the status: the main thread reads running first
  wake_main_loop();
}

}  // namespace launcher

GameProcess::~GameProcess() {
  if (waiter.joinable()) waiter.detach();
}

bool GameProcess::start(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder, std::string& message,
                        const std::filesystem::path& log) {
  if (running) {
    message = "The game is already running.";
    return false;
  }
  if (waiter.joinable()) waiter.join();
  launcher::ArgumentVector argv(program, arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (!log.empty()) {
    // a fifo named like the log would hold the game before it starts, for
    // as long as nothing reads it: not waited for, the start fails instead
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t child = 0;
  int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    message = "The game could not be started (" + std::to_string(error) + ").";
    return false;
  }
  running = true;
  waiter = std::thread(launcher::wait_for_game, status, child);
  return true;
}

std::string GameProcess::output_of(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments) {
  // both ends close on exec: the child gets the write end as its output
  // only, and a later child inherits neither
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::string();
  launcher::ArgumentVector argv(program, arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  pid_t child = 0;
  int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // without its own write end closed the read below would never see the end
  close(ends[1]);
  std::string output;
  if (error != 0) {
    close(ends[0]);
    return output;
  }
  char piece[4096];
  for (;;) {
    ssize_t got = read(ends[0], piece, sizeof piece);
    if (got > 0) {
      output.append(piece, size_t(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(ends[0]);
  launcher::WaitFor(child);
  return output;
}
