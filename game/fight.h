// The fight's own routines done natively: a hit's damage, the round's clock
// and knock-out, how a landed attack is taken, and whether an attack is near
// enough to be guarded. They behave as the game's routines, with the damage
// cheats, no knock-out and no clock in training, and reports to the training
// aids; their registration is RegisterFight (game/services.h).
#pragma once

#include <cstdint>

#include "core/m68k/m68k.h"

namespace kbx2recomp {

// Whether an attack of the object's opponent (or a thing thrown at it) is
// near enough to be guarded, as the game's guard-range routine answers; the
// 68000 record (registers, flags, cycles) and memory are left as found.
bool AttackInRange(M68K& m, uint32_t object);
// Whether the coming attack must be guarded standing; reads only.
bool GuardStanding(M68K& m, uint32_t object);

}  // namespace kbx2recomp
