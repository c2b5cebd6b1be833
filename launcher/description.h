// The game's description record: everything of the launcher that belongs to
// this game (texts, the ROM set and how it is checked, found and passed on,
// the launcher toggles, the input table, the keys help, extra pages). The
// window, the pages and the start logic read only this record.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "port/bindings.h"

struct SDL_Window;

namespace recomp {
struct Ini;
}

namespace launcher {

// A switch of the Game page, stored in section "video" of launcher.ini.
struct Toggle {
  std::string id;  // key in section "video"
  std::string name;
  std::string description;
  bool default_on = false;
  const char* required = nullptr;  // id of a toggle that must be on too; null: none
};

// One record of the built-in list of toggle features: features of the game
// program that the launcher shows as toggles and passes on in "--features".
struct ToggleFeature {
  std::string id;
  std::string name;
  std::string description;
};

// What a description page's functions are given.
struct Context {
  float width;  // the page's content width; 0 for a drop
  SDL_Window* window;
  recomp::Ini& launcher_ini;
  recomp::Ini& settings;
  std::filesystem::path data_path;
  std::filesystem::path executable_path;
  bool running;     // the game runs at this moment
  int exit_status;  // of the last game
  std::string message;  // the last start failure
  std::function<bool()> play;  // starts the game as the Play button does
};

// A page a description adds before the launcher's own.
struct Page {
  std::string name;  // shown in the sidebar
  std::function<void(const Context&)> draw;
  std::function<void(const Context&, const std::string& path)> drop;  // may be empty
  std::function<bool()> busy;  // may be empty; true keeps the window drawing
};

struct HelpSection {
  std::string title;
  std::string text;
};

// What the arguments function is given.
struct Setup {
  std::string game_file;  // the chosen path, as stored in launcher.ini
  std::filesystem::path data_path;
  std::function<bool(const std::string& id)> is_on;  // a toggle's state by id
};

// A check of a chosen file: state 0 usable, 2 none or not usable.
struct CheckResult {
  int state = 2;
  std::string message;
};

struct Description {
  std::string tagline;
  std::vector<Page> pages;
  bool has_game_file = false;
  std::string features_title;
  const char* features_text = nullptr;  // null: the Features page builds its intro
  bool has_presets = false;
  std::string pure_phrase;
  std::string game_file_title;
  std::string game_file_text;
  std::string no_game_file_text;
  std::string not_set_up_text;
  std::string file_filter_name;
  std::string file_filter_pattern;  // extensions separated by ";"
  std::string game_file_key;        // key in section "game" of launcher.ini
  std::function<CheckResult(const std::string& path)> check;
  bool check_in_background = false;
  std::function<std::string(const std::filesystem::path& start)> find;  // may be empty
  std::function<std::vector<std::string>(const Setup&)> arguments;
  bool make_saves_folder = false;
  const char* mute_option = nullptr;  // null hides the sound card
  bool show_features_summary = false;
  std::vector<Toggle> toggles;
  port::InputTable inputs{};
  std::string help_title;
  std::vector<HelpSection> help;
};

// description.cpp
const Description& describe();  // this game's, built on first use
const std::vector<ToggleFeature>& toggle_features();  // built on first use
// records separated by "||", fields id | name | description
std::vector<ToggleFeature> parse_toggle_features(const std::string& text);
std::string source_revision();

}  // namespace launcher
