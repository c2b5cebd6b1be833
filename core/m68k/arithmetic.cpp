// The arithmetic handlers compiled for the bus interface.
#include "core/m68k/arithmetic.h"

namespace kbx2recomp::m68k {

template void BindArithmetic<M68KBus>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
