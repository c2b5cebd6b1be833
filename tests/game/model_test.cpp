// The model viewer on a board whose program holds animation data laid out
// by hand and whose work RAM the tests write as the game would: which
// animations a character has, the searches and steps, the names, the start
// and the boot, the step before each frame with its held repeat, repeats and
// play all, the line scan on a spare machine, and the rule for saved states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model_viewer.h"
#include "game/model_viewer_state.h"
#include "game/services.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/game/animation_data.h"
#include "tests/game/rig.h"

namespace kbx2recomp {
namespace {

using testing::AnimationData;
using testing::Record;
using testing::Rig;

constexpr uint16_t kRightBit = 1, kLeftBit = 2;

// The viewer's boot ends once the four words at 0xFF8000, 0xFF8004, 0xFF8008 and 0xFF800C hold 2,
// 4, 4 and 6. The tests write them here in place of a game that plays up to its round.
void RoundFought() {
  const uint16_t modes[4] = {2, 4, 4, 6};
  for (int k = 0; k < 4; k++) PutRamWord(0xFF8000 + 4 * uint32_t(k), modes[k]);
}

// The viewer, the feature choices, the wished fight and the speed settings are reached through
// free functions and outlive a test, so each test must begin and end with the viewer stopped. No
// game frame runs between steps here: work RAM changes only where a test writes it or the code
// under test does.
class ModelTest : public ::testing::Test {
 protected:
  ModelTest() : data(rig) {
    // The game's feature list lasts for the whole process while the fixture is built anew for each
    // test, so a static guards the registration; without it every test would append its features
    // again. training_mode is added because the viewer's start has to switch it off.
    static const bool registered = [] {
      RegisterModel();
      TheGame()->features.push_back({"training_mode", "Training mode", "Training", "", 0x8, {}});
      return true;
    }();
    (void)registered;
    LoadFeatures("", "");
    EndModel();
    // Tests lay out different lists for the same character, so what was learned of the earlier
    // lists has to be dropped before new data is asked about.
    ForgetAnimationsForTesting();
    SetFastForward(false);
    SetRunningAhead(false);
    SetSlowMotion(1);
    *Wanted() = WantedFight{};
    SetHud({});
    // Pellory (id 0): 40 animations in A, none in B, 10 in C
    data.Plain(0, 0, 40);
    // An animation's number is 1 + 256 * list + index, with 0 for standing. The 40 of list 0 are
    // therefore 1 to 40, list 1 would begin at 257, and the 10 of list 2 are 513 to 522.
    data.Plain(0, 2, 10);
  }
  ~ModelTest() override { EndModel(); }

  // The viewer started and past its boot, as the round begins.
  void Shown() {
    // The start clears the word at 0xFF8000, so the round's words must be written after it, and
    // the step that follows is the one that notices them.
    StartModelViewer(rig.machine);
    RoundFought();
    ModelBeforeFrame(rig.machine);
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_FALSE(TheModelViewer().booting);
  }
  // The input has to be set on each call, because the step clears player 1's word while an
  // animation is shown.
  void Before(uint16_t player1 = 0) {
    rig.machine.players[0] = player1;
    ModelBeforeFrame(rig.machine);
  }

