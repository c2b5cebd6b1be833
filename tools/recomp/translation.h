// What the translator produces for one processor: routines with their
// blocks and code, ready to be written as C++ sources and a code table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/recomp/m68k_decode.h"

namespace kbx2recomp::recomp {

struct Block {
  uint32_t start = 0;
  uint32_t end = 0;  // exclusive
};

struct Routine {
  uint32_t entry = 0;
  std::vector<Block> blocks;  // ascending
  std::string code;           // the function's definition
};

struct Translation {
  std::vector<Routine> routines;  // ascending by entry
  std::vector<uint32_t> hook_sites;
  unsigned interpreted = 0;  // instructions left to the interpreter
  unsigned instructions = 0;
};

// m68k_translate.cpp: the 68000 program from its vectors, the given entries
// and the hook sites
Translation TranslateM68K(const Image& image, const std::vector<uint32_t>& entries, const std::vector<uint32_t>& hooks);

// z80_translate.cpp: the Z80 program from its reset and interrupt addresses
// and the given entries
Translation TranslateZ80(const Image& image, const std::vector<uint32_t>& entries);

// output.cpp: writes the sources; false with a message when a file cannot
// be written
bool WriteM68K(const Translation& translation, const std::string& folder, int files, std::string& message);
bool WriteZ80(const Translation& translation, const std::string& folder, int files, std::string& message);

}  // namespace kbx2recomp::recomp
