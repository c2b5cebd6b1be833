// The camera rewrites on hand-built states, worked out by hand from what
// the game's routines do: the players' extent, the step across and up with
// its signed and unsigned tests, the lock, the chosen spot, and the end
// stops as the board's margin leaves them.
#include <gtest/gtest.h>

#include <string>

#include "game/camera.h"
#include "tests/game/rewrite_tables.h"

namespace kbx2recomp::testing {
namespace {

constexpr uint32_t kPlayersAcross = 0x1E8F4, kPlayersUp = 0x1E962;
constexpr uint32_t kCameraAcross = 0x1E36E, kCameraUp = 0x1E3F2;

class Camera : public RewriteTable {
 protected:
  Camera() { Fresh(); }
  // the rig as a test starts from: the camera on a stage with the board's
  // end stops
  void Fresh() {
    RewriteTable::Fresh();
    m.a[6] = kCamera;
    Stops(256, 640);
    Word(kCamera + 0x40, 200);  // lowest camera y
    Word(kCamera + 0x42, 0);    // highest
  }
  void Stops(uint16_t left, uint16_t right) {
    Word(kCamera + 0x44, left);
    Word(kCamera + 0x46, right);
  }
  void Player(uint32_t record, uint16_t x, uint16_t half_width, uint16_t y = 0, uint8_t down = 0, uint8_t back = 0) {
    Word(record + 0x10, x);
    Word(record + 0x132, half_width);
    Word(record + 0x14, y);
    Byte(record + 0x134, down);
    Byte(record + 0x19A, back);
  }
};
// The camera's six rewrites, the planes' 27 and the floor's one, in order:
// only the flags may differ from the game's routines, and video RAM is
// compared for the floor's.
TEST_F(Camera, RewritesRegisteredInTheGamesOrder) {
  const struct {
    uint32_t address;
    const char* name;
    uint32_t charge;
  } expected[] = {
      {0x1E8F4, "PlayersAcross", 186},            {0x1E962, "PlayersUp", 100},
      {0x1E450, "CameraSetAcross", 86},           {0x1E4A0, "CameraSetUp", 86},
      {0x1E36E, "CameraAcross", 487},             {0x1E3F2, "CameraUp", 370},
      {0x1DE40, "Back8AcrossHalf", 186},          {0x1DE56, "Back8AcrossThreeQuarters", 160},
      {0x1DE6E, "Back8AcrossSevenEighths", 198},  {0x1DE86, "Back8AcrossFifteenSixteenths", 182},
      {0x1DE9E, "Back8AcrossWhole", 178},         {0x1DEB0, "Back8AcrossRowBefore", 216},
      {0x1DECE, "Back8AcrossRowAfter", 206},      {0x1DEEA, "Back8PlaceAcross", 113},
      {0x1DF3A, "Back8UpStays", 142},             {0x1DF40, "Back8UpHalf", 138},
      {0x1DF50, "Back8UpThreeQuarters", 184},     {0x1DF64, "Back8UpWhole", 150},
      {0x1DF70, "Back8PlaceUp", 113},             {0x1DFC0, "Back8Placed", 124},
      {0x1E4F0, "CameraPlaced", 124},             {0x1E75E, "Far32AcrossFiveEighths", 172},
      {0x1E77A, "Far32AcrossThreeQuarters", 160}, {0x1E792, "Far32AcrossSevenEighths", 162},
      {0x1E7AA, "Far32AcrossWhole", 142},         {0x1E7BC, "Far32AcrossRow16", 180},
      {0x1E7DA, "Far32AcrossRow44", 170},         {0x1E7F6, "Far32PlaceAcross", 85},
      {0x1E846, "Far32UpHalf", 138},              {0x1E856, "Far32UpThreeQuarters", 148},
      {0x1E86A, "Far32UpWhole", 120},             {0x1E876, "Far32PlaceUp", 85},
      {0x1E8C6, "Far32Placed", 124},              {0x1FDFE, "RowsFrame", 400},
  };
  const size_t first = HookIndex("PlayersAcross");
  ASSERT_LE(first + std::size(expected), Hooks().size());
  for (size_t k = 0; k < std::size(expected); k++) {
    const Hook& hook = Hooks()[first + k];
    EXPECT_EQ(hook.address, expected[k].address) << k;
    EXPECT_EQ(std::string(hook.name), expected[k].name) << k;
    EXPECT_EQ(hook.charge, expected[k].charge) << expected[k].name;
    EXPECT_EQ(hook.mask, k + 1 == std::size(expected) ? 0x30000u : 0x10000u) << expected[k].name;
    EXPECT_NE(hook.rewrite, nullptr) << expected[k].name;
  }
}

// The players' extent across and up, as the camera follows them.
TEST_F(Camera, PlayersExtent) {
  {
    SCOPED_TRACE("across");
    const struct Case {
      const char* name;
      uint16_t x1, half1, x2, half2;
      uint8_t down1, back1, down2, back2;
      uint16_t left, right;
      int d2;  // -1 unchanged
    } cases[] = {
        {"player 1 left", 400, 20, 500, 30, 0, 0, 0, 0, 380, 530, 530},
        {"player 2 left", 500, 30, 400, 20, 0, 0, 0, 0, 380, 530, 420},
        {"level", 400, 20, 400, 20, 0, 0, 0, 0, 380, 420, 420},
        {"left edge below 0, signed", 5, 15, 100, 10, 0, 0, 0, 0, 0xFFF6, 110, 110},
        {"right edge past 0x7FFF, signed", 100, 10, 0x7FF0, 0x20, 0, 0, 0, 0, 90, 110, 0x8010},
        {"player 1 out", 400, 20, 500, 30, 0x80, 0, 0, 0, 470, 530, -1},
        {"player 2 out", 400, 20, 500, 30, 0, 0, 0xC0, 0, 380, 420, -1},
        {"both out: player 2", 400, 20, 500, 30, 0x80, 0, 0x80, 0, 470, 530, -1},
        {"down but coming back", 400, 20, 500, 30, 0x80, 1, 0x80, 2, 380, 530, 530},
        {"bit 7 only", 400, 20, 500, 30, 0x7F, 0, 0, 0, 380, 530, 530},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Player(kOne, c.x1, c.half1, 0, c.down1, c.back1);
      Player(kTwo, c.x2, c.half2, 0, c.down2, c.back2);
      const Registers before = Now();
      Run(kPlayersAcross);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], c.left)},
                               {"d1", LowWord(before.d[1], c.right)},
                               {"d2", c.d2 < 0 ? before.d[2] : LowWord(before.d[2], uint16_t(c.d2))},
                               {"a1", kOne},
                               {"a2", kTwo}});
    }
  }
  {
    SCOPED_TRACE("up");
    Fresh();
    const struct Case {
      const char* name;
      uint16_t y1, y2;
      uint8_t down1, down2;
      bool exchanged;  // D0 and D1 exchanged whole
      uint16_t d0, d1;
    } cases[] = {
        {"player 1 higher", 100, 150, 0, 0, false, 100, 150},
        {"player 2 higher", 150, 100, 0, 0, true, 100, 150},
        {"level", 100, 100, 0, 0, false, 100, 100},
        {"signed", 5, 0xFFFB, 0, 0, true, 0xFFFB, 5},
        {"player 1 down", 100, 150, 0x80, 0, false, 150, 150},
        {"player 2 down", 100, 150, 0, 0x80, false, 100, 100},
        {"both down: player 2", 100, 150, 0x80, 0x80, false, 150, 150},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Player(kOne, 0, 0, c.y1, c.down1);
      Player(kTwo, 0, 0, c.y2, c.down2);
      const Registers before = Now();
      Run(kPlayersUp);
      const uint32_t high0 = c.exchanged ? before.d[1] : before.d[0];
      const uint32_t high1 = c.exchanged ? before.d[0] : before.d[1];
      ExpectRegisters(before,
                      {{"d0", LowWord(high0, c.d0)}, {"d1", LowWord(high1, c.d1)}, {"a1", kOne}, {"a2", kTwo}});
    }
  }
}

