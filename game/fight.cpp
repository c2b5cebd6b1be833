// The fight's routines done natively: each leaves memory and the registers
// as the game's routine does (only the flags may differ), and adds what the
// training session and the cheats need.
#include "game/fight.h"

#include <algorithm>
#include <cstdint>

#include "core/runtime/runtime.h"
#include "game/battle.h"
#include "game/guest_memory.h"
#include "game/services.h"
#include "game/training.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"

namespace kbx2recomp {

namespace {

using guest::Byte;
using guest::Extended;
using guest::Long;
using guest::PutByte;
using guest::PutLong;
using guest::PutWord;
using guest::SignedByte;
using guest::Word;

// where the routines begin
constexpr uint32_t kRoundFighting = 0x97DC;
constexpr uint32_t kHitLands = 0x18230;
constexpr uint32_t kTakeDamage = 0x18AB0;
constexpr uint32_t kGuardRange = 0x27694;
constexpr uint32_t kGuardRangeAttack = 0x276A6;

// the game's routines they call, named by where they are called
constexpr uint32_t kRoundHeld = 0x995A;       // the round stands still (also after a knock-out)
constexpr uint32_t kRoundStep = 0xA60A;       // the round's work of each frame
constexpr uint32_t kClockFrames = 0xA3EA;     // the clock's frame counter ran out
constexpr uint32_t kTimeOver = 0xA3B2;
constexpr uint32_t kKnockOut[2] = {0x9880, 0x99A8};
constexpr uint32_t kKnockOutLast = 0xD560;
constexpr uint32_t kHitWithCode = 0x18968;    // D0.b: a code of the attack's
constexpr uint32_t kPlainHitStep = 0x1841C;
constexpr uint32_t kTakenSteps[3] = {0x1884E, 0x18952, 0x18980};  // the second and third after any middle step
constexpr uint32_t kGuardingHitStep = 0x188BA;

// the game's variables, from A5
constexpr int32_t kSecondAttacker = -0x4BC6;  // word: a thing thrown's thrower
constexpr int32_t kDamageLost = -0x4BBE;      // word: lost for good
constexpr int32_t kDamageBack = -0x4BBC;      // word: the part that comes back
constexpr int32_t kTurnedGuard = -0x4B8F;     // byte: a hit turned into a guard
constexpr int32_t kHealthBefore = -0x4B82;    // words: the target's two health words before the hit
constexpr int32_t kDemo = 0x85;               // byte, with bit 0x20 of kDemoControls
constexpr int32_t kDemoControls = 0x7421;
constexpr int32_t kRoundOver = 0x8A;
constexpr int32_t kClock = 0x109;         // byte: seconds left
constexpr int32_t kClockCounter = 0x10A;  // byte: frames of the second left
constexpr int32_t kKnockedOut = 0x10C;    // byte: bit 0 player 2, bit 1 player 1
constexpr int32_t kClockStopped = 0x15D;
constexpr int32_t kModeWord = 0x0C;       // the fourth mode word
constexpr uint32_t kThrownSlots = 0x1400;  // 32 of them, 0x100 apart
constexpr uint32_t kSlotSize = 0x100;
constexpr int kThrownSlotCount = 32;

// object fields
constexpr uint32_t kStateLong = 0x04;
constexpr uint32_t kThrown = 0x08;  // byte: not 0 for a thing thrown
constexpr uint32_t kFacing = 0x0B;
constexpr uint32_t kX = 0x10;
constexpr uint32_t kFrame = 0x1C;
constexpr uint32_t kOpponent = 0x32;  // word: the opponent's address, low word
constexpr uint32_t kInAir = 0x38;
constexpr uint32_t kHealthBack = 0x50;  // word: health that can come back (288 full)
constexpr uint32_t kHealthNow = 0x52;   // word: health now
constexpr uint32_t kSide = 0x70;
constexpr uint32_t kAttacks = 0x8C;
constexpr uint32_t kAttacking = 0x105;
constexpr uint32_t kFloor = 0x138;  // word: what an attack with a floor bit leaves
constexpr uint32_t kAlwaysGuards = 0x3B2;

// frame record and attack record fields
constexpr uint32_t kAttackIndex = 0x0A;  // of a frame record; 0 none
constexpr uint32_t kEndBits = 0x01;      // of a frame record: 0xC0, the animation ends
constexpr uint32_t kFrameKind = 0x0B;    // of a frame record, signed
constexpr uint32_t kNotAttacking = 0x17;  // of a frame record: bit 7
constexpr uint32_t kFrameSize = 24;
constexpr uint32_t kAttackSize = 32;
constexpr uint32_t kAttackId = 0x10;
constexpr uint32_t kAttackType = 0x17;
constexpr int kLongestWalk = 64;  // frame records walked before an attack is given up

constexpr uint32_t kHitState = 0x02020000;
constexpr uint16_t kGuardReach = 128;

uint32_t At(const M68K& m, int32_t displacement) { return m.a[5] + uint32_t(displacement); }
void SetWordOf(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFF0000u) | (value & 0xFFFF); }
void SetByteOf(uint32_t& reg, uint32_t value) { reg = (reg & 0xFFFFFF00u) | (value & 0xFF); }

// 0 for player 1's record, 1 for player 2's, -1 for any other object
int PlayerOf(uint32_t object) {
  object &= 0xFFFFFF;
  return object == kPlayer1 ? 0 : object == kPlayer2 ? 1 : -1;
}

// attacks that must be guarded standing, and low
bool MustStand(uint8_t type) {
  return type == 44 || type == 55 || type == 66 || type == 72 || type == 75 || type == 77;
}
bool MustCrouch(uint8_t type) { return type == 2 || type == 3 || type == 56 || type == 57; }

// ---- the damage

// An attack with a floor bit leaves the health word above the target's
// floor, or at 0 when the floor is 0; D0 holds the floor it tested.
void KeepFloor(M68K& m, uint32_t target, uint32_t health) {
  m.d[0] = 0;
  const uint16_t left = Word(m, health);
  if (int16_t(left) < 0) {
    PutWord(m, health, 0);
    return;
  }
  m.d[0] = Word(m, target + kFloor);
  const uint16_t floor = uint16_t(m.d[0]);
  if (floor >= left) PutWord(m, health, floor == 0 ? 0 : uint16_t(floor + 1));
}

void TakeDamage(M68K& m) {
  const uint32_t target = m.a[1];
  uint16_t lost = Word(m, At(m, kDamageLost));
  uint16_t back = Word(m, At(m, kDamageBack));
  const int player = PlayerOf(target);
  if (player >= 0) {
    // the readout sees the damage before the cheats
    if (lost || back) TrainingHit(player, lost, back);
    if (FeatureOn(player == 0 ? "no_damage" : "no_damage_2")) {
      lost = back = 0;
    } else if (player == 1 && FeatureOn("one_hit")) {
      lost = uint16_t(Word(m, target + kHealthBack) + 1);
      back = 0;
    }
  }
  const uint16_t health = Word(m, target + kHealthBack), now = Word(m, target + kHealthNow);
  PutWord(m, At(m, kHealthBefore), health);
  PutWord(m, At(m, kHealthBefore + 2), now);
  PutWord(m, target + kHealthBack, uint16_t(health - lost));
  const uint16_t all = uint16_t(lost + back);
  SetWordOf(m.d[4], all);
  PutWord(m, target + kHealthNow, uint16_t(now - all));
  if (Byte(m, m.a[3] + 0x08) & 0x80) KeepFloor(m, target, target + kHealthBack);
  if (Byte(m, m.a[3] + 0x09) & 0x80) KeepFloor(m, target, target + kHealthNow);
  // nobody is knocked out in training
  if (TrainingMode()) {
    for (uint32_t field : {kHealthBack, kHealthNow})
      if (int16_t(Word(m, target + field)) < 0) PutWord(m, target + field, 0);
  }
}

// ---- the round's clock and knock-out

void RoundFighting(M68K& m) {
  if (Byte(m, At(m, kRoundOver))) {
    PutByte(m, At(m, 0x12D), 0);
    PutByte(m, At(m, 0xBD), 0xFF);
    PutByte(m, At(m, 0x10E), 0xFF);
    Call(m, kRoundHeld);
    return;
  }
  Call(m, kRoundStep);
  const bool training = TrainingMode();
  if (training) {
    for (uint32_t player : {kPlayer1, kPlayer2})
      if (int16_t(Word(m, player + kHealthNow)) < 0) PutWord(m, player + kHealthNow, 0);
  }
  const uint8_t down = uint8_t((int16_t(Word(m, kPlayer2 + kHealthNow)) < 0 ? 1 : 0) |
                               (int16_t(Word(m, kPlayer1 + kHealthNow)) < 0 ? 2 : 0));
  m.d[0] = down;
  PutByte(m, At(m, kKnockedOut), down);
  if (down == 0 && Byte(m, At(m, kClockStopped)) == 0) {
    const uint8_t frames = uint8_t(Byte(m, At(m, kClockCounter)) - 1);
    PutByte(m, At(m, kClockCounter), frames);
    if (frames == 0) {
      Call(m, kClockFrames);
      if (!training && !FeatureOn("infinite_time") && !BattleNoClock()) {
        const uint8_t clock = uint8_t(Byte(m, At(m, kClock)) - 1);
        PutByte(m, At(m, kClock), clock);
        if (int8_t(clock) < 0) {
          PutByte(m, At(m, kClock), 0);
          PutByte(m, At(m, 0x10D), 0xFF);
          PutByte(m, At(m, 0x14C), 1);
          Call(m, kTimeOver);
        }
      }
    }
  }
  SetByteOf(m.d[0], Byte(m, At(m, kKnockedOut)));
  if ((m.d[0] & 0xFF) == 0) return;
  for (uint32_t step : kKnockOut) Call(m, step);
  PutWord(m, At(m, kModeWord), uint16_t(Word(m, At(m, kModeWord)) + 2));
  m.d[0] = 0;
  PutLong(m, At(m, 0x10), 0);
  PutByte(m, At(m, 0x8F), 1);
  PutByte(m, At(m, 0xBD), 0xFF);
  PutByte(m, At(m, 0x107), 1);
  PutByte(m, At(m, 0x10E), 1);
  PutByte(m, At(m, 0x12D), 0);
  PutByte(m, At(m, 0x125), 0);
  Call(m, kRoundHeld);
  Call(m, kKnockOutLast);
}

// ---- how a landed attack is taken

enum class Taken { kPlainHit, kGuard, kGuardingHit };

// A6 the attacker, A1 the target, A3 the attack record, for a target that
// may not guard: whether the attack is guarded all the same.
Taken GuardTest(M68K& m, int8_t kind, uint8_t low, bool air) {
  const uint32_t attacker = m.a[6], target = m.a[1], attack = m.a[3];
  const bool player = Byte(m, attacker + kThrown) == 0;
  const uint8_t type = Byte(m, attack + kAttackType);
  if (Byte(m, attacker + 0xAC) && Byte(m, target + kInAir)) return Taken::kGuard;
  if (kind == 3 && (Byte(m, attack + 0x1D) || (player && Byte(m, attacker + kInAir) == 0))) return Taken::kPlainHit;
  if (Byte(m, target + kAlwaysGuards) || (player && Byte(m, attacker + 0x190)) ||
      (Byte(m, At(m, kDemo)) && (Byte(m, At(m, kDemoControls)) & 0x20)))
    return Taken::kGuard;
  if (low == 0) return MustCrouch(type) ? Taken::kPlainHit : Taken::kGuard;
  if (MustStand(type)) return Taken::kPlainHit;
  return air && Byte(m, attacker + 0xAD) == 0 && type < 2 ? Taken::kPlainHit : Taken::kGuard;
}

void HitLands(M68K& m) {
  PutByte(m, m.a[6] + 0x39, 1);
  PutByte(m, At(m, kTurnedGuard), 0);
  if (Byte(m, m.a[6] + kThrown)) {
    m.a[0] = Extended(Word(m, At(m, kSecondAttacker)));
    PutByte(m, m.a[0] + 0xA0, 1);
    PutByte(m, m.a[1] + 0xA0, 0xFF);
    if (Byte(m, m.a[0] + 0x178)) PutByte(m, m.a[0] + 0x39, 1);
    PutWord(m, m.a[6] + kHealthBack, uint16_t(Word(m, m.a[6] + kHealthBack) - 1));
  } else {
    // a player's attack hits each target once
    PutByte(m, m.a[6] + 0x169, 0x0E);
    PutByte(m, m.a[1] + 0xA0, 0);
    m.d[0] = Byte(m, m.a[6] + kSide);
    m.a[0] = m.a[1] + 0x6C;
    PutByte(m, m.a[0] + m.d[0], Byte(m, m.a[3] + kAttackId));
  }
  PutByte(m, m.a[1] + 0x56, Byte(m, m.a[3] + 0x19));
  PutByte(m, m.a[1] + 0x5A, Byte(m, m.a[3] + 0x0F));
  SetByteOf(m.d[0], Byte(m, m.a[3] + 0x0C));
  Call(m, kHitWithCode);

  const uint32_t attacker = m.a[6], target = m.a[1], attack = m.a[3];
  auto kind = [&] { return SignedByte(m, Long(m, target + kFrame) + kFrameKind); };
  bool may_guard;
  if (Byte(m, target + 0x11F) || Word(m, target + 0x15E) == 0) {
    may_guard = false;
  } else if (Byte(m, target + 0x18F)) {
    may_guard = true;
  } else if (Byte(m, target + kInAir)) {
    may_guard = false;
  } else {
    SetByteOf(m.d[0], Byte(m, attack + 0x1C));
    PutByte(m, target + 0x161, uint8_t(Byte(m, target + 0x161) + m.d[0]));
    PutByte(m, target + 0x162, 0xF0);
    SetByteOf(m.d[0], Byte(m, target + 0x15B));
    may_guard = Byte(m, target + 0x15B) >= Byte(m, target + 0x161) && kind() >= 0;
  }
  const uint8_t low = Byte(m, target + 0x121);
  const uint8_t type = Byte(m, attack + kAttackType);
  const bool air = Byte(m, attacker + kThrown) == 0 && Byte(m, attacker + kInAir) != 0;
  const int8_t f = kind();

  Taken taken;
  if (may_guard) {
    if (f <= 0 || (low == 0 && (type == 2 || type == 3)) || (low != 0 && type < 2 && air)) {
      taken = Taken::kGuardingHit;
    } else {
      PutLong(m, target + kStateLong, kHitState);
      taken = Taken::kGuard;
    }
  } else {
    PutLong(m, target + kStateLong, kHitState);
    PutByte(m, target + 0x161, 0);
    PutByte(m, target + 0x162, 0);
    taken = type == 45 || f <= 0 ? Taken::kPlainHit : GuardTest(m, f, low, air);
    if (taken == Taken::kGuard) {
      if (Byte(m, target + 0x11F)) taken = Taken::kPlainHit;
      else PutByte(m, At(m, kTurnedGuard), 1);
    }
  }

  switch (taken) {
    case Taken::kGuard:
      PutByte(m, target + 0x54, 0xFF);
      SetByteOf(m.d[0], Byte(m, attack + 0x0D));
      Call(m, kHitWithCode);
      for (uint32_t step : kTakenSteps) Call(m, step);
      break;
    case Taken::kPlainHit:
      Call(m, kPlainHitStep);
      for (uint32_t step : kTakenSteps) Call(m, step);
      break;
    case Taken::kGuardingHit:
      PutByte(m, target + 0x54, 0);
      PutWord(m, target + 0x164, 0);
      PutByte(m, target + 0x163, 1);
      PutByte(m, target + 0x14E, 0x18);
      PutWord(m, target + 0x182, 4);
      Call(m, kTakenSteps[0]);
      Call(m, kGuardingHitStep);
      Call(m, kTakenSteps[1]);
      Call(m, kTakenSteps[2]);
      break;
  }
  const int player = PlayerOf(m.a[1]);
  if (player >= 0) TrainingContact(player, taken == Taken::kGuard, type);
}

// ---- whether an attack is near enough to be guarded

// D0 = 1 and the flags clear in range; D0 = 0 with Z set out of it
void Answer(M68K& m, bool in_range) {
  m.d[0] = in_range ? 1 : 0;
  m.z = in_range ? 0 : 1;
  m.c = m.v = m.n = 0;
}

uint16_t Distance(uint16_t a, uint16_t b) {
  const uint16_t d = uint16_t(a - b);
  return d & 0x8000 ? uint16_t(-d) : d;
}

// A6 the object that may guard.
void GuardRangeAttack(M68K& m) {
  const uint32_t object = m.a[6];
  // a thing thrown by the other side, under way with an attack out
  m.d[6] = kThrownSlotCount - 1;
  m.a[4] = m.a[5] + kThrownSlots;
  SetByteOf(m.d[0], Byte(m, object + kSide));
  for (;;) {
    const uint32_t slot = m.a[4];
    if (Byte(m, slot) == 1 && Byte(m, slot + 1) && Byte(m, slot + 0xA2) == 0 &&
        Byte(m, slot + kSide) != uint8_t(m.d[0])) {
      m.a[1] = Long(m, slot + kFrame);
      if (!(Byte(m, m.a[1] + kNotAttacking) & 0x80)) return Answer(m, true);
    }
    m.a[4] += kSlotSize;
    SetWordOf(m.d[6], m.d[6] - 1);
    if ((m.d[6] & 0xFFFF) == 0xFFFF) break;
  }

  // the opponent
  m.a[4] = Extended(Word(m, object + kOpponent));
  const uint32_t opponent = m.a[4];
  if (Byte(m, opponent + 0x154)) return Answer(m, true);
  if (Byte(m, opponent + kAttacking) == 0 ||
      (Byte(m, opponent + kInAir) == 0 && Byte(m, opponent + 0xAC) == 0 && Byte(m, object + kInAir)) ||
      (Byte(m, Long(m, opponent + kFrame) + kNotAttacking) & 0x80))
    return Answer(m, false);
  // the animation's attacks from this frame on: one whose box, widened by
  // the guard's reach, takes in the object; an animation that never ends is
  // given up after as many frame records as any animation has
  m.a[0] = Long(m, opponent + kFrame);
  for (int walked = 0; walked < kLongestWalk; walked++) {
    m.a[1] = Long(m, opponent + kAttacks);
    const uint8_t index = Byte(m, m.a[0] + kAttackIndex);
    SetByteOf(m.d[0], index);
    if (index) {
      m.a[1] += uint32_t(index) * kAttackSize;
      uint16_t x = Word(m, m.a[1]);
      if (Byte(m, opponent + kFacing)) x = uint16_t(-x);
      const uint16_t distance = Distance(uint16_t(Word(m, opponent + kX) + x), Word(m, object + kX));
      const uint16_t reach = uint16_t(Word(m, m.a[1] + 4) + kGuardReach);
      SetWordOf(m.d[0], distance);
      SetWordOf(m.d[1], reach);
      if (distance <= reach) return Answer(m, true);
    }
    SetWordOf(m.d[0], Byte(m, m.a[0] + kEndBits) & 0xC0);
    if (m.d[0] & 0xFFFF) break;
    m.a[0] += kFrameSize;
  }
  // the animation ends: the two close together
  const int16_t apart = int16_t(uint16_t(Word(m, object + kX) - Word(m, opponent + kX)));
  Answer(m, apart >= -int16_t(kGuardReach) && apart < int16_t(kGuardReach));
}

void GuardRange(M68K& m) {
  if (Byte(m, m.a[6] + kAlwaysGuards) == 0 && !(Byte(m, m.a[6] + 0x12B) & 1)) return Answer(m, false);
  GuardRangeAttack(m);
}

// The type of the first attack of an animation from its frame record on;
// false at its end or after as many records as an animation has.
bool FirstAttack(M68K& m, uint32_t frame, uint32_t attacks, uint8_t& type) {
  for (int walked = 0; walked < kLongestWalk; walked++, frame += kFrameSize) {
    const uint8_t index = Byte(m, frame + kAttackIndex);
    if (index) {
      type = Byte(m, attacks + uint32_t(index) * kAttackSize + kAttackType);
      return true;
    }
    if (Byte(m, frame + kEndBits) & 0xC0) return false;
  }
  return false;
}

}  // namespace

