// The keypad notation, the input history and its lines, and the combo
// readout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/input_display.h"

namespace kbx2recomp::fight {
namespace {

// Checks the text and records behind the on-screen inputs and combos, without a running game.
// Control words pushed into the history are joined into entries while the shown bits stay the
// same, and Hud turns the entries into lines, newest first. The combo part works alike: Hit adds
// up damage, Frame ages the record and Hud writes the readout while it is recent enough. Both keep
// a record for each player, with player 1's lines at the left edge and player 2's at the right.
TEST(Notation, StickAsKeypadThenButtons) {
  struct Case {
    uint16_t word;
    bool mirrored;
    const char* text;
  };
  // The low four bits are right, left, down and up, and the next six the buttons. From 5 on the
  // keypad, right adds 1 and up adds 3, so 0x00A, up and left, is 5 - 1 + 3 = 7.
  const Case cases[] = {
      {0x000, false, "5"},
      {0x001, false, "6"},
      {0x002, false, "4"},
      {0x004, false, "2"},
      {0x005, false, "3"},
      {0x00A, false, "7"},
      {0x009, false, "9"},
      {0x006, false, "1"},
      {0x00C, false, "2"},  // down goes before up
      {0x003, false, "4"},  // left before right
      {0x003, true, "4"},   // mirrored: right before left, and right gives 4
      {0x001, true, "4"},
      {0x006, true, "3"},
      {0x3F0, false, "5 LP MP HP LK MK HK"},
      {0x0A4, false, "2 MP LK"},
      {0xC00, false, "5"},  // start and coin are not shown
  };
  for (const Case& c : cases) EXPECT_EQ(Notation(c.word, c.mirrored), c.text) << std::hex << c.word;
}

TEST(Notation, ControlWordFromTheGamesTwoBytes) {
  // The first byte's bits 0 to 2 move up to bits 4 to 6, and its bits 4 to 6 to bits 7 to 9: 0x07
  // gives 0x70, and with the stick 0x7F.
  EXPECT_EQ(ControlWord(0x07, 0x0F), 0x07F);  // the punches and the stick
  EXPECT_EQ(ControlWord(0x70, 0xF0), 0x380);  // the kicks; the stick's high bits dropped
  EXPECT_EQ(ControlWord(0x88, 0x00), 0x000);  // bits 3 and 7 are neither
}

TEST(InputHistory, HeldFramesStopAt999) {
  InputHistory history{};
  // The thousandth push neither raises the count nor opens a second entry, so the number always
  // fits its three columns.
  for (int k = 0; k < 1000; k++) history.Push(0, 0x10, false);
  EXPECT_EQ(history.records[0].entries[0].frames, 999);
  EXPECT_EQ(history.records[0].entries[1].frames, 0);
  std::vector<HudLine> lines;
  history.Hud(0, lines, 0.30f, 0.062f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "999  5 LP");
}

TEST(InputHistory, PressAndReleaseMakeThreeEntries) {
  InputHistory history{};
  for (int k = 0; k < 4; k++) history.Push(1, 0x004, false);
  for (int k = 0; k < 2; k++) history.Push(1, 0x084, false);
  history.Push(1, 0x404, false);  // start does not make an entry
  history.Push(1, 0x804, false);
  std::vector<HudLine> lines;
  history.Hud(1, lines, 0.30f, 0.062f);
  ASSERT_EQ(lines.size(), 3u);
  // Player 2's lines put the count last, padded to three places. The newest entry counts 2 because
  // the start and coin bits are dropped before words are compared.
  const char* texts[3] = {"2    2", "2 LK    2", "2    4"};
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(lines[k].text, texts[k]);
    EXPECT_EQ(lines[k].align, 1);
    EXPECT_FLOAT_EQ(lines[k].x, 0.97f);
    EXPECT_FLOAT_EQ(lines[k].y, 0.30f + 0.062f * float(k));
  }
  EXPECT_EQ(history.records[0].entries[0].frames, 0);  // player 1's untouched
}

TEST(InputHistory, KeepsSevenNewestFirst) {
  InputHistory history{};
  // Words 0 and 1 fall off the end. Words 2 and 3 both read as 4 but stay apart, since entries are
  // told apart by their bits and not by their text.
  for (uint16_t k = 0; k < 9; k++) history.Push(0, k, false);
  std::vector<HudLine> lines;
  history.Hud(0, lines, 0.30f, 0.062f);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].text, "  1  8");  // word 8: up
  EXPECT_EQ(lines[6].text, "  1  4");  // the oldest kept: word 2, left
  EXPECT_EQ(lines[0].align, -1);
  EXPECT_FLOAT_EQ(lines[0].x, 0.03f);
  EXPECT_EQ(history.records[0].entries[6].bits, 2);
}

