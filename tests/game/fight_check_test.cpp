// The fight's five rewrites against the stand-in game's routines in the
// rewrite check, training and the cheats off: from hand-made states (a hit
// on each player, the floor bits, a knock-out, time over, each way a landed
// attack is taken, the guard range's ways) and from states drawn at random;
// nothing may differ beyond the flags.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/file/test_paths.h"
#include "tests/game/rewrite_check.h"
#include "tests/game/training_fixture.h"

namespace kbx2recomp::fight_check {
namespace {

using namespace testing;

constexpr uint32_t kTakeDamage = 0x18AB0, kRoundFighting = 0x97DC, kHitLands = 0x18230;
constexpr uint32_t kGuardRange = 0x27694, kGuardRangeAttack = 0x276A6;
constexpr uint32_t kP1 = 0xFF8400, kP2 = 0xFF8800, kThrown = 0xFF9400;
constexpr uint32_t kVariables = 0xFF8000;

// the test's tables, in a part of the program the stand-in leaves empty
constexpr uint32_t kAttacks = 0x200200;  // 4 attacks from index 1
constexpr uint32_t kFrames = 0x201000;   // 8 frame records of 24 bytes
constexpr int kFrameCount = 8;
constexpr uint8_t kTypes[] = {0, 1, 2, 3, 44, 45, 55, 56, 57, 66, 72, 75, 77, 12};

Rig& StandIn() {
  static Rig rig(ReadBinary(kbx2test::TestPath(STAND_IN_GAME_PROGRAM)));
  Features("");
  SetRam(rig.machine.work_ram.data());
  SetProgram(rig.set.program.data(), uint32_t(rig.set.program.size()));
  return rig;
}

// Attacks 1 to 4 (boxes, floor bits, the values the hit routine copies, a
// type each) and frame records (attack index, how the frame is hit, end
// bits on the last).
void Tables(Rig& rig, std::mt19937* random = nullptr) {
  auto draw = [&](uint32_t n, uint32_t otherwise) { return random ? (*random)() % n : otherwise; };
  for (uint32_t k = 1; k <= 4; k++) {
    const uint32_t at = kAttacks + 32 * k;
    rig.PutWord(at, uint16_t(20 + 10 * k));      // x
    rig.PutWord(at + 4, uint16_t(draw(60, 10 * k)));  // half width
    rig.PutByte(at + 0x08, uint8_t(draw(2, k == 2) * 0x80));
    rig.PutByte(at + 0x09, uint8_t(draw(2, k == 3) * 0x80));
    for (uint32_t field : {0x0C, 0x0D, 0x0F, 0x10, 0x19, 0x1C, 0x1D}) rig.PutByte(at + field, uint8_t(draw(4, k + field) ));
    rig.PutByte(at + 0x17, kTypes[draw(sizeof kTypes, k * 3) % sizeof kTypes]);
  }
  for (uint32_t k = 0; k < kFrameCount; k++) {
    const uint32_t at = kFrames + 24 * k;
    rig.PutByte(at + 0x01, k == kFrameCount - 1 ? 0xC0 : 0);
    rig.PutByte(at + 0x0A, uint8_t(draw(5, k % 5)));
    rig.PutByte(at + 0x0B, uint8_t(int8_t(draw(5, k % 3) - 1)));  // -1 to 3
    rig.PutByte(at + 0x17, uint8_t(draw(4, 0) == 0 ? 0x80 : 0));
  }
}

// A player or a thing thrown in its slot, at x, in frame f, on a side.
void Fighter(Rig& rig, uint32_t object, int16_t x, int frame, uint8_t side) {
  rig.PutByte(object, 1);
  rig.PutByte(object + 0x01, 1);
  rig.PutByte(object + 0x0B, side);
  rig.PutWord(object + 0x10, uint16_t(x));
  rig.PutLong(object + 0x1C, kFrames + 24 * uint32_t(frame));
  rig.PutByte(object + 0x70, side);
  rig.PutLong(object + 0x8C, kAttacks);
  rig.PutWord(object + 0x32, uint16_t((object == kP1 ? kP2 : kP1) & 0xFFFF));
}

// ---- a hit's damage

void Damage(Rig& rig, uint32_t target, uint16_t lost, uint16_t back, uint32_t attack, int16_t health,
            uint16_t floor) {
  Tables(rig);
  rig.PutWord(target + 0x50, uint16_t(health));
  rig.PutWord(target + 0x52, uint16_t(health + 20));
  rig.PutWord(target + 0x138, floor);
  rig.PutWord(kVariables - 0x4BBE, lost);
  rig.PutWord(kVariables - 0x4BBC, back);
  rig.cpu().a[1] = target;
  rig.cpu().a[3] = kAttacks + 32 * attack;
}

TEST(FightCheck, TakeDamageAsTheGames) {
  const std::vector<CheckState> states = {
      {"a hit on player 1", [](Rig& r) { Damage(r, kP1, 20, 8, 1, 288, 0); }},
      {"a hit on player 2", [](Rig& r) { Damage(r, kP2, 30, 0, 1, 100, 0); }},
      {"below zero", [](Rig& r) { Damage(r, kP2, 300, 12, 1, 100, 0); }},
      {"the floor bit of health that comes back", [](Rig& r) { Damage(r, kP2, 150, 0, 2, 200, 100); }},
      {"the floor bit of health now", [](Rig& r) { Damage(r, kP1, 150, 30, 3, 200, 120); }},
      {"a floor of 0", [](Rig& r) { Damage(r, kP1, 250, 0, 2, 200, 0); }},
      {"a thing thrown", [](Rig& r) { Damage(r, kThrown, 10, 5, 1, 50, 0); }},
  };
  auto random = [](Rig& r, std::mt19937& g) {
    Tables(r, &g);
    const uint32_t targets[] = {kP1, kP2, kThrown + 0x300};
    Damage(r, targets[g() % 3], uint16_t(g() % 400), uint16_t(g() % 60), 1 + g() % 4, int16_t(g() % 600 - 200),
           uint16_t(g() % 3 == 0 ? 0 : g() % 300));
  };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kTakeDamage, states, random, 40));
}

