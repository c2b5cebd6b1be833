// The data movement handlers compiled for the bus interface.
#include "core/m68k/moves.h"

namespace kbx2recomp::m68k {

template void BindMoves<M68KBus>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
