// The launcher's writer of the binding sections, for tests: every player's
// every row, the keyboard and gamepad lines set alternately under SDL's
// names ("none" for no input or a name SDL does not give), then saved.
#pragma once

#include "port/bindings.h"
#include "recomp/ini.h"

namespace kbx2test {

bool SaveBindingsAsLauncher(recomp::Ini& settings, const port::InputTable& table, const port::Bindings& bindings);

}  // namespace kbx2test
