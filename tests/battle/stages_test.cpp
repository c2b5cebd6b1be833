// The stages drawn from spare machines and ring out, on a board that only
// loops with the game's work RAM written by hand: the fighters laid over a
// stage, the cross-fade, the slide and the sound mixing on small hand-made
// pictures and sample vectors; the scroll's ends; the drop step's smooth
// steps by frame; who may leave the stage and who went over an end; the
// stage step's shuffle and scroll, the fall and the jump to the next stage
// with spares whose saved boards sit in a fought round.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/widescreen.h"
#include "tests/battle/battle_fixture.h"

namespace kbx2recomp {
namespace {

using namespace battle_fixture;

constexpr int kRows = 224;
constexpr uint32_t kCamera = 0xFF8290;

// a marked pixel of an object of this palette
uint32_t Marked(int palette, uint32_t colour) { return 0x80000000u | uint32_t(palette) << 24 | colour; }

struct Picture {
  int width;
  std::vector<uint32_t> pixels;
  Picture(int w, uint32_t fill) : width(w), pixels(size_t(w) * kRows, fill) {}
  uint32_t& at(int row, int column) { return pixels[size_t(row) * width + column]; }
};

// ---- laying the fighters over a stage

TEST(BlendPicture, WeightsFromNothingToOpaque) {
  struct Case {
    int weight;
    uint32_t expected;  // worked out by hand from stage 0x204060 and fighter 0xA0C0E0
  };
  const Case cases[] = {{0, 0x204060}, {128, 0x6080A0}, {64, 0x406080}, {256, 0xA0C0E0}, {300, 0xA0C0E0}};
  for (const Case& c : cases) {
    Picture stage(4, 0x204060), live(4, 0x00123456);  // unmarked pixels are not the fighters
    live.at(100, 2) = Marked(12, 0xA0C0E0);
    BlendPicture(stage.pixels, live.pixels, c.weight, -1, 0);
    EXPECT_EQ(stage.at(100, 2), c.expected) << c.weight;
    EXPECT_EQ(stage.at(100, 1), 0x204060u) << c.weight;
    EXPECT_EQ(stage.at(99, 2), 0x204060u) << c.weight;
  }
}

TEST(BlendPicture, TheFallenFighterDropsUnderTheOther) {
  struct Case {
    int fallen, palette_falling, palette_standing;
  };
  // player 1 palettes 10 to 15, player 2 16 to 21
  for (const Case& c : {Case{0, 10, 21}, Case{0, 15, 16}, Case{1, 16, 15}, Case{1, 21, 10}}) {
    Picture stage(4, 0x000001), live(4, 0);
    live.at(10, 0) = Marked(c.palette_falling, 0x111111);   // drops to row 13, under
    live.at(13, 0) = Marked(c.palette_standing, 0x222222);  // the other, where it stands
    live.at(20, 3) = Marked(c.palette_falling, 0x333333);   // drops to row 23
    live.at(222, 1) = Marked(c.palette_falling, 0x444444);  // would drop past the bottom
    live.at(223, 2) = Marked(c.palette_standing, 0x555555);
    BlendPicture(stage.pixels, live.pixels, 256, c.fallen, 3);
    EXPECT_EQ(stage.at(13, 0), 0x222222u) << c.palette_falling;
    EXPECT_EQ(stage.at(10, 0), 0x000001u);
    EXPECT_EQ(stage.at(23, 3), 0x333333u);
    EXPECT_EQ(stage.at(20, 3), 0x000001u);
    EXPECT_EQ(stage.at(222, 1), 0x000001u);
    EXPECT_EQ(stage.at(223, 1), 0x000001u);
    EXPECT_EQ(stage.at(223, 2), 0x555555u);
  }
  // nobody fallen: one pass, rows kept, whoever is laid last wins
  Picture stage(4, 0), live(4, 0);
  live.at(10, 0) = Marked(10, 0x111111);
  BlendPicture(stage.pixels, live.pixels, 256, -1, 3);
  EXPECT_EQ(stage.at(10, 0), 0x111111u);
  EXPECT_EQ(DropRows(0), 0);
}

TEST(BlendPicture, NoFighterOverAStageOfAnotherSize) {
  Picture stage(4, 0x204060), live(5, Marked(10, 0xFFFFFF));
  BlendPicture(stage.pixels, live.pixels, 256, -1, 0);
  EXPECT_EQ(stage.pixels, Picture(4, 0x204060).pixels);
  std::vector<uint32_t> empty, none;
  BlendPicture(empty, none, 256, 0, 400);  // no width: nothing
  EXPECT_TRUE(empty.empty());
}

TEST(BlendPicture, TheFallsRowsByFrame) {
  // c x c / 5, at most 400
  const int rows[] = {0, 0, 0, 1, 3, 5, 7, 9, 12};
  for (int c = 0; c <= 8; c++) EXPECT_EQ(DropRows(c), rows[c]) << c;
  EXPECT_EQ(DropRows(44), 387);
  EXPECT_EQ(DropRows(45), 400);
  EXPECT_EQ(DropRows(176), 400);
  EXPECT_EQ(DropRows(1 << 30), 400);
}

// ---- the shuffle's cross-fade and the scroll's slide

TEST(CrossFade, ProgressOutOf150) {
  struct Case {
    int progress;
    uint32_t expected;  // 0x000000 toward 0xFF8040, by hand
  };
  // u = progress x 256 / 150: 1 gives 1, 75 gives 128, 149 gives 254
  const Case cases[] = {{0, 0x000000}, {1, 0x000000}, {75, 0x7F4020}, {149, 0xFD7F3F}, {150, 0xFF8040}};
  for (const Case& c : cases) {
    Picture stage(4, 0), next(4, 0xFF8040);
    stage.at(0, 0) = 0x80000000u;  // a mark on the stage's picture does not carry
    CrossFade(stage.pixels, next.pixels, c.progress * 256 / 150);
    EXPECT_EQ(stage.at(0, 0), c.expected) << c.progress;
    EXPECT_EQ(stage.at(223, 3), c.expected) << c.progress;
  }
  Picture stage(4, 0x102030), next(8, 0xFFFFFF);
  CrossFade(stage.pixels, next.pixels, 128);
  EXPECT_EQ(stage.at(5, 1), 0x102030u);
}

TEST(SlideIn, TheNextStageComesInFromTheRight) {
  Picture stage(4, 0), next(4, 0);
  for (int row = 0; row < kRows; row++)
    for (int column = 0; column < 4; column++) {
      stage.at(row, column) = 0x100 * uint32_t(row) + uint32_t(column);
      next.at(row, column) = 0x100 * uint32_t(row) + 0x10 + uint32_t(column);
    }
  SlideIn(stage.pixels, next.pixels, 1);
  EXPECT_EQ(stage.at(7, 0), 0x701u);
  EXPECT_EQ(stage.at(7, 2), 0x703u);
  EXPECT_EQ(stage.at(7, 3), 0x710u);
  SlideIn(stage.pixels, next.pixels, 9);  // past the width: the next stage whole
  EXPECT_EQ(stage.pixels, next.pixels);
}

// ---- the sound

TEST(MixSound, TowardZeroAndSaturatedAtBothEnds) {
  struct Case {
    int16_t live, buffered;
    int weight;
    int16_t expected;
  };
  const Case cases[] = {
      {-1, -1, 128, -1},             // -128 / 256 is 0 toward zero, not -1
      {-1, -3, 128, -2},             // -384 / 256 is -1
      {100, 3, 128, 101},
      {32000, 32000, 256, 32767},
      {-32000, -32000, 256, -32768},
      {32767, 1000, 0, 32767},
      {-32768, -32768, 255, -32768},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> live = {c.live}, buffered = {c.buffered, 77};
    MixSound(live, buffered, c.weight);
    EXPECT_EQ(live[0], c.expected) << c.live << " " << c.buffered << " " << c.weight;
    EXPECT_EQ(buffered, std::vector<int16_t>{77});  // the used sample is gone
  }
  // a buffer that runs short is padded with silence
  std::vector<int16_t> live = {5, 6, 7}, buffered = {256};
  MixSound(live, buffered, 256);
  EXPECT_EQ(live, (std::vector<int16_t>{261, 6, 7}));
  EXPECT_TRUE(buffered.empty());
}

// ---- ring out's drop step by frame

TEST(DropStep, SmoothStepsRowsAndBrightnessByFrame) {
  // worked by hand: N, then S = ((768 - 2N) N N) >> 16; r from 17 on; f
  // 256 - S before 48, S from 48; M = clamp((256c - 4096) >> 6), M' alike
  struct Case {
    int c, s, r, m_prime;
  };
  const Case cases[] = {
      {0, 0, 0, 0},       {16, 0, 0, 0},      {17, 0, 0, 0},      {20, 11, 2, 2},    {24, 40, 7, 11},
      {32, 128, 24, 40},  {47, 255, 47, 122}, {48, 0, -48, 128},  {50, 2, -47, 139}, {60, 81, -32, 196},
      {64, 128, -24, 216}, {80, 256, 0, 256}, {100, 256, 0, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DropPicture(c.c), c.s) << c.c;
    EXPECT_EQ(DropShift(c.c), c.r) << c.c;
    EXPECT_EQ(DropSound(c.c), c.m_prime) << c.c;
  }
}

TEST(DropStep, RowsMoveUpAndDownWithBlackComingIn) {
  Picture picture(4, 0);
  for (int row = 0; row < kRows; row++) picture.at(row, 1) = uint32_t(row) + 1;
  std::vector<uint32_t> up = picture.pixels, down = picture.pixels, gone = picture.pixels;
  ShiftRows(up, 3);
  EXPECT_EQ(up[1], 4u);
  EXPECT_EQ(up[size_t(220) * 4 + 1], 224u);
  EXPECT_EQ(up[size_t(221) * 4 + 1], 0u);
  ShiftRows(down, -2);
  EXPECT_EQ(down[1], 0u);
  EXPECT_EQ(down[size_t(1) * 4 + 1], 0u);
  EXPECT_EQ(down[size_t(2) * 4 + 1], 1u);
  ShiftRows(gone, 224);
  EXPECT_EQ(gone, std::vector<uint32_t>(gone.size(), 0));
}

// ---- with the board

class StagesTest : public BattleTest {
 protected:
  StagesTest() {
    static const bool registered = [] {
      RegisterWidescreen();
      return true;
    }();
    (void)registered;
    Wide(false);
  }

