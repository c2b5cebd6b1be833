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

// The Z80 bus class a translation is built for, and the header that
// defines it; empty: any bus, through its virtual calls.
struct Z80BusClass {
  std::string name;
  std::string header;
};

// output.cpp: writes the sources; false with a message when a file cannot
// be written
bool WriteM68K(const Translation& translation, const std::string& folder, int files, std::string& message);
bool WriteZ80(const Translation& translation, const Z80BusClass& bus, const std::string& folder, int files,
              std::string& message);

// ---- the walk both processors share

// A routine as walked: its instructions by address and its block starts.
template <typename Instruction>
struct WalkedRoutine {
  uint32_t entry = 0;
  std::map<uint32_t, Instruction> instructions;
  std::set<uint32_t> starts;
};

// Walks one routine from its entry: every instruction reached by
// fall-through, branches and known jumps, up to the entries of other
// routines (exits), then its block starts (the entry, given places, and
// what `starts` names). The processor gives its rules:
//   decode(address): the instruction there, or null when none can be
//   follow(instruction, go): go(address) for each place control goes on to
//     (and the call targets made routines of their own on the way)
//   starts(instruction, start): start(address) for each block start it makes
template <typename Instruction, typename Decode, typename Follow, typename Starts>
WalkedRoutine<Instruction> WalkRoutine(uint32_t entry, const std::set<uint32_t>& entries, const std::set<uint32_t>& given,
                                       Decode decode, Follow follow, Starts starts) {
  WalkedRoutine<Instruction> routine;
  routine.entry = entry;
  std::vector<uint32_t> work = {entry};
  while (!work.empty()) {
    const uint32_t address = work.back();
    work.pop_back();
    if (routine.instructions.count(address)) continue;
    if (address != entry && entries.count(address)) continue;  // another routine's: an exit
    const Instruction* in = decode(address);
    if (!in) continue;
    routine.instructions[address] = *in;
    follow(*in, [&](uint32_t to) { work.push_back(to); });
  }
  routine.starts.insert(entry);
  auto start = [&](uint32_t address) {
    if (routine.instructions.count(address)) routine.starts.insert(address);
  };
  for (const auto& [address, in] : routine.instructions) {
    starts(in, start);
    if (given.count(address)) start(address);
  }
  return routine;
}

// The routines of a program: each entry explored, and all of them again
// from the start whenever settling (below) made new entries, so that every
// routine ends where the final set of routines begins.
template <typename Explored, typename ExploreFunction, typename RootFunction>
std::map<uint32_t, Explored> FindRoutines(std::set<uint32_t>& entries, const std::set<uint32_t>& given, ExploreFunction explore,
                                          RootFunction root);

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

template <typename Explored, typename ExploreFunction, typename RootFunction>
std::map<uint32_t, Explored> FindRoutines(std::set<uint32_t>& entries, const std::set<uint32_t>& given, ExploreFunction explore,
                                          RootFunction root) {
  for (;;) {
    const size_t before = entries.size();
    std::map<uint32_t, Explored> routines;
    for (size_t done = 0; done != entries.size();) {
      done = entries.size();
      for (uint32_t entry : std::set<uint32_t>(entries))
        if (!routines.count(entry)) routines[entry] = explore(entry);
    }
    SettleRoutines(routines, given, entries, root);
    if (entries.size() == before) return routines;
  }
}

}  // namespace kbx2recomp::recomp