// The step across: following the players, locked, to a chosen spot, in wide play.
TEST_F(Camera, Across) {
  {
    // The step across. The players' edges are their x (half widths 0).
    SCOPED_TRACE("following");
    const struct Case {
      const char* name;
      uint16_t camera, left_edge, right_edge, speed, left_stop, right_stop;
      uint16_t d0;  // the place; the camera word after placing
      int d2;       // -1 unchanged
    } cases[] = {
        {"100 apart, the left 50 in: left by 46", 400, 450, 550, 64, 256, 640, 354, 46},
        {"left at most the speed", 400, 450, 550, 8, 256, 640, 392, 8},
        {"both well inside: stays", 400, 520, 600, 64, 256, 640, 400, 24},
        {"right one near the side: right", 400, 600, 700, 64, 256, 640, 412, 12},
        {"far apart: centred, right", 400, 420, 800, 64, 256, 640, 418, 18},
        {"far apart: centred, left", 400, 300, 600, 64, 256, 640, 336, 64},
        {"right end stop", 630, 900, 1000, 64, 256, 640, 640, 64},
        {"left end stop", 260, 250, 300, 64, 256, 640, 256, 64},
        {"apart taken unsigned", 400, 0x8AD0, 30000, 64, 256, 640, 336, 64},
        {"sum taken unsigned", 20000, 20000, 20400, 64, 0, 0x7FFF, 20008, 8},
        {"right side signed", 0x8AD0, 4900, 5000, 64, 0x8000, 0x7FFF, 0x8A90, 64},
        {"speed unsigned", 400, 450, 550, 0x8000, 256, 640, 354, 46},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(kCamera + 0x20, c.camera);
      Word(kCamera + 0x5C, c.speed);
      Stops(c.left_stop, c.right_stop);
      Player(kOne, c.left_edge, 0);
      Player(kTwo, c.right_edge, 0);
      const Registers before = Now();
      Run(kCameraAcross);
      EXPECT_EQ(Word(kCamera + 0x20), c.d0);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], c.d0)},
                               {"d1", LowWord(before.d[1], c.right_edge)},
                               {"d2", LowWord(before.d[2], uint16_t(c.d2))},
                               {"a1", kOne},
                               {"a2", kTwo}});
    }
  }
  {
    // A locked camera and a chosen spot leave the players unread.
    SCOPED_TRACE("locked or a spot");
    Fresh();
    const struct Case {
      const char* name;
      uint8_t locked;
      int spot_x, spot_y;
      uint16_t speed;
      uint16_t d0;
    } cases[] = {
        {"locked", 1, -1, -1, 64, 400},
        {"spot 500 right at speed 0: one pixel", 0, 900, -1, 0, 401},
        {"spot nearer than the speed", 0, 398, -1, 8, 398},
        {"spot left, at most the speed", 0, 100, -1, 8, 392},
        {"spot over the lock", 1, 410, -1, 64, 410},
        {"spot past the end stop", 0, 100, -1, 300, 100},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(kCamera + 0x20, 400);
      Word(kCamera + 0x5C, c.speed);
      Byte(kCamera + 0x60, c.locked);
      Player(kOne, 450, 0);
      Player(kTwo, 550, 0);
      *CameraAt() = CameraPlace{c.spot_x, c.spot_y};
      const Registers before = Now();
      Run(kCameraAcross);
      EXPECT_EQ(Word(kCamera + 0x20), c.d0);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], c.d0)}});
    }
    // a spot on the other axis only: the players are followed
    Byte(kCamera + 0x60, 0);
    Word(kCamera + 0x20, 400);
    Word(kCamera + 0x5C, 64);
    *CameraAt() = CameraPlace{-1, 30};
    Run(kCameraAcross);
    EXPECT_EQ(Word(kCamera + 0x20), 354);
  }
  {
    // In wide play the camera keeps the players in the picture as on the board
    // and stops at the narrowed end stops.
    SCOPED_TRACE("wide play");
    Fresh();
    Wide(true);
    Word(kCamera + 0x5C, 64);
    Word(kCamera + 0x20, 400);
    Player(kOne, 450, 0);
    Player(kTwo, 550, 0);
    Run(kCameraAcross);
    EXPECT_EQ(Word(kCamera + 0x20), 354);  // left by 46
    Word(kCamera + 0x20, 330);
    Player(kOne, 300, 0);
    Player(kTwo, 340, 0);
    Run(kCameraAcross);
    EXPECT_EQ(Word(kCamera + 0x20), 320);  // the narrowed left end stop
    EXPECT_EQ(uint16_t(m.d[2]), 64);
  }
}

