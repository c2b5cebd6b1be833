// What the framework's own files share and nobody else uses.
#pragma once

#include "core/eeprom/eeprom.h"

namespace kbx2recomp {

// game.cpp: the EEPROM handed over by SetEeprom.
Eeprom* TheEeprom();

}  // namespace kbx2recomp
