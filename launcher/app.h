// The launcher's state between frames (`App`), its folders and launcher.ini,
// the ROM-set choice, search and check, and the game program as a child
// process (`GameProcess`). No Dear ImGui here: the window and its pages are
// member functions defined by the launcher program.
#pragma once

#include <SDL3/SDL_events.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "launcher/description.h"
#include "port/bindings.h"
#include "recomp/features.h"
#include "recomp/ini.h"
#include "recomp/launcher_ini.h"

// One started game program at a time, watched by a waiter thread.
struct GameProcess {
  // shared with the waiter, which may outlive the launcher's state
  struct Status {
    std::atomic<bool> running{false};  // set by a start, cleared when the child has ended
    std::atomic<int> exit_status{0};   // exit code 0..255, or -1 when ended by a signal
  };

  std::thread waiter;  // waits for the last started child
  std::shared_ptr<Status> status = std::make_shared<Status>();
  std::atomic<bool>& running = status->running;
  std::atomic<int>& exit_status = status->exit_status;

  GameProcess() = default;
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess();  // a waiter that still runs is detached: the game is left running

  // game_process.cpp: starts program with arguments in folder, both output
  // streams in log (none when empty). False with message filled when a game
  // runs already or the spawn fails.
  bool start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const std::filesystem::path& folder, std::string& message,
             const std::filesystem::path& log);
  // everything program writes on its standard output; empty when it cannot start
  static std::string output_of(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments);
};

// An entry of the in-app file browser's listing.
struct BrowserEntry {
  std::string name;
  bool is_folder = false;
};

struct App {
  const launcher::Description& description;
  SDL_Window* window;
  int current_page = 0;  // description pages, then Game (with a game file), Features, Controllers
  recomp::Ini launcher_ini;
  recomp::Ini settings;
  std::filesystem::path data_path;
  std::filesystem::path executable_path;
  std::mutex mutex;  // guards chosen_path, dialog_failed, check_state and check_message
  std::string chosen_path;     // the file dialog's answer, not yet taken
  bool dialog_failed = false;  // the file dialog could not open: the browser instead
  std::string game_file;    // the chosen ROM set
  std::string game_file_note;  // why the choice will not be remembered; empty when it will
  int check_state = 2;      // 0 usable, 2 none or not usable
  std::string check_message;
  std::atomic<bool> checking{false};  // a check runs on check_thread
  std::thread check_thread;
  std::vector<recomp::FeatureInfo> features;  // as the game's --list-features gives them
  std::string features_error;                 // why features is empty
  // the preset and the features' values in settings, read when either
  // changes (read_feature_values), not at every frame
  std::string preset;
  std::vector<int> feature_values;
  char search[128] = {};
  bool search_focus = false;
  GameProcess process;
  bool was_running = false;
  std::string start_error;
  std::string steam_message;
  int tested_gamepad = 0;
  port::Bindings bindings{};
  int player = 0;
  int capture_row = -1;
  uint8_t capture_device = 0;  // 0 keyboard, 1 gamepad
  std::vector<SDL_JoystickID> opened_gamepads;
  bool interactive = false;
  bool reveal_focus = false;
  bool first_focus = true;
  unsigned int pending_focus = 0;  // Dear ImGui item id, 0 none
  bool gamepad_hold = false;
  bool focus_sidebar = false;
  bool sidebar_focused = false;
  unsigned int last_nav_id = 0;
  bool focus_page = false;
  bool right_pressed = false;
  unsigned int left_nav_id = 0;
  bool popup_open = false;
  bool browser_requested = false;
  bool browser_relisted = false;
  std::filesystem::path browser_folder;
  std::vector<BrowserEntry> browser_entries;

  // app.cpp
  explicit App(SDL_Window* window);
  App(SDL_Window* window, const launcher::Description& description);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();
  std::filesystem::path data_folder() const;  // the environment read anew
  std::filesystem::path game_program() const;
  bool busy() const;
  int page_count() const;
  int own_page(int index) const;  // 0 Game, 1 Features, 2 Controllers, 3 a description page
  launcher::Context context(float width);
  bool toggle_on(const launcher::Toggle& toggle) const;
  bool set_toggle(const launcher::Toggle& toggle, bool on);  // whether launcher.ini was written
  bool set_preset(const std::string& name);
  bool set_feature(size_t index, int value);
  void read_feature_values();  // after settings or features changed
  // saves one of the two files; a failure is said on standard error
  static bool save(const recomp::Ini& file);
  void set_interactive();
  bool consume(const SDL_Event& event);  // true: used, keep it from Dear ImGui

  // rom_check.cpp
  void use_game_file(const std::string& path);
  void choose_game_file();

  // play.cpp
  bool play();
  void load_features();

  // the binding capture of the Controllers page (capture.cpp: a capture
  // that takes nothing until that page comes)
  bool capture(const SDL_Event& event);
  bool bind(int player, bool pad, int row, SDL_Scancode key, recomp::PadInput input);
  bool save_bindings();

  // the window and its pages, defined by the launcher program
  void frame();
  void navigation();
  void sidebar(float height);
  void page(float width, float height);
  void game_page(float width);
  void features_page(float width);
  void controllers_page(float width);
  void browser();
  void open_browser();
  void list_folder(const std::filesystem::path& folder);
};

namespace launcher {

// app.cpp: a toggle's stored value in section "video", read against its default
bool stored_toggle(const recomp::Ini& launcher_ini, const Toggle& toggle);

// folders.cpp
std::filesystem::path find_data_folder();  // absolute
std::filesystem::path executable_folder();
std::filesystem::path executable_path();  // the running program's own path; empty when unknown
// tests: a folder standing for the executable's; empty gives the real one back
void override_executable_folder(const std::filesystem::path& folder);
bool something_at(const std::filesystem::path& path);  // an entry of any kind
void wake_main_loop();  // pushes a user event nobody consumes

// rom_check.cpp
CheckResult check_rom_set(const std::string& path);
std::string find_rom_set(const std::filesystem::path& start);
void on_file_chosen(void* app, const char* const* files, int filter);
void check_worker(App* app, std::string path);

// game_process.cpp
std::filesystem::path game_program_path();
std::vector<std::string> arguments_for(const recomp::Ini& launcher_ini,
                                       const std::filesystem::path& data,
                                       const Description& description = describe());
std::vector<std::string> game_arguments(const Setup& setup);
void wait_for_game(std::shared_ptr<GameProcess::Status> status, pid_t child);

// capture.cpp: the names written in settings.ini's binding sections; "none"
// for no key or input, and for one SDL has no name for
std::string key_name(int key);
std::string pad_name(recomp::PadInput input);

// feature_search.cpp: the Features page's search over the feature list.
struct FeatureGroup {
  std::string page;
  std::vector<size_t> features;  // indexes into the list, in list order
};
struct FeatureSearch {
  bool searching = false;  // the search text holds a word
  size_t shown = 0;        // features that match
  std::vector<FeatureGroup> groups;  // pages in the order they first occur
};
// Every word of the search (ASCII lower-cased, split at white space) inside
// the feature's title, help, page, key and choices; without words, all.
FeatureSearch search_features(const std::vector<recomp::FeatureInfo>& features, std::string_view search);
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

// play.cpp
int play_directly();
bool can_add_to_steam();
bool add_to_steam(std::string& message);

}  // namespace launcher