TEST(InputHistory, RawLayout) {
  InputHistory history{};
  history.Push(0, 0x3FF, true);
  uint8_t bytes[6];
  std::memcpy(bytes, &history.records[0].entries[0], 6);
  // Comparing with words held in memory keeps the check independent of the machine's byte order.
  const uint16_t bits = 0x3FF, frames = 1;
  EXPECT_EQ(std::memcmp(bytes, &bits, 2), 0);
  EXPECT_EQ(std::memcmp(bytes + 2, &frames, 2), 0);
  EXPECT_EQ(bytes[4], 1);
}

TEST(Combos, HitsWhileReelingContinueTheCombo) {
  Combos combos{};
  combos.Reset();
  EXPECT_EQ(combos.records[1].since, 0x100000);
  // The arguments after the player are the damage, the part of it that can come back, and whether
  // the player was still reeling. The total is 30 + 20 + 0 = 50, with 10 + 5 = 15 to come back and
  // 35 for good.
  combos.Hit(1, 30, 10, false);
  combos.Hit(1, 20, 5, true);  // still reeling
  combos.Hit(1, 0, 0, true);   // a hit of 0 counts
  std::vector<HudLine> lines;
  combos.Hud(1, lines, 0.17f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "3 hits  50");
  EXPECT_EQ(lines[1].text, "35 for good, 15 back   best 50");
  EXPECT_EQ(lines[0].align, 1);
  EXPECT_FLOAT_EQ(lines[1].y, 0.17f + 0.06f);

  combos.Hit(1, 12, 2, false);  // after recovery: a new combo, best kept
  lines.clear();
  combos.Hud(1, lines, 0.17f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "12");
  EXPECT_EQ(lines[1].text, "10 for good, 2 back   best 50");
  // This continues the combo of 12, and 12 + 70 = 82 passes the old best of 50.
  combos.Hit(1, 70, 0, true);
  EXPECT_EQ(combos.records[1].best, 82);
  EXPECT_EQ(combos.records[0].hits, 0);
}

TEST(Combos, ContinuingWithNoHitsYetStartsOne) {
  Combos combos{};
  combos.Reset();
  combos.Hit(0, 9, 0, true);
  EXPECT_EQ(combos.records[0].hits, 1);
  EXPECT_EQ(combos.records[0].total, 9);
}

TEST(Combos, ReadoutGoesAfter240Frames) {
  Combos combos{};
  combos.Reset();
  std::vector<HudLine> lines;
  combos.Hud(0, lines, 0.17f);
  EXPECT_TRUE(lines.empty());
  combos.Hit(0, 5, 0, false);
  // After 239 frames the readout is still there; the next one takes it away.
  for (int k = 0; k < 239; k++) combos.Frame();
  combos.Hud(0, lines, 0.17f);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].align, -1);
  EXPECT_FLOAT_EQ(lines[0].x, 0.03f);
  combos.Frame();
  lines.clear();
  combos.Hud(0, lines, 0.17f);
  EXPECT_TRUE(lines.empty());
  // The age stops at this value, so it cannot run on until it overflows and brings an old readout
  // back.
  combos.records[0].since = 0x100000;
  combos.Frame();
  EXPECT_EQ(combos.records[0].since, 0x100000);
}

}  // namespace
}  // namespace kbx2recomp::fight