  // The board as it stands, saved: a spare that sits in a fought round
  // (the loop changes nothing).
  std::vector<uint8_t> Saved() {
    std::vector<uint8_t> bytes;
    Archive archive{&bytes, 0, 1, 1};
    machine.Serialize(archive);
    return bytes;
  }
  Spare Fought() {
    PutRoundFought();
    return Spare{Saved(), true, 40};
  }
  // 384 columns; 512 with widescreen in wide play and the camera in range
  void Wide(bool on) {
    SetFeature("widescreen", on);
    PutRamWord(kCamera, 400);
    WidescreenBeforeFrame(machine);
    WidescreenBeforeFrame(machine);
    machine.width = 384 + 2 * WideSide();
  }
  void RunFrame() {
    BattleBeforeFrame(machine);
    machine.RunFrame();
    BattleFrame(machine);
  }
  void Player(int k, int x, int half = 20) {
    const uint32_t p = 0xFF8400 + 0x400 * uint32_t(k);
    *Ram(p + 5) = 1;
    PutRamWord(p + 0x10, uint16_t(x));
    PutRamWord(p + 0x132, uint16_t(half));
  }
};

TEST_F(StagesTest, TheScrollsEndsAtMarginsZeroAnd64) {
  struct Case {
    bool wide;
    int32_t start, end, full;
  };
  for (const Case& c : {Case{false, 256 * 256, 640 * 256, 384 * 256}, Case{true, 320 * 256, 576 * 256, 512 * 256}}) {
    Wide(c.wide);
    EXPECT_EQ(WideMargin(), c.wide ? 64 : 0);
    EXPECT_EQ(ScrollStart(), c.start);
    EXPECT_EQ(ScrollEnd(), c.end);
    EXPECT_EQ(ScrollFull(), c.full);
  }
}

TEST_F(StagesTest, RingOutLetsOnlyTheFightersOutAtAnOpenEnd) {
  Battle& battle = TheBattle();
  struct Case {
    bool wide;
    int camera, x;
    uint32_t object;
    bool out;
  };
  // half width 20; margin 0: the right end open from camera 640 (x + 20 >=
  // camera + 384), the left to 256 (x - 20 <= camera); margin 64 moves both
  // ends in by 64 and the edges out by 64
  const Case cases[] = {
      {false, 640, 1004, 0xFF8400, true},  {false, 640, 1003, 0xFF8400, false}, {false, 639, 1100, 0xFF8800, false},
      {false, 256, 276, 0xFF8800, true},   {false, 256, 277, 0xFF8800, false},  {false, 257, 200, 0xFF8400, false},
      {false, 256, 200, 0xFFFF8400, true}, {false, 256, 200, 0xFF8C00, false},  {false, 256, 200, 0xFF9400, false},
      {true, 576, 1004, 0xFF8400, true},   {true, 576, 1003, 0xFF8400, false},  {true, 575, 2000, 0xFF8400, false},
      {true, 320, 276, 0xFF8800, true},    {true, 320, 277, 0xFF8800, false},   {true, 321, 0, 0xFF8800, false},
  };
  for (const Case& c : cases) {
    Wide(c.wide);
    PutRamWord(kCamera, uint16_t(c.camera));
    for (uint32_t object : {0xFF8400u, 0xFF8800u, 0xFF8C00u, 0xFF9400u}) {
      *Ram(object + 5) = 1;
      PutRamWord(object + 0x10, uint16_t(c.x));
      PutRamWord(object + 0x132, 20);
    }
    battle.lets_out = true;
    EXPECT_EQ(RingOutLetsOut(c.object), c.out) << c.camera << " " << c.x << " " << std::hex << c.object;
    battle.lets_out = false;
    EXPECT_FALSE(RingOutLetsOut(c.object));
    battle.lets_out = true;
    *Ram(c.object + 5) = 0;  // a fighter not shown stays in
    EXPECT_FALSE(RingOutLetsOut(c.object));
  }
}

TEST_F(StagesTest, LetsOutOnlyInRingOutsFightBetweenTheSteps) {
  SetBattleSeed(7);
  for (int32_t state : {kFightOn, kKnockedDown, kOver, kFalling, kJumping}) {
    BattleRecord& r = Start(Action("ringout_start"), state);
    PutRamWord(kCamera, 256);
    Player(0, 200);  // over the left end
    BattleBeforeFrame(machine);
    EXPECT_EQ(RingOutLetsOut(0xFF8400), state == kFightOn || state == kKnockedDown) << state;
    if (state == kFightOn) {
      machine.RunFrame();
      BattleFrame(machine);
      EXPECT_EQ(r.state, kFalling);
      EXPECT_FALSE(RingOutLetsOut(0xFF8400));
    }
  }
  EXPECT_FALSE(RingOutLetsOut(0xFF8400));
  Start(Action("endless_start"), kFightOn);
  BattleBeforeFrame(machine);
  EXPECT_FALSE(RingOutLetsOut(0xFF8400));
}

TEST_F(StagesTest, TheOutTestByCameraAndPlace) {
  struct Case {
    bool wide;
    int camera, x1, x2;
    int fallen, direction, beaten;
  };
  const Case cases[] = {
      {false, 256, 400, 259, 1, -1, 1},   // 259 < 256 + 4
      {false, 256, 400, 260, -1, 0, 0},   // not over
      {false, 257, 100, 100, -1, 0, 0},   // the camera off its left end
      {false, 640, 600, 1021, 1, 1, 1},   // > 640 + 380
      {false, 640, 600, 1020, -1, 0, 0},
      {false, 639, 2000, 2000, -1, 0, 0},
      {false, 256, 259, 1021, 0, -1, 0},  // player 1 first; its fall scores nothing
      {false, 256, 100, 100, 0, -1, 0},   // both over the same end in one frame
      {true, 320, 400, 259, 1, -1, 1},    // 64 >= 320 - 256, 259 < 320 + 4 - 64
      {true, 320, 400, 260, -1, 0, 0},
      {true, 321, 0, 0, -1, 0, 0},
      {true, 576, 1021, 600, 0, 1, 0},    // 640 - 576 <= 64, 1021 > 64 + 576 + 380
  };
  for (const Case& c : cases) {
    BattleRecord& r = Start(Action("ringout_start"), kFightOn);
    Wide(c.wide);
    PutRamWord(kCamera, uint16_t(c.camera));
    Player(0, c.x1);
    Player(1, c.x2);
    RingOutTest(machine);
    EXPECT_EQ(r.fallen_player, c.fallen) << c.camera << " " << c.x1 << " " << c.x2;
    EXPECT_EQ(r.fall_direction, c.direction);
    EXPECT_EQ(r.beaten, c.beaten);
    EXPECT_EQ(r.state, c.fallen < 0 ? kFightOn : kFalling);
    EXPECT_EQ(r.frames, 0);
  }
}

TEST_F(StagesTest, Player1FallsAndTheRunEndsAfter44Frames) {
  BattleRecord& r = Start(Action("ringout_start"), kFightOn);
  TheBattle().stage_spare = Fought();
  r.beaten = 120;
  SetFeatureValue("ringout_best", 7);
  PutRamWord(kCamera, 256);
  Player(0, 100);
  Player(1, 100);
  machine.players[0] = machine.players[1] = 0x0010;
  RunFrame();
  ASSERT_EQ(r.state, kFalling);
  EXPECT_EQ(r.fallen_player, 0);
  for (int frame = 1; frame < 44; frame++) {
    if (frame == 5) r.frames = (frame = 40) - 1;  // the frames between alike
    machine.players[0] = machine.players[1] = 0x0013;
    *Ram(0xFF87B4) = *Ram(0xFF8BB4) = 1;
    *Ram(0xFF8780) = *Ram(0xFF8B80) = 0;
    BattleBeforeFrame(machine);
    // held still under the players' empty controls
    EXPECT_EQ(machine.players[0], 0);
    EXPECT_EQ(machine.players[1], 0);
    EXPECT_EQ(*Ram(0xFF87B4), 0);
    EXPECT_EQ(*Ram(0xFF8BB4), 0);
    EXPECT_EQ(*Ram(0xFF8780), 2);
    EXPECT_EQ(*Ram(0xFF8B80), 2);
    EXPECT_FALSE(RingOutLetsOut(0xFF8400));
    machine.RunFrame();
    BattleFrame(machine);
    ASSERT_EQ(r.state, kFalling) << frame;
    EXPECT_EQ(r.frames, frame);
  }
  RunFrame();
  EXPECT_EQ(r.state, kOver);
  EXPECT_EQ(FeatureValue("ringout_best"), 99);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"RING OUT", "Ring outs: 120", "Best: 120"}));
}

