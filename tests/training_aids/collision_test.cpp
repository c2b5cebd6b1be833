// The collision and control-reading rewrites run on their own, on hand-made
// fights: box tests that touch, an attack that lands once, things thrown
// meeting the other side only, the frame's switch for the hit tests, the
// push apart, and the control ports.
#include <gtest/gtest.h>

#include "core/runtime/runtime.h"
#include "game/services.h"
#include "tests/training_aids/fight_board.h"

namespace kbx2recomp {
namespace {

using testing::FightBoard;

constexpr uint32_t kReturn = 0x400;  // the program's loop
constexpr uint32_t kStack = 0xFFFF00;
// the game routines the rewrites call, each a stub counting its calls
constexpr uint32_t kCalled[7] = {0x18230, 0x189BA, 0x188BA, 0x18E8A, 0x19030, 0x1904E, 0x1A728};
constexpr uint32_t kCounts = 0xFFE000;  // a word a stub

constexpr uint32_t kP1 = 0xFF8400, kP2 = 0xFF8800;
constexpr uint32_t kHurtIndexes = 0xFF7000;  // the four bytes a target's +0x68 points at

class Rewrites : public ::testing::Test {
 protected:
  Rewrites() {
    static bool registered = false;
    if (!registered) {
      RegisterCollision();
      RegisterInput();
      registered = true;
    }
    for (int k = 0; k < 7; k++) {
      // addq.w #1, (count).l; rts
      const uint32_t at = kCalled[k];
      fight.ProgramWord(at, 0x5279);
      fight.ProgramWord(at + 2, uint16_t((kCounts + 2 * k) >> 16));
      fight.ProgramWord(at + 4, uint16_t(kCounts + 2 * k));
      fight.ProgramWord(at + 6, 0x4E75);
    }
    m().a[5] = 0xFF8000;
    m().a[7] = kStack;
  }

  M68K& m() { return fight.board.m68k; }
  uint16_t Word(uint32_t address) { return fight.board.Read16(address); }
  uint8_t Byte(uint32_t address) { return fight.board.Read8(address); }
  uint16_t Count(int k) { return Word(kCounts + 2 * k); }
  uint16_t HitCalls() { return Count(0); }

  // the 68000 reaches the routine's address from a call
  void Run(uint32_t address) {
    m().a[7] -= 4;
    fight.Long(m().a[7], kReturn);
    ASSERT_TRUE(RunHook(m(), address));
    EXPECT_EQ(m().pc, kReturn);
    EXPECT_EQ(m().a[7], kStack);
  }

  // A player whose attack of id `id` lies `gap` pixels short of the other's
  // body (negative: overlapping), both on the floor facing each other.
  void Fighters(int gap, uint8_t id) {
    fight.ProgramBox(FightBoard::kHurtTable + 8, 0, 40, 14, 22);
    fight.ProgramBox(FightBoard::kAttackTable + 32, 40, 50, 20, 8);
    fight.set.program[FightBoard::kAttackTable + 32 + 0x10] = id;
    fight.ProgramBox(FightBoard::kPushTable + 8, 0, 40, 16, 40);
    fight.Object(kP1, 500, 0, false, {{1, 0, 0}, 1, 1});
    fight.Object(kP2, int16_t(500 + 40 + 20 + 14 + gap), 0, true, {{1, 0, 0}, 1, 1});
    fight.set.program[FightBoard::kFrames + 0x20 + 0x08 + 1] = 1;  // the frame has hurt boxes
    for (const uint32_t player : {kP1, kP2}) {
      fight.Long(player + 0x68, kHurtIndexes);
      fight.Byte(player + 0x70, player == kP2 ? 1 : 0);
    }
    fight.Byte(kHurtIndexes, 1);
  }