  // Declared before data, since members are built in this order and data takes the rig in its
  // initialiser.
  Rig rig;
  AnimationData data;
};

TEST_F(ModelTest, WhichAnimationsACharacterHas) {
  struct Case {
    int32_t number;
    bool has;
  };
  // Both sides of each list's edges: 40 is A's last and 41 is past it, 257 opens the empty B, 513
  // and 522 are C's first and last.
  const Case cases[] = {{-1, false}, {0, false}, {1, true},    {40, true},   {41, false},  {256, false},
                        {257, false}, {512, false}, {513, true}, {522, true}, {523, false}, {768, false},
                        {769, false}};
  for (const Case& c : cases) EXPECT_EQ(HasAnimation(rig.machine, 0, c.number), c.has) << c.number;
  EXPECT_FALSE(HasAnimation(rig.machine, 5, 1)) << "a character with no lists";
  EXPECT_FALSE(HasAnimation(rig.machine, 16, 1)) << "no such character";
  // One of these animations takes three records of 0x18 bytes and 4 bytes more, 76 in all, so the
  // tenth lies 684 bytes after the first. An address of 0 means there is no such animation.
  EXPECT_EQ(AnimationAddress(rig.machine, 0, 2, 9), AnimationAddress(rig.machine, 0, 2, 0) + 9 * (3 * 0x18 + 4));
  EXPECT_EQ(AnimationAddress(rig.machine, 0, 2, 10), 0u);
  EXPECT_EQ(AnimationAddress(rig.machine, 0, 1, 0), 0u);
}

TEST_F(ModelTest, AnInvalidRecordOrListEndsTheCount) {
  enum Fault { kNoFrames, kOddPointer, kLowPointer, kHighPointer, kOddOffset, kOddList, kListPastProgram };
  for (Fault fault : {kNoFrames, kOddPointer, kLowPointer, kHighPointer, kOddOffset, kOddList, kListPastProgram}) {
    SCOPED_TRACE(int(fault));
    ForgetAnimationsForTesting();
    std::vector<std::vector<Record>> animations = {{{1, testing::kAgain}}, {{1, testing::kAgain}},
                                                   {{1, testing::kAgain}}};
    // Each fault of a record goes into the second of three animations, leaving its neighbours
    // good. The pointers 0x0FFFFE and 0x400000 are even, so only their range can rule them out,
    // while 0x200001 is in range but odd.
    if (fault == kNoFrames) animations[1][0].frames = 0;
    if (fault == kOddPointer) animations[1][0].data = 0x200001;
    if (fault == kLowPointer) animations[1][0].data = 0x0FFFFE;
    if (fault == kHighPointer) animations[1][0].data = 0x400000;
    const uint32_t list = data.List(3, 0, animations);
    // The list's faults are patched in after List has written it. The word at list + 2 is the
    // second animation's offset, and the table holds 4 bytes a character, so character 3's entry
    // is at + 12.
    if (fault == kOddOffset) rig.PutWord(list + 2, uint16_t(rig.Word(list + 2) + 1));
    if (fault == kOddList) rig.PutLong(testing::kListTableA + 12, list + 1);
    if (fault == kListPastProgram) rig.PutLong(testing::kListTableA + 12, 0x400000);
    const bool list_good = fault != kOddList && fault != kListPastProgram;
    EXPECT_EQ(HasAnimation(rig.machine, 3, 1), list_good);
    EXPECT_FALSE(HasAnimation(rig.machine, 3, 2));
    EXPECT_FALSE(HasAnimation(rig.machine, 3, 3)) << "the count stops at the first invalid one";
    EXPECT_EQ(AnimationAddress(rig.machine, 3, 0, 1), 0u);
    // The address looks at its own entry alone, so the third animation still has one although the
    // count, and with it HasAnimation, stopped at the second.
    EXPECT_EQ(AnimationAddress(rig.machine, 3, 0, 2) != 0, list_good);
  }
}

TEST_F(ModelTest, FrameRecordsFollowOnJumpAndStartAgain) {
  const uint32_t first = 0x180000;
  // A follow value of 0x3F goes on to the next record, 0x18 further. The jump carries a 4-byte
  // target after its record, which is why the third record begins at 0x34 and not at 0x30.
  testing::AnimationData(rig).Chain(first, {{1, 0x3F}, {1, testing::kJump, 0, first + 0x60}, {1, 0x40}});
  rig.PutByte(first + 0x60, 5);
  rig.PutLong(first + 0x64, testing::kSomeData);
  // The last argument is the animation's start. It is 7, no real record's address, so that a
  // return to the start can't be mistaken for a computed one.
  EXPECT_EQ(NextFrameRecord(rig.machine, first, 7), first + 0x18);
  EXPECT_EQ(NextFrameRecord(rig.machine, first + 0x18, 7), first + 0x60);
  EXPECT_EQ(NextFrameRecord(rig.machine, first + 0x34, 7), 7u) << "0x40 to 0x7F: from the start";
  EXPECT_TRUE(ValidFrameRecord(rig.machine, first + 0x60));
  EXPECT_FALSE(ValidFrameRecord(rig.machine, first + 0x61));
  EXPECT_FALSE(ValidFrameRecord(rig.machine, 0x0FFFF0));
}

TEST_F(ModelTest, StepsRunFromStandingThroughEveryAnimationBackToStanding) {
  struct Case {
    int32_t from, step, to;
  };
  // Standing is one stop of this round: 522 steps up to 0 and 0 steps down to 522. From 40 the
  // step passes over the rest of A and all of B to 513, and a number the character lacks, such as
  // 41 or 600, goes to the nearest one it has in that direction.
  const Case cases[] = {{0, 1, 1},   {1, 1, 2},    {40, 1, 513}, {521, 1, 522}, {522, 1, 0}, {1, -1, 0},
                        {513, -1, 40}, {0, -1, 522}, {41, 1, 513}, {600, -1, 522}};
  for (const Case& c : cases)
    EXPECT_EQ(ModelAnimationStep(rig.machine, c.from, c.step), c.to) << c.from << " step " << c.step;
}

TEST_F(ModelTest, TheSearchDownFromStandingTriesSevenSixtySevenFirst) {
  data.Plain(4, 2, 256);  // Ulmoth: all of list C, animations 513 to 768
  // The search runs round 1 to 768 without standing. One below 0 is -1, which comes round to 767,
  // so 768 is passed over although the character has it; from 513 downwards the round does reach
  // 768.
  EXPECT_EQ(FindAnimation(rig.machine, 4, 0, -1), 767);
  EXPECT_EQ(FindAnimation(rig.machine, 4, 767, 1), 768);
  EXPECT_EQ(FindAnimation(rig.machine, 4, 768, 1), 513);
  EXPECT_EQ(FindAnimation(rig.machine, 4, 513, -1), 768);
  EXPECT_EQ(FindAnimation(rig.machine, 6, 0, 1), 0) << "a character without animations";
}

TEST_F(ModelTest, SevenHundredSixtyNineNames) {
  const std::vector<std::string>& names = ModelAnimationNames();
  // Standing and three lists of 256 make 1 + 768 names.
  ASSERT_EQ(names.size(), 769u);
  EXPECT_EQ(names[0], "Standing (you control it)");
  EXPECT_EQ(names[1], "A0");
  EXPECT_EQ(names[256], "A255");
  EXPECT_EQ(names[257], "B0");
  EXPECT_EQ(names[513], "C0");
  EXPECT_EQ(names[768], "C255");
  EXPECT_EQ(&ModelAnimationNames(), &names);
  const Feature* feature = nullptr;
  for (const Feature& f : TheGame()->features)
    if (std::string(f.name) == "model_animation") feature = &f;
  ASSERT_NE(feature, nullptr);
  ASSERT_EQ(feature->choices.size(), 769u);
  EXPECT_STREQ(feature->choices[257], "B0");
}

TEST_F(ModelTest, CharacterChoices) {
  // Number 11 is left out, so choices from 11 up are one below their character's number: 11 gives
  // 12 and 14 gives 15. Outside 0 to 14 the answer is -1.
  const int32_t ids[][2] = {{-1, -1}, {0, 0}, {10, 10}, {11, 12}, {13, 14}, {14, 15}, {15, -1}};
  for (const auto& c : ids) EXPECT_EQ(ModelCharacterNumber(c[0]), c[1]) << c[0];
}

TEST_F(ModelTest, TheStartWishesForTheFightAndBootsFastForward) {
  struct Case {
    int character, background;
    WantedFight wanted;
  };
  // The wished stage is the background plus one, and backgrounds 12 and 13 use stage 1. Player 2
  // is the next character, passing over 11 (10 is met by 12) and going round from 15 to 0. Choices
  // of 99 count as the last ones.
  const Case cases[] = {{0, 0, {1, 0, 1, -1, -1}},
                        {14, 11, {12, 15, 0, -1, -1}},
                        {10, 12, {1, 10, 12, -1, -1}},
                        {11, 13, {1, 12, 13, -1, -1}},
                        {99, 99, {1, 15, 0, -1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    SetFeatureValue("model_character", c.character);
    SetFeatureValue("model_background", c.background);
    // The training mode is on and the word is not 0 beforehand, so that the start's changes to
    // both can be seen.
    SetFeature("training_mode", true);
    rig.PutWord(0xFF8000, 0x1234);
    StartModelViewer(rig.machine);
    EXPECT_EQ(rig.Word(0xFF8000), 0) << "the board starts afresh";
    EXPECT_FALSE(FeatureOn("training_mode"));
    const WantedFight& w = *Wanted();
    EXPECT_EQ(w.stage, c.wanted.stage);
    EXPECT_EQ(w.character1, c.wanted.character1);
    EXPECT_EQ(w.character2, c.wanted.character2);
    EXPECT_TRUE(ModelViewer());
    Before();
    EXPECT_TRUE(FastForward());
    EXPECT_TRUE(TheModelViewer().booting);
    EXPECT_EQ(TheModelViewer().boot_frames, 1);
    // Ending must also take back the wishes, with stage 0 and character -1 meaning none, or they
    // would still stand after the viewer had gone.
    EndModel();
    EXPECT_FALSE(FastForward());
    EXPECT_EQ(Wanted()->stage, 0);
    EXPECT_EQ(Wanted()->character1, -1);
  }
}

TEST_F(ModelTest, TheRoundEndsTheBootAndNineThousandFramesWithoutOneEndIt) {
  StartModelViewer(rig.machine);
  Before();
  RoundFought();
  Before();
  EXPECT_FALSE(TheModelViewer().booting);
  EXPECT_FALSE(FastForward());
  // The end of the boot places player 1: 0x0280 in the x word and 0 in the word after it.
  EXPECT_EQ(RamLong(0xFF8410), 0x02800000u);

  StartModelViewer(rig.machine);
  // The next step makes the count 9,000, which is still allowed; the one after it goes over the
  // limit and ends the viewer.
  TheModelViewer().boot_frames = 8999;
  Before();
  EXPECT_TRUE(ModelViewer()) << "9,000 frames are allowed";
  Before();
  EXPECT_FALSE(ModelViewer());
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(SlowMotion(), 1);
}

TEST_F(ModelTest, PlayerTwoIsKeptOutAndTheClockStill) {
  Shown();
  // Player 2's x is player 1's plus 0x300 in 16 bits: 0xFE + 3 is 0x101, of which 0x01 stays, and
  // the low byte 0x34 is kept, giving 0x0134.
  PutRamWord(0xFF8410, 0xFE34);
  PutRamWord(0xFF8812, 0x5555);
  *Ram(0xFF8109) = 12;
  rig.machine.players[1] = 0x3FF;
  Before(0x10);
  EXPECT_EQ(rig.machine.players[1], 0);
  EXPECT_EQ(rig.machine.players[0], 0x10) << "standing: player 1's controls reach the game";
  EXPECT_EQ(*Ram(0xFF8934), 0x80);
  EXPECT_EQ(RamWord(0xFF8810), 0x0134) << "the high byte plus 3, round 256";
  EXPECT_EQ(RamWord(0xFF8812), 0);
  EXPECT_EQ(*Ram(0xFF8109), 99);
  EXPECT_EQ(NoShadowPlayer(), 1);
  EndModel();
  // The filter is looked at after one more step, so it is only required to be gone by then.
  Before();
  EXPECT_EQ(NoShadowPlayer(), -1) << "the shadow filter goes with the viewer";
}

TEST_F(ModelTest, SpeedIsSlowMotion) {
  // The divisor is 2 to the power of the choice, held to 0 to 3: 3 gives 8 and so does 9, while -4
  // gives 1.
  const int speeds[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {9, 8}, {-4, 1}};
  Shown();
  for (const auto& s : speeds) {
    SetFeatureValue("model_speed", s[0]);
    Before();
    EXPECT_EQ(SlowMotion(), s[1]) << s[0];
  }
  EndModel();
  EXPECT_EQ(SlowMotion(), 1);
}

TEST_F(ModelTest, AnAnimationIsShownFrameRecordByFrameRecord) {
  Shown();
  SetFeatureValue("model_animation", 2);
  const uint32_t start = AnimationAddress(rig.machine, 0, 0, 1);
  // records of 2, 3 and 4 frames, then again from the first
  const uint32_t expected[] = {start, start, start + 0x18, start + 0x18, start + 0x18, start + 0x30,
                               start + 0x30, start + 0x30, start + 0x30, start};
  for (uint32_t frame : expected) {
    Before(0x10);
    EXPECT_EQ(RamLong(0xFF841C), frame);
    EXPECT_EQ(*Ram(0xFF8420), 0x7F) << "held: the game does not move on";
    EXPECT_EQ(*Ram(0xFF8421), rig.Byte(frame + 1));
    EXPECT_EQ(RamWord(0xFF8422), rig.Word(frame + 2));
    EXPECT_EQ(rig.machine.players[0], 0);
  }
  // The list is kept plus one so that 0 can mean none: animation 2 is A1, list 1 and index 1.
  EXPECT_EQ(TheModelViewer().shown_list, 1);
  EXPECT_EQ(TheModelViewer().shown_index, 1);
  EXPECT_EQ(TheModelViewer().name_timer, 120);

  PutRamWord(0xFF8406, 0x1111);
  SetFeatureValue("model_animation", 0);
  Before(0x10);
  EXPECT_EQ(RamWord(0xFF8406), 0) << "standing hands player 1 back";
  EXPECT_EQ(*Ram(0xFF8420), 1);
  EXPECT_EQ(rig.machine.players[0], 0x10);
  EXPECT_EQ(TheModelViewer().shown_list, 0);
}

TEST_F(ModelTest, AnAnimationTheCharacterHasNotGotMovesToTheNext) {
  // A missing number moves upwards, and past the last animation it goes to 1, never to standing:
  // 523 becomes 1, where ModelAnimationStep would give 0 from 522.
  const int32_t cases[][2] = {{41, 513}, {300, 513}, {523, 1}, {768, 1}, {5000, 1}, {40, 40}};
  Shown();
  for (const auto& c : cases) {
    SetFeatureValue("model_animation", c[0]);
    Before();
    EXPECT_EQ(FeatureValue("model_animation"), c[1]) << c[0];
  }
}

TEST_F(ModelTest, HeldLeftOrRightStepsAtOnceThenAfterTwentyThenEveryEight) {
  for (uint16_t direction : {kRightBit, kLeftBit}) {
    SCOPED_TRACE(direction);
    Shown();
    SetFeatureValue("model_animation", 20);
    // A step without a direction comes first, so that frame 0 of the loop is a fresh press.
    Before();
    std::vector<int> steps;
    int32_t last = 20;
    for (int frame = 0; frame < 45; frame++) {
      Before(direction);
      if (FeatureValue("model_animation") != last) steps.push_back(frame);
      last = FeatureValue("model_animation");
    }
    // The first repeat comes 20 frames after the press and the others 8 apart, so 45 frames hold
    // five steps: 20 becomes 25 or 15.
    EXPECT_EQ(steps, (std::vector<int>{0, 20, 28, 36, 44}));
    EXPECT_EQ(last, direction == kRightBit ? 25 : 15);
    Before();
    Before(direction);
    EXPECT_EQ(FeatureValue("model_animation"), direction == kRightBit ? 26 : 14) << "let go, pressed again";
    EndModel();
  }
  Shown();
  SetFeatureValue("model_animation", 522);
  Before(kRightBit);
  // Held steps go round the animations alone and leave standing out.
  EXPECT_EQ(FeatureValue("model_animation"), 1) << "round from the last to the first";
  Before();
  Before(kLeftBit);
  EXPECT_EQ(FeatureValue("model_animation"), 522);
  Before(kLeftBit | kRightBit);
  EXPECT_EQ(FeatureValue("model_animation"), 522) << "both at once step nowhere";
}

TEST_F(ModelTest, RepeatHoldsTheLastFrameOnceBeforeStartingAgain) {
  Shown();
  SetFeatureValue("model_animation", 1);
  SetFeatureValue("model_repeat", 2);
  const uint32_t start = AnimationAddress(rig.machine, 0, 0, 0), last = start + 0x30;
  int shown_last = 0, frame = 0;
  // The loop stops on the first frame that shows the start again after the last record; 400 only
  // bounds it should that never come.
  for (; frame < 400; frame++) {
    Before();
    if (RamLong(0xFF841C) == last) shown_last++;
    else if (shown_last) break;
  }
  EXPECT_EQ(RamLong(0xFF841C), start);
  // its own 4 frames, the frame on which the wait begins and 120 more
  EXPECT_EQ(shown_last, 4 + 1 + 120);
  // The frame that ended the loop was the first of the new round's 9. Eight more complete it, and
  // the ninth begins the next wait, still at its full 120.
  for (int k = 0; k < 9; k++) Before();
  EXPECT_EQ(RamLong(0xFF841C), last);
  EXPECT_EQ(TheModelViewer().repeat_wait, 120) << "and held again at the end of every round";
}

TEST_F(ModelTest, PlayAllGoesThroughEveryAnimationRound) {
  ForgetAnimationsForTesting();
  data.Plain(0, 0, 2);
  rig.PutLong(testing::kListTableC, testing::AnimationData::Area(0, 2));
  // An odd second offset ends C's count at one, leaving A0, A1 and C0. One round of them takes 3 *
  // 9 = 27 frames, so 60 are enough to see the first come back.
  rig.PutWord(testing::AnimationData::Area(0, 2) + 2, 0x0201);  // C has one: the second is odd
  SetFeatureValue("model_all", 1);
  Shown();
  std::vector<int32_t> seen;
  for (int frame = 0; frame < 60 && seen.size() < 4; frame++) {
    Before();
    const int32_t a = FeatureValue("model_animation");
    if (seen.empty() || seen.back() != a) seen.push_back(a);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 513, 1}));
}

TEST_F(ModelTest, TheLineScanNotesTheAnimationThatShowsEachLineMost) {
  Shown();
  // objects of palette 20 + 1 and 20 + 3 in the list the spare starts from
  *Ram(0xFF858B) = 20;
  const uint16_t objects[][4] = {{0, 0, 0, 21}, {0, 0, 0, 23}, {0, 0, 0, 0x17}, {0, 0x8000, 0, 22}};
  for (int k = 0; k < 4; k++)
    for (int w = 0; w < 4; w++) {
      rig.machine.object_ram[8 * k + 2 * w] = uint8_t(objects[k][w] >> 8);
      rig.machine.object_ram[8 * k + 2 * w + 1] = uint8_t(objects[k][w]);
    }
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 0), 0);
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 1), -2) << "not begun";
  const uint64_t live_frame = rig.machine.frame;
  Scan(rig.machine);
  EXPECT_EQ(rig.machine.frame, live_frame) << "the live board is back";
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 2), -2);
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 4), -2);
  int turns = 1;
  while (!TheLineScan().finished && turns < 100) Scan(rig.machine), turns++;
  // 50 animations of three frames; a turn looks at eight of them
  EXPECT_EQ(turns, (50 * 3 + 7) / 8);
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 1), 1) << "ties keep the earlier";
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 2), -1) << "nothing in that palette";
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 3), 1);
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 4), -1);
  EXPECT_EQ(TheLineScan().best_count[1], 1);
  EXPECT_EQ(TheLineScan().best_count[3], 2) << "the entry after the list's end is not counted";
}

