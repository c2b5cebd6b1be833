// The 68000's run loop on the bus interface (the loop is in m68k_run.h), and
// the check of the hooks' places it makes before the first frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/runtime/m68k_run.h"

namespace kbx2recomp {

namespace {

bool IsHookSite(uint32_t address) {
  const uint32_t* end = kNativeCode.hook_sites + kNativeCode.hook_site_count;
  return std::binary_search(kNativeCode.hook_sites, end, address);
}

}  // namespace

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

void M68K::Run(uint64_t target, Mode mode) { Run<M68KBus>(target, mode); }

}  // namespace kbx2recomp
