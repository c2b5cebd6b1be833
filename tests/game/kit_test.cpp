// The kit the game's code is tested with: the stand-in game's set and its
// routines at the game's addresses, the rig's memory and calls, and the
// rewrite check catching a rewrite that is not the routine it stands for.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/rom/rom_set.h"
#include "tests/board/colour_tables.h"
#include "tests/game/rewrite_check.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

using testing::CheckState;
using testing::Rig;
using testing::SameAsTheGame;

// the stand-in game (tests/stand_in_game)
constexpr uint32_t kBack8Placed = 0x1DFC0;  // planes.s
constexpr uint32_t kBackPlane = 0xFF8200;
constexpr uint32_t kFloorOffset = 0xFF813E;
constexpr uint32_t kScrollX = 0xFF8022, kScrollY = 0xFF8024;
constexpr uint32_t kLog = 0xFF0200;  // game.inc: 8 bytes a stub
constexpr uint32_t kNumberStub = 0x14E8A;  // stubs.s: slot 16
constexpr uint32_t kNumberSlot = kLog + 8 * 16;

// One rig on the stand-in game for the whole program, cleared for each use.
Rig& StandIn() {
  static Rig rig(testing::ReadBinary(kbx2test::TestPath(STAND_IN_GAME_PROGRAM)));
  rig.Clear();
  return rig;
}

TEST(StandInGame, SetHoldsTheAssembledProgram) {
  RomSet set;
  std::string error;
  ASSERT_TRUE(LoadRomSet(kbx2test::TestPath(STAND_IN_GAME), GameRomList(), set, error)) << error;
  std::vector<uint8_t> image = testing::ReadBinary(kbx2test::TestPath(STAND_IN_GAME_PROGRAM));
  ASSERT_GT(image.size(), 0x35C918u);  // the plan's tiles
  ASSERT_EQ(set.program.size(), testing::kRigProgramSize);
  testing::AddColourTables(image);  // the set writer adds the game's colour tables
  // but for the last four bytes of each of its eight files, which match it
  // to its CRC-32
  for (uint32_t end = 0x80000; end <= set.program.size(); end += 0x80000) {
    for (uint32_t k = end - 4; k < end; k++) EXPECT_EQ(image[k], 0) << std::hex << k;
    std::copy(set.program.begin() + (end - 4), set.program.begin() + end, image.begin() + (end - 4));
  }
  EXPECT_TRUE(set.program == image);
  EXPECT_EQ(set.instructions, set.program);
}

TEST(StandInGame, RoutinesLieAtTheGamesAddresses) {
  SetRewrites(false, true);  // the stand-in's own routine, whatever a test registered there
  Rig& rig = StandIn();
  rig.cpu().a[6] = kBackPlane;
  rig.PutWord(kBackPlane + 0x20, 300);  // x and y now
  rig.PutWord(kBackPlane + 0x24, 100);
  rig.PutWord(kBackPlane + 0x58, 0xFFC0);  // -64
  rig.PutWord(kBackPlane + 0x5A, 0x0230);
  rig.PutWord(kFloorOffset, 6);
  rig.Run(kBack8Placed);
  EXPECT_EQ(rig.Word(kBackPlane + 0x10), 300);  // placed where it is
  EXPECT_EQ(rig.Word(kBackPlane + 0x14), 100);
  EXPECT_EQ(rig.Word(kScrollX), 236);
  EXPECT_EQ(rig.Word(kScrollY), (0x230 + 100 - 6) & 0x1FF);
  EXPECT_EQ(rig.cpu().d[0], 0xD0D00000u + 236);  // the low words only
  EXPECT_EQ(rig.cpu().d[2], 0xD0D0D0D2u);
  EXPECT_EQ(rig.cpu().a[7], testing::kRigStack);
}

TEST(StandInGame, StubsCountCallsAndKeepD0) {
  Rig& rig = StandIn();
  rig.cpu().d[0] = 0x12345678;
  rig.Run(kNumberStub);
  rig.cpu().d[0] = 0x9ABCDEF0;
  rig.Run(kNumberStub);
  EXPECT_EQ(rig.Word(kNumberSlot), 2);
  EXPECT_EQ(rig.Long(kNumberSlot + 4), 0x9ABCDEF0u);
  EXPECT_EQ(rig.Word(kNumberSlot - 8), 0);  // the slot before
}

