// The collision and control-reading rewrites: on their own, on hand-made
// fights (box tests that touch, an attack that lands once, things thrown
// meeting the other side only, the frame's switch for the hit tests, the
// push apart, the control ports); and against the stand-in game's routines
// in the rewrite check, from hand-made fights and from fights drawn at
// random, where nothing may differ beyond each rewrite's mask.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/runtime/runtime.h"
#include "game/services.h"
#include "tests/game/fight_scene.h"
#include "tests/file/test_paths.h"
#include "tests/game/rewrite_check.h"

namespace kbx2recomp {
namespace {

using namespace testing;

// The static is set up on its first call only, so whichever fixture runs first does the
// registering and later calls, one for each Rewrites test, add nothing.
void RegisterOnce() {
  static const bool registered = [] {
    RegisterCollision();
    RegisterInput();
    return true;
  }();
  (void)registered;
}

constexpr uint32_t kReadControls = 0x1576;
constexpr uint32_t kAllHitTests = 0x17F0C;
constexpr uint32_t kPlayersAgainstPlayers = 0x17F22;
constexpr uint32_t kHitTest = 0x17FF4;
constexpr uint32_t kAttackAgainst = 0x18054;
constexpr uint32_t kBoxesOverlap = 0x19172;
constexpr uint32_t kClearHit = 0x1923C;
constexpr uint32_t kPushApart = 0x1926A;
constexpr uint32_t kThrownAgainstPlayers = 0x193B8;

// The fighters' slots lie 0x400 apart and are always drawn, tested and masked in this order:
// player 1, player 2, then the other two. The slots for things thrown begin after them and lie
// 0x100 apart.
constexpr uint32_t kP1 = 0xFF8400, kP2 = 0xFF8800, kC1 = 0xFF8C00, kC2 = 0xFF9000;
constexpr uint32_t kFighters[4] = {kP1, kP2, kC1, kC2};
constexpr uint32_t kThrown = 0xFF9400;

// the test's own tables, in a part of the program the stand-in leaves empty
constexpr uint32_t kHurt = 0x200000;     // 8 boxes from index 1
constexpr uint32_t kPush = 0x200100;     // 4 boxes from index 1
constexpr uint32_t kAttacks = 0x200200;  // 6 attacks from index 1
constexpr uint32_t kFrames = 0x201000;   // 16 frame records of 24 bytes
constexpr uint32_t kIndexes = 0x202000;  // 6 records of hurt indexes, 4 bytes each
constexpr int kFrameCount = 16;

// Four signed words, in the order PutBox lays them out: the centre's offset from the object, then
// the half sizes.
struct Box {
  int16_t x, y, half_width, half_height;
};

// A box takes 8 bytes, which is why the tables step by 8. Box k is at 8 * k, and index 0 is left
// unwritten because a 0 in an index record means no box there.
void PutBox(Rig& rig, uint32_t at, Box box) {
  rig.PutWord(at, uint16_t(box.x));
  rig.PutWord(at + 2, uint16_t(box.y));
  rig.PutWord(at + 4, uint16_t(box.half_width));
  rig.PutWord(at + 6, uint16_t(box.half_height));
}

// The tables every state uses: boxes of every kind, attacks of the types
// the tests single out, frames of every way of being hit.
void Tables(Rig& rig) {
  // Besides ordinary bodies, these hold the awkward shapes: box 5 has no width, box 6 a half
  // height of -3, box 7 covers nearly everything and box 8 sits far from its object. The first is
  // the plain body most hand-made fights rely on.
  const Box hurt[8] = {{0, 40, 14, 24}, {6, 76, 10, 10}, {0, 10, 16, 10}, {0, 24, 16, 16},
                       {-8, 30, 0, 10}, {4, 20, 12, -3}, {0, 0, 0x7FF0, 0x7FF0}, {30000, -30000, 40, 40}};
  for (int k = 0; k < 8; k++) PutBox(rig, kHurt + 8 * (k + 1), hurt[k]);
  // Box 1 is centred on the object, so two players using it meet at 16 + 16 = 32 apart. Boxes 2
  // and 3 are off centre, and two of box 4 have half widths adding up to 0xFFFE, the most that
  // positive words can give.
  const Box push[4] = {{0, 40, 16, 40}, {4, 30, 20, 30}, {-6, 40, 12, 44}, {0, 0, 0x7FFF, 0x7FFF}};
  for (int k = 0; k < 4; k++) PutBox(rig, kPush + 8 * (k + 1), push[k]);
  const Box attack[6] = {{40, 60, 24, 8}, {36, 12, 26, 8}, {30, 30, 20, 12}, {0, 0, 12, 10}, {50, 40, 30, 30},
                         {-20, 10, -16, 0x20}};  // -16 as a half width: 0xFFF0, whose sum carries
  const uint8_t ids[6] = {1, 2, 3, 4, 5, 6}, types[6] = {0, 2, 44, 12, 11, 14};
  for (int k = 0; k < 6; k++) {
    // An attack record is 32 bytes: its box in the first 8, its id at +0x10 and its type at +0x17.
    const uint32_t at = kAttacks + 32 * (k + 1);
    PutBox(rig, at, attack[k]);
    rig.PutByte(at + 0x10, ids[k]);
    rig.PutByte(at + 0x17, types[k]);
  }
  const int8_t how_hit[6] = {0, -1, -2, -3, -2 /* 0xFE */, 3};
  // The fields repeat with different periods (5, 6, 7 and 4), so the frames mix their values.
  // Frame 1, for example, has attack 1, way of being hit -1 and level 1, while frame 4 has attack
  // 4, way -2, level 0 and the 0xC0 at +0x01 that the tests use for a lying player. Changing a
  // period changes the frames that the hand-made states pick by number.
  for (int k = 0; k < kFrameCount; k++) {
    const uint32_t at = kFrames + 24 * uint32_t(k);
    rig.PutByte(at + 0x01, k % 5 == 4 ? 0xC0 : 0);
    // Frames 6 and 13 have no hurt boxes, so an object shown in them cannot be hit.
    rig.PutWord(at + 0x08, k % 7 == 6 ? 0 : 1);  // hurt boxes in the frame
    rig.PutByte(at + 0x0A, uint8_t(k % 7));      // attack index
    rig.PutByte(at + 0x0B, uint8_t(how_hit[k % 6]));
    rig.PutByte(at + 0x14, uint8_t(k % 4));      // level
  }
  // Row 0 names three boxes and is what Object uses. Row 2 is all zeros, for a target with no hurt
  // indexes, and the others put zeros between real indexes or name the odd boxes.
  const uint8_t indexes[6][4] = {{1, 2, 3, 0}, {4, 0, 3, 0}, {0, 0, 0, 0}, {5, 6, 0, 9}, {7, 8, 1, 0}, {0, 2, 0, 0}};
  for (int k = 0; k < 6; k++)
    for (int b = 0; b < 4; b++) rig.PutByte(kIndexes + 4 * k + b, indexes[k][b]);
}

// An object in its slot with the tables, standing at x facing the other
// way or not, in frame f.
void Object(Rig& rig, uint32_t object, int16_t x, bool facing, int frame, uint8_t side) {
  rig.PutByte(object, 1);
  rig.PutByte(object + 0x0B, facing);
  rig.PutWord(object + 0x10, uint16_t(x));
  rig.PutWord(object + 0x14, 40);
  rig.PutLong(object + 0x1C, kFrames + 24 * uint32_t(frame));
  rig.PutLong(object + 0x68, kIndexes);
  rig.PutByte(object + 0x70, side);
  for (int k = 0; k < 3; k++) rig.PutLong(object + 0x80 + 4 * k, kHurt);
  rig.PutLong(object + 0x8C, kAttacks);
  rig.PutLong(object + 0x90, kPush);
  rig.PutByte(object + 0x97, 1);
}

// Two players close enough for player 1's punch (frame 1: attack 1) to
// land on player 2, who stands in frame 0.
void Punch(Rig& rig) {
  Tables(rig);
  Object(rig, kP1, 500, false, 1, 0);
  Object(rig, kP2, 560, true, 0, 1);
  rig.cpu().a[6] = kP1;
  rig.cpu().a[1] = kP2;
}

// Gives the value about one time in eight and 0 otherwise, so that states which stop a hit test
// early do not stop nearly every random fight.
uint8_t Rare(std::mt19937& g, uint8_t value = 1) { return g() % 8 == 0 ? value : 0; }

// A fight drawn at random: the four fighters and a few things thrown in any
// of the states the routines test, the thrown list, the frame's switch.
void RandomFight(Rig& rig, std::mt19937& g) {
  // The fight depends on the order of the draws from g, so adding, removing or moving one changes
  // every later value for the same seed.
  Tables(rig);
  auto object = [&](uint32_t at, bool thrown) {
    const uint32_t kind = g() % 6;
    // One slot in six is empty, one holds 2 and the rest hold 1, the value of an object in use.
    rig.PutByte(at, kind == 0 ? 0 : kind == 5 ? 2 : 1);
    rig.PutByte(at + 0x01, uint8_t(g() % 2));
    rig.PutByte(at + 0x08, thrown ? 1 : Rare(g));
    rig.PutByte(at + 0x0B, uint8_t(g() % 2));
    // Everyone stands within 200 pixels across and 120 up, close enough for boxes to meet often as
    // well as miss.
    rig.PutWord(at + 0x10, uint16_t(440 + g() % 200));
    rig.PutWord(at + 0x12, uint16_t(g()));
    rig.PutWord(at + 0x14, uint16_t(g() % 120));
    rig.PutLong(at + 0x1C, kFrames + 24 * (g() % kFrameCount));
    rig.PutByte(at + 0x38, Rare(g, uint8_t(g())) | (g() % 4 == 0));
    rig.PutLong(at + 0x68, kIndexes + 4 * (g() % 6));
    rig.PutByte(at + 0x6C, uint8_t(g() % 7));
    rig.PutByte(at + 0x6D, uint8_t(g() % 7));
    rig.PutByte(at + 0x70, g() % 10 == 0 ? 2 : uint8_t(g() % 2));
    for (int k = 0; k < 3; k++) rig.PutLong(at + 0x80 + 4 * k, kHurt);
    rig.PutLong(at + 0x8C, kAttacks);
    rig.PutLong(at + 0x90, kPush);
    for (int k = 0; k < 3; k++) rig.PutByte(at + 0x94 + k, uint8_t(g() % 9));
    rig.PutByte(at + 0x97, uint8_t(g() % 5));
    rig.PutByte(at + 0x108, uint8_t(g()));
    const int8_t c[4] = {0, -1, 1, 2};
    rig.PutByte(at + 0xB3, uint8_t(c[g() % 4]));
    for (const uint32_t field : {0xB4u, 0xB5u, 0x134u, 0x147u, 0x11Eu, 0x173u, 0x1A4u, 0x115u, 0x148u})
      rig.PutByte(at + field, Rare(g, uint8_t(1 + g() % 3)));
    rig.PutByte(at + 0x1A4, uint8_t(g() % 2));
    rig.PutByte(at + 0x145, uint8_t(g() % 5 < 2 ? 0 : g() % 4));
    rig.PutByte(at + 0x116, uint8_t(g() % 3));
    rig.PutByte(at + 0x11D, uint8_t(g()));
  };
  for (const uint32_t fighter : kFighters) object(fighter, false);
  // From none to five things thrown. The count goes in the byte at 0xFFF9C5, and the list starts
  // at 0xFF310C and grows downwards, one word an entry. The same slot can be drawn twice and then
  // appears twice in the list.
  const uint32_t count = g() % 6;
  rig.PutByte(0xFFF9C5, uint8_t(count));
  for (uint32_t k = 0; k < count; k++) {
    const uint32_t slot = kThrown + 0x100 * (g() % 32);
    object(slot, true);
    // An entry is only the low word of the address, which the 68000 sign-extends when it loads it
    // into an address register. About one entry in eight names a fighter instead of a thing
    // thrown.
    rig.PutWord(0xFF310C - 2 * k, uint16_t(g() % 8 == 0 ? kFighters[g() % 4] : slot));
  }
  rig.PutByte(0xFF8137, Rare(g));
  // The hit tests leave their results in this range, such as the last target at 0xFF3438 and the
  // tables hit from 0xFF3470. Filling it with noise makes a result that one side writes and the
  // other leaves alone show up as a difference.
  for (uint32_t at = 0xFF3436; at < 0xFF347A; at++) rig.PutByte(at, uint8_t(g()));
  // Registers for the routines that are entered with their objects and boxes already chosen.
  // Attacker and target may come out as the same fighter, but the attack and hurt indexes are
  // never 0, since no box is written there.
  M68K& m = rig.cpu();
  m.a[6] = kFighters[g() % 4];
  m.a[1] = kFighters[g() % 4];
  m.a[3] = kAttacks + 32 * (1 + g() % 6);
  m.a[2] = kHurt + 8 * (1 + g() % 8);
}

// ---- on their own, on a bare rig whose called routines count their calls

// the game routines the rewrites call, each a stub counting its calls
constexpr uint32_t kCalled[7] = {0x18230, 0x189BA, 0x188BA, 0x18E8A, 0x19030, 0x1904E, 0x1A728};
constexpr uint32_t kCounts = 0xFFE000;  // a word a stub

constexpr uint32_t kHurtIndexes = 0xFF7000;  // the four bytes a target's +0x68 points at

// Every test gets a new fixture, so a new rig with its own stubs and counts. The stubs stand in
// for the routines that act on a hit, which lets a test tell that a hit was passed on without
// needing what those routines do.
class Rewrites : public ::testing::Test {
 protected:
  Rewrites() {
    RegisterOnce();
    for (int k = 0; k < 7; k++) {
      // addq.w #1, (count).l; rts
      const uint32_t at = kCalled[k];
      // Eight bytes a stub: the opcode, the counter's address as two words, and the return. For
      // stub 1 the address words are 0x00FF and 0xE002.
      rig.PutWord(at, 0x5279);
      rig.PutWord(at + 2, uint16_t((kCounts + 2 * k) >> 16));
      rig.PutWord(at + 4, uint16_t(kCounts + 2 * k));
      rig.PutWord(at + 6, 0x4E75);
    }
  }

