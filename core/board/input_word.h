// A player's input word, as the front end hands it to the board in
// Machine::players and as the enhancements read and write it: one bit per
// input, set while the input is on. The board's control ports show the same
// inputs active low, wired as Machine::Input lays them out.
#pragma once

#include <cstdint>

namespace kbx2recomp {

// the stick
constexpr uint16_t kInputRight = 0x1;
constexpr uint16_t kInputLeft = 0x2;
constexpr uint16_t kInputDown = 0x4;
constexpr uint16_t kInputUp = 0x8;
// the six buttons: punches, then kicks, light to hard
constexpr uint16_t kInputLightPunch = 0x10;
constexpr uint16_t kInputMediumPunch = 0x20;
constexpr uint16_t kInputHardPunch = 0x40;
constexpr uint16_t kInputLightKick = 0x80;
constexpr uint16_t kInputMediumKick = 0x100;
constexpr uint16_t kInputHardKick = 0x200;
// the cabinet's
constexpr uint16_t kInputStart = 0x400;
constexpr uint16_t kInputCoin = 0x800;

constexpr uint16_t kInputStick = kInputRight | kInputLeft | kInputDown | kInputUp;
constexpr uint16_t kInputPunches = kInputLightPunch | kInputMediumPunch | kInputHardPunch;
constexpr uint16_t kInputKicks = kInputLightKick | kInputMediumKick | kInputHardKick;
constexpr uint16_t kInputAttacks = kInputPunches | kInputKicks;

// The twelve inputs in the order the binding table lists them: the stick
// from up, the six buttons, start, coin.
constexpr int kInputCount = 12;
constexpr uint16_t kInputOrder[kInputCount] = {
    kInputUp,       kInputDown,      kInputLeft,       kInputRight,  kInputLightPunch, kInputMediumPunch,
    kInputHardPunch, kInputLightKick, kInputMediumKick, kInputHardKick, kInputStart,      kInputCoin};

}  // namespace kbx2recomp