TEST_F(StagesTest, TheFallWaitsForBothSparesAndEndsTheModePast9000) {
  Battle& battle = TheBattle();
  BattleRecord& r = Start(Action("ringout_start"), kFalling);
  battle.stage_spare = Fought();
  r.fallen_player = 1;
  r.frames = 50;
  battle.next_fight = Fought();
  PutRamWord(kMainMode, 0);  // a spare not yet in its round
  battle.drop_spare = Spare{Saved(), false, 8990};
  PutRoundFought();
  for (int frame = 0; frame < 4 && r.mode == kRingOut; frame++) {
    RunFrame();
    EXPECT_EQ(r.state, kFalling);
  }
  // two frames of the drop spare a live frame: 8992, 8994, ..., past 9000
  // on the fifth
  EXPECT_EQ(battle.drop_spare.frames, 8998);
  RunFrame();
  RunFrame();
  EXPECT_EQ(r.mode, kNoBattle);

  // once both are ready, the jump
  BattleRecord& again = Start(Action("ringout_start"), kFalling);
  battle.stage_spare = battle.next_fight = battle.drop_spare = Fought();
  again.fallen_player = 1;
  again.frames = 42;
  RunFrame();
  EXPECT_EQ(again.state, kFalling);
  RunFrame();
  EXPECT_EQ(again.state, kJumping);
  EXPECT_EQ(again.frames, 0);
}

