// The stage's edges: each frame a player whose body passes the picture's
// left or right edge is put back, and a player pressed against an edge
// pushes the opponent along. The edges lie the margin further out on each
// side (the wide picture's edges in wide play, the board's in
// invisible-walls mode, where they hold as invisible walls), and a player
// whom ring out lets leave the stage is not put back.
#include "core/runtime/runtime.h"
#include "game/battle.h"
#include "game/data_registers.h"
#include "game/guest_memory.h"
#include "game/picture.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// player record fields
constexpr uint32_t kStateWord = 0x04;
constexpr uint32_t kOpponent = 0x32;    // word: the opponent's address, low 16 bits
constexpr uint32_t kBusy = 0x38;        // byte
constexpr uint32_t kStance = 0x50;      // byte: bit 7 narrows the push's reach
constexpr uint32_t kMoveFlags = 0xA0;   // byte: bit 7
constexpr uint32_t kHalfWidth = 0x132;  // word
constexpr uint32_t kHeld = 0x134;       // byte: the edges leave the player alone
constexpr uint32_t kFree = 0x150;       // byte: the edges leave the player alone
constexpr uint32_t kEdge = 0x116;       // byte: 1 at the left edge, 2 at the right
constexpr uint32_t kThrown = 0x17B;     // bytes: the opponent may be pushed while any is set
constexpr uint32_t kCaught = 0x193;
constexpr uint32_t kStunned = 0x1A2;
constexpr uint32_t kLocked = 0x186;  // byte: no push while set on either

constexpr uint16_t kPushing = 0x0202;  // the state of a player pushing at an edge
constexpr uint16_t kReach = 336, kShortReach = 256;
constexpr int kPictureWidth = 384;

constexpr uint32_t kPlacedX = 0x10;

uint8_t Byte(uint32_t object, uint32_t field) { return *Ram(object + field); }
uint16_t Word(uint32_t object, uint32_t field) { return RamWord(object + field); }
uint16_t X(uint32_t object) { return RamWord(object + kObjectX); }
void MoveBack(uint32_t object, uint16_t by) { PutRamWord(object + kObjectX, uint16_t(X(object) - by)); }

uint32_t Opponent(uint32_t player) { return 0xFFFF0000 | Word(player, kOpponent); }

// The picture's left edge, moved out by the margin (A3 the plane record).
uint16_t LeftEdge(M68K& m) { return uint16_t(guest::Word(m, m.a[3] + kPlacedX) - WideMargin()); }

// The player in A6 put back inside the edges, pushing the opponent along.
void KeepIn(M68K& m) {
  const uint32_t p = m.a[6];
  if (RingOutLetsOut(p)) {
    *Ram(p + kEdge) = 0;
    return;
  }
  if (Byte(p, kHeld) != 0) return;
  *Ram(p + kEdge) = 0;
  if (Byte(p, kFree) != 0) return;
  m.d[0] = Byte(p, kObjectPlane);
  m.a[3] = PlaneRecord(uint8_t(m.d[0]));
  if (guest::Byte(m, m.a[3]) == 0) return;

  const uint32_t o = m.a[4] = Opponent(p);
  const bool short_reach = ((Byte(p, kStance) | Byte(o, kStance)) & 0x80) != 0;
  SetLowWord(m.d[6], short_reach ? kShortReach : kReach);
  const int16_t apart = int16_t(X(o) - X(p));
  SetLowWord(m.d[1], uint16_t(apart < 0 ? -apart : apart));
  const uint16_t half = Word(p, kHalfWidth);
  SetLowWord(m.d[2], half);

  const int margin = WideMargin();
  const uint16_t left = LeftEdge(m);
  uint16_t over = uint16_t(X(p) - (left + half));
  SetLowWord(m.d[0], over);
  if (uint16_t(X(p) - half) <= left) {
    MoveBack(p, over);
    *Ram(p + kEdge) = 1;
  } else {
    SetLowWord(m.d[2], uint16_t(2 * half));
    over = uint16_t(over + 2 * half - 2 * margin - kPictureWidth);
    SetLowWord(m.d[0], over);
    if (int16_t(over) < 0) return;
    MoveBack(p, over);
    *Ram(p + kEdge) = 2;
  }

  if (Word(p, kStateWord) != kPushing || uint16_t(m.d[1]) >= uint16_t(m.d[6])) return;
  if (Byte(p, kBusy) != 0 || Byte(p, kLocked) != 0 || Byte(o, kLocked) != 0) return;
  const bool held = Byte(o, kStunned) != 0 || Byte(o, kCaught) != 0 || Byte(o, kThrown) != 0;
  if (held || (Byte(o, kBusy) == 0 && (Byte(p, kMoveFlags) & 0x80) == 0)) MoveBack(o, over);
}

// Both players kept inside the edges together: one amount moves both.
void KeepBothIn(M68K& m) {
  const uint32_t p = m.a[6];
  const uint32_t o = m.a[4] = Opponent(p);
  *Ram(o + kEdge) = 0;
  if (Byte(o, kFree) != 0) return;
  SetLowWord(m.d[1], X(p));
  const bool p_left = X(p) < X(o);
  m.a[0] = p_left ? p : o;
  m.a[1] = p_left ? o : p;
  m.d[0] = Byte(p, kObjectPlane);
  m.a[3] = PlaneRecord(uint8_t(m.d[0]));

  const uint16_t left = LeftEdge(m);
  uint16_t half = Word(m.a[0], kHalfWidth);
  SetLowWord(m.d[2], half);
  uint16_t over = uint16_t(X(m.a[0]) - half - left);
  SetLowWord(m.d[0], over);
  if (uint16_t(X(m.a[0]) - half) <= left) {
    MoveBack(p, over);
    MoveBack(o, over);
    *Ram(o + kEdge) |= 1;
  }
  half = Word(m.a[1], kHalfWidth);
  SetLowWord(m.d[2], half);
  const uint16_t right = uint16_t(left + 2 * WideMargin() + kPictureWidth);
  over = uint16_t(X(m.a[1]) + half - right);
  SetLowWord(m.d[0], over);
  if (int16_t(over) < 0) return;
  MoveBack(p, over);
  MoveBack(o, over);
  *Ram(o + kEdge) |= 2;
}

}  // namespace

void RegisterEdges() {
  AddRewrite(0x28192, "KeepIn", KeepIn, kMaskFlags, 338);
  AddRewrite(0x2824C, "KeepBothIn", KeepBothIn, kMaskFlags, 104);
}

}  // namespace kbx2recomp