// The step up: following the lower player, locked, to a chosen spot.
TEST_F(Camera, Up) {
  {
    SCOPED_TRACE("following");
    const struct Case {
      const char* name;
      uint16_t camera, y1, y2, speed;
      uint16_t d0;
      uint16_t d2;
    } cases[] = {
        {"down, at most the speed", 100, 150, 230, 8, 108, 8},
        {"down", 100, 150, 230, 64, 134, 34},
        {"up, at most the speed", 100, 0, 150, 8, 92, 8},
        {"level: stays", 100, 0, 196, 8, 100, 0},
        {"lowest stop", 195, 0, 330, 8, 200, 8},
        {"highest stop", 4, 0, 20, 8, 0, 8},
        {"speed unsigned", 100, 150, 230, 0x8000, 134, 34},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(kCamera + 0x24, c.camera);
      Word(kCamera + 0x5E, c.speed);
      Player(kOne, 0, 0, c.y1);
      Player(kTwo, 0, 0, c.y2);
      const Registers before = Now();
      Run(kCameraUp);
      EXPECT_EQ(Word(kCamera + 0x24), c.d0);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], c.d0)},
                               {"d1", LowWord(before.d[1], c.y2)},
                               {"d2", LowWord(before.d[2], c.d2)},
                               {"a1", kOne},
                               {"a2", kTwo}});
    }
  }
  {
    SCOPED_TRACE("locked");
    Fresh();
    Word(kCamera + 0x20, 400);
    Word(kCamera + 0x24, 100);
    Word(kCamera + 0x50, 3);
    Word(kCamera + 0x28, 500);
    Byte(kCamera + 0x60, 1);
    const Registers before = Now();
    Run(kCameraUp);
    EXPECT_EQ(Word(kCamera + 0x20), 403);
    EXPECT_EQ(Byte(kCamera + 0x3B), 8);
    EXPECT_EQ(Word(kCamera + 0x24), 100);
    ExpectRegisters(before, {{"d0", LowWord(before.d[0], 403)}});
  }
  {
    SCOPED_TRACE("a spot");
    Fresh();
    Word(kCamera + 0x24, 100);
    Word(kCamera + 0x5E, 0);
    Player(kOne, 0, 0, 150);
    Player(kTwo, 0, 0, 230);
    *CameraAt() = CameraPlace{-1, 300};
    const Registers before = Now();
    Run(kCameraUp);
    EXPECT_EQ(Word(kCamera + 0x24), 101);
    ExpectRegisters(before, {{"d0", LowWord(before.d[0], 101)}});
    // a spot across only: the players are followed
    *CameraAt() = CameraPlace{500, -1};
    Word(kCamera + 0x5E, 8);
    Run(kCameraUp);
    EXPECT_EQ(Word(kCamera + 0x24), 109);
  }
}

