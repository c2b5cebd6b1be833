// The training session: a fight with no clock that nobody loses, reached
// fast from a reset. What the other enhancements ask of it; its
// registration and its frame and state steps are in game/services.h.
#pragma once

namespace kbx2recomp {

// A reset, then fast-forward until the character choice shows: true
// meanwhile.
bool Booting();

}  // namespace kbx2recomp
