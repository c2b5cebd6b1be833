// The move log: with the training aid frame_log on, every move with an
// active step becomes one row of frame_data.csv beside the settings file
// (character, what was held as it began, air, the move's animation, start-up,
// active and recovery, and the advantage after a hit or a guarded one).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/frame_data.h"

namespace kbx2recomp {

namespace fight {

struct MoveLog {
  // what is taken as a move begins
  struct Start {
    std::string character;
    std::string input;  // keypad notation of the controls held
    uint8_t air = 0;
    uint32_t move = 0;  // the animation frame record
  };
  struct Entry {
    uint8_t started = 0;  // a move is under way and its start was taken
    uint8_t ready = 0;    // its results are in; the row waits for an advantage
    Start start;
    uint16_t startup = 0, active = 0, recovery = 0;
    uint32_t result_step = 0;
    uint32_t waited = 0;  // steps since the results were taken
  };

  Entry entries[2];
  uint32_t last_advantage_step = 0;
  std::FILE* file = nullptr;
  uint8_t tried = 0;  // the file is opened once; a failure is not tried again

  MoveLog() = default;
  MoveLog(const MoveLog&) = delete;
  MoveLog& operator=(const MoveLog&) = delete;
  ~MoveLog();

  // frame_log.cpp: after the frame data's step of player 0 or 1; nothing
  // while the front end runs ahead
  void Step(int player, const Frames& frames, Start (*start)(int player));
  // the row of the player's entry, with the advantage or none; the entry is
  // cleared in any case
  void Write(int player, const FramesBody::Advantage* advantage);
};

// The one log of the game program.
MoveLog& TheMoveLog();

// "?" for 11 and from 16 up.
const char* CharacterName(uint8_t character);

}  // namespace fight

// What player 0 or 1 holds and is as a move begins, from work RAM.
fight::MoveLog::Start MoveStart(int player);

}  // namespace kbx2recomp
