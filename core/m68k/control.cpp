// The control handlers compiled for the bus interface.
#include "core/m68k/control.h"

namespace kbx2recomp::m68k {

template void BindControl<M68KBus>(DecodeTable& table);

}  // namespace kbx2recomp::m68k