TEST_F(StagesTest, TheJumpDownToTheNextStage) {
  Battle& battle = TheBattle();
  SetBattleSeed(11);
  BattleRecord& r = Start(Action("ringout_start"), kJumping);
  r.fallen_player = 1;
  r.fall_direction = -1;
  r.beaten = 3;
  const int32_t drop = r.drop_stage;
  battle.stage_spare = Fought();
  // the next fight: its player 1 in the air, player 2 Corvessa
  *Ram(0xFF8438) = 1;
  PutRamLong(0xFF8410, 0x01234567);
  PutRamLong(0xFF8414, 0x0050ABCD);
  PutRamLong(0xFF8444, 0xFFFFFFFF);
  PutRamWord(kCamera, 444);
  PutRamWord(0xFF8294, 0xFFD8);
  *Ram(0xFF8B82) = 14;
  battle.next_fight = Fought();
  battle.drop_spare = Fought();
  *Ram(0xFF8438) = 0;
  *Ram(0xFF8B82) = 3;
  PutRamWord(kCamera, 300);
  for (int frame = 0; frame < 80; frame++) {
    if (frame == 14) frame = r.frames = 76;  // the frames between alike
    machine.players[0] = 0x0400;
    BattleBeforeFrame(machine);
    const uint16_t jump = frame >= 8 && frame <= 11 ? 0xA : 0;  // up and left, after the opponent
    EXPECT_EQ(machine.players[0], jump) << frame;
    EXPECT_EQ(machine.players[1], 0);
    machine.RunFrame();
    BattleFrame(machine);
    if (frame < 79) {
      EXPECT_EQ(r.state, kJumping);
      EXPECT_EQ(r.placed, 1);  // the first frame already: its player 1 was in the air
      EXPECT_EQ(r.drop_camera_x, 444);
      EXPECT_EQ(r.drop_camera_y, -40);
    }
  }
  // the next fight is the live game, placed once: x 640, 240 higher
  EXPECT_EQ(r.state, kFightOn);
  EXPECT_EQ(r.frames, 0);
  EXPECT_EQ(RamLong(0xFF8410), 0x02800000u);
  EXPECT_EQ(RamLong(0xFF8414), 0x0140ABCDu);
  EXPECT_EQ(RamLong(0xFF8444), 0u);
  EXPECT_EQ(r.current_stage, drop);
  EXPECT_NE(r.drop_stage, drop);
  EXPECT_NE(r.character2, 14);
  EXPECT_NE(r.character2, 11);
  EXPECT_EQ(r.fallen_player, -1);
  EXPECT_EQ(r.fall_direction, -1);
  EXPECT_EQ(r.placed, 0);
  EXPECT_EQ(r.beaten, 3);
  EXPECT_TRUE(battle.stage_spare.ready);
  EXPECT_TRUE(battle.drop_spare.state.empty());
  EXPECT_TRUE(battle.next_fight.state.empty());
}