  M68K& m() { return rig.machine.m68k; }
  uint16_t Word(uint32_t address) { return rig.machine.Read16(address); }
  uint8_t Byte(uint32_t address) { return rig.machine.Read8(address); }
  uint16_t Count(int k) { return Word(kCounts + 2 * k); }
  // Stub 0 is reached once for each hit that lands, so its count is the number of hits so far. It
  // is not reset between runs within a test.
  uint16_t HitCalls() { return Count(0); }

  // The stack pointer must be back where the rig put it, so every run also checks that the rewrite
  // returned as the routine would.
  void Run(uint32_t address) {
    rig.Run(address);
    EXPECT_EQ(m().a[7], testing::kRigStack);
  }

  // A player whose attack of id `id` lies `gap` pixels short of the other's
  // body (negative: overlapping), both on the floor facing each other.
  void Fighters(int gap, uint8_t id) {
    // The attack's box is centred at 540 and reaches to 560. With a gap of 0 the target stands at
    // 574, and its body of half width 14 begins at 560 as well, so the two just touch. A gap of -4
    // puts it at 570, overlapping by 4.
    ProgramBox(rig, kHurtTable + 8, 0, 40, 14, 22);
    ProgramBox(rig, kAttackTable + 32, 40, 50, 20, 8);
    rig.PutByte(kAttackTable + 32 + 0x10, id);
    ProgramBox(rig, kPushTable + 8, 0, 40, 16, 40);
    FightObject(rig, kP1, 500, 0, false, {{1, 0, 0}, 1, 1});
    FightObject(rig, kP2, int16_t(500 + 40 + 20 + 14 + gap), 0, true, {{1, 0, 0}, 1, 1});
    rig.PutByte(kFrameRecords + 0x20 + 0x08 + 1, 1);  // the frame has hurt boxes
    for (const uint32_t player : {kP1, kP2}) {
      rig.PutLong(player + 0x68, kHurtIndexes);
      rig.PutByte(player + 0x70, player == kP2 ? 1 : 0);
    }
    // Written on each call, so a case that zeroed the index does not carry over to the next one.
    rig.PutByte(kHurtIndexes, 1);
  }

