// Places in the game's work RAM (68000 addresses, big-endian words) that the
// framework's steering helpers and the enhancements share.
#pragma once

#include <cstdint>

namespace kbx2recomp {

// the base of the game's variables, held in A5 while the game runs
constexpr uint32_t kGameVariables = 0xFF8000;
// the game's mode words read 2, 4, 4, 6 while a round is fought
constexpr uint32_t kModeWords[4] = {0xFF8000, 0xFF8004, 0xFF8008, 0xFF800C};
constexpr uint16_t kFighting[4] = {2, 4, 4, 6};
constexpr uint32_t kCredits = 0xFF8076;  // byte
constexpr uint32_t kScreen = 0xFF808D;   // byte: 3 while the characters are chosen
constexpr uint8_t kCharacterChoice = 3;
constexpr uint32_t kStageWord = 0xFF8100;  // (stage - 1) x 2 for stages 1 to 12
constexpr uint32_t kClock = 0xFF8109;      // byte: the round's seconds, 1 to 99 while it is fought
constexpr uint32_t kCameraX = 0xFF8290;
// the players' records, 0x400 apart
constexpr uint32_t kPlayer1 = 0xFF8400;
constexpr uint32_t kPlayer2 = 0xFF8800;
constexpr uint32_t kPlayerStride = 0x400;
constexpr uint32_t kPlayerX = kPlayer1 + 0x10;  // whole pixels, then a word of fraction

}  // namespace kbx2recomp
