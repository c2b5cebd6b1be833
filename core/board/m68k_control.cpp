// The 68000 interpreter's control group compiled for the board (m68k_run.cpp).
#include "core/board/machine.h"
#include "core/m68k/control.h"

namespace kbx2recomp::m68k {

template void BindControl<Machine>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
