// What the runtime's own files share: the run-time lookup tables built from
// the code tables, and the hook table's state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/m68k/interpreter.h"
#include "core/runtime/runtime.h"
#include "core/runtime/z80_run.h"

namespace kbx2recomp {

// ---- dispatch.cpp

// The 68000's lookup tables.
struct NativeDispatch {
  uint32_t size;
  std::vector<NativeRoutine> routines;
  std::vector<uint8_t> covered;

  NativeLookup Lookup() const { return {size, routines.data(), covered.data()}; }
  NativeRoutine At(uint32_t pc) const { return Lookup().At(pc); }
  bool Covered(uint32_t pc) const { return Lookup().Covered(pc); }
};

// One instruction by the interpreter, its time added to cycles.
inline void InterpretNext(M68K& m) { m68k::RunInstruction(m, m68k::Table<M68KBus>()); }

// Built from kNativeCode on first use, kept until exit.
const NativeDispatch& NativeTables();

// ---- hooks.cpp

struct HookRegistry {
  std::vector<Hook> table;
  std::vector<uint8_t> index;  // by address / 2: position of the latest entry, from 1
  std::vector<std::pair<uint32_t, uint32_t>> scratch;  // work-RAM offsets, end exclusive
  uint8_t check = 0;          // --check-rewrites
  uint8_t off = 0;            // --no-rewrites
  int game_routine = 0;       // raised while the game's routine runs for comparison
  int rewrite = 0;            // raised while a checked rewrite runs
};

HookRegistry& TheHooks();

// Returns from a rewritten routine on the game's behalf: pops the return
// address into pc and adds the return's 16 cycles.
void ReturnFromRewrite(M68K& m);

// Runs the entry's rewrite with its charge and returns on the game's behalf.
void CallRewrite(M68K& m, const Hook& entry);

// ---- rewrite_check.cpp
void CheckRewrite(M68K& m, Hook& entry);

}  // namespace kbx2recomp
