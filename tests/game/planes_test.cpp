// The scroll-plane rewrites on hand-built states, worked out by hand from
// what the game's routines do: placing with its redraws, the fractions of
// the camera's travel, the planes that follow the floor's rows, and the
// scroll values.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/rewrite_tables.h"

namespace kbx2recomp::testing {
namespace {

using Planes = RewriteTable;

// Placing a plane, and each layer's redraws.
TEST_F(Planes, Placing) {
  {
    // Placing across and up: the new position with its offset, the direction
    // byte from the previous position (signed), and a redraw through the
    // layer's routines when the position's bit equals the redraw byte.
    SCOPED_TRACE("placing");
    const uint32_t across16[4] = {0x1F31E, 0x1F280, 0x1F2B6, 0x1F33A};
    const uint32_t up16[4] = {0x1F31E, 0x1F280, 0x1F2B6, 0x1F3C4};
    const struct Case {
      const char* name;
      bool up;
      uint16_t d0, offset, previous;
      uint8_t redraws, redraw;
      uint16_t position;
      uint8_t direction;
      uint32_t d0_after;       // low word
      int d1_after;            // low byte; -1 unchanged
      uint8_t redraw_after;
      bool calls;
    } cases[] = {
        {"never redraws", false, 0x0100, 0x0010, 0x0100, 0, 0x10, 0x0110, 12, 0x0110, -1, 0x10, false},
        {"bit crossed", false, 0x0100, 0x0010, 0x0100, 1, 0x10, 0x0110, 12, 0x010C, 0x10, 0x00, true},
        {"bit not crossed", false, 0x01E5, 0x0010, 0x0100, 1, 0x00, 0x01F5, 12, 0x0110, 0x00, 0x00, false},
        {"back leftwards, signed", false, 0xFFF0, 0x0000, 0x0010, 1, 0x10, 0xFFF0, 8, 0xFF08, 0x10, 0x00, true},
        {"up: previous above", true, 0x0040, 0x0002, 0x0050, 1, 0x00, 0x0042, 4, 0x0004, 0x00, 0x10, true},
        {"up: previous equal", true, 0x0040, 0x0002, 0x0042, 1, 0x10, 0x0042, 0, 0x0010, 0x10, 0x10, false},
        {"up: signed", true, 0xFFF0, 0x0000, 0x0010, 0, 0x00, 0xFFF0, 4, 0xFFF0, -1, 0x00, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      PlaneCalls().clear();
      SetD0(c.d0);
      Word(kCamera + (c.up ? 0x54 : 0x50), c.offset);
      Word(kCamera + (c.up ? 0x2C : 0x28), c.previous);
      Byte(kCamera + 0x03, c.redraws);
      Byte(kCamera + (c.up ? 0x39 : 0x38), c.redraw);
      m.a[6] = kCamera;
      const Registers before = Now();
      Run(c.up ? 0x1E4A0 : 0x1E450);  // CameraSetUp, CameraSetAcross
      EXPECT_EQ(Word(kCamera + (c.up ? 0x24 : 0x20)), c.position);
      EXPECT_EQ(Byte(kCamera + (c.up ? 0x3A : 0x3B)), c.direction);
      EXPECT_EQ(Byte(kCamera + (c.up ? 0x39 : 0x38)), c.redraw_after);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], uint16_t(c.d0_after))},
                               {"d1", c.d1_after < 0 ? before.d[1] : LowByte(before.d[1], uint8_t(c.d1_after))}});
      std::vector<PlaneCall> want;
      if (c.calls)
        for (uint32_t routine : c.up ? up16 : across16) want.push_back({routine, c.direction});
      EXPECT_EQ(PlaneCalls(), want);
    }
  }
  {
    // Each layer redraws through its own routines, on its own bit.
    SCOPED_TRACE("each layer");
    Fresh();
    const struct Case {
      uint32_t rewrite;
      uint32_t plane;
      bool up;
      uint32_t routines[4];
    } cases[] = {
        {0x1DEEA, kBack, false, {0x1EEFA, 0x1EE22, 0x1EE58, 0x1EF16}},
        {0x1DF70, kBack, true, {0x1EEFA, 0x1EE22, 0x1EE58, 0x1EFA0}},
        {0x1E7F6, kFar, false, {0x1F71C, 0x1F64E, 0x1F682, 0x1F73A}},
        {0x1E876, kFar, true, {0x1F71C, 0x1F64E, 0x1F682, 0x1F7C2}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.rewrite);
      PlaneCalls().clear();
      m.a[6] = c.plane;
      Byte(c.plane + 0x03, 1);
      for (uint8_t redraw : {0x20, 0x10}) {  // 0x10 is not these layers' bit
        Byte(c.plane + (c.up ? 0x39 : 0x38), redraw);
        SetD0(0x0025);
        Run(c.rewrite);
      }
      EXPECT_EQ(Byte(c.plane + (c.up ? 0x39 : 0x38)), 0x10);
      const uint8_t direction = c.up ? 0 : 12;
      std::vector<PlaneCall> want;
      for (uint32_t routine : c.routines) want.push_back({routine, direction});
      EXPECT_EQ(PlaneCalls(), want);
    }
  }
}