// ---- the round's frame

void Round(Rig& rig, uint8_t counter, int16_t health1, int16_t health2, uint8_t clock) {
  rig.PutByte(kVariables + 0x10A, counter);
  rig.PutByte(kVariables + 0x109, clock);
  rig.PutWord(kP1 + 0x52, uint16_t(health1));
  rig.PutWord(kP2 + 0x52, uint16_t(health2));
}

TEST(FightCheck, RoundFightingAsTheGames) {
  const std::vector<CheckState> states = {
      {"a frame", [](Rig& r) { Round(r, 30, 200, 200, 60); }},
      {"a second", [](Rig& r) { Round(r, 1, 200, 200, 60); }},
      {"time over", [](Rig& r) { Round(r, 1, 200, 200, 0); }},
      {"player 2 down", [](Rig& r) { Round(r, 30, 200, -4, 60); }},
      {"both down", [](Rig& r) { Round(r, 1, -1, -4, 60); }},
      {"the clock held", [](Rig& r) {
         Round(r, 1, 200, 200, 60);
         r.PutByte(kVariables + 0x15D, 1);
       }},
      {"another part of the round", [](Rig& r) {
         Round(r, 1, 200, 200, 60);
         r.PutByte(kVariables + 0x8A, 1);
       }},
  };
  auto random = [](Rig& r, std::mt19937& g) {
    Round(r, uint8_t(g() % 3), int16_t(g() % 40 - 10), int16_t(g() % 40 - 10), uint8_t(g() % 3));
    r.PutByte(kVariables + 0x15D, uint8_t(g() % 4 == 0));
    r.PutByte(kVariables + 0x8A, uint8_t(g() % 8 == 0));
  };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kRoundFighting, states, random, 40));
}

// ---- a landed attack

