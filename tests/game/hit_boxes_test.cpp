// The hit-box reader on hand-built objects and box tables, and the boxes'
// places and colours over the picture.
#include <gtest/gtest.h>

#include <vector>

#include "game/hit_boxes.h"
#include "tests/game/fight_scene.h"

namespace kbx2recomp {
namespace {

using namespace testing;

using mtov::PlacedBox;

// Checks how an object's boxes are gathered from its tables and how they become coloured
// rectangles over the picture. The fixture writes box tables and one fighter into the rig's
// memory; the tests alter a few bytes, read the boxes again and compare them with sums done by
// hand. The reader gives stage places, as a centre and half sizes with y upwards, while ToPicture
// gives a top left corner and full sizes under a camera. Fields flattens either kind of box, so
// one comparison covers all its numbers.
std::vector<int> Fields(const PlacedBox& box) {
  return {box.kind, box.x, box.y, box.half_width, box.half_height, box.thrown};
}

std::vector<int> Fields(const HudBox& box) {
  return {box.x, box.y, box.width, box.height, box.red, box.green, box.blue, box.opacity};
}

class HitBoxes : public ::testing::Test {
 protected:
  // The numbers in braces are the indexes for three hurt tables, the push table and the attack
  // table; index 0 gives no box. Hurt and push entries are 8 bytes apart and attack entries 32, so
  // index 2 is at +16 in the first and at +64 in the last.
  HitBoxes() {
    ProgramBox(rig, kHurtTable + 8, 10, 30, 12, 20);
    ProgramBox(rig, kHurtTable + 16, 0, 60, 8, 8);
    ProgramBox(rig, kPushTable + 8, 0, 30, 15, 30);
    ProgramBox(rig, kAttackTable + 64, 40, 50, 20, 10);
    FightObject(rig, kPlayer, 500, 40, false, {{1, 2, 0}, 1, 2});
  }
  std::vector<PlacedBox> Boxes(uint32_t object, bool thrown = false) {
    std::vector<PlacedBox> boxes;
    mtov::ObjectBoxes(rig.machine, object, thrown, boxes);
    return boxes;
  }
  static constexpr uint32_t kPlayer = 0xFF8400;
  testing::Rig rig;
};

TEST_F(HitBoxes, ReadsEveryTableInOrder) {
  const mtov::Box box = mtov::ReadBox(rig.machine, kAttackTable + 64);
  EXPECT_EQ(std::vector<int>({box.x, box.y, box.half_width, box.half_height}), std::vector<int>({40, 50, 20, 10}));
  // This index was 0. It picks the same entry as the first one, so box 2 repeats box 0 under
  // another kind.
  rig.PutByte(kPlayer + 0x96, 1);  // the third hurt table too
  const std::vector<PlacedBox> boxes = Boxes(kPlayer);
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(Fields(boxes[0]), std::vector<int>({0, 510, 70, 12, 20, 0}));
  EXPECT_EQ(Fields(boxes[1]), std::vector<int>({1, 500, 100, 8, 8, 0}));
  EXPECT_EQ(Fields(boxes[2]), std::vector<int>({2, 510, 70, 12, 20, 0}));
  EXPECT_EQ(Fields(boxes[3]), std::vector<int>({3, 500, 70, 15, 30, 0}));
  EXPECT_EQ(Fields(boxes[4]), std::vector<int>({4, 540, 90, 20, 10, 0}));
}

TEST_F(HitBoxes, FacingMirrorsXOnly) {
  // Only the x offset changes sign: 500 - 10 = 490 for the first box and 500 - 40 = 460 for the
  // attack.
  rig.PutByte(kPlayer + 0x0B, 0x80);
  const std::vector<PlacedBox> boxes = Boxes(kPlayer);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(Fields(boxes[0]), std::vector<int>({0, 490, 70, 12, 20, 0}));
  EXPECT_EQ(Fields(boxes[3]), std::vector<int>({4, 460, 90, 20, 10, 0}));
  rig.PutWord(kPlayer + 0x10, uint16_t(-20));  // signed positions
  rig.PutWord(kPlayer + 0x14, uint16_t(-5));
  EXPECT_EQ(Fields(Boxes(kPlayer)[0]), std::vector<int>({0, -30, 25, 12, 20, 0}));
}

TEST_F(HitBoxes, BoxesWithoutSizeAreLeftOut) {
  // A half size of zero or less, in either direction, drops the box. The boxes after it keep their
  // kinds, so the first one left is kind 1.
  const int16_t sizes[][2] = {{0, 20}, {12, 0}, {-1, 20}, {12, -300}};
  for (const auto& size : sizes) {
    ProgramBox(rig, kHurtTable + 8, 10, 30, size[0], size[1]);
    const std::vector<PlacedBox> boxes = Boxes(kPlayer);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].kind, 1);
  }
}

