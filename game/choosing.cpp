// The character choice with the hidden characters: Fenwold chosen gives Dark
// Fenwold and Kagerin gives Ilvane Kagerin (a punch their first colours, a
// kick their second), and the "?" box gives its character at once, for the
// sides that hidden_characters names. Two of the game's routines are done
// natively for it: the colour and form of a chosen character, and the count
// of the board's own button code on the "?" box.
#include <cstdint>

#include "core/runtime/runtime.h"
#include "game/guest_memory.h"
#include "game/hidden_characters.h"
#include "game/services.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kChooseColours = 0x20B38;
constexpr uint32_t kCountShadowCode = 0x20C98;
// the flags may differ from the game's routines'
constexpr uint32_t kCheckMask = kMaskFlags;
constexpr uint32_t kChooseColoursCycles = 365;

// the characters and their hidden forms
constexpr uint8_t kFenwold = 2, kDarkFenwold = 18;
constexpr uint8_t kKagerin = 8, kIlvaneKagerin = 24;

// the players' records: the choosing player's in A6
constexpr uint32_t kBox = 0x03;          // byte: the cursor's box
constexpr uint8_t kShadowBox = 11;       // the "?" box
constexpr uint32_t kCodeCount = 0x42;    // byte: presses of the board's code on the "?" box
constexpr uint32_t kShadowGiven = 0x43;  // byte: 0xFF when the "?" box gives its character
constexpr uint32_t kSide = 0x381;        // byte: 0 or 1
constexpr uint32_t kCharacter = 0x382;   // byte
constexpr uint32_t kDarkAllowed = 0x394;  // byte: bit 7 with the codes' byte 0, the board's dark form
constexpr uint32_t kColour = 0x3AE;      // byte: 0 to 7
constexpr uint32_t kCodeCleared = 0x3BC;  // byte, cleared with the count
constexpr uint8_t kShadowCodePresses = 5;

// the game's variables, from A5
constexpr uint32_t kStateA = 0x8D, kStateB = 0xAC;  // bytes whose OR reads 3 ...
constexpr uint8_t kBothChoosing = 3;
constexpr uint32_t kSideBits = 0x131;  // ... and a bit a side: both players may clash
constexpr uint32_t kCodes = 0xBF;      // byte: 0 lets the board's own codes work

// the game's button word: three punches from bit 8, three kicks from bit 12
constexpr uint32_t kPunches = 0x0700, kKicks = 0x7000;
constexpr uint32_t kButtons[6] = {0x100, 0x200, 0x400, 0x1000, 0x2000, 0x4000};
// colours 0 to 5 are the buttons', 6 two or three punches, 7 two or three kicks
constexpr uint8_t kPunchesColour = 6, kKicksColour = 7;
constexpr uint32_t kHeld = 0xFFFF7700;  // the buttons and the bits above them
constexpr uint32_t kNoButton = 0xFFFF0700;

// Whether hidden_characters holds the bit of this side (0 for player 1, 1
// for player 2). A value beyond its four choices counts as "Off".
bool HiddenFor(uint32_t side) {
  const int value = FeatureValue("hidden_characters");
  if (value < 0 || value > 3) return false;
  return side < 2 && (uint32_t(value) >> side & 1) != 0;
}

// two or three buttons of the group of three from first_bit, and no button
// of the other group
bool TwoOrThree(uint32_t buttons, uint32_t group, int first_bit) {
  if ((buttons & ~group) != 0) return false;
  const uint32_t pressed = buttons >> first_bit;
  return pressed == 3 || pressed == 5 || pressed == 6 || pressed == 7;
}

void SetLowByte(uint32_t& reg, uint8_t value) { reg = (reg & 0xFFFFFF00) | value; }

