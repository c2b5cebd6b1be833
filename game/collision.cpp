// The game's collision routines done natively: every frame each attack box
// is tested against the boxes that can be hit, and the two players are kept
// apart by their push boxes. Each leaves memory, the registers and the flags
// as the game's routine does (what may differ is each one's mask); a landed
// attack calls the game's hit routines, which the fight's own rewrites take.
#include <cstdint>
#include <utility>

#include "core/runtime/runtime.h"
#include "game/guest_memory.h"
#include "game/services.h"

namespace kbx2recomp {

namespace {

using guest::Byte;
using guest::Long;
using guest::PutByte;
using guest::PutLong;
using guest::PutWord;
using guest::SignedByte;
using guest::SignedWord;
using guest::Word;

// where the routines begin
constexpr uint32_t kAllHitTests = 0x17F0C;
constexpr uint32_t kPlayersAgainstPlayers = 0x17F22;
constexpr uint32_t kHitTest = 0x17FF4;
constexpr uint32_t kAttackAgainst = 0x18054;
constexpr uint32_t kBoxesOverlap = 0x19172;
constexpr uint32_t kClearHit = 0x1923C;
constexpr uint32_t kPushApart = 0x1926A;
constexpr uint32_t kThrownAgainstPlayers = 0x193B8;

// the game's routines they call: the landed hit's five steps, and the
// frame's preparation of the hit tests
constexpr uint32_t kHitSteps[6] = {0x18230, 0x189BA, 0x188BA, 0x18E8A, 0x19030, 0x1904E};
constexpr uint32_t kBeforeHitTests = 0x1A728;

// what may differ from the game's routine in the check: bits 0-7 D0-D7,
// 8-14 A0-A6, 16 the flags
constexpr uint32_t kSameAll = 0;
constexpr uint32_t kFlags = 0x10000;
constexpr uint32_t kHitScratch = 0x10D03;   // D0, D1, A0, A2, A3, flags
constexpr uint32_t kPushScratch = 0x10307;  // D0, D1, D2, A0, A1, flags

// the hit tests' scratch, from A5
constexpr int32_t kAttacker = -0x4BCA;       // word: the attacker's address
constexpr int32_t kTarget = -0x4BC8;         // word
constexpr int32_t kSecondAttacker = -0x4BC6; // word: for a thing thrown, the other player
constexpr int32_t kTargetAgain = -0x4BC4;    // word
constexpr int32_t kHurtIndexes = -0x4BC2;    // the target's three hurt-box indexes and a fourth byte
constexpr int32_t kOverlapAcross = -0x4BB8;  // word
constexpr int32_t kFirstCentre = -0x4BB6;    // words x, y
constexpr int32_t kSecondCentre = -0x4BB2;   // words x, y
constexpr int32_t kHitCentres = -0x4BAE;     // 8 bytes a hurt table
constexpr int32_t kHitDistances = -0x4B96;   // word a hurt table; 0xFFFF none
constexpr int32_t kTablesHit = -0x4B90;      // byte: bit j, hurt table j was hit
constexpr int32_t kThrownWalk = -0x4B8A;     // long: where the walk through the thrown list stands
constexpr int32_t kThrownList = -0x4EF2;     // words below it
constexpr int32_t kThrownCount = 0x79C5;     // byte
constexpr int32_t kNoHitTests = 0x137;       // byte

// object fields
constexpr uint32_t kFacing = 0x0B;
constexpr uint32_t kX = 0x10;
constexpr uint32_t kY = 0x14;
constexpr uint32_t kFrame = 0x1C;
constexpr uint32_t kSide = 0x70;
constexpr uint32_t kAttacks = 0x8C;
constexpr uint32_t kPushTable = 0x90;
constexpr uint32_t kPushIndex = 0x97;
constexpr uint32_t kTargetMask = 0x108;

constexpr uint32_t kPlayer1 = 0x400, kPlayer2 = 0x800;  // from A5
// the four fighters' slots, from A5, by their bit in a target mask
constexpr uint32_t kSlots[4] = {0x400, 0x800, 0xC00, 0x1000};

uint32_t At(const M68K& m, int32_t displacement) { return m.a[5] + uint32_t(displacement); }

void SetWordOf(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }
void SetByteOf(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFFFF00u) | (value & 0xFF); }

uint16_t Distance(uint16_t a, uint16_t b) {
  const uint16_t d = uint16_t(a - b);
  return d & 0x8000 ? uint16_t(-d) : d;
}

// One axis of a box test: the two centres stored, D0.w the summed half
// sizes, D1.w the distance, the flags of comparing them and X the carry of
// the sum; true when the boxes meet on this axis.
bool Axis(M68K& m, uint16_t c1, uint16_t c2, uint16_t half1, uint16_t half2, int32_t first, int32_t second) {
  PutWord(m, At(m, first), c1);
  PutWord(m, At(m, second), c2);
  const uint16_t d = Distance(c2, c1);
  const uint32_t sum = uint32_t(half1) + half2;
  const uint16_t s = uint16_t(sum);
  SetWordOf(m.d[0], s);
  SetWordOf(m.d[1], d);
  SubtractFlags(m, d, s, 1, false, false, false);
  m.x = uint8_t(sum >> 16);
  return d <= s;
}

// A box of A6 (record A3) against a box of A1 (record A2).
bool BoxesOverlap(M68K& m) {
  const uint32_t one = m.a[6], other = m.a[1], box1 = m.a[3], box2 = m.a[2];
  uint16_t x1 = Word(m, box1), x2 = Word(m, box2);
  if (Byte(m, one + kFacing)) x1 = uint16_t(-x1);
  if (Byte(m, other + kFacing)) x2 = uint16_t(-x2);
  const uint16_t across1 = uint16_t(Word(m, one + kX) + x1), across2 = uint16_t(Word(m, other + kX) + x2);
  if (!Axis(m, across1, across2, Word(m, box1 + 4), Word(m, box2 + 4), kFirstCentre, kSecondCentre)) return false;
  PutWord(m, At(m, kOverlapAcross), uint16_t(m.d[0] - m.d[1]));
  const uint16_t up1 = uint16_t(Word(m, box1 + 2) + Word(m, one + kY));
  const uint16_t up2 = uint16_t(Word(m, box2 + 2) + Word(m, other + kY));
  return Axis(m, up1, up2, Word(m, box1 + 6), Word(m, box2 + 6), kFirstCentre + 2, kSecondCentre + 2);
}

void ClearHit(M68K& m) {
  for (int j = 0; j < 3; j++) {
    PutWord(m, At(m, kHitDistances + 2 * j), 0xFFFF);
    for (int k = 0; k < 6; k += 2) PutWord(m, At(m, kHitCentres + 8 * j + k), 0);
  }
  PutByte(m, At(m, kTablesHit), 0);
  m.d[0] = 0;
}

// The attack box of A6 against the hurt boxes of A1; a hit runs the game's
// hit routines.
void AttackAgainst(M68K& m) {
  m.d[0] = 0;
  const uint32_t target = m.a[1];
  if (Byte(m, target) == 0 || Byte(m, target + 0x134) || Byte(m, target + 0x147) || Byte(m, target + 0x11E)) return;
  m.a[0] = Long(m, target + kFrame);
  if (Word(m, m.a[0] + 0x08) == 0) return;  // no hurt boxes in this frame
  const uint32_t attacker = m.a[6];
  m.a[0] = Long(m, attacker + kFrame);
  if (Byte(m, attacker + 0xB4) == 0) {
    const uint8_t level = Byte(m, m.a[0] + 0x14);
    SetByteOf(m.d[0], level);
    const uint8_t least = Byte(m, target + 0x145);
    if (level < least) return;
    if (least != 0 && Byte(m, target + 0x1A4) == 0) return;
  }
  const uint8_t index = Byte(m, m.a[0] + 0x0A);
  SetByteOf(m.d[0], index);
  if (index == 0) return;
  SetWordOf(m.d[0], uint32_t(index) * 32);
  m.a[3] = Long(m, attacker + kAttacks) + uint32_t(index) * 32;
  const uint8_t id = Byte(m, m.a[3] + 0x10);
  SetByteOf(m.d[0], id);
  if (Byte(m, attacker + 0x08) == 0) {
    // a player attacks: an attack hits a target once
    m.a[2] = target + 0x6C;
    m.d[1] = Byte(m, attacker + kSide);
    if (Byte(m, m.a[2] + m.d[1]) == id) return;
  }
  if (Byte(m, target + 0x173)) {
    const uint8_t type = Byte(m, m.a[3] + 0x17);
    if (type >= 11 && type <= 14) return;
  }
  m.a[2] = Long(m, target + 0x68);
  const uint32_t indexes = Long(m, m.a[2]);
  PutLong(m, At(m, kHurtIndexes), indexes);
  if (indexes == 0) return;
  for (uint32_t j = 0; j < 3; j++) {
    const uint8_t b = Byte(m, At(m, kHurtIndexes) + j);
    m.d[0] = b;
    if (b == 0) continue;
    m.d[0] = uint32_t(b) * 8;
    m.a[2] = Long(m, m.a[1] + 0x80 + 4 * j) + uint32_t(b) * 8;
    if (!BoxesOverlap(m)) continue;
    PutByte(m, At(m, kTablesHit), uint8_t(Byte(m, At(m, kTablesHit)) | 1u << j));
    const uint16_t x1 = Word(m, At(m, kFirstCentre)), y1 = Word(m, At(m, kFirstCentre + 2));
    const uint16_t x2 = Word(m, At(m, kSecondCentre)), y2 = Word(m, At(m, kSecondCentre + 2));
    const uint32_t record = At(m, kHitCentres + 8 * int32_t(j));
    PutWord(m, record, x1);
    PutWord(m, record + 2, y1);
    PutWord(m, record + 4, x2);
    PutWord(m, record + 6, y2);
    const uint16_t up = Distance(y1, y2);
    PutWord(m, At(m, kHitDistances + 2 * int32_t(j)), uint16_t(Distance(x1, x2) + up));
    SetWordOf(m.d[0], up);
  }
  if (Byte(m, At(m, kTablesHit)) == 0) return;
  for (const uint32_t step : kHitSteps) Call(m, step);
}

// The attacker A6 against the target A1, with the tests of whether A6 can
// hit at all and whether the target's frame lets it be hit.
void HitTest(M68K& m) {
  PutWord(m, At(m, kAttacker), uint16_t(m.a[6]));
  PutWord(m, At(m, kSecondAttacker), uint16_t(m.a[6]));
  PutWord(m, At(m, kTarget), uint16_t(m.a[1]));
  PutWord(m, At(m, kTargetAgain), uint16_t(m.a[1]));
  ClearHit(m);
  const uint32_t attacker = m.a[6];
  if (Byte(m, attacker) == 0 || Byte(m, attacker + 0x134) || Byte(m, attacker + 0xB5)) return;
  const int8_t c = SignedByte(m, attacker + 0xB3);
  m.a[0] = Long(m, m.a[1] + kFrame);
  const int8_t e = SignedByte(m, m.a[0] + 0x0B);
  if ((c == 0 && e >= -1) || c < 0 || (c > 0 && (e == -3 || e == -2))) AttackAgainst(m);
}

void PlayersAgainstPlayers(M68K& m) {
  for (int attacker = 0; attacker < 4; attacker++) {
    m.a[6] = m.a[5] + kSlots[attacker];
    for (int target = 0; target < 4; target++) {
      if (target == attacker || !(Byte(m, m.a[6] + kTargetMask) >> target & 1)) continue;
      m.a[1] = m.a[5] + kSlots[target];
      HitTest(m);
    }
  }
}

// A thing thrown (A6) against one player: the hit scratch set as the game
// sets it, then the attack when the thing's state and the player's frame
// allow it.
void ThrownAgainst(M68K& m, uint32_t player, uint32_t other) {
  ClearHit(m);
  m.a[1] = m.a[5] + player;
  m.a[2] = m.a[5] + other;
  PutWord(m, At(m, kAttacker), uint16_t(m.a[6]));
  PutWord(m, At(m, kSecondAttacker), uint16_t(m.a[2]));
  PutWord(m, At(m, kTarget), uint16_t(m.a[1]));
  PutWord(m, At(m, kTargetAgain), uint16_t(m.a[1]));
  const int8_t c = SignedByte(m, m.a[6] + 0xB3);
  const bool lying = Byte(m, Long(m, m.a[1] + kFrame) + 0x0B) == 0xFE;
  if (c < 0 || (c == 0) != lying) AttackAgainst(m);
}

void ThrownAgainstPlayers(M68K& m) {
  const uint8_t count = Byte(m, At(m, kThrownCount));
  SetByteOf(m.d[7], count);
  if (count == 0) return;
  SetWordOf(m.d[7], count - 1u);
  m.a[4] = At(m, kThrownList);
  do {
    m.a[4] -= 2;
    m.a[6] = guest::Extended(Word(m, m.a[4]));
    PutLong(m, At(m, kThrownWalk), m.a[4]);
    if (Byte(m, m.a[6]) == 1 && Byte(m, m.a[6] + 0xB5) == 0) {
      const uint8_t side = Byte(m, m.a[6] + kSide);
      if (side != 0) ThrownAgainst(m, kPlayer1, kPlayer2);
      if (side != 1) ThrownAgainst(m, kPlayer2, kPlayer1);
    }
    m.a[4] = Long(m, At(m, kThrownWalk));
    SetWordOf(m.d[7], m.d[7] - 1);
  } while ((m.d[7] & 0xFFFF) != 0xFFFF);
}

void AllHitTests(M68K& m) {
  if (Byte(m, At(m, kNoHitTests))) return;
  Call(m, kBeforeHitTests);
  ThrownAgainstPlayers(m);
  PlayersAgainstPlayers(m);
}

// moves an object by a 16.16 amount
void Move(M68K& m, uint32_t object, uint32_t amount) { PutLong(m, object + kX, Long(m, object + kX) + amount); }

// +amount for a direction byte of 1, -amount for any other
uint32_t By(uint8_t direction, uint32_t amount) { return direction == 1 ? amount : 0u - amount; }

void PushApart(M68K& m) {
  uint32_t a = m.a[5] + kPlayer1, b = m.a[5] + kPlayer2;
  PutByte(m, a + 0x11D, 0);
  PutByte(m, b + 0x11D, 0);
  if (Byte(m, a + 0x148)) {
    PutByte(m, a + 0x148, 0);
    PutByte(m, b + 0x148, 0);
    std::swap(a, b);
  }
  m.a[6] = a;
  m.a[4] = b;
  const uint8_t index_a = Byte(m, a + kPushIndex), index_b = Byte(m, b + kPushIndex);
  if (index_a == 0 || index_b == 0) return;
  const uint32_t box_a = Long(m, a + kPushTable) + index_a * 8u, box_b = Long(m, b + kPushTable) + index_b * 8u;

  const uint16_t up = Distance(uint16_t(Word(m, b + kY) + Word(m, box_b + 2)), uint16_t(Word(m, a + kY) + Word(m, box_a + 2)));
  if (int16_t(uint16_t(up - Word(m, box_a + 6) - Word(m, box_b + 6))) >= 0) return;
  uint16_t offset_a = Word(m, box_a), offset_b = Word(m, box_b);
  if (Byte(m, a + kFacing)) offset_a = uint16_t(-offset_a);
  if (Byte(m, b + kFacing)) offset_b = uint16_t(-offset_b);
  const int16_t across = int16_t(uint16_t(Word(m, b + kX) + offset_b - Word(m, a + kX) - offset_a));
  const int16_t overlap = int16_t(uint16_t(Distance(uint16_t(across), 0) - Word(m, box_a + 4) - Word(m, box_b + 4)));
  if (overlap > 0) return;

  PutByte(m, a + 0x11D, uint8_t(Byte(m, a + 0x11D) + 1));
  PutByte(m, b + 0x11D, uint8_t(Byte(m, b + 0x11D) + 1));
  const uint32_t push = uint32_t(uint16_t(-overlap)) << 16;
  const uint8_t fa = Byte(m, a + 0x116), fb = Byte(m, b + 0x116);
  auto busy = [&m](uint32_t object) { return Byte(m, object + 0x115) || Byte(m, object + 0x38); };
  if (fa && !fb) {
    Move(m, b, By(fa, push));
  } else if (fa && fb) {
    if (busy(a)) Move(m, a, By(fb, push));
    else if (busy(b)) Move(m, b, By(fa, push));
    else Move(m, a, By(fb, push));
  } else if (fb) {
    Move(m, a, By(fb, push));
  } else {
    const bool air_a = Byte(m, a + 0x38) != 0, air_b = Byte(m, b + 0x38) != 0;
    if (air_a && !air_b) {
      Move(m, a, across < 0 ? push : 0u - push);
    } else if (air_b && !air_a) {
      Move(m, b, across >= 0 ? push : 0u - push);
    } else {
      const uint32_t half = push >> 1;
      const bool a_left = across >= 0 || Word(m, a + kX) < Word(m, b + kX);
      Move(m, a, a_left ? 0u - half : half);
      Move(m, b, a_left ? half : 0u - half);
    }
  }
}

}  // namespace

void RegisterCollision() {
  AddRewrite(kBoxesOverlap, "BoxesOverlap", [](M68K& m) { BoxesOverlap(m); }, kSameAll, 0);
  AddRewrite(kClearHit, "ClearHit", ClearHit, kFlags, 0);
  AddRewrite(kHitTest, "HitTest", HitTest, kHitScratch, 0);
  AddRewrite(kAttackAgainst, "AttackAgainst", AttackAgainst, kHitScratch, 0);
  AddRewrite(kPlayersAgainstPlayers, "PlayersAgainstPlayers", PlayersAgainstPlayers, kHitScratch, 0);
  AddRewrite(kThrownAgainstPlayers, "ThrownAgainstPlayers", ThrownAgainstPlayers, kHitScratch, 0);
  AddRewrite(kAllHitTests, "AllHitTests", AllHitTests, kHitScratch, 0);
  AddRewrite(kPushApart, "PushApart", PushApart, kPushScratch, 0);
}

}  // namespace kbx2recomp
