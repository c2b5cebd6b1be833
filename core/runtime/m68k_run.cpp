// The 68000's run loop: who executes next, boundary by boundary.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/runtime/internal.h"

namespace kbx2recomp {

namespace {

constexpr uint64_t kInterruptCycles = 44;

bool IsHookSite(uint32_t address) {
  const uint32_t* end = kNativeCode.hook_sites + kNativeCode.hook_site_count;
  return std::binary_search(kNativeCode.hook_sites, end, address);
}

// Translated code calls the hook table only at its hook sites; a hook
// anywhere else inside it would silently never act.
void CheckHookPlaces(const NativeDispatch& tables) {
  for (const Hook& entry : Hooks()) {
    if (IsHookSite(entry.address)) continue;
    if (tables.At(entry.address)) {
      std::fprintf(stderr,
                   "the hook %s at %06X was added after the game's code was translated: "
                   "translate the game's code again with this hook site and rebuild\n",
                   entry.name, entry.address);
      std::exit(1);
    }
    if (tables.Covered(entry.address)) {
      std::fprintf(stderr, "the hook %s is at %06X, which is not where a block starts\n", entry.name,
                   entry.address);
      std::exit(1);
    }
  }
}

}  // namespace

void M68K::Run(uint64_t target, Mode mode) {
  static const NativeDispatch& tables = NativeTables();
  static const std::vector<Hook>& hooks = TheHooks().table;
  limit = target;
  static bool placed = false;  // every hook is registered before the first frame
  if (!placed) {
    placed = true;
    CheckHookPlaces(tables);
  }
  if (mode == Mode::Check) RunChecked(target);
  const bool hooked = !hooks.empty();
  const NativeLookup lookup = tables.Lookup();

  for (;;) {
    // level 0 never interrupts: the usual case costs no call
    if (irq_level != 0 && TakeInterrupt()) {
      cycles += kInterruptCycles;
      if (recording) Record(pc);
    }
    if (waiting && pc == wait_pc && a[7] == wait_sp) {
      const uint64_t room = cycles < target ? target - cycles : 0;
      const uint64_t spend = std::min(room, wait_cycles);
      const bool fits = wait_cycles <= room;
      cycles += spend;
      wait_cycles -= spend;
      if (fits) {
        if (wait_flag != 0) ram[wait_flag & 0xFFFF] = 0;
        wait_cycles = 0;
        wait_flag = 0;
        waiting = 0;
      }
    }
    limit = target;  // a rewrite may have lowered it
    if (cycles >= target) return;
    if (stopped) {
      cycles = target;  // idle until the interrupt
      return;
    }
    if (mode == Mode::Native) {
      if (NativeRoutine routine = lookup.At(pc)) {
        depth = 0;
        routine(*this);
        if (recording) Record(pc);
        continue;
      }
    }
    if (hooked && RunHook(*this, pc)) continue;
    // in interp, with no hook and no wait the next passes would only
    // interpret, until the budget, a STOP or an interrupt request
    if (mode == Mode::Interp && !hooked && !waiting) {
      InterpretUntil(target);
      continue;
    }
    // one instruction in interp; in blocks and native, up to the next block
    // start or the end of translated code, where translated code would look
    // at the budget, the hooks and the interrupts again
    do {
      jumped = 0;
      InterpretNext(*this);
      interpreted++;
      if (jumped && recording) Record(pc);
    } while (mode != Mode::Interp && !stopped && (pc & 1) == 0 && lookup.Covered(pc) && !lookup.At(pc));
  }
}

}  // namespace kbx2recomp
