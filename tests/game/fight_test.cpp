// The fight's rewrites on a bare board, with the game's routines they call
// as returns: the damage with the cheats and training's floor, the clock and
// the knock-out, how a landed attack is reported, and the guard range with
// the two questions the dummy asks of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/runtime/runtime.h"
#include "game/fight.h"
#include "game/frame_data.h"
#include "game/input_display.h"
#include "game/training.h"
#include "tests/game/rig.h"
#include "tests/game/training_fixture.h"

namespace kbx2recomp::fight_rewrites {
namespace {

using testing::Features;
using testing::Rig;

constexpr uint32_t kTakeDamage = 0x18AB0, kRoundFighting = 0x97DC, kHitLands = 0x18230;
constexpr uint32_t kGuardRange = 0x27694, kGuardRangeAttack = 0x276A6;
// what they call
constexpr uint32_t kCalled[] = {0x995A, 0xA60A, 0xA3EA, 0xA3B2, 0x9880, 0x99A8, 0xD560,
                                0x18968, 0x1841C, 0x1884E, 0x18952, 0x18980, 0x188BA};
constexpr uint32_t kPlayer1 = 0xFF8400, kPlayer2 = 0xFF8800;
constexpr uint32_t kAttack = 0x20000;     // an attack record in the program
constexpr uint32_t kFrames = 0x21000;     // frame records
constexpr uint32_t kAttacks = 0x22000;    // an attack table
constexpr uint16_t kReturn = 0x4E75;

// a board whose called routines return at once
struct FightRig : Rig {
  FightRig() {
    Features("");
    for (uint32_t address : kCalled) PutWord(address, kReturn);
  }
  void Damage(uint32_t target, uint16_t lost, uint16_t back, uint8_t floor_bits = 0) {
    cpu().a[1] = target;
    cpu().a[3] = kAttack;
    PutWord(0xFF8000 - 0x4BBE, lost);
    PutWord(0xFF8000 - 0x4BBC, back);
    PutByte(kAttack + 0x08, floor_bits);
    PutByte(kAttack + 0x09, floor_bits);
    Run(kTakeDamage);
  }
  void Health(uint32_t player, uint16_t back, uint16_t now) {
    PutWord(player + 0x50, back);
    PutWord(player + 0x52, now);
  }
};

int16_t Signed(uint16_t word) { return int16_t(word); }

TEST(TakeDamage, TakesTheHitAndKeepsWhatItWas) {
  FightRig rig;
  rig.Health(kPlayer2, 200, 220);
  rig.Damage(kPlayer2, 30, 12);
  EXPECT_EQ(rig.Word(kPlayer2 + 0x50), 170);
  EXPECT_EQ(rig.Word(kPlayer2 + 0x52), 178);
  EXPECT_EQ(rig.Word(0xFF8000 - 0x4B82), 200);
  EXPECT_EQ(rig.Word(0xFF8000 - 0x4B80), 220);
  EXPECT_EQ(rig.cpu().d[4], 0xD0D00000u + 42);
  EXPECT_EQ(rig.cpu().d[0], 0xD0D0D0D0u);  // no floor bit: D0 untouched
}

TEST(TakeDamage, FloorsAndTrainingKeepHealthFromGoingBelowZero) {
  struct Case {
    const char* features;
    uint16_t lost, back, floor;
    uint8_t bits;
    int16_t health, now;
  };
  const Case cases[] = {
      {"", 300, 0, 0, 0, -100, -100},              // knocked out
      {"training_mode", 300, 0, 0, 0, 0, 0},       // nobody is in training
      {"", 150, 0, 100, 0x80, 101, 101},           // the floor + 1
      {"", 80, 0, 60, 0x80, 120, 120},             // above the floor
      {"", 230, 0, 0, 0x80, 0, 0},                 // negative, a floor bit: 0
      {"", 200, 0, 0, 0x80, 0, 0},                 // at 0 with a floor of 0: 0
  };
  for (const Case& c : cases) {
    FightRig rig;
    Features(c.features);
    rig.Health(kPlayer2, 200, 200);
    rig.PutWord(kPlayer2 + 0x138, c.floor);
    rig.Damage(kPlayer2, c.lost, c.back, c.bits);
    EXPECT_EQ(Signed(rig.Word(kPlayer2 + 0x50)), c.health) << c.features << " lost " << c.lost << " floor " << c.floor;
    EXPECT_EQ(Signed(rig.Word(kPlayer2 + 0x52)), c.now) << c.features << " lost " << c.lost << " floor " << c.floor;
    if (c.bits) {
      EXPECT_EQ(rig.cpu().d[0], c.floor);
    }
  }
}

TEST(TakeDamage, CheatsTakeNothingOrEverythingButTheReadoutSeesTheHit) {
  struct Case {
    const char* features;
    uint32_t target;
    int16_t health;  // after a hit of 20 + 5 on 200
  };
  const Case cases[] = {
      {"training_mode,no_damage", kPlayer1, 200},
      {"training_mode,no_damage", kPlayer2, 180},
      {"training_mode,no_damage_2", kPlayer2, 200},
      {"training_mode,one_hit", kPlayer2, 0},         // floored by training
      {"training_mode,one_hit", kPlayer1, 180},       // player 2 only
      {"training_mode,one_hit,no_damage_2", kPlayer2, 200},
  };
  for (const Case& c : cases) {
    FightRig rig;
    Features(c.features);
    fight::TheCombos().Reset();
    rig.Health(c.target, 200, 200);
    rig.Damage(c.target, 20, 5);
    EXPECT_EQ(Signed(rig.Word(c.target + 0x50)), c.health) << c.features;
    const fight::Combos::Record& readout = fight::TheCombos().records[c.target == kPlayer1 ? 0 : 1];
    EXPECT_EQ(readout.last, 25) << c.features;
    EXPECT_EQ(readout.back, 5) << c.features;
  }
  // one hit outside training: both words below 0, a knock-out
  FightRig rig;
  Features("one_hit");
  rig.Health(kPlayer2, 200, 250);
  rig.Damage(kPlayer2, 20, 5);
  EXPECT_EQ(Signed(rig.Word(kPlayer2 + 0x50)), -1);
  EXPECT_EQ(Signed(rig.Word(kPlayer2 + 0x52)), 49);  // 250 - 201
  // a thing thrown is nobody's readout
  fight::TheCombos().Reset();
  rig.Health(0xFF9400, 50, 50);
  rig.Damage(0xFF9400, 20, 5);
  EXPECT_EQ(fight::TheCombos().records[1].hits, 0);
}

// a fighting frame of the round's routine, with the clock's frame counter
// at frames
void Round(FightRig& rig, uint8_t frames) {
  rig.PutByte(0xFF810A, frames);
  rig.Run(kRoundFighting);
}

TEST(RoundFighting, TheClockTicksWhenItsCounterRunsOutUnlessStopped) {
  struct Case {
    const char* features;
    uint8_t clock;
  };
  const Case cases[] = {{"", 41}, {"training_mode", 42}, {"infinite_time", 42}};
  for (const Case& c : cases) {
    FightRig rig;
    Features(c.features);
    rig.Health(kPlayer1, 288, 288);
    rig.Health(kPlayer2, 288, 288);
    rig.PutByte(0xFF8109, 42);
    Round(rig, 5);
    EXPECT_EQ(rig.Byte(0xFF810A), 4);
    EXPECT_EQ(rig.Byte(0xFF8109), 42) << c.features;
    Round(rig, 1);
    EXPECT_EQ(rig.Byte(0xFF810A), 0);
    EXPECT_EQ(rig.Byte(0xFF8109), c.clock) << c.features;
    EXPECT_EQ(rig.Byte(0xFF810C), 0);
  }
}

TEST(RoundFighting, TimeOverAndKnockOuts) {
  FightRig rig;
  rig.Health(kPlayer1, 288, 288);
  rig.Health(kPlayer2, 288, 288);
  rig.PutByte(0xFF8109, 0);
  Round(rig, 1);
  EXPECT_EQ(rig.Byte(0xFF8109), 0);
  EXPECT_EQ(rig.Byte(0xFF810D), 0xFF);
  EXPECT_EQ(rig.Byte(0xFF814C), 1);

  // player 2 down: the round's end, the fourth mode word moved on
  rig.Clear();
  rig.PutWord(0xFF800C, 6);
  rig.PutLong(0xFF8010, 0x12345678);
  rig.Health(kPlayer1, 288, 288);
  rig.Health(kPlayer2, 0, 0xFFF0);
  Round(rig, 30);
  EXPECT_EQ(rig.Byte(0xFF810C), 1);
  EXPECT_EQ(rig.Word(0xFF800C), 8);
  EXPECT_EQ(rig.Long(0xFF8010), 0u);
  EXPECT_EQ(rig.cpu().d[0], 0u);
  EXPECT_EQ(rig.Byte(0xFF810A), 30);  // no clock in a knock-out

  // in training the health is floored first: no knock-out
  Features("training_mode");
  rig.Clear();
  rig.PutWord(0xFF800C, 6);
  rig.Health(kPlayer1, 288, 0x8000);
  rig.Health(kPlayer2, 288, 288);
  Round(rig, 30);
  EXPECT_EQ(rig.Word(kPlayer1 + 0x52), 0);
  EXPECT_EQ(rig.Byte(0xFF810C), 0);
  EXPECT_EQ(rig.Word(0xFF800C), 6);
}

// A target that may guard (player 2), hit by player 1 with an attack of the
// type: the guard sequence for most, the guarding hit for a low one it does
// not crouch for.
void Land(FightRig& rig, uint8_t type, bool may_guard) {
  rig.cpu().a[6] = kPlayer1;
  rig.cpu().a[1] = kPlayer2;
  rig.cpu().a[3] = kAttack;
  rig.PutByte(kAttack + 0x17, type);
  rig.PutByte(kAttack + 0x10, 7);
  rig.PutLong(kPlayer2 + 0x1C, kFrames);
  rig.PutByte(kFrames + 0x0B, 1);
  rig.PutWord(kPlayer2 + 0x15E, may_guard ? 1 : 0);
  rig.PutByte(kPlayer2 + 0x18F, 1);
  rig.Run(kHitLands);
}

TEST(HitLands, AGuardedHitIsReportedAsGuarded) {
  FightRig rig;
  fight::TheFrames().Reset();
  Land(rig, 10, true);
  EXPECT_EQ(rig.Long(kPlayer2 + 0x04), 0x02020000u);
  EXPECT_EQ(rig.Byte(kPlayer2 + 0x54), 0xFF);
  EXPECT_EQ(rig.Byte(kPlayer2 + 0x6C), 7);  // player 1's attack, once
  EXPECT_EQ(rig.Byte(kPlayer1 + 0x169), 0x0E);
  const fight::FramesBody::Player& defender = fight::TheFrames().players[1];
  EXPECT_EQ(defender.contact_pending, 1);
  EXPECT_EQ(defender.contact_guarded, 1);

  // a low attack the target stands for: a guarding hit, not guarded
  rig.Clear();
  fight::TheFrames().Reset();
  Land(rig, 2, true);
  EXPECT_EQ(rig.Byte(kPlayer2 + 0x54), 0);
  EXPECT_EQ(rig.Word(kPlayer2 + 0x182), 4);
  EXPECT_EQ(fight::TheFrames().players[1].contact_pending, 1);
  EXPECT_EQ(fight::TheFrames().players[1].contact_guarded, 0);

  // may not guard, crouching, and a standing attack: a plain hit
  rig.Clear();
  fight::TheFrames().Reset();
  rig.PutByte(kPlayer2 + 0x121, 1);
  Land(rig, 44, false);
  EXPECT_EQ(rig.Byte(0xFF8000 - 0x4B8F), 0);
  EXPECT_EQ(fight::TheFrames().players[1].contact_guarded, 0);

  // ... and one it need not stand for: guarded, the hit turned into a guard
  rig.Clear();
  fight::TheFrames().Reset();
  rig.PutByte(kPlayer2 + 0x121, 1);
  Land(rig, 10, false);
  EXPECT_EQ(rig.Byte(0xFF8000 - 0x4B8F), 1);
  EXPECT_EQ(fight::TheFrames().players[1].contact_guarded, 1);
}

TEST(HitLands, TheGuardStunIsCodeFiveAndTheAdvantageSaysGuard) {
  FightRig rig;
  fight::Frames& frames = fight::TheFrames();
  frames.Reset();
  // player 1 attacks; the attack lands guarded on player 2
  const fight::StepView idle{0, 1, 0, 0, 0, 0}, attack{0, 0, 0, 0, 0, 1}, stunned{1, 0, 0, 0, 0, 0};
  frames.Step(0, attack);
  frames.Step(1, idle);
  Land(rig, 10, true);
  for (int k = 0; k < 5; k++) {
    frames.Step(0, idle);
    frames.Step(1, stunned);
    EXPECT_EQ(FramesDoing(1), 5);
  }
  frames.Step(0, idle);
  frames.Step(1, idle);
  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  frames.Hud(true, false, lines, boxes, 193, 0.72f, 384, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].text.find("on guard"), std::string::npos) << lines[0].text;
}

// ---- the guard range

// player 2 may guard; player 1 at x 400 with a frame record whose attack (of
// the index) reaches half width from offset x
void Opponent(FightRig& rig, uint8_t index, int16_t offset, int16_t half_width, uint8_t type = 0) {
  rig.PutWord(kPlayer2 + 0x32, uint16_t(kPlayer1));
  rig.PutWord(kPlayer2 + 0x10, 600);
  rig.PutWord(kPlayer1 + 0x10, 400);
  rig.PutByte(kPlayer1 + 0x105, 1);
  rig.PutLong(kPlayer1 + 0x1C, kFrames);
  rig.PutLong(kPlayer1 + 0x8C, kAttacks);
  rig.PutByte(kFrames + 0x0A, index);
  rig.PutWord(kAttacks + index * 32, uint16_t(offset));
  rig.PutWord(kAttacks + index * 32 + 4, uint16_t(half_width));
  rig.PutByte(kAttacks + index * 32 + 0x17, type);
  rig.PutByte(kFrames + 0x01, 0x80);  // the animation's last record
}

bool InRange(FightRig& rig) {
  rig.cpu().a[6] = kPlayer2;
  rig.Run(kGuardRangeAttack);
  return rig.cpu().d[0] != 0;
}

TEST(GuardRange, AnAttackWithinReachOrAThingThrown) {
  struct Case {
    const char* what;
    uint8_t index;
    int16_t offset, half_width;
    bool in_range;
  };
  const Case cases[] = {
      {"reaching", 1, 60, 12, true},    // |460 - 600| = 140, within 12 + 128
      {"one short", 1, 59, 12, false},  // 141; then the animation ends 200 apart
      {"no attack", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    FightRig rig;
    Opponent(rig, c.index, c.offset, c.half_width);
    EXPECT_EQ(InRange(rig), c.in_range) << c.what;
    EXPECT_EQ(rig.cpu().z, c.in_range ? 0 : 1) << c.what;
  }
  // a thing thrown by player 1's side, its attack out
  FightRig rig;
  Opponent(rig, 0, 0, 0);
  rig.PutByte(kPlayer1 + 0x105, 0);
  const uint32_t slot = 0xFF9400 + 5 * 0x100;
  rig.PutByte(slot, 1);
  rig.PutByte(slot + 1, 1);
  rig.PutByte(slot + 0x70, 0);
  rig.PutByte(kPlayer2 + 0x70, 1);
  rig.PutLong(slot + 0x1C, kFrames + 0x100);
  EXPECT_TRUE(InRange(rig));
  EXPECT_EQ(rig.cpu().d[6] & 0xFFFF, 26u);  // slots left after it
  EXPECT_EQ(rig.cpu().a[4], slot);
  // the guard-range routine proper asks first whether the object guards at all
  rig.cpu().a[6] = kPlayer2;
  rig.Run(kGuardRange);
  EXPECT_EQ(rig.cpu().d[0], 0u);
  rig.PutByte(kPlayer2 + 0x12B, 1);
  rig.cpu().a[6] = kPlayer2;
  rig.Run(kGuardRange);
  EXPECT_EQ(rig.cpu().d[0], 1u);
}

TEST(GuardRange, AnAnimationWithoutAnEndIsGivenUp) {
  FightRig rig;
  Opponent(rig, 0, 0, 0);
  // every record of the program from there on: no attack, no end
  for (uint32_t k = 0; k < 200; k++) rig.PutByte(kFrames + 24 * k + 0x01, 0);
  rig.PutByte(kFrames + 24 * 100 + 0x0A, 1);  // an attack in reach, past the 64th record
  rig.PutWord(kAttacks + 32 + 4, 400);
  EXPECT_FALSE(InRange(rig));
  EXPECT_EQ(rig.cpu().a[0], kFrames + 24 * 64);
  rig.PutWord(kPlayer1 + 0x10, 500);  // close together: the end's test answers
  EXPECT_TRUE(InRange(rig));
}

TEST(GuardRange, AskedForTheDummyItLeavesEverythingAsFound) {
  FightRig rig;
  Opponent(rig, 1, 60, 12);
  M68K& m = rig.cpu();
  SetStatusRegister(m, 0x271F);
  const M68K before = m;
  std::vector<uint8_t> ram = rig.machine.work_ram;
  EXPECT_TRUE(AttackInRange(m, kPlayer2));
  EXPECT_EQ(std::memcmp(m.d, before.d, sizeof m.d), 0);
  EXPECT_EQ(std::memcmp(m.a, before.a, sizeof m.a), 0);
  EXPECT_EQ(StatusRegister(m), 0x271F);
  EXPECT_EQ(m.cycles, before.cycles);
  EXPECT_EQ(m.pc, before.pc);
  EXPECT_EQ(rig.machine.work_ram, ram);
  rig.PutWord(kAttacks + 32, 0xFF00);  // far off
  EXPECT_FALSE(AttackInRange(m, kPlayer2));
}

TEST(GuardStanding, AsTheComingAttackNeeds) {
  struct Case {
    uint8_t type;
    bool air;
    bool standing;
  };
  const Case cases[] = {{44, false, true}, {55, false, true}, {77, false, true}, {2, false, false},
                        {10, false, false}, {0, true, true},  {1, true, true},   {2, true, false}};
  for (const Case& c : cases) {
    FightRig rig;
    Opponent(rig, 1, 0, 10, c.type);
    rig.PutByte(kPlayer1 + 0x38, c.air);
    EXPECT_EQ(GuardStanding(rig.cpu(), kPlayer2), c.standing) << int(c.type) << (c.air ? " in the air" : "");
  }
  // the animation ends before an attack: in the air or not
  FightRig rig;
  Opponent(rig, 0, 0, 10);
  EXPECT_FALSE(GuardStanding(rig.cpu(), kPlayer2));
  rig.PutByte(kPlayer1 + 0x38, 1);
  EXPECT_TRUE(GuardStanding(rig.cpu(), kPlayer2));
  // nothing attacking: a thing thrown of the other side with a standing attack
  rig.PutByte(kPlayer1 + 0x105, 0);
  EXPECT_FALSE(GuardStanding(rig.cpu(), kPlayer2));
  const uint32_t slot = 0xFF9400 + 9 * 0x100;
  rig.PutByte(slot, 1);
  rig.PutByte(slot + 0x70, 1);
  rig.PutLong(slot + 0x1C, kFrames + 0x200);
  rig.PutLong(slot + 0x8C, kAttacks);
  rig.PutByte(kFrames + 0x200 + 0x0A, 2);
  rig.PutByte(kAttacks + 64 + 0x17, 72);
  EXPECT_TRUE(GuardStanding(rig.cpu(), kPlayer2));
  rig.PutByte(kPlayer2 + 0x70, 1);  // its own side's
  EXPECT_FALSE(GuardStanding(rig.cpu(), kPlayer2));
}

}  // namespace
}  // namespace kbx2recomp::fight_rewrites