TEST_F(ModelTest, TheScanLooksAtFortyEightFramesOfAnAnimation) {
  ForgetAnimationsForTesting();
  // 60 records are more than the 48 the scan will look at, and emptying C's table entry leaves
  // this the character's only animation.
  std::vector<Record> long_one(60, Record{});
  long_one.back().follows = testing::kAgain;
  data.List(0, 0, {long_one});
  rig.PutLong(testing::kListTableC, 0);
  Shown();
  for (int turn = 0; turn < 6; turn++) Scan(rig.machine);
  const uint32_t start = AnimationAddress(rig.machine, 0, 0, 0);
  EXPECT_FALSE(TheLineScan().finished);
  // Six turns of eight end on the 48th record, index 47. The scan learns that it is done only in
  // the seventh turn, which goes no further into the animation.
  EXPECT_EQ(TheLineScan().frame, start + 47 * 0x18);
  Scan(rig.machine);
  EXPECT_TRUE(TheLineScan().finished);
}

TEST_F(ModelTest, AOneLineCharacterIsNeverScanned) {
  SetFeatureValue("model_character", 1);  // Haldrune
  Shown();
  Scan(rig.machine);
  EXPECT_TRUE(TheLineScan().finished);
  // The spare machine is never filled when there is nothing to scan.
  EXPECT_TRUE(TheLineScan().spare.state.empty());
  for (int line : {1, 2, 3}) EXPECT_EQ(ModelAnimationForLine(rig.machine, line), -1) << line;
  SetFeatureValue("model_character", 0);
  EndModel();
  Shown();
  EXPECT_EQ(ModelAnimationForLine(rig.machine, 1), -2) << "another character's scan";
}

