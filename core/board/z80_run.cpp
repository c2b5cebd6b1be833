// The Z80's run loop and interpreter compiled for the board itself, whose
// memory map (z80_memory.h) they then reach without a virtual call.
#include "core/runtime/z80_run.h"

#include "core/board/machine.h"

namespace kbx2recomp {

template void Z80::Run<Machine>(uint64_t target, Z80::Mode mode);

}  // namespace kbx2recomp