TEST_F(StagesTest, AScrollAtFastMovesAPixelAFrameAndTheNextStageFillsThePicture) {
  Battle& battle = TheBattle();
  SetFeatureValue("endless_stage", 1);   // scroll
  SetFeatureValue("endless_scroll", 2);  // fast: 256
  BattleRecord& r = Start(Action("endless_start"), kFightOn);
  battle.stage_spare = Fought();
  ASSERT_EQ(r.scroll_position, 256 * 256);
  RunFrame();
  ASSERT_NE(r.next_stage, 0);
  EXPECT_NE(r.next_stage, r.current_stage);
  battle.next_stage_spare = Fought();  // booted at once here
  const int first = r.current_stage, next = r.next_stage;
  for (int frame = 2; frame <= 383; frame++) {
    if (frame == 6) {  // the frames between alike
      frame = 380;
      r.scroll_position = (256 + frame - 1) * 256;
    }
    RunFrame();
    ASSERT_EQ(r.scroll_position, (256 + frame) * 256) << frame;
    EXPECT_EQ(r.scroll_amount, 0);
  }
  // at the end the next stage comes in from the right, a pixel a frame
  for (int frame = 1; frame < 384; frame++) {
    if (frame == 6) {
      frame = 380;
      r.scroll_amount = (frame - 1) * 256;
    }
    RunFrame();
    ASSERT_EQ(r.scroll_position, 640 * 256);
    ASSERT_EQ(r.scroll_amount, frame * 256) << frame;
    ASSERT_EQ(r.current_stage, first);
  }
  RunFrame();  // the 384th fills the picture: the next stage takes over
  EXPECT_EQ(r.current_stage, next);
  EXPECT_EQ(r.scroll_amount, 0);
  EXPECT_EQ(r.scroll_position, 256 * 256);
  EXPECT_TRUE(battle.stage_spare.ready);
  EXPECT_TRUE(battle.next_stage_spare.state.empty());
  RunFrame();
  EXPECT_NE(r.next_stage, 0);
  EXPECT_NE(r.next_stage, next);
}

