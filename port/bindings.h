// The board's inputs and the player's bindings: the twelve inputs of a
// player (stick, six buttons, start, coin) with their default keys and
// gamepad inputs, the bindings in force for two players, and the reader of
// the binding sections keyboard1, keyboard2, gamepad1 and gamepad2 of
// settings.ini. Both programs compile it; keys, buttons and axes are named as
// SDL names them.
#pragma once

#include <string>

#include "recomp/pad_input.h"

namespace port {

constexpr int kMaxPlayers = 2;
constexpr int kMaxInputRows = 32;

// A stick or a trigger counts as pressed past this, of SDL's 32,767 (16,001
// and more, or -16,001 and less).
constexpr int kAxisPressed = 16000;

// One input of the table.
struct InputRow {
  const char* id;     // its key in the binding sections
  const char* label;  // its name shown to the player
  int key1;           // player 1's default key, an SDL scancode (0 none)
  int key2;           // player 2's default key
  recomp::PadInput pad1;  // player 1's default gamepad input
  recomp::PadInput pad2;  // player 2's: each player has a gamepad of their own
};

struct InputTable {
  const InputRow* rows;
  int count;    // rows used, at most kMaxInputRows
  int players;  // at most kMaxPlayers
};

// The bindings in force, per player and input row; slots past the table's
// rows and players stay unbound.
struct Bindings {
  int keyboard[kMaxPlayers][kMaxInputRows] = {};  // SDL scancodes, 0 none
  recomp::PadInput pad[kMaxPlayers][kMaxInputRows];

  bool operator==(const Bindings&) const = default;
};

// bindings.cpp
// The game's table: up, down, left, right, then lp, mp, hp, lk, mk, hk,
// start and coin, in the order of the input word's kInputOrder.
InputTable BindingTable();
// The players and rows of the table that bindings hold: a table may ask for
// more than kMaxPlayers and kMaxInputRows.
int TablePlayers(const InputTable& table);
int TableRows(const InputTable& table);
// A key is never bound for two players: every other player's rows that hold
// it lose it (0 is no key and is left alone).
void TakeKeyFromOtherPlayers(Bindings& bindings, const InputTable& table, int player, int key);
// Each player's defaults from the table's rows.
Bindings DefaultBindings(const InputTable& table);
// The defaults changed by every binding line of the settings file at path;
// a file that cannot be read gives the defaults.
Bindings LoadBindings(const std::string& path, const InputTable& table);
// One line of a binding section: in keyboardN an SDL scancode name ("none"
// unbinds, a name SDL does not know keeps the key); in gamepadN an SDL
// button name or a trigger's axis name ("none" and any other name unbind).
void ApplyBindingLine(Bindings& bindings, const InputTable& table, const std::string& section,
                      const std::string& key, const std::string& value);
// Without leading and trailing space, TAB and CR.
std::string TrimBlanks(const std::string& text);

// The game program's bindings in force: the defaults from start-up on, before
// main, replaced by the settings file's when the window loop starts.
extern Bindings BindingsInForce;

}  // namespace port