TEST_F(ModelTest, ALoadedStateEndsTheViewerButNotARunAheadRestore) {
  struct Case {
    bool saving, ahead, ends;
  };
  // Only a load outside run-ahead ends the viewer. Run-ahead loads states as part of its normal
  // work, so ending there would stop the viewer while it is in use.
  for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
    StartModelViewer(rig.machine);
    Before();
    ASSERT_TRUE(FastForward());
    std::vector<uint8_t> bytes;
    Archive archive{&bytes, 0, uint8_t(c.saving), 1};
    SetRunningAhead(c.ahead);
    ModelState(archive);
    SetRunningAhead(false);
    EXPECT_TRUE(bytes.empty()) << "no section of its own";
    EXPECT_TRUE(archive.ok);
    EXPECT_EQ(ModelViewer(), !c.ends);
    EXPECT_EQ(FastForward(), !c.ends);
    EndModel();
  }
}

TEST_F(ModelTest, TheResetCommandPutsEveryChoiceBack) {
  for (const char* key : {"model_character", "model_background", "model_size", "model_animation", "model_speed",
                          "model_repeat", "model_all", "model_foreground"})
    SetFeatureValue(key, 3);
  // The command is looked up by name and its action called directly; were it not registered, the
  // values would stay at 3 and the checks below would fail.
  for (const Command& command : TheGame()->commands)
    if (std::string(command.name) == "model_reset") command.action(rig.machine);
  for (const char* key : {"model_character", "model_background", "model_size", "model_animation", "model_speed",
                          "model_repeat", "model_all", "model_foreground"})
    EXPECT_EQ(FeatureValue(key), 0) << key;
}

}  // namespace
}  // namespace kbx2recomp