TEST_F(StagesTest, ANextStageNotReadyIn9000FramesLeavesTheScrollWaitingAtItsEnd) {
  Battle& battle = TheBattle();
  SetFeatureValue("endless_stage", 1);
  SetFeatureValue("endless_scroll", 2);
  BattleRecord& r = Start(Action("endless_start"), kFightOn);
  battle.stage_spare = Fought();
  r.scroll_position = 639 * 256;
  RunFrame();
  PutRamWord(kMainMode, 0);
  battle.next_stage_spare = Spare{Saved(), false, 9001};
  PutRoundFought();
  for (int frame = 0; frame < 5; frame++) RunFrame();
  EXPECT_EQ(battle.next_stage_spare.frames, 9001);  // not pushed further
  EXPECT_EQ(r.scroll_position, 640 * 256);
  EXPECT_EQ(r.scroll_amount, 0);
  EXPECT_EQ(r.mode, kEndless);
}

TEST_F(StagesTest, AOneMinuteShuffleFadesIntoAnotherStageOver150Frames) {
  Battle& battle = TheBattle();
  SetFeatureValue("endless_stage", 0);    // shuffle
  SetFeatureValue("endless_shuffle", 0);  // a minute
  BattleRecord& r = Start(Action("endless_start"), kFightOn);
  battle.stage_spare = Fought();
  r.stage_frames = 3598;
  RunFrame();
  EXPECT_EQ(r.stage_frames, 3599);
  EXPECT_EQ(r.next_stage, 0);
  RunFrame();
  EXPECT_EQ(r.stage_frames, 3600);
  EXPECT_EQ(r.next_stage, 0);
  RunFrame();  // 3,600 fought: the next stage is drawn
  const int first = r.current_stage, next = r.next_stage;
  ASSERT_NE(next, 0);
  EXPECT_NE(next, first);
  EXPECT_EQ(r.shuffle_progress, 0);  // its spare boots
  battle.next_stage_spare = Fought();
  // the stage's sound fades out as the next one's fades in
  for (int progress = 1; progress < 150; progress++) {
    if (progress == 6) {  // the frames between alike
      progress = 146;
      r.shuffle_progress = progress - 1;
    }
    battle.stage_sound.assign(4000, 10000);
    battle.next_stage_sound.assign(4000, -10000);
    const size_t before = machine.audio.size();
    RunFrame();
    ASSERT_EQ(r.shuffle_progress, progress);
    ASSERT_EQ(r.current_stage, first);
    const int u = progress * 256 / 150;
    ASSERT_GT(machine.audio.size(), before);
    EXPECT_EQ(machine.audio[before], int16_t(10000 * (256 - u) / 256 - 10000 * u / 256)) << progress;
  }
  RunFrame();
  EXPECT_EQ(r.current_stage, next);
  EXPECT_EQ(r.next_stage, 0);
  EXPECT_EQ(r.stage_frames, 0);
  EXPECT_EQ(r.shuffle_progress, 0);
}

