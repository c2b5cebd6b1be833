// The game program's run: one port::Port per process, built on main's
// stack, holding the command line, the ROM set, the board it owns, the
// counters and switches of the run, the movies and the board's in-game menu.
// Its operations are spread over the files named below.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "core/rom/rom_set.h"
#include "port/menu.h"
#include "port/movie.h"
#include "port/options.h"

namespace port {

struct Port {
  Options options;
  kbx2recomp::RomSet roms;
  std::unique_ptr<kbx2recomp::Machine> machine;
  uint64_t frame = 0;  // frames run (fast-forward included, run-ahead not)
  uint16_t input[2] = {0, 0};  // the players' input words for the next frame
  bool service = false;        // held by the windowed loop
  bool test = false;           // toggled by the windowed loop
  Movie movie;                 // replayed
  Movie recording;             // recorded
  uint32_t last_recorded = 0xFFFFFFFF;  // player 1 in the low half
  std::FILE* hash_file = nullptr;
  bool eeprom_unread = false;  // the EEPROM file is there but could not be read: kept as it is
  uint64_t auto_state = 0;
  uint16_t auto_words[8] = {};
  Menu menu;
  uint64_t ticks = 0;  // screen ticks
  bool paused = false;
  int steps = 0;  // single frames still to run while stopped
  int coin_frames = 0;
  int start2_frames = 0;
  int test_frames = 0;
  bool quit = false;
  uint64_t sound_test_state = 0;
  uint16_t sound_test_count = 0;

  Port() = default;
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;
  ~Port();

  // port.cpp: the start and the end of the run
  bool Init(std::string& error);
  void Finish();

  // frame.cpp: a screen tick, an emulated frame, a run-control key
  bool Tick();
  void RunFrame();
  void Key(char key, unsigned value);

  // sound_test_frame.cpp: the sound test's command after the board's frame
  void SoundTest();
  // run_ahead.cpp: run-ahead's extra frames once the frame is done
  void RunAhead();

  // states.cpp: save states in files and slots, the hash of the state
  std::string StatePath(int slot) const;
  bool SaveState(const std::string& path, std::string& error);
  bool LoadState(const std::string& path, std::string& error);
  uint32_t StateHash() const;

  // menu_actions.cpp: what the in-game menu asks for, the game's commands
  void MenuAct(Menu::Action action);
  void RunCommand(unsigned index);

  // shown.cpp: the picture as shown (HUD and banner over it), and the
  // menu's background
  void Shown(std::vector<uint32_t>& pixels) const;
  void MenuPicture(std::vector<uint32_t>& pixels, unsigned& width, unsigned& height) const;
};

// run_ahead.cpp: run-ahead's snapshot, kept for the process, its storage
// reused from frame to frame.
const std::vector<uint8_t>& RunAheadSnapshot();

// headless.cpp: frames back to back without a window or sound; the WAV
// file. Returns the status so far.
int RunHeadless(Port& port);
// The --stats lines, with the seconds the run took.
void PrintStats(const Port& port, double seconds);

}  // namespace port