// Player 1's attack (or a thing player 1 threw) lands on player 2; the
// bytes that decide how it is taken drawn, or set by the state.
void Landed(Rig& rig, std::mt19937& g, bool thrown) {
  Tables(rig, &g);
  Fighter(rig, kP1, 500, int(g() % kFrameCount), 0);
  Fighter(rig, kP2, 560, int(g() % kFrameCount), 1);
  const uint32_t attacker = thrown ? kThrown + 0x500 : kP1;
  if (thrown) {
    Fighter(rig, attacker, 520, 0, 0);
    rig.PutByte(attacker + 0x08, 1);
    rig.PutWord(kVariables - 0x4BC6, uint16_t(kP1 & 0xFFFF));
    rig.PutByte(kP1 + 0x178, uint8_t(g() % 2));
  }
  auto maybe = [&](uint32_t address, uint8_t value) { rig.PutByte(address, g() % 3 == 0 ? value : 0); };
  for (uint32_t field : {0x11F, 0x18F, 0x38, 0x121, 0x3B2}) maybe(kP2 + field, 1);
  rig.PutWord(kP2 + 0x15E, uint16_t(g() % 4 != 0));
  rig.PutByte(kP2 + 0x15B, uint8_t(g() % 256));
  rig.PutByte(kP2 + 0x161, uint8_t(g() % 8));
  for (uint32_t field : {0x38, 0xAC, 0xAD, 0x190}) maybe(attacker + field, 1);
  maybe(kVariables + 0x85, 1);
  maybe(kVariables + 0x7421, 0x20);
  rig.cpu().a[6] = attacker;
  rig.cpu().a[1] = kP2;
  rig.cpu().a[3] = kAttacks + 32 * (1 + g() % 4);
}

TEST(FightCheck, HitLandsAsTheGames) {
  std::vector<CheckState> states;
  // every type of attack on a player guarding (standing, then crouching)
  // and not, from a player and from a thing thrown
  for (const uint8_t type : kTypes) {
    for (int way = 0; way < 4; way++) {
      states.push_back({"a landed attack", [type, way](Rig& r) {
                          std::mt19937 g{uint32_t(type * 4 + way)};
                          Landed(r, g, way >= 2);
                          r.PutByte(r.cpu().a[3] + 0x17, type);
                          r.PutWord(kP2 + 0x15E, 1);
                          r.PutByte(kP2 + 0x11F, 0);
                          r.PutByte(kP2 + 0x121, uint8_t(way & 1));
                        }});
    }
  }
  auto random = [](Rig& r, std::mt19937& g) { Landed(r, g, g() % 3 == 0); };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kHitLands, states, random, 80));
}

// ---- the guard range

// Player 2 may guard against player 1 at distance d, attacking or not, and
// things thrown by either side under way.
void Range(Rig& rig, std::mt19937& g, int16_t d, bool attacking) {
  Tables(rig, &g);
  Fighter(rig, kP1, 500, int(g() % kFrameCount), 0);
  Fighter(rig, kP2, int16_t(500 + d), int(g() % kFrameCount), 1);
  rig.PutByte(kP1 + 0x105, attacking);
  rig.PutByte(kP1 + 0x154, uint8_t(g() % 6 == 0));
  for (uint32_t field : {0x38, 0xAC}) rig.PutByte(kP1 + field, uint8_t(g() % 3 == 0));
  rig.PutByte(kP2 + 0x38, uint8_t(g() % 3 == 0));
  rig.PutByte(kP2 + 0x3B2, uint8_t(g() % 2));
  rig.PutByte(kP2 + 0x12B, uint8_t(g() % 4));
  for (uint32_t slot = 0; slot < 32; slot++) {
    if (g() % 8 != 0) continue;
    const uint32_t thing = kThrown + 0x100 * slot;
    Fighter(rig, thing, int16_t(500 + g() % 200), int(g() % kFrameCount), uint8_t(g() % 2));
    rig.PutByte(thing + 0x01, uint8_t(g() % 2));
    rig.PutByte(thing + 0xA2, uint8_t(g() % 4 == 0));
  }
  rig.cpu().a[6] = kP2;
}

TEST(FightCheck, GuardRangeAsTheGames) {
  std::vector<CheckState> states;
  for (const int16_t d : {40, 120, 200, 300, -60}) {
    for (const bool attacking : {false, true}) {
      states.push_back({"player 1 near", [d, attacking](Rig& r) {
                          std::mt19937 g{uint32_t(d + 1000 * attacking)};
                          Range(r, g, d, attacking);
                          r.PutByte(kP2 + 0x3B2, 1);
                        }});
    }
  }
  auto random = [](Rig& r, std::mt19937& g) { Range(r, g, int16_t(g() % 500 - 150), g() % 3 != 0); };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kGuardRange, states, random, 60));
  EXPECT_TRUE(SameAsTheGame(StandIn(), kGuardRangeAttack, states, random, 60));
}

}  // namespace
}  // namespace kbx2recomp::fight_check