  testing::Rig rig;
};

// Across, the centres are 574 - 540 = 34 apart and the half widths add up to 20 + 14 = 34, so
// equality has to count as an overlap. The centres of both boxes are left in memory, and d0 and d1
// end with the sum and the distance of the last direction tested.
TEST_F(Rewrites, TouchingBoxesOverlap) {
  Fighters(0, 7);
  m().a[6] = kP1, m().a[3] = kAttackTable + 32;
  m().a[1] = kP2, m().a[2] = kHurtTable + 8;
  Run(0x19172);
  EXPECT_EQ(Word(0xFF3448), 0);  // overlap across: none to spare
  EXPECT_EQ(Word(0xFF344A), 540);
  EXPECT_EQ(Word(0xFF344E), 574);
  EXPECT_EQ(Word(0xFF344C), 50);
  EXPECT_EQ(Word(0xFF3450), 40);
  EXPECT_EQ(m().d[0] & 0xFFFF, 8 + 22u);
  EXPECT_EQ(m().d[1] & 0xFFFF, 10u);
  EXPECT_TRUE(TestCondition(m(), 3));  // ls: they overlap

  // One pixel further makes the distance 35 against 34. The marker shows that the amount of
  // overlap is not written when the boxes are apart.
  rig.PutWord(kP2 + 0x10, 575);
  rig.PutWord(0xFF3448, 0x1234);
  Run(0x19172);
  EXPECT_FALSE(TestCondition(m(), 3));
  EXPECT_EQ(m().d[0] & 0xFFFF, 34u);
  EXPECT_EQ(m().d[1] & 0xFFFF, 35u);
  EXPECT_EQ(Word(0xFF3448), 0x1234);  // only an overlap across is kept
  EXPECT_EQ(Word(0xFF344C), 50);      // the test stopped across
}

TEST_F(Rewrites, AnAttackIdLandsOnce) {
  Fighters(-4, 7);
  m().a[6] = kP1, m().a[1] = kP2;
  Run(0x18054);
  // The seventh stub is left out because a single attack does not reach it; the whole frame's hit
  // tests do.
  for (int k = 0; k < 6; k++) EXPECT_EQ(Count(k), 1) << k;
  EXPECT_EQ(Byte(0xFF3470), 1);           // hurt table 0 was hit
  EXPECT_EQ(Word(0xFF346A), 30u + 10u);   // distance across and up
  EXPECT_EQ(Word(0xFF3452), 540);         // the attack box's centre
  // The target remembers the last attack id that took, one byte for each attacking side from
  // +0x6C. The same id is refused, so one swing lasting several frames hits once, and a different
  // remembered id lets it land again.
  rig.PutByte(kP2 + 0x6C + 0, 7);          // player 1's attack 7 already took
  rig.PutByte(0xFF3470, 0);
  Run(0x18054);
  EXPECT_EQ(HitCalls(), 1);
  EXPECT_EQ(Byte(0xFF3470), 0);
  rig.PutByte(kP2 + 0x6C + 0, 6);
  Run(0x18054);
  EXPECT_EQ(HitCalls(), 2);
}

TEST_F(Rewrites, AttackStopsShortOfEachTest) {
  struct Case {
    const char* name;
    uint32_t address;
    uint8_t value;
  };
  // Each case changes one byte of the fight that lands in the test above, so that byte alone has
  // to stop the attack.
  const Case cases[] = {
      {"empty target", kP2, 0},
      {"target +0x134", kP2 + 0x134, 1},
      {"target +0x147", kP2 + 0x147, 1},
      {"target +0x11E", kP2 + 0x11E, 1},
      {"level below the target's", kP2 + 0x145, 1},
      {"no hurt indexes", kHurtIndexes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fighters(-4, 7);
    rig.PutByte(c.address, c.value);
    m().a[6] = kP1, m().a[1] = kP2;
    // The counter keeps running through the loop, so each case compares with the count just before
    // its own run.
    const uint16_t before = HitCalls();
    Run(0x18054);
    EXPECT_EQ(HitCalls(), before);
  }
}

TEST_F(Rewrites, ThrownThingsMeetTheOtherSideOnly) {
  Fighters(-4, 7);
  // a wide blast between the two, reaching both
  ProgramBox(rig, kAttackTable + 96, 0, 40, 60, 10);
  // The blast reaches from 535 - 60 = 475 to 595, which takes in player 1 at 500 and player 2 at
  // 570. Which of them is hit then depends only on the side byte.
  const uint32_t thrown = 0xFF9400 + 5 * 0x100;
  FightObject(rig, thrown, 535, 0, false, {{0, 0, 0}, 0, 3});
  rig.PutByte(thrown + 0x08, 1);     // a thing thrown
  rig.PutByte(thrown + 0xB3, 0xFF);  // always tested
  rig.PutByte(0xFFF9C5, 1);
  rig.PutWord(0xFF310C, uint16_t(thrown));
  struct Case {
    uint8_t side;
    uint16_t calls;
    uint16_t last_target;
  };
  // Side 0 skips player 1 and side 1 skips player 2. Side 2 equals neither player's side, so both
  // are hit and player 2, tested last, is the target left in memory.
  const Case cases[] = {{0, 1, 0x8800}, {1, 1, 0x8400}, {2, 2, 0x8800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.side));
    rig.PutByte(thrown + 0x70, c.side);
    const uint16_t before = HitCalls();
    rig.PutWord(0xFF3438, 0);
    Run(0x193B8);
    EXPECT_EQ(HitCalls() - before, c.calls);
    EXPECT_EQ(Word(0xFF3438), c.last_target);
    // The registers as the loop over the list leaves them: a counter run down past 0 to 0xFFFF, a4
    // at the single entry, and a6 loaded from that entry's low word 0x9900 and so sign-extended.
    EXPECT_EQ(m().d[7] & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(m().a[4], 0xFF310Cu);
    EXPECT_EQ(m().a[6], 0xFFFF9900u);
  }
}

TEST_F(Rewrites, TheFramesSwitchStopsTheHitTests) {
  Fighters(-4, 7);
  // Each bit of the mask at +0x108 allows one target, and without this one the second run would
  // hit nobody even with the switch off.
  rig.PutByte(kP1 + 0x108, 0x02);  // player 1 may hit player 2
  rig.PutByte(0xFF8137, 1);
  Run(0x17F0C);
  // With the switch set, not even the call outside the single attacks is made.
  EXPECT_EQ(Count(6), 0);
  EXPECT_EQ(HitCalls(), 0);
  rig.PutByte(0xFF8137, 0);
  Run(0x17F0C);
  EXPECT_EQ(Count(6), 1);
  EXPECT_EQ(HitCalls(), 1);
  EXPECT_EQ(m().a[6], 0xFF9000u);  // the last attacker slot
}

// The gap is given less 74 because Fighters adds 40 + 20 + 14 itself, so 28 - 74 puts the players
// 28 apart. They overlap by 32 - 28 = 4: each moves 2, or one of them takes all 4 when the other
// pushes or when it alone is in the air.
TEST_F(Rewrites, PushApartMovesOverlappingPlayers) {
  struct Case {
    const char* name;
    int gap;
    uint8_t fa, fb, air_a, air_b;
    int32_t moved_a, moved_b;  // in pixels
  };
  // push boxes of half width 16 around the players: they meet at 32 apart
  const Case cases[] = {
      {"both on the floor, each half", 28 - 74, 0, 0, 0, 0, -2, 2},
      {"touching: counted, not moved", 32 - 74, 0, 0, 0, 0, 0, 0},
      {"apart", 33 - 74, 0, 0, 0, 0, 0, 0},
      {"a pushes b away", 28 - 74, 1, 0, 0, 0, 0, 4},
      {"a pushes b the other way", 28 - 74, 2, 0, 0, 0, 0, -4},
      {"only a in the air moves away", 28 - 74, 0, 0, 1, 0, -4, 0},
      {"only b in the air moves away", 28 - 74, 0, 0, 0, 1, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fighters(c.gap, 7);
    rig.PutByte(kP2 + 0x0B, 0);
    rig.PutByte(kP1 + 0x116, c.fa), rig.PutByte(kP2 + 0x116, c.fb);
    rig.PutByte(kP1 + 0x38, c.air_a), rig.PutByte(kP2 + 0x38, c.air_b);
    const uint16_t x1 = Word(kP1 + 0x10), x2 = Word(kP2 + 0x10);
    Run(0x1926A);
    EXPECT_EQ(int16_t(Word(kP1 + 0x10) - x1), c.moved_a);
    EXPECT_EQ(int16_t(Word(kP2 + 0x10) - x2), c.moved_b);
    // The contact byte is set at exactly 32 apart too, where there is nothing to move, and stays 0
    // from 33 on.
    EXPECT_EQ(Byte(kP1 + 0x11D), c.gap <= 32 - 74 ? 1 : 0);
    EXPECT_EQ(m().a[6], kP1);
    EXPECT_EQ(m().a[4], kP2);
  }
  // The byte at +0x148 swaps who is handled first, seen in a6 and a4 changing places, and it is
  // used up by the call, so it reads 0 afterwards.
  Fighters(28 - 74, 7);
  rig.PutByte(kP1 + 0x148, 1);  // player 2 first
  Run(0x1926A);
  EXPECT_EQ(Byte(kP1 + 0x148), 0);
  EXPECT_EQ(m().a[6], kP2);
  EXPECT_EQ(m().a[4], kP1);
}

TEST_F(Rewrites, ControlsFromThePorts) {
  struct Case {
    const char* name;
    uint16_t player1, player2;
    uint8_t buttons1, stick1, buttons2, stick2;
  };
  // A player's word holds the stick in bits 0-3, punches in bits 4-6 and kicks in bits 7-9. The
  // result splits this into a stick byte and a button byte with punches in bits 0-2 and kicks in
  // bits 4-6: 0x075 gives stick 5 and buttons 7, and 0x380 gives buttons 0x70.
  const Case cases[] = {
      {"nothing pressed: every port 0xFF", 0, 0, 0, 0, 0, 0},
      {"player 1's punches and stick", 0x07F, 0, 0x07, 0x0F, 0, 0},
      {"player 1's kicks from 0x804011 bits 0-2", 0x380, 0, 0x70, 0, 0, 0},
      {"player 2's kicks: 0x804011 bits 4-5, 0x804020 bit 6", 0, 0x380, 0, 0, 0x70, 0},
      {"player 2's light kick", 0, 0x080, 0, 0, 0x10, 0},
      {"player 2's hard kick", 0, 0x200, 0, 0, 0x40, 0},
      {"player 2's punches and stick", 0, 0x075, 0, 0, 0x07, 0x05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.machine.players[0] = c.player1;
    rig.machine.players[1] = c.player2;
    // Last frame's controls, which must move to the next word before the new ones are stored; in
    // the other order the history would hold the new controls twice.
    rig.PutWord(0xFF8058, 0x1234);
    rig.PutWord(0xFF805C, 0x5678);
    Run(0x1576);
    EXPECT_EQ(Byte(0xFF8058), c.buttons1);
    EXPECT_EQ(Byte(0xFF8059), c.stick1);
    EXPECT_EQ(Byte(0xFF805C), c.buttons2);
    EXPECT_EQ(Byte(0xFF805D), c.stick2);
    EXPECT_EQ(Word(0xFF805A), 0x1234);
    EXPECT_EQ(Word(0xFF805E), 0x5678);
  }
}

// Each frame the newest byte goes in front and the older three move back by one: 0x11223344
// becomes 0x01112233, and the 0x44 drops out.
TEST_F(Rewrites, SystemPortsKeepFourFrames) {
  rig.PutLong(0xFF8060, 0x11223344);
  rig.PutLong(0xFF8064, 0x55667788);
  // Set to ones so that the clearing of this long shows. The byte at 0xFFF424 keeps only one
  // earlier value, in 0xFFF425, and unlike the histories above it is stored without being
  // inverted.
  rig.PutLong(0xFFF420, 0xFFFFFFFF);
  rig.PutByte(0xFFF424, 0x42);
  rig.machine.players[0] = 0x400;  // start
  Run(0x1576);
  EXPECT_EQ(rig.machine.Read16(0xFF8060), 0x0111);  // start: 0x804020 bit 0, inverted
  EXPECT_EQ(rig.machine.Read16(0xFF8062), 0x2233);
  EXPECT_EQ(Byte(0xFF8065), 0x55);
  EXPECT_EQ(Byte(0xFF8067), 0x77);
  EXPECT_EQ(Byte(0xFF8064), uint8_t(~rig.machine.Read8(0x804021)));
  EXPECT_EQ(Word(0xFFF420) | Word(0xFFF422), 0);
  EXPECT_EQ(Byte(0xFFF425), 0x42);
  EXPECT_EQ(Byte(0xFFF424), 0xFF);  // 0x804010 as read
}

// ---- against the stand-in game's routines

class CollisionCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterOnce(); }
  // Built on first use and shared by the tests of this class, so the program is read from disk
  // once. Punch and RandomFight write the tables again for each state.
  static Rig& StandIn() {
    static Rig rig(ReadBinary(kbx2test::TestPath(STAND_IN_GAME_PROGRAM)));
    return rig;
  }
};

// How many random fights each check draws.
constexpr int kSeeds = 60;

TEST_F(CollisionCheck, BoxesOverlap) {
  auto boxes = [](int16_t x2, bool facing, int attack, int hurt) {
    // Captures by value, because the state is run long after the call that made it has returned.
    // The other makers of states below do the same.
    return [=](Rig& rig) {
      Punch(rig);
      rig.PutWord(kP2 + 0x10, uint16_t(x2));
      rig.PutByte(kP2 + 0x0B, facing);
      rig.cpu().a[3] = kAttacks + 32 * uint32_t(attack);
      rig.cpu().a[2] = kHurt + 8 * uint32_t(hurt);
    };
  };
  // Touching is 24 + 14 = 38 from the attack's centre at 540, and one more is apart. A distance of
  // 0x8000 is its own negative in 16 bits, so taking its absolute value changes nothing. For the
  // huge box the half widths add up to 30 + 0x7FF0 = 0x800E, which is negative if read as signed,
  // so the comparison must be unsigned.
  const std::vector<CheckState> states = {
      {"touching across", boxes(540 + 24 + 14, true, 1, 1)},
      {"one apart across", boxes(540 + 24 + 14 + 1, true, 1, 1)},
      {"overlapping, facing the same way", boxes(560, false, 1, 1)},
      {"apart up", boxes(560, true, 1, 3)},
      {"touching up", boxes(560, true, 2, 4)},
      {"half widths whose sum carries", boxes(560, true, 6, 1)},
      {"a distance of 0x8000", boxes(int16_t(540 - 0x8000), true, 1, 1)},
      {"huge boxes", boxes(-20000, true, 5, 7)},
  };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kBoxesOverlap, states, RandomFight, kSeeds));
}

TEST_F(CollisionCheck, ClearHit) {
  // The hand-made state adds nothing of its own; the random fights supply the noise to be cleared.
  EXPECT_TRUE(SameAsTheGame(StandIn(), kClearHit, {{"cleared already", [](Rig&) {}}}, RandomFight, 5));
}

TEST_F(CollisionCheck, HitTestAndAttackAgainst) {
  auto punch_with = [](uint32_t address, uint8_t value) {
    return [=](Rig& rig) {
      // The punch is laid out first and the byte changed after, since Punch would write over many
      // of these fields.
      Punch(rig);
      rig.PutByte(address, value);
    };
  };
  auto frame_of_target = [](int frame, int8_t c) {
    return [=](Rig& rig) {
      Punch(rig);
      // The frame number selects the way of being hit from the table: frames 0 to 3 give 0, -1, -2
      // and -3. It is tried against the attacker's byte at +0xB3, called c here.
      rig.PutLong(kP2 + 0x1C, kFrames + 24 * uint32_t(frame));
      rig.PutByte(kP1 + 0xB3, uint8_t(c));
    };
  };
  // The values are matched to the tables: id 1 is that of attack 1, level 3 is above the level 1
  // of the attacker's frame, and kIndexes + 8 is the row of zeros.
  const std::vector<CheckState> states = {
      {"a punch lands", Punch},
      {"its id already took", punch_with(kP2 + 0x6C, 1)},
      {"attacker's slot empty", punch_with(kP1, 0)},
      {"attacker +0x134", punch_with(kP1 + 0x134, 1)},
      {"attacker +0xB5", punch_with(kP1 + 0xB5, 1)},
      {"target empty", punch_with(kP2, 0)},
      {"target +0x147", punch_with(kP2 + 0x147, 1)},
      {"level below the target's", punch_with(kP2 + 0x145, 3)},
      {"level gate open", [](Rig& rig) {
         Punch(rig);
         rig.PutByte(kP2 + 0x145, 1);
         rig.PutByte(kP2 + 0x1A4, 1);
       }},
      {"no level test", punch_with(kP1 + 0xB4, 1)},
      {"a type the target ignores", [](Rig& rig) {
         Punch(rig);
         rig.PutLong(kP1 + 0x1C, kFrames + 24 * 4);  // attack 4: type 12
         rig.PutByte(kP2 + 0x173, 1);
       }},
      {"no hurt indexes", [](Rig& rig) {
         Punch(rig);
         rig.PutLong(kP2 + 0x68, kIndexes + 8);
       }},
      {"c 0, target frame -1", frame_of_target(1, 0)},
      {"c 0, target frame -2", frame_of_target(2, 0)},
      {"c 1, target frame -2", frame_of_target(2, 1)},
      {"c 1, target frame -3", frame_of_target(3, 1)},
      {"c 1, target frame 0", frame_of_target(0, 1)},
      {"c -1, target lying", frame_of_target(4, -1)},
  };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kHitTest, states, RandomFight, kSeeds));
  EXPECT_TRUE(SameAsTheGame(StandIn(), kAttackAgainst, states, RandomFight, kSeeds));
}