// The planes by the camera's travel: its fractions, the floor's rows, and in
// wide play the trail stretched.
TEST_F(Planes, ByTheCamerasTravel) {
  {
    // The camera's travel from its base sets each plane's position by its
    // fraction (arithmetic shifts, the game's word arithmetic); D1 as the game
    // leaves it. Across, the stage's offset joins the travel; up, it does not.
    SCOPED_TRACE("fractions");
    const struct Case {
      const char* name;
      uint32_t rewrite;
      uint32_t plane;
      bool up;
      uint16_t camera, shift;  // camera x or y now (base 256), A5 + 0x398
      uint16_t position;       // plane base 100 + the fraction
      int d1;                  // low word; -1 unchanged
    } cases[] = {
        // travel 44 + 10 = 54
        {"half", 0x1DE40, kBack, false, 300, 10, 127, -1},
        {"three quarters", 0x1DE56, kBack, false, 300, 10, 141, 13},
        {"seven eighths", 0x1DE6E, kBack, false, 300, 10, 148, 6},
        {"fifteen sixteenths", 0x1DE86, kBack, false, 300, 10, 151, 3},
        {"whole", 0x1DE9E, kBack, false, 300, 10, 154, -1},
        {"far five eighths", 0x1E75E, kFar, false, 300, 10, 133, 216},
        {"far three quarters", 0x1E77A, kFar, false, 300, 10, 141, 13},
        {"far seven eighths", 0x1E792, kFar, false, 300, 10, 148, 6},
        {"far whole", 0x1E7AA, kFar, false, 300, 10, 154, -1},
        // travel -56 + 2 = -54: shifts round down
        {"half, leftwards", 0x1DE40, kBack, false, 200, 2, 73, -1},
        {"three quarters, leftwards", 0x1DE56, kBack, false, 200, 2, 60, 0xFFF2},
        {"seven eighths, leftwards", 0x1DE6E, kBack, false, 200, 2, 53, 0xFFF9},
        {"fifteen sixteenths, leftwards", 0x1DE86, kBack, false, 200, 2, 50, 0xFFFC},
        {"whole, leftwards", 0x1DE9E, kBack, false, 200, 2, 46, -1},
        {"five eighths, leftwards", 0x1E75E, kFar, false, 200, 2, 66, 0xFF28},
        // travel 10000: five times it overflows the word before the shift
        {"five eighths of a word", 0x1E75E, kFar, false, 10256, 0, 0xF8CE, 0x9C40},
        // up: travel 50
        {"up stays", 0x1DF3A, kBack, true, 306, 10, 100, -1},
        {"up half", 0x1DF40, kBack, true, 306, 10, 125, -1},
        {"up three quarters", 0x1DF50, kBack, true, 306, 10, 138, 12},
        {"up whole", 0x1DF64, kBack, true, 306, 10, 150, -1},
        {"far up half", 0x1E846, kFar, true, 306, 10, 125, -1},
        {"far up three quarters", 0x1E856, kFar, true, 306, 10, 138, 12},
        {"far up whole", 0x1E86A, kFar, true, 306, 10, 150, -1},
        // up: travel -50
        {"half, upwards", 0x1DF40, kBack, true, 206, 10, 75, -1},
        {"three quarters, upwards", 0x1E856, kFar, true, 206, 10, 63, 0xFFF3},
        {"whole, upwards", 0x1E86A, kFar, true, 206, 10, 50, -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(c.up ? kCameraYNow : kCameraXNow, c.camera);
      Word(c.up ? kCameraBaseY : kCameraBaseX, 256);
      Word(kGameVariables + 0x398, c.shift);
      Word(c.plane + (c.up ? 0x0C : 0x08), 100);
      m.a[6] = c.plane;
      const Registers before = Now();
      Run(c.rewrite);
      EXPECT_EQ(Word(c.plane + (c.up ? 0x24 : 0x20)), c.position);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], c.position)},
                               {"d1", c.d1 < 0 ? before.d[1] : LowWord(before.d[1], uint16_t(c.d1))}});
    }
  }
  {
    // Planes that follow the floor read the row-scroll table's entry k bytes
    // from the one the stage names (signed), less the 192 every row carries.
    SCOPED_TRACE("the floor");
    Fresh();
    Word(0x90E8D4, 200);
    Word(0x90E8F0, 210);
    Word(0x90E8F8, 230);
    Word(0x90E908, 250);
    Word(kCameraXNow, 300);  // travel 44
    Word(kCameraBaseX, 256);
    const struct Case {
      const char* name;
      uint32_t rewrite;
      uint32_t plane;
      uint32_t table;
      uint16_t entry;
      uint16_t position;  // base x 100 + the row - 192 + 44
    } cases[] = {
        {"row before", 0x1DEB0, kBack, 0x90E800, 0x0100, 182},
        {"row after", 0x1DECE, kBack, 0x90E800, 0x0100, 202},
        {"sixteen before", 0x1E7BC, kFar, 0x90E800, 0x0100, 162},
        {"forty-four before", 0x1E7DA, kFar, 0x90E800, 0x0100, 152},
        {"entry below the table's address", 0x1DECE, kBack, 0x90E900, 0xFFF0, 182},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Long(kGameVariables + 0x380, c.table);
      Word(kGameVariables + 0x3A0, c.entry);
      Word(c.plane + 0x08, 100);
      m.a[6] = c.plane;
      const Registers before = Now();
      Run(c.rewrite);
      EXPECT_EQ(Word(c.plane + 0x20), c.position);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], c.position)},
                               {"d1", LowWord(before.d[1], c.entry)},
                               {"a0", c.table}});
    }
  }
  {
    // The trail stretched by (margin + span) / span, span the camera's right
    // end stop less its base x, truncated towards zero; none without a margin
    // or a span.
    SCOPED_TRACE("the stretch");
    Fresh();
    const struct Case {
      bool wide;
      uint16_t base, stop;
      int64_t distance, stretched;
    } cases[] = {
        {true, 384, 640, 100, 125},    {true, 384, 640, -7, -8},       {true, 384, 640, 0, 0},
        {true, 256, 576, 100, 120},    {true, 0x8000, 0x7FFF, 100, 100}, {true, 640, 640, 100, 100},
        {true, 640, 384, -7, -7},      {true, 639, 640, 0x7FFFFFFF, 0x7FFFFFFFll * 65},
        {false, 384, 640, 100, 100},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.distance << " over " << c.base << ".." << c.stop);
      Wide(c.wide);
      Word(kCameraBaseX, c.base);
      Word(kCameraRightStop, c.stop);
      EXPECT_EQ(WideLag(c.distance), c.stretched);
    }
  }
  {
    // Wide play: a plane that trails the camera by a fraction trails it further,
    // so it keeps pace over the wider picture; the whole planes, the planes that
    // follow the floor and the vertical ones are placed as on the board.
    SCOPED_TRACE("wide play");
    Fresh();
    Wide(true);
    Word(kCameraBaseX, 256);
    Word(kCameraRightStop, 512);  // span 256: a trail 1.25 as long
    Long(kGameVariables + 0x380, 0x90E800);
    Word(kGameVariables + 0x3A0, 0x100);
    Word(0x90E8F8, 230);
    Word(kCameraYNow, 306);
    Word(kCameraBaseY, 256);
    const struct Case {
      const char* name;
      uint32_t rewrite;
      uint32_t plane;
      uint16_t camera_x, shift;
      uint16_t position;  // base 100
      int d1;
    } cases[] = {
        // travel 54: the game's place and its trail of 27 stretched to 33
        {"half", 0x1DE40, kBack, 300, 10, 121, -1},
        // 41 and 13, to 16
        {"three quarters", 0x1DE56, kBack, 300, 10, 138, 13},
        // 48 and 6, to 7
        {"seven eighths", 0x1E792, kFar, 300, 10, 147, 6},
        // 51 and 3, not stretched past 3
        {"fifteen sixteenths", 0x1DE86, kBack, 300, 10, 151, 3},
        // 33 and 21, to 26
        {"five eighths", 0x1E75E, kFar, 300, 10, 128, 216},
        // travel -54: -27 and -27, to -33
        {"half, leftwards", 0x1DE40, kBack, 200, 2, 79, -1},
        {"whole", 0x1DE9E, kBack, 300, 10, 154, -1},
        {"far whole", 0x1E7AA, kFar, 300, 10, 154, -1},
        {"row before", 0x1DEB0, kBack, 300, 10, 182, 0x100},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(kCameraXNow, c.camera_x);
      Word(kGameVariables + 0x398, c.shift);
      Word(c.plane + 0x08, 100);
      m.a[6] = c.plane;
      const Registers before = Now();
      Run(c.rewrite);
      EXPECT_EQ(Word(c.plane + 0x20), c.position);
      EXPECT_EQ(m.d[0], LowWord(before.d[0], c.position));
      EXPECT_EQ(m.d[1], c.d1 < 0 ? before.d[1] : LowWord(before.d[1], uint16_t(c.d1)));
    }
    // up: as on the board
    Word(kBack + 0x0C, 100);
    m.a[6] = kBack;
    Run(0x1DF40);
    EXPECT_EQ(Word(kBack + 0x24), 125);
  }
}

