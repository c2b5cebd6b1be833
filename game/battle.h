// What the other enhancements ask of the battle modes (survival, endless
// battle, ring out); BattleMode, asked by the game record's mode test, is in
// game/services.h.
#pragma once

namespace kbx2recomp {

// Ends any battle mode.
void EndBattle();
// The battle mode running wants nobody knocked out.
bool BattleNoKnockOut();
// The battle mode running wants the round's clock stopped.
bool BattleNoClock();

}  // namespace kbx2recomp
