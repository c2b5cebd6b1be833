// What the translator produces for one processor: routines with their
// blocks and code, ready to be written as C++ sources and a code table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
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

// Once every routine is explored, some places must become routines of their
// own: a block start that two routines share, a start that another routine
// runs through, an address a routine decodes inside its own instruction.
// Those go into entries; given places that no routine reaches go to root.
template <typename Explored, typename RootFunction>
void SettleRoutines(const std::map<uint32_t, Explored>& routines, const std::set<uint32_t>& given,
                    std::set<uint32_t>& entries, RootFunction root) {
  std::map<uint32_t, int> holders;
  for (const auto& [entry, routine] : routines)
    for (const auto& [address, in] : routine.instructions) holders[address]++;
  for (const auto& [entry, routine] : routines) {
    for (uint32_t start : routine.starts)
      if (start != entry && holders[start] > 1) entries.insert(start);
    uint32_t end = 0;
    for (const auto& [address, in] : routine.instructions) {
      if (address < end && address != entry) entries.insert(address);
      end = std::max(end, address + in.length);
    }
  }
  for (uint32_t address : given)
    if (!holders.count(address)) root(address);
}

}  // namespace kbx2recomp::recomp
