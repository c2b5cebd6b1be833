// Game routines run to their return from native code. Neither may wait for
// anything: no interrupt is taken here, so a routine that polls for the next
// frame never comes back, and a fixed step limit ends the process instead.
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/runtime/internal.h"

namespace kbx2recomp {

namespace {
// An address where the game has no code: reaching it means the routine returned.
constexpr uint32_t kReturnMarker = 0xFEDCBA;
constexpr uint64_t kCallSteps = 50000001;
constexpr uint64_t kReturnInstructions = 20000001;
}  // namespace

void Call(M68K& m, uint32_t address) { m.CallGuest(address); }

void M68K::CallGuest(uint32_t address) {
  const NativeDispatch& tables = NativeTables();
  const HookRegistry& hooks = TheHooks();
  const uint64_t saved_limit = limit;
  const uint32_t saved_depth = depth;
  limit = std::numeric_limits<uint64_t>::max();
  a[7] -= 4;
  Write(a[7], 2, kReturnMarker);
  pc = address;
  for (uint64_t steps = 0; pc != kReturnMarker; steps++) {
    if (steps == kCallSteps) {
      std::fprintf(stderr,
                   "the game's routine at %06X, called from native code, did not come back "
                   "(it must not wait for anything)\n",
                   address);
      std::exit(1);
    }
    if (!hooks.table.empty() && RunHook(*this, pc)) continue;
    NativeRoutine routine = hooks.game_routine == 0 ? tables.At(pc) : nullptr;
    if (routine) {
      depth = 0;
      routine(*this);
    } else {
      InterpretNext(*this);
    }
  }
  // called at the marker itself, nothing ran to pop it
  if (address == kReturnMarker) a[7] += 4;
  limit = saved_limit;
  depth = saved_depth;
}

void M68K::RunToReturn() {
  const uint32_t return_address = Read(a[7], 2);
  const uint32_t return_sp = a[7] + 4;
  for (uint64_t count = 0; !(pc == return_address && a[7] == return_sp); count++) {
    if (count == kReturnInstructions) {
      std::fprintf(stderr,
                   "the routine at %06X did not return (a rewrite's original has to, without waiting for "
                   "anything)\n",
                   instruction_pc);
      std::exit(1);
    }
    InterpretNext(*this);
  }
}

}  // namespace kbx2recomp