TEST_F(StagesTest, AStageSpareThatNeverGetsToItsRoundEndsTheMode) {
  Battle& battle = TheBattle();
  SetFeatureValue("endless_stage", 0);
  BattleRecord& r = Start(Action("endless_start"), kToRound);
  PutRamWord(kMainMode, 4);
  battle.stage_spare = Spare{Saved(), false, 8996};
  machine.players[0] = 0;
  RunFrame();
  RunFrame();
  EXPECT_EQ(battle.stage_spare.frames, 9000);
  EXPECT_EQ(r.mode, kEndless);
  RunFrame();
  EXPECT_EQ(r.mode, kNoBattle);
}

TEST_F(StagesTest, DamagedStageAndDropSparesBootAgainWithTheLiveBoardWhole) {
  Battle& battle = TheBattle();
  BattleRecord& r = Start(Action("ringout_start"), kFightOn);
  *Ram(0xFF9876) = 0x5A;
  battle.stage_spare = Spare{{1, 2, 3, 4}, true, 77};
  battle.drop_spare = Spare{{9, 9}, false, 500};
  PutRamWord(kCamera, 400);
  RunFrame();
  // a fresh power-on: its counts start again (two frames each on the way)
  EXPECT_FALSE(battle.stage_spare.ready);
  EXPECT_EQ(battle.stage_spare.frames, 2);
  EXPECT_EQ(battle.drop_spare.frames, 2);
  EXPECT_GT(battle.drop_spare.state.size(), 100u);
  EXPECT_EQ(*Ram(0xFF9876), 0x5A);
  EXPECT_EQ(RamWord(kMainMode), 2);
  EXPECT_EQ(r.mode, kRingOut);
}

TEST_F(StagesTest, StateZeroLeavesTheStageTuneAt32Samples) {
  Battle& battle = TheBattle();
  SetFeatureValue("endless_stage", 0);
  BattleRecord& r = Start(Action("endless_start"), kToRound);
  battle.stage_spare = Fought();
  PutRamWord(kMainMode, 4);
  battle.stage_sound.assign(5, 7);
  const size_t before = machine.audio.size();
  machine.players[0] = 0;
  BattleBeforeFrame(machine);
  machine.RunFrame();
  const std::vector<int16_t> drawn(machine.audio.begin() + ptrdiff_t(before), machine.audio.end());
  BattleFrame(machine);
  EXPECT_EQ(r.state, kToRound);
  ASSERT_EQ(battle.stage_sound.size(), 32u);
  EXPECT_EQ(battle.stage_sound[4], 7);
  // the live frame given back as it was
  EXPECT_EQ(std::vector<int16_t>(machine.audio.begin() + ptrdiff_t(before), machine.audio.end()), drawn);
}

}  // namespace
}  // namespace kbx2recomp
