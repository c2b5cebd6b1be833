// The 68000 interpreter's logic group compiled for the board (m68k_run.cpp).
#include "core/board/machine.h"
#include "core/m68k/logic.h"

namespace kbx2recomp::m68k {

template void BindLogic<Machine>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
