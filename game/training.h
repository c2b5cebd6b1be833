// The training session: a fight with no clock that nobody loses, reached
// fast from a reset with player 1's controls choosing both characters, on
// the stage the player chose, with "Start over" putting the round back to
// its beginning. Around it the training aids run once a frame and hand
// their lines and boxes to the front end. Its registration and its frame and
// state steps are in game/services.h.
#pragma once

#include <cstdint>

#include "core/board/machine.h"

namespace kbx2recomp {

// training.cpp
// No clock and no knock-out: a training session, the stage viewer, or a
// battle mode that asks it.
bool TrainingMode();
// The action of training_start: the other modes end, training_mode goes on,
// and the board boots to the character choice.
void StartTraining(Machine& machine);
// A reset, then fast-forward with coin and start pressed until the
// character choice shows.
void BootToChoice(Machine& machine);
bool Booting();
// From the damage routine: a hit on player 0 or 1, what it takes for good
// and what comes back.
void TrainingHit(int player, uint32_t lost, uint32_t back);
// From the hit routine: an attack landed on player 0 or 1 (kind, the
// attack's type, is not used).
void TrainingContact(int player, bool guarded, uint8_t kind);
// The action of training_restart: the round as it began, the players where
// restart_at (or the stick held) says.
void RestartTraining(Machine& machine);

}  // namespace kbx2recomp