TEST_F(CollisionCheck, PlayersAndThrownThings) {
  auto thrown = [](uint8_t side, int8_t c, int target_frame) {
    return [=](Rig& rig) {
      Punch(rig);
      // Attack 5 is centred at 480 + 50 = 530 and reaches from 500 to 560, into the bodies of both
      // players at 500 and 560.
      Object(rig, kThrown + 0x500, 480, false, 5, side);  // attack 5: a blast reaching both
      rig.PutByte(kThrown + 0x508, 1);
      rig.PutByte(kThrown + 0x5B3, uint8_t(c));
      rig.PutLong(kP1 + 0x1C, kFrames + 24 * uint32_t(target_frame));
      rig.PutLong(kP2 + 0x1C, kFrames + 24 * uint32_t(target_frame));
      rig.PutByte(0xFFF9C5, 1);
      rig.PutWord(0xFF310C, uint16_t(kThrown + 0x500));
    };
  };
  const std::vector<CheckState> states = {
      {"player 1's thing", thrown(0, -1, 0)},
      {"player 2's thing", thrown(1, -1, 0)},
      {"a thing of both sides", thrown(2, -1, 0)},
      {"c 0 against a standing player", thrown(0, 0, 0)},
      {"c 0 against a lying player", thrown(0, 0, 4)},
      {"c 1 against a lying player", thrown(1, 1, 4)},
      {"every target mask", [](Rig& rig) {
         Punch(rig);
         Object(rig, kC1, 520, false, 5, 0);
         Object(rig, kC2, 580, true, 1, 1);
         for (const uint32_t fighter : kFighters) rig.PutByte(fighter + 0x108, 0x0F);
       }},
      {"the hit tests switched off", [](Rig& rig) {
         Punch(rig);
         rig.PutByte(kP1 + 0x108, 0x02);
         rig.PutByte(0xFF8137, 1);
       }},
      {"a punch through the masks", [](Rig& rig) {
         Punch(rig);
         rig.PutByte(kP1 + 0x108, 0x02);
       }},
  };
  // One list serves all three routines. The states with things thrown matter to the first, those
  // with target masks to the second, and the switch to the third.
  EXPECT_TRUE(SameAsTheGame(StandIn(), kThrownAgainstPlayers, states, RandomFight, kSeeds));
  EXPECT_TRUE(SameAsTheGame(StandIn(), kPlayersAgainstPlayers, states, RandomFight, kSeeds));
  EXPECT_TRUE(SameAsTheGame(StandIn(), kAllHitTests, states, RandomFight, kSeeds));
}

