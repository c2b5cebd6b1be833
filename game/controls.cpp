// The game's reading of its control ports once a frame, done natively: each
// player's stick and six buttons (the kicks spread over three ports), the
// previous frame's, and the system inputs. The ports are active low.
#include <cstdint>

#include "core/runtime/runtime.h"
#include "game/guest_memory.h"
#include "game/services.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kReadControls = 0x1576;
constexpr uint32_t kScratch = 0x1001B;  // D0, D1, D3, D4 and the flags may differ

// the ports, in the order the game reads them
constexpr uint32_t kSystem = 0x804020;      // player 2's third kick in bit 6
constexpr uint32_t kSystemTwo = 0x804021;
constexpr uint32_t kKicks = 0x804011;       // player 1's kicks in bits 0-2, player 2's first two in 4-5
constexpr uint32_t kPlayer1 = 0x804001;     // stick in bits 0-3, punches in 4-6
constexpr uint32_t kPlayer2 = 0x804000;
constexpr uint32_t kUninverted = 0x804010;  // kept as read

// work RAM, from A5
constexpr uint32_t kButtons1 = 0x58, kStick1 = 0x59, kPrevious1 = 0x5A;
constexpr uint32_t kButtons2 = 0x5C, kStick2 = 0x5D, kPrevious2 = 0x5E;
constexpr uint32_t kSystemHistory = 0x60, kSystemTwoHistory = 0x64;  // newest first, 4 frames
constexpr uint32_t kCleared = 0x7420, kPort = 0x7424, kPortBefore = 0x7425;

void ReadControls(M68K& m) {
  const uint32_t a5 = m.a[5];
  auto port = [&m](uint32_t address) { return uint8_t(m.Read(address, 0)); };
  for (const uint32_t history : {kSystemHistory, kSystemTwoHistory})
    for (uint32_t k = 3; k > 0; k--) guest::PutByte(m, a5 + history + k, guest::Byte(m, a5 + history + k - 1));
  const uint8_t p = uint8_t(~port(kSystem));
  guest::PutByte(m, a5 + kSystemHistory, p);
  guest::PutByte(m, a5 + kSystemTwoHistory, uint8_t(~port(kSystemTwo)));
  guest::PutWord(m, a5 + kPrevious1, guest::Word(m, a5 + kButtons1));
  guest::PutWord(m, a5 + kPrevious2, guest::Word(m, a5 + kButtons2));
  const uint8_t r = uint8_t(~port(kKicks));
  const uint8_t s = uint8_t(~port(kPlayer1));
  guest::PutByte(m, a5 + kStick1, s & 0x0F);
  guest::PutByte(m, a5 + kButtons1, uint8_t((r << 4 | s >> 4) & 0x7F));
  const uint8_t t = uint8_t(~port(kPlayer2));
  guest::PutByte(m, a5 + kStick2, t & 0x0F);
  guest::PutByte(m, a5 + kButtons2, uint8_t(t >> 4 | (p & 0x40) | (r & 0x30)));
  guest::PutByte(m, a5 + kPortBefore, guest::Byte(m, a5 + kPort));
  guest::PutByte(m, a5 + kPort, port(kUninverted));
  guest::PutLong(m, a5 + kCleared, 0);
}

}  // namespace

void RegisterInput() { AddRewrite(kReadControls, "ReadControls", ReadControls, kScratch, 0); }

}  // namespace kbx2recomp
