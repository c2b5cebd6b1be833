// What the other enhancements ask of the battle modes (survival, endless
// battle, ring out); BattleMode, asked by the game record's mode test, is in
// game/services.h.
#pragma once

#include <cstdint>
#include <optional>

namespace kbx2recomp {

// battle.cpp
// Ends any battle mode.
void EndBattle();
// The battle mode running wants nobody knocked out.
bool BattleNoKnockOut();
// The battle mode running wants the round's clock stopped.
bool BattleNoClock();
// For tests: every later start of a battle mode seeds its draws with this
// (bit 0 set) instead of the system's random source; none goes back to it.
void SetBattleSeed(std::optional<uint32_t> seed);

// ring_out.cpp
// Whether the fighter whose object lies at this address may leave the play
// area over an open end of the stage (ring out, while its fight goes on).
bool RingOutLetsOut(uint32_t object);

}  // namespace kbx2recomp