TEST_F(CollisionCheck, PushApart) {
  // Here the gap is the plain distance between the two players, unlike in Fighters, so 32 is where
  // their boxes touch.
  auto players = [](int gap, uint8_t fa, uint8_t fb, uint8_t air_a, uint8_t air_b, uint8_t busy_a, uint8_t busy_b) {
    return [=](Rig& rig) {
      Punch(rig);
      rig.PutWord(kP2 + 0x10, uint16_t(500 + gap));
      rig.PutByte(kP1 + 0x116, fa), rig.PutByte(kP2 + 0x116, fb);
      rig.PutByte(kP1 + 0x38, air_a), rig.PutByte(kP2 + 0x38, air_b);
      rig.PutByte(kP1 + 0x115, busy_a), rig.PutByte(kP2 + 0x115, busy_b);
    };
  };
  // In the case of the other order, player 1 at 500 has a box centred at 504 and player 2 at 502
  // has one at 502, so judging left and right by the players or by the boxes gives opposite
  // answers. The largest overlap is 0xFFFE less the distance of 60, or 0xFFC2, which does not fit
  // a positive signed word.
  std::vector<CheckState> states = {
      {"each half", players(28, 0, 0, 0, 0, 0, 0)},
      {"each half, player 2 on the left", players(-28, 0, 0, 0, 0, 0, 0)},
      {"touching", players(32, 0, 0, 0, 0, 0, 0)},
      {"apart", players(33, 0, 0, 0, 0, 0, 0)},
      {"on top of each other", players(0, 0, 0, 0, 0, 0, 0)},
      {"a pushes", players(20, 1, 0, 0, 0, 0, 0)},
      {"a pushes back", players(20, 2, 0, 0, 0, 0, 0)},
      {"b pushes", players(20, 0, 1, 0, 0, 0, 0)},
      {"both push, a busy", players(20, 1, 2, 0, 0, 1, 0)},
      {"both push, b in the air", players(20, 2, 1, 0, 1, 0, 0)},
      {"both push, neither busy", players(20, 1, 1, 0, 0, 0, 0)},
      {"only a in the air", players(-10, 0, 0, 1, 0, 0, 0)},
      {"only b in the air", players(10, 0, 0, 0, 1, 0, 0)},
      {"both in the air", players(10, 0, 0, 1, 1, 0, 0)},
      {"only a in the air, on top of b", players(0, 0, 0, 1, 0, 0, 0)},
      {"only b in the air, on top of a", players(0, 0, 0, 0, 1, 0, 0)},
      {"each half, the boxes in the other order than the players", [](Rig& rig) {
         Punch(rig);
         rig.PutWord(kP2 + 0x10, 502);
         rig.PutByte(kP1 + 0x97, 2);  // a box 4 to the right of player 1
       }},
      {"player 2 first", [](Rig& rig) {
         Punch(rig);
         rig.PutWord(kP2 + 0x10, 520);
         rig.PutByte(kP1 + 0x148, 1);
         rig.PutByte(kP1 + 0x116, 1);
       }},
      {"no push box", [](Rig& rig) {
         Punch(rig);
         rig.PutByte(kP2 + 0x97, 0);
       }},
      {"the largest overlap", [](Rig& rig) {
         Punch(rig);
         rig.PutByte(kP1 + 0x97, 4);
         rig.PutByte(kP2 + 0x97, 4);
       }},
  };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kPushApart, states, RandomFight, kSeeds));
}