// In: D0 the choosing player's buttons, A5, A6. Out: the colour in D1 and
// the record, the character (maybe a hidden form), D0, D2 (1 for two or
// three buttons together) and A1, the other player's record.
void ChooseColours(M68K& m) {
  const uint32_t e = m.d[0];
  const uint32_t d = e & kHeld;
  m.d[0] = d;
  const bool punches = TwoOrThree(d & 0xFFFF, kPunches, 8);
  const bool kicks = TwoOrThree(d & 0xFFFF, kKicks, 12);
  uint8_t c = 0;
  if (punches) {
    m.d[2] = 1;
    c = kPunchesColour;
  } else if (kicks) {
    m.d[2] = 1;
    c = kKicksColour;
  } else {
    m.d[2] = 0;
    uint8_t k = 0;
    while (k < 6 && (e & kButtons[k]) == 0) k++;
    if (k < 6) c = k;
    else m.d[0] = e & kNoButton;
  }

  const uint32_t a5 = m.a[5], a6 = m.a[6];
  const uint8_t t = guest::Byte(m, a6 + kCharacter);
  const uint8_t s = guest::Byte(m, a6 + kSide);
  // the board's own code for the dark form: D2 ends 1 for kicks, else 0
  if (guest::Byte(m, a5 + kCodes) == 0 && t == kFenwold && (guest::Byte(m, a6 + kDarkAllowed) & 0x80) != 0) {
    if (punches) {
      guest::PutByte(m, a6 + kCharacter, kDarkFenwold);
      c = 0;
    }
    if (kicks) {
      m.d[2] = 1;
      guest::PutByte(m, a6 + kCharacter, kDarkFenwold);
      c = 1;
    } else {
      m.d[2] = 0;
    }
  }
  if (HiddenFor(s) && (t == kFenwold || t == kKagerin)) {
    guest::PutByte(m, a6 + kCharacter, t == kFenwold ? kDarkFenwold : kIlvaneKagerin);
    c = (e & kKicks) != 0 && (e & kPunches) == 0 ? 1 : 0;
  }

  // no two identical fighters: the same character in the same colour moves
  // on to the next colour (the hidden forms have two)
  const uint32_t a1 = s == 0 ? kPlayer2 : kPlayer1;
  m.a[1] = a1;
  const uint8_t state = guest::Byte(m, a5 + kStateA) | guest::Byte(m, a5 + kStateB);
  SetLowByte(m.d[0], state);
  if (state == kBothChoosing) {
    const uint8_t other_side = guest::Byte(m, a1 + kSide);
    SetLowByte(m.d[0], other_side);
    if ((guest::Byte(m, a5 + kSideBits) >> (other_side & 7) & 1) != 0) {
      const uint8_t mine = guest::Byte(m, a6 + kCharacter);
      SetLowByte(m.d[0], mine);
      if (mine == guest::Byte(m, a1 + kCharacter) && c == guest::Byte(m, a1 + kColour)) {
        const bool two_colours = mine == kDarkFenwold || mine == kIlvaneKagerin;
        c = uint8_t((c + 1) & (two_colours ? 1 : 7));
      }
    }
  }
  m.d[1] = c;
  guest::PutByte(m, a6 + kColour, c);
}

// In: A5, A6, D3 (bit 15: the code's button pressed this frame).
void CountShadowCode(M68K& m) {
  const uint32_t a5 = m.a[5], a6 = m.a[6];
  const bool on_box = guest::Byte(m, a6 + kBox) == kShadowBox;
  if (on_box && HiddenFor(guest::Byte(m, a6 + kSide))) {
    guest::PutByte(m, a6 + kShadowGiven, 0xFF);
    return;
  }
  if (on_box && guest::Byte(m, a5 + kCodes) == 0) {
    if ((m.d[3] & 0x8000) == 0) return;
    const uint8_t count = uint8_t(guest::Byte(m, a6 + kCodeCount) + 1);
    guest::PutByte(m, a6 + kCodeCount, count);
    if (count == kShadowCodePresses) {
      guest::PutByte(m, a6 + kShadowGiven, 0xFF);
    } else {
      guest::PutByte(m, a6 + kShadowGiven, 0);
      guest::PutByte(m, a6 + kCodeCleared, 0);
    }
    return;
  }
  guest::PutByte(m, a6 + kCodeCount, 0);
  guest::PutByte(m, a6 + kShadowGiven, 0);
  guest::PutByte(m, a6 + kCodeCleared, 0);
}

}  // namespace

int HiddenForm(int player, int character) {
  if (player < 0 || !HiddenFor(uint32_t(player))) return character;
  if (character == kFenwold) return kDarkFenwold;
  if (character == kKagerin) return kIlvaneKagerin;
  return character;
}

void RegisterChoosing() {
  AddRewrite(kChooseColours, "ChooseColours", ChooseColours, kCheckMask, kChooseColoursCycles);
  AddRewrite(kCountShadowCode, "CountShadowCode", CountShadowCode, kCheckMask, 0);
  TheGame()->features.push_back(
      {"hidden_characters", "Game", "Hidden characters",
       "Choosing Fenwold gives Dark Fenwold and choosing Kagerin gives Ilvane Kagerin (the last boss, not chosen by "
       "any code on the board); a punch chooses their first colours, a kick their second. The \"?\" box gives "
       "Umbrel, who becomes each opponent beaten. For player 1, player 2 or both; the alternative modes' fighters "
       "too.",
       0,
       {"Off", "Player 1", "Player 2", "Both"}});
}

}  // namespace kbx2recomp
