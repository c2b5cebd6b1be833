// The 68000's run loop compiled for the board itself: it interprets on the
// decode table for the board's class, whose memory map (m68k_memory.h) the
// instructions then reach without a virtual call.
// The table's instruction groups are compiled for the board in the files
// beside this one, one group each, so that a build shares them out.
#include "core/runtime/m68k_run.h"

#include "core/board/machine.h"

namespace kbx2recomp {

template void M68K::Run<Machine>(uint64_t target, M68K::Mode mode);

}  // namespace kbx2recomp
