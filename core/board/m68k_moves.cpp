// The 68000 interpreter's moves group compiled for the board (m68k_run.cpp).
#include "core/board/machine.h"
#include "core/m68k/moves.h"

namespace kbx2recomp::m68k {

template void BindMoves<Machine>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
