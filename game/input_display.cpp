// The keypad notation, the input display and the combo readout.
#include "game/input_display.h"

#include <algorithm>
#include <cstdio>

#include "core/board/input_word.h"

namespace kbx2recomp::fight {

namespace {

// Runs parallel to kButtonNames; the order is also the one in which Notation lists held buttons.
constexpr uint16_t kButtons[6] = {kInputLightPunch, kInputMediumPunch, kInputHardPunch,
                                  kInputLightKick,  kInputMediumKick,  kInputHardKick};
constexpr const char* kButtonNames[6] = {"LP", "MP", "HP", "LK", "MK", "HK"};

constexpr uint16_t kMostFrames = 999;
constexpr int32_t kReadoutFrames = 240;  // the readout stays 4 seconds after the last hit
constexpr float kSecondLine = 0.06f;

float SideX(int player) { return player == 0 ? 0.03f : 0.97f; }
int SideAlign(int player) { return player == 0 ? -1 : 1; }

}  // namespace

// the game's buttons byte: punches in bits 0-2, kicks in 4-6
uint16_t ControlWord(uint8_t buttons, uint8_t stick) {
  // Punches move from bits 0-2 to 4-6 and kicks from 4-6 to 7-9. The punch mask comes after the
  // shift because that shift carries the kick bits along.
  return uint16_t(((buttons << 4) & kInputPunches) | (stick & kInputStick) | ((buttons & 0x70) << 3));
}

std::string Notation(uint16_t word, bool mirrored) {
  const uint16_t toward = mirrored ? kInputRight : kInputLeft;  // the digit's left column
  const uint16_t away = mirrored ? kInputLeft : kInputRight;
  // Each row starts at its left digit, 1, 4 or 7, and the column adds 0 to 2: down with right is 1
  // + 2 = 3, or 1 when mirrored, and no direction is 5. Down wins over up, and the left column
  // over the right.
  const int row = (word & kInputDown) ? 1 : (word & kInputUp) ? 7 : 4;
  const int column = (word & toward) ? 0 : (word & away) ? 2 : 1;
  std::string text(1, char('0' + row + column));
  for (int k = 0; k < 6; k++) {
    if (word & kButtons[k]) {
      text += ' ';
      text += kButtonNames[k];
    }
  }
  return text;
}

// Newest entry first. An unchanged input lengthens its entry, up to 999 frames, and keeps the
// mirroring it began with; a frame count of 0 marks an unused entry.
void InputHistory::Push(int player, uint16_t word, bool mirrored) {
  Entry* entries = records[player].entries;
  const uint16_t bits = word & kControlBits;
  if (entries[0].frames != 0 && entries[0].bits == bits) {
    if (entries[0].frames < kMostFrames) entries[0].frames++;
    return;
  }
  // Copied from the back because the ranges overlap; the oldest entry drops out.
  std::copy_backward(entries, entries + kEntries - 1, entries + kEntries);
  entries[0] = Entry{bits, 1, uint8_t(mirrored), 0};
}

void InputHistory::Hud(int player, std::vector<HudLine>& lines, float first_y, float step) const {
  const Entry* entries = records[player].entries;
  char text[48];
  for (int k = 0; k < kEntries && entries[k].frames != 0; k++) {
    const std::string notation = Notation(entries[k].bits, entries[k].mirrored);
    // The count stands on the outer side of the notation for both players.
    if (player == 0) std::snprintf(text, sizeof text, "%3u  %s", unsigned(entries[k].frames), notation.c_str());
    else std::snprintf(text, sizeof text, "%s  %3u", notation.c_str(), unsigned(entries[k].frames));
    lines.push_back({SideX(player), first_y + float(k) * step, SideAlign(player), text});
  }
}

void Combos::Reset() {
  for (Record& record : records) {
    record = Record{};
    record.since = kNoHit;
  }
}

// A hit of 12 with 4 back, then a continuing one of 8 with 2 back, gives 2 hits, total 20 and back
// 6, shown as 14 for good. A new combo clears these sums but not best, which only Reset clears.
void Combos::Hit(int player, uint32_t damage, uint32_t back, bool continuing) {
  Record& record = records[player];
  if (!continuing || record.hits == 0) {
    record.hits = 1;
    record.total = 0;
    record.back = 0;
  } else {
    record.hits++;
  }
  record.last = uint16_t(damage);
  record.total = uint16_t(record.total + damage);
  record.back = uint16_t(record.back + back);
  record.best = std::max(record.best, record.total);
  record.since = 0;
}

void Combos::Frame() {
  // The count stops at kNoHit, so a long wait cannot overflow it.
  for (Record& record : records)
    if (record.since < kNoHit) record.since++;
}

void Combos::Hud(int player, std::vector<HudLine>& lines, float y) const {
  const Record& record = records[player];
  // Shown from the hit itself, when since is 0, through 239.
  if (record.hits == 0 || record.since >= kReadoutFrames) return;
  char text[64];
  if (record.hits == 1) std::snprintf(text, sizeof text, "%u", unsigned(record.last));
  else std::snprintf(text, sizeof text, "%u hits  %u", unsigned(record.hits), unsigned(record.total));
  lines.push_back({SideX(player), y, SideAlign(player), text});
  std::snprintf(text, sizeof text, "%u for good, %u back   best %u", unsigned(uint16_t(record.total - record.back)),
                unsigned(record.back), unsigned(record.best));
  lines.push_back({SideX(player), y + kSecondLine, SideAlign(player), text});
}

InputHistory& TheInputHistory() {
  static InputHistory history{};
  return history;
}

Combos& TheCombos() {
  static Combos combos = [] {
    // Reset sets since to kNoHit, which zeroing alone would not do.
    Combos made{};
    made.Reset();
    return made;
  }();
  return combos;
}

}  // namespace kbx2recomp::fight