bool AttackInRange(M68K& m, uint32_t object) {
  uint32_t d[8], a[8];
  std::copy(m.d, m.d + 8, d);
  std::copy(m.a, m.a + 8, a);
  const uint8_t c = m.c, v = m.v, z = m.z, n = m.n, x = m.x;
  m.a[5] = kGameVariables;
  m.a[6] = object;
  GuardRangeAttack(m);
  const bool in_range = m.d[0] != 0;
  std::copy(d, d + 8, m.d);
  std::copy(a, a + 8, m.a);
  m.c = c, m.v = v, m.z = z, m.n = n, m.x = x;
  return in_range;
}

bool GuardStanding(M68K& m, uint32_t object) {
  const uint32_t opponent = 0xFF0000 | Word(m, object + kOpponent);
  uint8_t type = 0;
  if (Byte(m, opponent + kAttacking)) {
    const bool air = Byte(m, opponent + kInAir) != 0;
    if (!FirstAttack(m, Long(m, opponent + kFrame), Long(m, opponent + kAttacks), type)) return air;
    return MustStand(type) || (air && type < 2);
  }
  const uint8_t side = Byte(m, object + kSide);
  for (int k = 0; k < kThrownSlotCount; k++) {
    const uint32_t slot = kGameVariables + kThrownSlots + uint32_t(k) * kSlotSize;
    if (Byte(m, slot) != 1 || Byte(m, slot + kSide) == side) continue;
    if (FirstAttack(m, Long(m, slot + kFrame), Long(m, slot + kAttacks), type) && MustStand(type)) return true;
  }
  return false;
}

void RegisterFight() {
  AddRewrite(kTakeDamage, "TakeDamage", TakeDamage, kMaskFlags, 0);
  AddRewrite(kRoundFighting, "RoundFighting", RoundFighting, kMaskFlags, 0);
  AddRewrite(kHitLands, "HitLands", HitLands, kMaskFlags, 0);
  AddRewrite(kGuardRange, "GuardRange", GuardRange, kMaskFlags, 0);
  AddRewrite(kGuardRangeAttack, "GuardRangeAttack", GuardRangeAttack, kMaskFlags, 0);
}

}  // namespace kbx2recomp