TEST_F(HitBoxes, TablesOnlyWhereTheProgramKeepsData) {
  struct Case {
    uint32_t table;
    bool used;
  };
  // A table is used at even addresses from 0x1000 to below 0x400000: 0x0FFE is too low and 0x10001
  // is odd.
  const Case cases[] = {
      {0x1000, true},   {0x10FE, true},    {0x0FFE, false}, {0x10001, false},
      {0x3FFF00, true}, {0x3FFFF0, true},  {0x400000, false}, {0xFF8000, false},
      {0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // For a table past the program the box goes to 0x1000, so the write itself stays inside the
    // program.
    ProgramBox(rig, c.table + 8 < 0x400000 ? c.table + 8 : 0x1000, 1, 2, 3, 4);
    rig.PutLong(kPlayer + 0x80, c.table);
    rig.PutByte(kPlayer + 0x95, 0);
    rig.PutByte(kPlayer + 0x97, 0);
    rig.PutLong(kPlayer + 0x8C, 0);  // no attack table, so no attack box
    const std::vector<PlacedBox> boxes = Boxes(kPlayer);
    ASSERT_EQ(boxes.size(), c.used ? 1u : 0u);
    if (c.used) {
      EXPECT_EQ(Fields(boxes[0]), std::vector<int>({0, 501, 42, 3, 4, 0}));
    }
  }
}

TEST_F(HitBoxes, AttackNeedsAnIndexAFrameAndAnAttackTable) {
  rig.PutByte(kFrameRecords + 0x40 + 0x0A, 0);  // index 0 in its frame
  EXPECT_EQ(Boxes(kPlayer).size(), 3u);
  rig.PutByte(kFrameRecords + 0x40 + 0x0A, 2);
  EXPECT_EQ(Boxes(kPlayer).size(), 4u);
  rig.PutLong(kPlayer + 0x8C, 0x12345);  // odd attack table
  EXPECT_EQ(Boxes(kPlayer).size(), 3u);
  // The table is put back so that the frame's address alone accounts for the missing attack box.
  rig.PutLong(kPlayer + 0x8C, kAttackTable);
  rig.PutLong(kPlayer + 0x1C, 0xFF9000);  // a frame in work RAM
  EXPECT_EQ(Boxes(kPlayer).size(), 3u);
}

TEST_F(HitBoxes, EmptySlotHasNone) {
  rig.PutByte(kPlayer, 0);
  EXPECT_TRUE(Boxes(kPlayer).empty());
}

TEST_F(HitBoxes, AllBoxesTakesFightersThenThrownSlots) {
  // These objects have only an attack index, so each slot read adds one box to the player's four.
  // The higher address is filled first, which shows that the order comes from the slots.
  FightObject(rig, 0xFFB300, 300, 10, false, {{0, 0, 0}, 0, 2});  // the last slot
  FightObject(rig, 0xFF8C00, 100, 10, false, {{0, 0, 0}, 0, 2});
  FightObject(rig, 0xFFB400, 100, 10, false, {{0, 0, 0}, 0, 2});  // past the slots
  const std::vector<PlacedBox> boxes = mtov::AllBoxes(rig.machine);
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[3].thrown, 0);
  EXPECT_EQ(Fields(boxes[4]), std::vector<int>({4, 140, 60, 20, 10, 0}));  // the companion
  EXPECT_EQ(Fields(boxes[5]), std::vector<int>({4, 340, 60, 20, 10, 1}));
}

TEST(ToPicture, PlacesAndColoursByType) {
  struct Case {
    fight::StageBox box;
    std::vector<int> expected;
  };
  // For the first case x is 540 - 400 - 20 = 120 and y is 239 - 90 - 10 = 139. Being thrown
  // changes the colour of an attack.
  const Case cases[] = {
      {{fight::kAttack, 540, 90, 20, 10, 0}, {120, 139, 40, 20, 255, 40, 40, 56}},
      {{fight::kAttack, 540, 90, 20, 10, 1}, {120, 139, 40, 20, 255, 140, 40, 56}},
      {{fight::kKeepsApart, 500, 70, 15, 30, 0}, {85, 139, 30, 60, 60, 220, 90, 56}},
      {{fight::kCanBeHit, 510, 70, 12, 20, 1}, {98, 149, 24, 40, 70, 130, 255, 56}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(fight::ToPicture(c.box, 400, 0, 239)), c.expected);
  EXPECT_EQ(Fields(fight::ToPicture(cases[0].box, 380, 16, 239))[0], 140);
  EXPECT_EQ(Fields(fight::ToPicture(cases[0].box, 380, 16, 239))[1], 155);
}

TEST(ToPicture, SceneBoxesUnderTheCamera) {
  testing::Rig rig;
  FightScene(rig, 400, 8);
  const std::vector<HudBox> boxes = fight::HitBoxes(rig.machine);
  const std::vector<PlacedBox> placed = mtov::AllBoxes(rig.machine);
  ASSERT_EQ(boxes.size(), placed.size());
  ASSERT_EQ(boxes.size(), 13u);
  // player 1's body, player 1's punch, and the fireball of the last thing thrown
  EXPECT_EQ(Fields(boxes[0]), std::vector<int>({140, 185, 28, 44, 70, 130, 255, 56}));
  EXPECT_EQ(Fields(boxes[3]), std::vector<int>({174, 181, 44, 16, 255, 40, 40, 56}));
  EXPECT_EQ(Fields(boxes[12]), std::vector<int>({320, 167, 20, 20, 255, 140, 40, 56}));
}

}  // namespace
}  // namespace kbx2recomp