TEST_F(CollisionCheck, ReadControls) {
  auto pressed = [](uint16_t player1, uint16_t player2) {
    return [=](Rig& rig) {
      rig.machine.players[0] = player1;
      rig.machine.players[1] = player2;
    };
  };
  // 0x780 is the three kicks, 0x380, together with start, 0x400.
  const std::vector<CheckState> states = {
      {"nothing pressed", pressed(0, 0)},
      {"everything pressed", pressed(0xFFF, 0xFFF)},
      {"player 2's kicks", pressed(0, 0x380)},
      {"player 1's kicks and start", pressed(0x780, 0)},
  };
  auto random = [](Rig& rig, std::mt19937& g) {
    rig.machine.players[0] = uint16_t(g() & 0xFFF);
    rig.machine.players[1] = uint16_t(g() & 0xFFF);
    // Random old values in the histories, so that a byte moved to the wrong place, or not moved at
    // all, shows as a difference.
    for (uint32_t at = 0xFF8058; at < 0xFF8068; at++) rig.PutByte(at, uint8_t(g()));
    for (uint32_t at = 0xFFF420; at < 0xFFF426; at++) rig.PutByte(at, uint8_t(g()));
  };
  EXPECT_TRUE(SameAsTheGame(StandIn(), kReadControls, states, random, kSeeds));
}

}  // namespace
}  // namespace kbx2recomp
