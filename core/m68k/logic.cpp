// The logic handlers compiled for the bus interface.
#include "core/m68k/logic.h"

namespace kbx2recomp::m68k {

template void BindLogic<M68KBus>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
