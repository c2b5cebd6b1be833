// The Z80's run loop on the bus interface (the loop is in z80_run.h).
#include "core/runtime/z80_run.h"

namespace kbx2recomp {

void Z80::Run(uint64_t target, Mode mode) { Run<Z80Bus>(target, mode); }

}  // namespace kbx2recomp
