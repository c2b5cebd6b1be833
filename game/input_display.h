// Two small training aids and the notation they share: the input display
// (each player's last seven control states, how long each was held) and the
// combo readout (the last hit or the combo under way, what of it is lost for
// good and what comes back, the round's best).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/board/input_word.h"
#include "recomp/hud.h"

namespace kbx2recomp::fight {

// A control word: the stick and the six buttons of the input word.
constexpr uint16_t kControlBits = kInputStick | kInputAttacks;

// The control word of the two bytes the game reads a player's controls into
// (buttons: punches in bits 0-2, kicks in 4-6; stick in the low four bits).
uint16_t ControlWord(uint8_t buttons, uint8_t stick);

// The stick as a keypad digit (5 the middle, 6 right, 2 down), then a space
// and the name of each button held: "LP", "MP", "HP", "LK", "MK", "HK".
std::string Notation(uint16_t word, bool mirrored);

struct InputHistory {
  // saved raw: 6 bytes an entry
  struct Entry {
    uint16_t bits;
    uint16_t frames;  // held this long, at most 999; 0 an empty entry
    uint8_t mirrored;
    uint8_t padding;
  };
  static constexpr int kEntries = 7;
  struct Record {
    Entry entries[kEntries];  // newest first
  };

  Record records[2];  // player 1, player 2

  // input_display.cpp
  void Push(int player, uint16_t word, bool mirrored);
  // a line for each entry, newest first, from first_y down by step
  void Hud(int player, std::vector<HudLine>& lines, float first_y, float step) const;
};
static_assert(sizeof(InputHistory::Entry) == 6 && offsetof(InputHistory::Entry, mirrored) == 4);
static_assert(sizeof(InputHistory::Record) == 42);

struct Combos {
  // saved raw: 16 bytes; the player hit
  struct Record {
    uint16_t last;   // damage of the last hit
    uint16_t total;  // of the combo so far
    uint16_t back;   // the part of total that comes back
    uint16_t hits;   // 0 none yet
    uint16_t best;   // the round's largest total
    uint8_t padding[2];
    int32_t since;  // frames since the last hit, up to 0x100000
  };
  static constexpr int32_t kNoHit = 0x100000;

  Record records[2];

  // input_display.cpp
  // both records all zero, no hit yet
  void Reset();
  // continuing: the player was still reeling when hit
  void Hit(int player, uint32_t damage, uint32_t back, bool continuing);
  void Frame();
  void Hud(int player, std::vector<HudLine>& lines, float y) const;
};
static_assert(sizeof(Combos::Record) == 16 && offsetof(Combos::Record, since) == 12);

// The records of the game program.
InputHistory& TheInputHistory();
Combos& TheCombos();

}  // namespace kbx2recomp::fight
