// The game program's command line: every value of it in one record, the
// parser that fills it from the arguments, and the usage text.
#pragma once

#include <cstdint>
#include <string>

namespace port {

struct Options {
  std::string rom = "rom";
  std::string eeprom;
  std::string movie;
  std::string record;
  std::string shot_prefix;
  std::string hash_log;
  std::string record_entries;
  std::string dump_program;
  std::string audio_dump;
  std::string settings;
  std::string features;
  std::string menu_script;
  std::string keys;
  std::string dump_ram;
  std::string poke;
  uint32_t watch_low = 1;  // 1..0: nothing watched
  uint32_t watch_high = 0;
  std::string trace;
  bool check_rewrites = false;
  bool no_rewrites = false;
  std::string cpu;
  std::string sound;
  std::string state_save;
  std::string state_load;
  uint64_t frames = 0;  // 0: no end
  uint64_t shot_every = 0;
  uint64_t auto_seed = 0;
  uint64_t sound_test_seed = 0;
  uint32_t sound_test_every = 30;
  uint64_t auto_from = 0;
  int auto_players = 2;
  uint64_t test_from = 0;
  uint64_t test_to = 0;
  bool auto_input = false;
  bool headless = false;
  bool mute = false;
  bool unthrottled = false;
  bool fullscreen = false;
  bool stats = false;
  bool hash_picture = false;
  bool hash_game = false;
  int cpu_speed = 1;
  std::string renderer;
  std::string present_test;
  int present_width = 0;
  int present_height = 0;
  int scale = 0;
};

// What the command line asks for.
enum class Parsed {
  kRun,           // the options are read: build the run
  kListFeatures,  // --list-features was met; nothing after it was read
  kUnknown,       // an argument that is no option: the usage text, status 2
};

// options.cpp: reads argv[1] onwards into options, left to right; a later
// option overwrites an earlier one.
Parsed ParseOptions(int argc, const char* const* argv, Options& options);

// The usage text, one write to standard error.
void PrintUsage();

}  // namespace port
