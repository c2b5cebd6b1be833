// For the colour fuzzers: a 4 MiB program holding the game's colour tables,
// the colour feature registered on it with the game's colours kept, and a
// test that nothing changed outside a span.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/colours.h"
#include "recomp/game.h"
#include "tests/board/colour_tables.h"

namespace kbx2recomp::testing {

struct FuzzBoard {
  std::vector<uint8_t> made, program;
  FuzzBoard() {
    AddColourTables(made);
    program = made;
    SetProgram(program.data(), uint32_t(program.size()));
    RegisterColours();
    if (!colours::KeepGameColours()) std::abort();
  }
  // the program as made but for [first, end)
  bool SameOutside(uint32_t first, uint32_t end) const {
    return std::memcmp(program.data(), made.data(), first) == 0 &&
           std::memcmp(program.data() + end, made.data() + end, program.size() - end) == 0;
  }
};

}  // namespace kbx2recomp::testing
