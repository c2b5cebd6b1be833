// The helpers that steer the game: the way to a round, sound commands, the
// no-shadow filter and the object tests.
#include <gtest/gtest.h>

#include <vector>

#include "recomp/game.h"
#include "recomp/ram_words.h"
#include "tests/board/board_fixture.h"
#include "tests/game_record/steering.h"

namespace kbx2recomp {
namespace {

class Helpers : public ::testing::Test {
 protected:
  Helpers() : set(testing::MakeSet(testing::LoopingProgram())), board(set) { SetRam(board.work_ram.data()); }
  ~Helpers() override { NoShadow(board, -1); }  // no filter left for the tests after
  uint16_t Word(uint32_t address) { return board.Read16(address); }
  void PutWord(uint32_t address, uint16_t value) { board.Write16(address, value); }
  RomSet set;
  Machine board;
};

struct RoundCase {
  const char* name;
  bool fighting;
  uint8_t screen;   // 0xFF808D
  bool keep;
  uint8_t credits;  // before
  uint8_t credits_after;
  uint16_t player1;  // before
  uint16_t held[2];  // player 1 and 2 while the button is held (6 of 16 calls)
  uint16_t released[2];
};

TEST_F(Helpers, ToRoundPressesForSixCallsOfSixteen) {
  const RoundCase cases[] = {
      {"round running", true, 3, false, 0, 0, 0x0C1F, {0x0C1F, 0x5555}, {0x0C1F, 0x5555}},
      {"title", false, 0, false, 0, 2, 0x0C1F, {0x400, 0x400}, {0, 0}},
      {"one credit", false, 0, true, 1, 2, 0x0001, {0x400, 0x400}, {0, 0}},
      {"credits kept", false, 0, false, 5, 5, 0, {0x400, 0x400}, {0, 0}},
      {"choice", false, 3, false, 2, 2, 0x0C1F, {0x10, 0x10}, {0, 0}},
      {"choice kept", false, 3, true, 2, 2, 0x0C1F, {0x001F, 0x10}, {0x001F, 0}},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t modes[4] = {2, 4, 4, 6};
    for (int k = 0; k < 4; k++) PutWord(0xFF8000 + 4 * k, c.fighting ? modes[k] : uint16_t(k == 3 ? 6 : 2));
    board.Write8(0xFF808D, c.screen);
    board.Write8(0xFF8076, c.credits);
    int counter = 0;
    for (int call = 0; call < 32; call++) {
      board.players[0] = c.player1;
      board.players[1] = 0x5555;
      EXPECT_EQ(ToRound(board, counter, c.keep), c.fighting);
      const uint16_t* want = call % 16 < 6 ? c.held : c.released;
      EXPECT_EQ(board.players[0], want[0]) << call;
      EXPECT_EQ(board.players[1], want[1]) << call;
    }
    EXPECT_EQ(counter, c.fighting ? 0 : 32);
    EXPECT_EQ(board.Read8(0xFF8076), c.credits_after);
  }
}

TEST_F(Helpers, PlaySoundQueuesAnEntryAndWrapsAfter256) {
  for (uint32_t a = 0xFF0E0E; a < 0xFF1E0E; a++) board.Write8(a, 0xAA);
  PutWord(0xFF1E0E, 0x0127);  // only bits 4-11 place the entry
  PlaySound(0xBEEF);
  const uint8_t entry[16] = {0, 0, 0xBE, 0xEF, 0, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA};
  for (uint32_t k = 0; k < 16; k++) EXPECT_EQ(board.Read8(0xFF0E0E + 0x120 + k), entry[k]) << k;
  EXPECT_EQ(board.Read8(0xFF0E0E + 0x11F), 0xAA);
  EXPECT_EQ(board.Read8(0xFF0E0E + 0x130), 0xAA);
  EXPECT_EQ(Word(0xFF1E0E), 0x130);
  for (int k = 0; k < 256; k++) PlaySound(uint16_t(k));
  EXPECT_EQ(Word(0xFF1E0E), 0x130);
  EXPECT_EQ(Word(0xFF0E0E + 0x130 + 2), 0);    // the first of the 256
  EXPECT_EQ(Word(0xFF0E0E + 0x120 + 2), 255);  // the last wrote over the first entry
}

// One entry of the latched list: x word, y word, code, attribute.
struct Entry {
  uint16_t words[4];
};

struct ShadowCase {
  const char* name;
  int player;
  uint16_t x[2];  // players' X
  bool hidden[4];  // the four entries below
};

TEST_F(Helpers, NoShadowFilterHidesTheShadowNearerThePlayer) {
  // camera at 0x80: a player at X shows at X - 0x80 + 64; the shadows are two
  // tiles wide, so their centre is 16 past their X
  const uint16_t shadow = 0x0100 | 22;
  const Entry entries[4] = {
      {{0x2000 | 176, 200, 0xF8E0, shadow}},   // under a player at 0x100
      {{0x2000 | 432, 200, 0xF91F, shadow}},   // under a player at 0x200
      {{0x2000 | 176, 200, 0x1000, shadow}},   // palette 22, not a shadow's tile
      {{0x2000 | 176, 0x6000 | 200, 0xF8E0, shadow}},  // code 0x6F8E0: not a shadow's tile
  };
  const ShadowCase cases[] = {
      {"player 0 apart", 0, {0x100, 0x200}, {true, false, false, false}},
      {"player 1 apart", 1, {0x100, 0x200}, {false, true, false, false}},
      {"same X", 0, {0x100, 0x100}, {false, false, false, false}},
      {"across the wrap", 0, {0x100 + 1024, 0x200}, {true, false, false, false}},
      {"none", -1, {0x100, 0x200}, {false, false, false, false}},
  };
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(c.name);
    PutWord(0xFF8290, 0x80);
    PutWord(0xFF8410, c.x[0]);
    PutWord(0xFF8810, c.x[1]);
    NoShadow(board, 0);
    NoShadow(board, c.player);
    EXPECT_EQ(NoShadowPlayer(), c.player);
    uint16_t objects[4096] = {};
    for (int k = 0; k < 4; k++) std::copy(entries[k].words, entries[k].words + 4, objects + 4 * k);
    int32_t last = 12;
    if (c.player < 0) {
      EXPECT_EQ(board.video.filter, nullptr);
      continue;
    }
    ASSERT_NE(board.video.filter, nullptr);
    board.video.filter(objects, &last);
    EXPECT_EQ(last, 12);
    for (int k = 0; k < 4; k++) {
      const uint16_t x = c.hidden[k] ? uint16_t((entries[k].words[0] & 0xFC00) | 0x300) : entries[k].words[0];
      EXPECT_EQ(objects[4 * k], x) << k;
      EXPECT_EQ(objects[4 * k + 3], entries[k].words[3]) << k;
    }
  }
}

TEST_F(Helpers, NoShadowFilterStopsAtTheLastEntry) {
  PutWord(0xFF8290, 0x80);
  PutWord(0xFF8410, 0x100);
  PutWord(0xFF8810, 0x200);
  NoShadow(board, 0);
  uint16_t objects[4096] = {};
  const uint16_t shadow[4] = {176, 200, 0xF8E0, 0x0100 | 22};
  std::copy(shadow, shadow + 4, objects + 4);
  std::copy(shadow, shadow + 4, objects + 4092);
  int32_t last = 0;  // the shadow at entry 1 is past the end of the list
  board.video.filter(objects, &last);
  EXPECT_EQ(objects[4], 176);
  last = -4;
  board.video.filter(objects, &last);
  EXPECT_EQ(objects[4], 176);
  last = 4092;
  board.video.filter(objects, &last);
  EXPECT_EQ(objects[4], 0x300);
  EXPECT_EQ(objects[4092], 0x300);
}

struct ObjectCase {
  uint32_t code;
  uint16_t attribute;
  bool shadow, panel, not_stage, not_fighters;
};

TEST(ObjectTests, PalettesAndTiles) {
  const ObjectCase cases[] = {
      {0xF8E0, 22, true, false, true, false},           // a shadow
      {0xF91F, 0x0F36, true, false, true, false},       // palette 22 under the size bits
      {0xF8DF, 22, false, false, false, true},          // the stage's, next to the shadows' tiles
      {0xF920, 22, false, false, false, true},
      {0xF8E0, 21, false, false, true, false},          // a fighter's palette
      {0x00100, 5, false, false, true, false},
      {0x00100, 4, false, true, true, true},            // the panel by palette
      {0x00100, 0, false, true, true, true},
      {0x13800, 10, false, true, true, true},           // the panel by tile
      {0x143FF, 25, false, true, false, true},
      {0x14400, 31, false, false, false, true},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code << " " << c.attribute);
    EXPECT_EQ(IsShadow(c.code, c.attribute), c.shadow);
    EXPECT_EQ(ThePanel(c.code, c.attribute), c.panel);
    EXPECT_EQ(NotTheStage(c.code, c.attribute), c.not_stage);
    EXPECT_EQ(NotTheFighters(c.code, c.attribute), c.not_fighters);
  }
}

TEST(RamWords, WrapInsideWorkRam) {
  std::vector<uint8_t> ram(0x10000, 0);
  for (int k = 0; k < 4; k++) ram[(0xFFFE + k) & 0xFFFF] = uint8_t(0x11 * (k + 1));
  SetRam(ram.data());
  EXPECT_EQ(RamWord(0xFFFFFE), 0x1122);
  EXPECT_EQ(RamWord(0xFFFFFF), 0x2233);  // the last byte, then the first
  EXPECT_EQ(RamLong(0xFFFFFE), 0x11223344u);
  EXPECT_EQ(RamLong(0xFFFFFF), 0x22334400u);
  PutRamLong(0xFFFFFE, 0xA1B2C3D4);
  PutRamWord(0xFFFFFF, 0xE5F6);
  const std::vector<uint8_t> ends = {ram[0xFFFE], ram[0xFFFF], ram[0], ram[1], ram[2]};
  EXPECT_EQ(ends, (std::vector<uint8_t>{0xA1, 0xE5, 0xF6, 0xD4, 0}));
}

TEST(Steering, StartsWithNoWish) { testing::ExpectNoSteering(); }

}  // namespace
}  // namespace kbx2recomp
