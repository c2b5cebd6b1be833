// The 68000 interpreter's arithmetic group compiled for the board (m68k_run.cpp).
#include "core/board/machine.h"
#include "core/m68k/arithmetic.h"

namespace kbx2recomp::m68k {

template void BindArithmetic<Machine>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