TEST(Rig, WritesReachWhatThe68000Sees) {
  Rig rig;
  rig.PutLong(0x123456, 0xCAFEF00D);
  EXPECT_EQ(rig.machine.Read16(0x123456), 0xCAFE);
  EXPECT_EQ(rig.machine.Fetch16(0x123458), 0xF00D);  // the instruction view too
  EXPECT_EQ(*Program(0x123457), 0xFE);
  rig.PutWord(0x9000FE, 0xBEEF);
  EXPECT_EQ(rig.machine.Read16(0x9000FE), 0xBEEF);
  rig.PutLong(0xFFFFFE, 0x01020304);  // a long at the end of work RAM wraps
  EXPECT_EQ(*Ram(0xFFFFFF), 0x02);
  EXPECT_EQ(*Ram(0xFF0000), 0x03);
  EXPECT_EQ(rig.Long(0xFFFFFE), 0x01020304u);
  rig.Clear();
  EXPECT_EQ(rig.Word(0xFF0000), 0);
  EXPECT_EQ(rig.Word(0x123456), 0xCAFE);  // the program stays
}

// ---- the rewrite check, with rewrites of the stand-in's Back8Placed

uint16_t Word(M68K& m, uint32_t address) { return uint16_t(m.Read(address, 1)); }

// places the plane in A6 as Back8Placed does, or with one thing wrong
template <uint16_t kWrap, bool kTouchD2>
void Placed(M68K& m) {
  const uint32_t plane = m.a[6];
  const uint16_t x = Word(m, plane + 0x20), y = Word(m, plane + 0x24);
  m.Write(plane + 0x10, 1, x);
  m.Write(plane + 0x14, 1, y);
  const uint16_t sx = uint16_t((Word(m, plane + 0x58) + x) & kWrap);
  const uint16_t sy = uint16_t((Word(m, plane + 0x5A) + y - Word(m, m.a[5] + 0x13E)) & kWrap);
  m.Write(m.a[5] + 0x22, 1, sx);
  m.Write(m.a[5] + 0x24, 1, sy);
  m.d[0] = (m.d[0] & 0xFFFF0000) | sx;
  m.d[1] = (m.d[1] & 0xFFFF0000) | sy;
  if (kTouchD2) m.d[2] = 0;
}

void Plane(Rig& rig, uint16_t x, uint16_t y, uint16_t scroll_x) {
  rig.cpu().a[6] = kBackPlane;
  rig.PutWord(kBackPlane + 0x20, x);
  rig.PutWord(kBackPlane + 0x24, y);
  rig.PutWord(kBackPlane + 0x58, scroll_x);
}

const std::vector<CheckState> kStates = {
    {"inside the wrap", [](Rig& rig) { Plane(rig, 300, 40, 0xFFC0); }},
    {"x beyond the wrap", [](Rig& rig) { Plane(rig, 700, 40, 0xFFC0); }},
    {"floor offset", [](Rig& rig) {
       Plane(rig, 300, 130, 0);
       rig.PutWord(kFloorOffset, 0x20);
     }},
};

void RandomPlane(Rig& rig, std::mt19937& random) {
  Plane(rig, uint16_t(random()), uint16_t(random()), uint16_t(random()));
  rig.PutWord(kBackPlane + 0x5A, uint16_t(random()));
  rig.PutWord(kFloorOffset, uint16_t(random()));
  rig.cpu().d[0] = random();
  rig.cpu().d[1] = random();
}

TEST(SameAsTheGame, PassesTheRoutinesOwnWork) {
  AddRewrite(kBack8Placed, "Back8Placed", Placed<0x1FF, false>, kMaskFlags, 124);
  EXPECT_TRUE(SameAsTheGame(StandIn(), kBack8Placed, kStates, RandomPlane, 40));
}

TEST(SameAsTheGame, NamesTheStatesARewriteGetsWrong) {
  // the wrong wrap shows only where a value passes 0x1FF
  AddRewrite(kBack8Placed, "Back8Placed", Placed<0x3FF, false>, kMaskFlags, 124);
  const ::testing::AssertionResult wrap = SameAsTheGame(StandIn(), kBack8Placed, kStates);
  EXPECT_FALSE(wrap);
  EXPECT_NE(std::string(wrap.message()).find("\n  x beyond the wrap"), std::string::npos) << wrap.message();
  EXPECT_EQ(std::string(wrap.message()).find("inside the wrap"), std::string::npos) << wrap.message();
  // a register the routine leaves alone
  AddRewrite(kBack8Placed, "Back8Placed", Placed<0x1FF, true>, kMaskFlags, 124);
  EXPECT_FALSE(SameAsTheGame(StandIn(), kBack8Placed, {}, RandomPlane, 3));
  EXPECT_FALSE(SameAsTheGame(StandIn(), 0x1E4F0, kStates));  // no rewrite there
}

}  // namespace
}  // namespace kbx2recomp