  FightBoard fight;
};

TEST_F(Rewrites, TouchingBoxesOverlap) {
  Fighters(0, 7);
  m().a[6] = kP1, m().a[3] = FightBoard::kAttackTable + 32;
  m().a[1] = kP2, m().a[2] = FightBoard::kHurtTable + 8;
  Run(0x19172);
  EXPECT_EQ(Word(0xFF3448), 0);  // overlap across: none to spare
  EXPECT_EQ(Word(0xFF344A), 540);
  EXPECT_EQ(Word(0xFF344E), 574);
  EXPECT_EQ(Word(0xFF344C), 50);
  EXPECT_EQ(Word(0xFF3450), 40);
  EXPECT_EQ(m().d[0] & 0xFFFF, 8 + 22u);
  EXPECT_EQ(m().d[1] & 0xFFFF, 10u);
  EXPECT_TRUE(TestCondition(m(), 3));  // ls: they overlap

  fight.Word(kP2 + 0x10, 575);
  fight.Word(0xFF3448, 0x1234);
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
  for (int k = 0; k < 6; k++) EXPECT_EQ(Count(k), 1) << k;
  EXPECT_EQ(Byte(0xFF3470), 1);           // hurt table 0 was hit
  EXPECT_EQ(Word(0xFF346A), 30u + 10u);   // distance across and up
  EXPECT_EQ(Word(0xFF3452), 540);         // the attack box's centre
  fight.Byte(kP2 + 0x6C + 0, 7);          // player 1's attack 7 already took
  fight.Byte(0xFF3470, 0);
  Run(0x18054);
  EXPECT_EQ(HitCalls(), 1);
  EXPECT_EQ(Byte(0xFF3470), 0);
  fight.Byte(kP2 + 0x6C + 0, 6);
  Run(0x18054);
  EXPECT_EQ(HitCalls(), 2);
}

TEST_F(Rewrites, AttackStopsShortOfEachTest) {
  struct Case {
    const char* name;
    uint32_t address;
    uint8_t value;
  };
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
    fight.Byte(c.address, c.value);
    m().a[6] = kP1, m().a[1] = kP2;
    const uint16_t before = HitCalls();
    Run(0x18054);
    EXPECT_EQ(HitCalls(), before);
  }
}

TEST_F(Rewrites, ThrownThingsMeetTheOtherSideOnly) {
  Fighters(-4, 7);
  // a wide blast between the two, reaching both
  fight.ProgramBox(FightBoard::kAttackTable + 96, 0, 40, 60, 10);
  const uint32_t thrown = 0xFF9400 + 5 * 0x100;
  fight.Object(thrown, 535, 0, false, {{0, 0, 0}, 0, 3});
  fight.Byte(thrown + 0x08, 1);     // a thing thrown
  fight.Byte(thrown + 0xB3, 0xFF);  // always tested
  fight.Byte(0xFFF9C5, 1);
  fight.Word(0xFF310C, uint16_t(thrown));
  struct Case {
    uint8_t side;
    uint16_t calls;
    uint16_t last_target;
  };
  const Case cases[] = {{0, 1, 0x8800}, {1, 1, 0x8400}, {2, 2, 0x8800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.side));
    fight.Byte(thrown + 0x70, c.side);
    const uint16_t before = HitCalls();
    fight.Word(0xFF3438, 0);
    Run(0x193B8);
    EXPECT_EQ(HitCalls() - before, c.calls);
    EXPECT_EQ(Word(0xFF3438), c.last_target);
    EXPECT_EQ(m().d[7] & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(m().a[4], 0xFF310Cu);
    EXPECT_EQ(m().a[6], 0xFFFF9900u);
  }
}

TEST_F(Rewrites, TheFramesSwitchStopsTheHitTests) {
  Fighters(-4, 7);
  fight.Byte(kP1 + 0x108, 0x02);  // player 1 may hit player 2
  fight.Byte(0xFF8137, 1);
  Run(0x17F0C);
  EXPECT_EQ(Count(6), 0);
  EXPECT_EQ(HitCalls(), 0);
  fight.Byte(0xFF8137, 0);
  Run(0x17F0C);
  EXPECT_EQ(Count(6), 1);
  EXPECT_EQ(HitCalls(), 1);
  EXPECT_EQ(m().a[6], 0xFF9000u);  // the last attacker slot
}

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
    fight.Byte(kP2 + 0x0B, 0);
    fight.Byte(kP1 + 0x116, c.fa), fight.Byte(kP2 + 0x116, c.fb);
    fight.Byte(kP1 + 0x38, c.air_a), fight.Byte(kP2 + 0x38, c.air_b);
    const uint16_t x1 = Word(kP1 + 0x10), x2 = Word(kP2 + 0x10);
    Run(0x1926A);
    EXPECT_EQ(int16_t(Word(kP1 + 0x10) - x1), c.moved_a);
    EXPECT_EQ(int16_t(Word(kP2 + 0x10) - x2), c.moved_b);
    EXPECT_EQ(Byte(kP1 + 0x11D), c.gap <= 32 - 74 ? 1 : 0);
    EXPECT_EQ(m().a[6], kP1);
    EXPECT_EQ(m().a[4], kP2);
  }
  Fighters(28 - 74, 7);
  fight.Byte(kP1 + 0x148, 1);  // player 2 first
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
    fight.board.players[0] = c.player1;
    fight.board.players[1] = c.player2;
    fight.Word(0xFF8058, 0x1234);
    fight.Word(0xFF805C, 0x5678);
    Run(0x1576);
    EXPECT_EQ(Byte(0xFF8058), c.buttons1);
    EXPECT_EQ(Byte(0xFF8059), c.stick1);
    EXPECT_EQ(Byte(0xFF805C), c.buttons2);
    EXPECT_EQ(Byte(0xFF805D), c.stick2);
    EXPECT_EQ(Word(0xFF805A), 0x1234);
    EXPECT_EQ(Word(0xFF805E), 0x5678);
  }
}

TEST_F(Rewrites, SystemPortsKeepFourFrames) {
  fight.Long(0xFF8060, 0x11223344);
  fight.Long(0xFF8064, 0x55667788);
  fight.Long(0xFFF420, 0xFFFFFFFF);
  fight.Byte(0xFFF424, 0x42);
  fight.board.players[0] = 0x400;  // start
  Run(0x1576);
  EXPECT_EQ(fight.board.Read16(0xFF8060), 0x0111);  // start: 0x804020 bit 0, inverted
  EXPECT_EQ(fight.board.Read16(0xFF8062), 0x2233);
  EXPECT_EQ(Byte(0xFF8065), 0x55);
  EXPECT_EQ(Byte(0xFF8067), 0x77);
  EXPECT_EQ(Byte(0xFF8064), uint8_t(~fight.board.Read8(0x804021)));
  EXPECT_EQ(Word(0xFFF420) | Word(0xFFF422), 0);
  EXPECT_EQ(Byte(0xFFF425), 0x42);
  EXPECT_EQ(Byte(0xFFF424), 0xFF);  // 0x804010 as read
}

}  // namespace
}  // namespace kbx2recomp