TEST_F(Planes, PlacedGivesTheScrollValues) {
  {
    // The placed position is kept and, with the record's offsets, wrapped to
    // the layer's size as the video's scroll values.
    SCOPED_TRACE("placed");
    const struct Case {
      const char* name;
      uint32_t rewrite;
      uint32_t plane;
      uint16_t y;
      uint32_t x_value, y_value;  // A5-relative
      uint16_t scroll_x, scroll_y;
    } cases[] = {
        {"back", 0x1DFC0, kBack, 0x0456, 0x22, 0x24, 0x044, 0x046},
        {"camera", 0x1E4F0, kCamera, 0x0456, 0x26, 0x28, 0x244, 0x046},
        {"far", 0x1E8C6, kFar, 0x0456, 0x2A, 0x2C, 0x244, 0x446},
        {"above the offset", 0x1DFC0, kBack, 0x0008, 0x22, 0x24, 0x044, 0x1F8},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Word(c.plane + 0x20, 0x1234);
      Word(c.plane + 0x24, c.y);
      Word(c.plane + 0x58, 0x10);
      Word(c.plane + 0x5A, 0x20);
      Word(kGameVariables + 0x13E, 0x30);
      m.a[6] = c.plane;
      const Registers before = Now();
      Run(c.rewrite);
      EXPECT_EQ(Word(c.plane + 0x10), 0x1234);
      EXPECT_EQ(Word(c.plane + 0x14), c.y);
      EXPECT_EQ(Word(kGameVariables + c.x_value), c.scroll_x);
      EXPECT_EQ(Word(kGameVariables + c.y_value), c.scroll_y);
      ExpectRegisters(before, {{"d0", LowWord(before.d[0], c.scroll_x)}, {"d1", LowWord(before.d[1], c.scroll_y)}});
    }
  }
}

}  // namespace
}  // namespace kbx2recomp::testing