// The end stops without a margin and in wide play.
TEST_F(Camera, EndStops) {
  {
    // Without a margin the board's stops stay, and stops narrowed by a margin
    // before go back; other stops are the stage's own.
    SCOPED_TRACE("no margin");
    const struct Case {
      const char* name;
      uint16_t stage;
      uint16_t left, right, left_after, right_after;
    } cases[] = {
        {"the board's", 0, 256, 640, 256, 640},
        {"narrowed before", 4, 320, 576, 256, 640},
        {"one narrowed", 8, 256, 576, 256, 640},
        {"the stage's own left", 0, 300, 640, 300, 640},
        {"the stage's own right", 0, 256, 600, 256, 600},
        {"stage 12", 0x16, 160, 736, 160, 736},
        {"stage 12 narrowed before", 0x17, 224, 672, 160, 736},
        {"another stage's on stage 12", 0x16, 256, 640, 256, 640},
        {"stage 12's on another stage", 0x14, 224, 672, 224, 672},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(0xFF8100, c.stage);
      Stops(c.left, c.right);
      WideCameraEnds(kCamera);
      EXPECT_EQ(Word(kCamera + 0x44), c.left_after);
      EXPECT_EQ(Word(kCamera + 0x46), c.right_after);
    }
  }
  {
    // Wide play narrows the board's stops by 64 at the first step across;
    // invisible walls or widescreen off put them back. A stage's own stops stay.
    SCOPED_TRACE("wide play");
    Fresh();
    const struct Case {
      const char* name;
      uint16_t stage;
      uint16_t left, right;  // the stage's
      uint16_t wide_left, wide_right;
    } cases[] = {
        {"a stage", 0, 256, 640, 320, 576},
        {"stage 12", 0x16, 160, 736, 224, 672},
        {"a stage's own stops", 0, 300, 640, 300, 640},
        {"stage 12's on another stage", 0x14, 160, 736, 160, 736},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(0xFF8100, c.stage);
      Stops(c.left, c.right);
      Word(kCamera + 0x20, c.left);
      const struct {
        const char* features;
        int margin;
        bool narrowed;
      } turns[] = {{"widescreen", 64, true},
                   {"widescreen,widescreen_walls", 0, false},
                   {"widescreen", 64, true},
                   {"", 0, false}};
      for (const auto& turn : turns) {
        SCOPED_TRACE(turn.features);
        Play(turn.features, turn.margin);
        Byte(kCamera + 0x60, 1);  // locked: the step changes nothing else
        Run(kCameraAcross);
        EXPECT_EQ(Word(kCamera + 0x44), turn.narrowed ? c.wide_left : c.left);
        EXPECT_EQ(Word(kCamera + 0x46), turn.narrowed ? c.wide_right : c.right);
      }
    }
  }
}

}  // namespace
}  // namespace kbx2recomp::testing
