// The battle modes on a board that only loops, with the game's work RAM
// written by hand: the draws, the starts, the steps before and after each
// frame of survival and endless battle, the picture's darkening, the video
// and the battle section with its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/battle/battle_fixture.h"

namespace kbx2recomp {
namespace {

using namespace battle_fixture;

// ---- the draws

TEST_F(BattleTest, XorshiftFromOneGivesItsFirstDrawsAndNeverEleven) {
  // Seeding by hand makes the draw traceable: 1 ^ (1 << 13) is 0x2001, shifting that right by 17
  // adds nothing, and 0x2001 ^ (0x2001 << 5) is 0x42021.
  TheBattle().record.random = 1;
  EXPECT_EQ(DrawCharacter(-1, -1), 1);  // 1 becomes 0x42021
  EXPECT_EQ(TheBattle().record.random, 0x42021u);
  // The draw above moved the generator on, so it goes back to 1 and the stage draw sees the same
  // 0x42021: 270369 % 12 is 9, plus 1 is 10.
  TheBattle().record.random = 1;
  EXPECT_EQ(DrawStage(), 10);  // 0x42021 % 12 + 1
  int seen[16] = {};
  for (int k = 0; k < 20000; k++) {
    // The two arguments are ids the draw must avoid, and -1 avoids none. With 3, 14 and 11 left
    // out, 13 ids share 20,000 draws, about 1,500 each, so an id never seen means a fault and not
    // bad luck.
    const int id = DrawCharacter(3, 14);
    // An assertion rather than an expectation, because the id indexes seen on the next line.
    ASSERT_TRUE(id >= 0 && id < 16);
    seen[id]++;
    const int stage = DrawStage();
    ASSERT_TRUE(stage >= 1 && stage <= 12);
  }
  for (int id = 0; id < 16; id++) EXPECT_EQ(seen[id] == 0, id == 11 || id == 3 || id == 14) << id;
}

// Seeds 2 and 3 differ only in bit 0, so setting that bit makes them one seed, while 5 stays
// apart. The set bit also keeps the state from being 0, which a xorshift can never leave.
TEST_F(BattleTest, TheSeedHasBitZeroSetAndAFixedSeedRepeatsTheDraws) {
  auto drawn = [&](uint32_t seed) {
    SetBattleSeed(seed);
    Action("survival_start")(machine);
    // A braced list is evaluated left to right, so the opponent drawn by the start is read first
    // and the three further draws come in a fixed order.
    return std::vector<int>{TheBattle().record.character2, DrawCharacter(-1, -1), DrawStage(), DrawStage()};
  };
  EXPECT_EQ(drawn(2), drawn(3));
  EXPECT_NE(drawn(2), drawn(5));
  // the system's source: two starts all but never agree
  SetBattleSeed(std::nullopt);
  Action("survival_start")(machine);
  // Copied by value, since the second start overwrites the record.
  const uint32_t first = TheBattle().record.random;
  Action("survival_start")(machine);
  EXPECT_NE(TheBattle().record.random, first);
  EXPECT_NE(TheBattle().record.random, 0u);
}

// ---- the starts

TEST_F(BattleTest, SurvivalStartEndsTrainingResetsTheBoardAndDrawsAnOpponent) {
  // Training mode, a few frames run and a marker byte in work RAM give the start something to
  // undo; each is checked below.
  SetFeature("training_mode", true);
  for (int k = 0; k < 5; k++) machine.RunFrame();
  machine.work_ram[0x1234] = 0x55;
  Action("survival_start")(machine);
  EXPECT_FALSE(FeatureOn("training_mode"));
  EXPECT_EQ(machine.frame, 0u);
  EXPECT_EQ(machine.work_ram[0x1234], 0);
  const BattleRecord& r = TheBattle().record;
  EXPECT_TRUE(BattleMode());
  EXPECT_EQ(r.mode, kSurvival);
  EXPECT_EQ(r.state, kToRound);
  // Player 1 has yet to choose, so its fighter stays -1 until the round is reached and the id is
  // read from the game's RAM.
  EXPECT_EQ(r.character1, -1);
  EXPECT_TRUE(r.character2 >= 0 && r.character2 < 16 && r.character2 != 11);
  EXPECT_EQ(r.computer1, 0);
  EXPECT_EQ(r.computer2, 1);
  EXPECT_EQ(r.stage, 0);
  EXPECT_EQ(r.stage_kind, kOneStage);
  EXPECT_FALSE(BattleNoClock());
  EXPECT_FALSE(BattleNoKnockOut());
}

// One row of the mapping test: three feature values, then what the record must hold after the
// start. A -1 means the value is random and only its range is checked.
struct EndlessStart {
  int one, two, stage;  // feature values
  int character1, character2;  // -1: drawn
  int wanted_stage;  // -1: drawn
  int kind;
};

// Choice 0 is a random fighter and the list skips id 11, so choices 1 to 11 are ids 0 to 10 and
// choices 12 to 15 are the ids of the same number. For the stage, 0 shuffles, 1 scrolls and 2 to
// 13 are stages 1 to 12.
TEST_F(BattleTest, EndlessStartMapsTheFeatures) {
  const EndlessStart cases[] = {
      {1, 0, 2, 0, -1, 1, kOneStage},     // Pellory against a draw, Grimwake
      {15, 12, 13, 15, 12, 12, kOneStage},  // Oskaran, X-Lark, Nethercradle
      {11, 1, 0, 10, 0, -1, kShuffle},     // Brumel, Pellory
      {0, 0, 1, -1, -1, -1, kScroll},
      {16, -3, 14, -1, -1, -1, kOneStage},  // values outside the choices draw
      {1, 1, 7, 0, 0, 6, kOneStage},        // the same fighter twice when asked
  };
  for (const EndlessStart& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.one << " " << c.two << " " << c.stage);
    SetFeatureValue("endless_one", c.one);
    SetFeatureValue("endless_two", c.two);
    SetFeatureValue("endless_stage", c.stage);
    // A sound that isn't silent shows which starts clear it: scroll and shuffle leave 32 zeros,
    // one stage leaves these two samples alone.
    TheBattle().stage_sound = {1, 2};
    Action("endless_start")(machine);
    const BattleRecord& r = TheBattle().record;
    EXPECT_EQ(r.mode, kEndless);
    EXPECT_TRUE(BattleNoClock());
    EXPECT_EQ(r.computer1, 1);
    EXPECT_EQ(r.computer2, 1);
    if (c.character1 >= 0) {
      EXPECT_EQ(r.character1, c.character1);
    }
    if (c.character2 >= 0) {
      EXPECT_EQ(r.character2, c.character2);
    }
    for (int id : {r.character1, r.character2}) EXPECT_TRUE(id >= 0 && id < 16 && id != 11) << id;
    // The two fighters must differ as soon as either is drawn; only two explicit choices may name
    // the same one.
    if (c.character1 < 0 || c.character2 < 0) {
      EXPECT_NE(r.character1, r.character2);
    }
    if (c.wanted_stage > 0) {
      EXPECT_EQ(r.stage, c.wanted_stage);
    }
    EXPECT_TRUE(r.stage >= 1 && r.stage <= 12);
    EXPECT_EQ(r.stage_kind, c.kind);
    EXPECT_EQ(r.current_stage, c.kind == kOneStage ? 0 : r.stage);
    // The position counts 256ths of a pixel, so 0x10000 is pixel 256. Shuffle starts from it too,
    // although only scroll moves.
    EXPECT_EQ(r.scroll_position, c.kind == kOneStage ? 0 : 0x10000);
    const std::vector<int16_t> sound = c.kind == kOneStage ? std::vector<int16_t>{1, 2} : std::vector<int16_t>(32, 0);
    EXPECT_EQ(TheBattle().stage_sound, sound);
  }
}

// ---- state 0: to the round

TEST_F(BattleTest, SurvivalChoosesAtNormalSpeedWithPlayerOnesControls) {
  Start(Action("survival_start"), kToRound);
  machine.players[0] = kInputRight | kInputLightPunch | kInputStart;
  BattleBeforeFrame(machine);
  EXPECT_TRUE(FastForward());  // the boot
  ChoiceOnScreen();
  // Start and coin are held as well, to show that they are stripped even while player 1's other
  // controls pass through.
  machine.players[0] = kInputRight | kInputLightPunch | kInputStart | kInputCoin;
  BattleBeforeFrame(machine);
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(machine.players[0], kInputRight | kInputLightPunch);
  // past the choice: fast again, the game's own presses
  *Ram(kScreen) = 0;
  BattleBeforeFrame(machine);
  EXPECT_TRUE(FastForward());
  // endless battle never stops for the choice
  Start(Action("endless_start"), kToRound);
  ChoiceOnScreen();
  machine.players[0] = kInputRight;
  BattleBeforeFrame(machine);
  EXPECT_TRUE(FastForward());
  // Player 1 holds right, but the board gets the mode's own presses in its place, even with the
  // choice on screen.
  EXPECT_NE(machine.players[0], kInputRight);
}

TEST_F(BattleTest, TheRoundReachedTakesTheFightersAndWithdrawsFastForward) {
  SetFeatureValue("endless_stage", 2);  // one stage: no stage spare to wait for
  for (bool endless : {false, true}) {
    BattleRecord& r = Start(Action(endless ? "endless_start" : "survival_start"), kToRound);
    // Fast forward has to be on first, or its withdrawal below would prove nothing.
    BattleBeforeFrame(machine);
    ASSERT_TRUE(FastForward());
    PutRoundFought();
    *Ram(0xFF8782) = 5;
    *Ram(0xFF8B82) = 7;
    *Ram(0xFF87AE) = 1;
    // The fighters come from the game's RAM and not from the draws: bytes 0xFF8782 and 0xFF8B82
    // hold the ids. The colour at 0xFF87AE is kept in survival only; endless battle leaves it at
    // -1.
    BattleBeforeFrame(machine);
    EXPECT_FALSE(FastForward());
    EXPECT_EQ(r.state, kFightOn);
    EXPECT_EQ(r.fade_in, 24);
    EXPECT_EQ(r.character1, 5);
    EXPECT_EQ(r.character2, 7);
    EXPECT_EQ(r.colour1, endless ? -1 : 1);
  }
}

TEST_F(BattleTest, NineThousandFramesWithoutARoundEndTheModeButNotDuringTheChoice) {
  BattleRecord& r = Start(Action("survival_start"), kToRound);
  // Set right at the limit. The frame with the choice on screen isn't counted, so the mode
  // survives it, and the next counted frame goes past 9,000.
  r.round_frames = 9000;
  ChoiceOnScreen();
  BattleBeforeFrame(machine);
  EXPECT_TRUE(BattleMode());
  *Ram(kScreen) = 0;
  BattleBeforeFrame(machine);  // 9,001 frames
  EXPECT_FALSE(BattleMode());
  EXPECT_FALSE(FastForward());
}

// ---- states 1 and 2: the players' controls

TEST_F(BattleTest, EndlessPressTakesAFighterAndSixHundredIdleFramesGiveItBack) {
  BattleRecord& r = Start(Action("endless_start"), kFightOn);
  machine.players[0] = kInputHardKick | kInputStart;
  machine.players[1] = kInputStart | kInputCoin;  // never a press
  // The press takes effect in the frame it comes in: the record gives player 1 the fighter, the
  // hard kick goes through and start is removed.
  BattleBeforeFrame(machine);
  EXPECT_EQ(r.computer1, 0);
  EXPECT_EQ(r.computer2, 1);
  EXPECT_EQ(machine.players[0], kInputHardKick);
  EXPECT_EQ(machine.players[1], 0);
  // The bytes at 0xFF87B4 and 0xFF8BB4 mirror computer1 and computer2 in the game's RAM: 0 for a
  // person, 1 for the computer.
  EXPECT_EQ(*Ram(0xFF87B4), 0);
  EXPECT_EQ(*Ram(0xFF8BB4), 1);
  EXPECT_EQ(*Ram(0xFF8780), 2);
  EXPECT_EQ(*Ram(0xFF8B80), 2);
  // Idle frames are counted from the last press, and the fighter goes back only when the count
  // passes 600, so all of these must leave it with player 1.
  for (int idle = 1; idle <= 600; idle++) {
    machine.players[0] = 0;
    BattleBeforeFrame(machine);
    ASSERT_EQ(r.computer1, 0) << idle;
  }
  machine.players[0] = 0;
  BattleBeforeFrame(machine);  // the 601st
  EXPECT_EQ(r.computer1, 1);
  EXPECT_EQ(*Ram(0xFF87B4), 1);
  // the game's fighter hears nothing of player 1 until a press
  machine.players[0] = kInputUp;
  // A direction alone counts as a press, and it reaches the board in the same frame that takes the
  // fighter back.
  BattleBeforeFrame(machine);
  EXPECT_EQ(r.computer1, 0);
  EXPECT_EQ(machine.players[0], kInputUp);
}

TEST_F(BattleTest, SurvivalPassesPlayerOnesControlsAlone) {
  Start(Action("survival_start"), kFightOn);
  machine.players[0] = 0xFFFF;
  machine.players[1] = kInputLightPunch;
  BattleBeforeFrame(machine);
  // Only the low ten bits get through, which drops start and coin along with the rest. Player 2's
  // punch is dropped whole, since the computer plays the opponent.
  EXPECT_EQ(machine.players[0], 0x3FF);
  EXPECT_EQ(machine.players[1], 0);
  EXPECT_EQ(*Ram(0xFF8BB4), 1);
  EXPECT_EQ(*Ram(0xFF87B4), 0);
  // the wanted fight follows the record
  EXPECT_EQ(Wanted()->character2, TheBattle().record.character2);
}

TEST_F(BattleTest, ScrollMovesEveryObjectInUseLeft) {
  SetFeatureValue("endless_stage", 1);
  SetFeatureValue("endless_scroll", 2);  // 256 a frame: a pixel
  Start(Action("endless_start"), kFightOn);
  // The last slot is the control: its first byte is 0, so it isn't in use and must stay where it
  // is.
  const uint32_t slots[] = {0xFF8400, 0xFF8800, 0xFF8C00, 0xFF9000, 0xFF9400, 0xFFB300, 0xFFA000};
  for (uint32_t slot : slots) {
    *Ram(slot) = slot == 0xFFA000 ? 0 : 1;
    // The long at 0x10 is the object's x with the pixel in its high word: 0x0100 is pixel 256, and
    // a step of one pixel leaves 0x00FF, pixel 255.
    PutRamLong(slot + 0x10, 0x01000000);
  }
  BattleBeforeFrame(machine);
  EXPECT_EQ(CameraAt()->x, 448);
  for (uint32_t slot : slots)
    EXPECT_EQ(RamLong(slot + 0x10), slot == 0xFFA000 ? 0x01000000u : 0x00FF0000u) << std::hex << slot;
}

// ---- after each frame: survival

struct Carried {
  int16_t health1, health2;
  int32_t carried1, carried2;
};

// Both carried values are a health floored at 0, plus 48, capped at 288. The first uses health1,
// the second the larger of the two: 100 and 20 carry 148 and 148, while 10 and 200 carry 58 and
// 248. 300 would give 348 and is capped.
TEST_F(BattleTest, TheOpponentDownCarriesHealthAndDrawsTheNextOpponent) {
  const Carried cases[] = {{300, 300, 288, 288}, {-5, -5, 48, 48}, {100, 20, 148, 148}, {10, 200, 58, 248}};
  for (const Carried& c : cases) {
    SCOPED_TRACE(c.health1);
    BattleRecord& r = Start(Action("survival_start"), kFightOn);
    const int opponent = r.character2;
    PutRamWord(kHealth1, uint16_t(c.health1));
    PutRamWord(kHealth2, uint16_t(c.health2));
    *Ram(kKnockDown) = 1;
    // In the knock-down byte 1 means that player 2 is down and 2 that player 1 is. This frame
    // counts the win, works out the health and draws the next opponent.
    BattleFrame(machine);
    EXPECT_EQ(r.state, kKnockedDown);
    EXPECT_EQ(r.beaten, 1);
    EXPECT_EQ(r.player1_lost, 0);
    EXPECT_EQ(r.carried1, c.carried1);
    EXPECT_EQ(r.carried2, c.carried2);
    EXPECT_NE(r.character2, opponent);
    EXPECT_NE(r.character2, 11);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Beaten: 1"});
  }
}

TEST_F(BattleTest, PlayerOneDownIsOverStoresAtMostNinetyNineAndResetsAfter480Frames) {
  BattleRecord& r = Start(Action("survival_start"), kFightOn);
  r.beaten = 120;
  SetFeatureValue("survival_best", 7);
  *Ram(kKnockDown) = 2;
  BattleFrame(machine);
  EXPECT_EQ(r.state, kOver);
  EXPECT_EQ(r.player1_lost, 1);
  // The feature has choices 0 to 99 only, so 120 is stored as 99, while the text below still shows
  // the full count.
  EXPECT_EQ(FeatureValue("survival_best"), 99);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"SURVIVAL OVER", "Opponents beaten: 120", "Best: 120"}));
  EXPECT_EQ(Hud()[0].y, 0.36f);
  EXPECT_EQ(Hud()[2].y, 0.54f);
  EXPECT_EQ(Hud()[1].x, 0.5f);
  for (int frame = 1; frame <= 480; frame++) {
    // Start is pressed in every frame, because the closing text must swallow the controls for its
    // whole length and not let a press reach the game.
    machine.players[0] = kInputStart;
    Frame();
    ASSERT_EQ(machine.players[0], 0);
    ASSERT_TRUE(BattleMode()) << frame;
    ASSERT_EQ(Hud().size(), 3u);
  }
  // A frame run here makes sure the counter isn't 0 already, so the 0 below can only come from the
  // reset at the mode's end.
  machine.RunFrame();
  Frame();
  EXPECT_FALSE(BattleMode());
  EXPECT_EQ(machine.frame, 0u);
  EXPECT_TRUE(Hud().empty());
}

TEST_F(BattleTest, ABestBelowTheCountStaysAndTheLargerIsShown) {
  BattleRecord& r = Start(Action("survival_start"), kFightOn);
  r.beaten = 3;
  SetFeatureValue("survival_best", 40);
  *Ram(kKnockDown) = 2;
  BattleFrame(machine);
  EXPECT_EQ(FeatureValue("survival_best"), 40);
  EXPECT_EQ(Lines().back(), "Best: 40");
}

// ---- state 2: darkening, the next fight, promotion

struct Dark {
  int32_t frames;  // after this frame
  uint32_t pixel;  // 0x00FF80FF darkened
};

// The darkness is (frames - 206) × 256 / 24, rounded down: 10 at 207, 245 at 229 and 256 at 230.
// Each colour is then multiplied by (256 - darkness) / 256, so 0x80 at 207 is 128 × 246 / 256 =
// 123, or 0x7B.
TEST_F(BattleTest, ThePictureDarkensFrom207AndIsBlackFrom230) {
  const Dark cases[] = {
      {206, 0x00FF80FF},
      {207, 0x00F57BF5},  // 10: times 246 / 256
      {229, 0x000A050A},  // 245: times 11 / 256
      {230, 0x00000000},
      {400, 0x00000000},
  };
  for (const Dark& c : cases) {
    SCOPED_TRACE(c.frames);
    BattleRecord& r = Start(Action("survival_start"), kKnockedDown);
    // The frame adds one before it darkens the picture, so the count starts one lower than the row
    // says.
    r.frames = c.frames - 1;
    Fill(0x00FF80FF);
    BattleFrame(machine);
    EXPECT_EQ(r.state, kKnockedDown);
    EXPECT_EQ(machine.picture[0], c.pixel);
    // The last pixel of row 224 shows that the darkening covers the whole picture and not just its
    // start.
    EXPECT_EQ(machine.picture[size_t(machine.width) * 224 - 1], c.pixel);
    // the next fight boots meanwhile, four of its frames a frame
    EXPECT_EQ(TheBattle().next_fight.frames, 4);
  }
}

TEST_F(BattleTest, AReadyNextFightIsPromotedAt230WithTheHealthCarried) {
  BattleRecord& r = Start(Action("survival_start"), kKnockedDown);
  r.carried1 = 200;
  r.carried2 = 248;
  // the next fight's board: a marker in its RAM
  std::vector<uint8_t> saved = machine.work_ram;
  machine.work_ram[0x2000] = 0xAB;
  Spare& next = TheBattle().next_fight;
  // The third value makes the archive write. The board is saved with the marker in its RAM, and
  // the RAM is then put back, so the marker can turn up again only through the promotion.
  Archive archive{&next.state, 0, 1, 1};
  machine.Serialize(archive);
  machine.work_ram = saved;
  PutRoundFought();
  next.ready = true;
  r.frames = 228;
  Fill(0x00FFFFFF);
  BattleFrame(machine);  // 229: not yet
  EXPECT_EQ(r.state, kKnockedDown);
  EXPECT_EQ(machine.work_ram[0x2000], 0);
  BattleFrame(machine);  // 230
  EXPECT_EQ(r.state, kFightOn);
  EXPECT_EQ(r.frames, 0);
  // The fade-in starts at 24 and the promoting frame has already used one.
  EXPECT_EQ(r.fade_in, 23);
  EXPECT_EQ(machine.work_ram[0x2000], 0xAB);
  EXPECT_EQ(RamWord(kHealth1), 200);
  EXPECT_EQ(RamWord(kHealth2), 248);
  // The promoted spare is emptied, which frees it for the fight after this one.
  EXPECT_TRUE(next.state.empty());
  EXPECT_EQ(machine.picture[0], 0u);
  // the fade-in the frame after: 23 × 256 / 24 = 245 dark
  Fill(0x00FFFFFF);
  PutRoundFought();
  BattleFrame(machine);
  EXPECT_EQ(machine.picture[0], 0x000A0A0Au);  // 255 × 11 / 256
}

TEST_F(BattleTest, ANextFightPastNineThousandOfItsFramesEndsTheMode) {
  BattleRecord& r = Start(Action("survival_start"), kKnockedDown);
  TheBattle().next_fight.frames = 8990;
  // The bytes can't be loaded, so the boot starts over and so does its count: 4 afterwards, not
  // 8,994. The second time the state is a real board, and four more frames from 8,999 pass the
  // limit.
  TheBattle().next_fight.state = {1};  // not a board: boots afresh
  BattleFrame(machine);
  EXPECT_TRUE(BattleMode());
  EXPECT_EQ(TheBattle().next_fight.frames, 4);
  TheBattle().next_fight.frames = 8999;
  BattleFrame(machine);
  EXPECT_FALSE(BattleMode());
  EXPECT_EQ(r.mode, kNoBattle);
}

// ---- after each frame: endless battle

TEST_F(BattleTest, EndlessReplacesWhoeverWentDownAndBringsAChosenFighterBack) {
  SetFeatureValue("endless_one", 1);  // Pellory
  SetFeatureValue("endless_stage", 6);  // Ashmanor
  BattleRecord& r = Start(Action("endless_start"), kFightOn);
  ASSERT_EQ(r.character1, 0);
  *Ram(kKnockDown) = 2;
  BattleFrame(machine);
  EXPECT_EQ(r.state, kKnockedDown);
  EXPECT_EQ(r.beaten, 1);
  EXPECT_NE(r.character1, 0);
  EXPECT_NE(r.character1, 11);
  EXPECT_NE(r.character1, r.character2);
  EXPECT_EQ(r.stage, 5);
  EXPECT_TRUE(Hud().empty());
  // The state is set back by hand to skip the darkening and the promotion, so the next frame sees
  // the same knock-down as a new one.
  r.state = kFightOn;
  BattleFrame(machine);
  EXPECT_EQ(r.character1, 0);
  EXPECT_EQ(r.beaten, 2);
  // player 2's side draws each time: never the fighter it had
  const int two = r.character2;
  *Ram(kKnockDown) = 1;
  r.state = kFightOn;
  BattleFrame(machine);
  EXPECT_NE(r.character2, two);
  EXPECT_EQ(r.character1, 0);
}

TEST_F(BattleTest, EndlessOnOneStageDrawsTheStageAnewAtEachKnockDown) {
  SetFeatureValue("endless_stage", 1);  // scroll: the stage stays
  BattleRecord& scroll = Start(Action("endless_start"), kFightOn);
  const int stage = scroll.stage;
  *Ram(kKnockDown) = 1;
  BattleFrame(machine);
  EXPECT_EQ(scroll.stage, stage);
  SetFeatureValue("endless_stage", 99);  // out of range: a draw
  BattleRecord& r = Start(Action("endless_start"), kFightOn);
  std::vector<int> stages;
  for (int k = 0; k < 40; k++) {
    r.state = kFightOn;
    *Ram(kKnockDown) = 1;
    BattleFrame(machine);
    stages.push_back(r.stage);
  }
  // std::unique drops only neighbouring repeats, so the stages are sorted first; what remains is
  // the number of different stages in 40 draws.
  std::sort(stages.begin(), stages.end());
  EXPECT_GT(std::unique(stages.begin(), stages.end()) - stages.begin(), 3);
}

// ---- the end of a mode from outside

TEST_F(BattleTest, ABoardResetOutsideStateZeroEndsTheMode) {
  // Only state 0 expects a reset, because a start resets the board itself. In any other state the
  // fight the record describes is gone, so the mode ends and no fighter is wanted any more.
  for (int32_t state : {kFightOn, kKnockedDown, kOver}) {
    SCOPED_TRACE(state);
    Start(Action("survival_start"), state);
    machine.Reset();
    BattleFrame(machine);
    EXPECT_FALSE(BattleMode());
    EXPECT_EQ(Wanted()->character2, -1);
  }
  Start(Action("survival_start"), kToRound);
  machine.Reset();
  BattleFrame(machine);
  EXPECT_TRUE(BattleMode());
}

// ---- the video and the shadow

TEST_F(BattleTest, EndlessHidesThePanelAndTheBoardsDrawingComesBackOnceWhenItStops) {
  SetFeatureValue("endless_stage", 2);
  machine.video.layers = 7;  // as KBX2RECOMP_LAYERS may leave it
  Start(Action("survival_start"), kFightOn);
  Frame();
  EXPECT_EQ(machine.video.layers, 7u);  // survival leaves the video alone
  EXPECT_EQ(machine.video.hide, nullptr);
  Start(Action("endless_start"), kFightOn);
  Frame();
  EXPECT_EQ(machine.video.layers, 15u);
  EXPECT_EQ(machine.video.hide, ThePanel);
  EXPECT_EQ(machine.video.mark, 0);
  // The kind changes without a new start: the video settings follow the record at the next frame.
  TheBattle().record.stage_kind = kShuffle;
  BattleFrame(machine);
  EXPECT_EQ(machine.video.layers, 1u);
  EXPECT_EQ(machine.video.hide, NotTheFighters);
  EXPECT_EQ(machine.video.mark, 1);
  EndBattle();
  BattleFrame(machine);
  // The end restores the board's full drawing, 15, and not the 7 found before the mode. It does so
  // once, so the 7 set below is left alone.
  EXPECT_EQ(machine.video.layers, 15u);
  EXPECT_EQ(machine.video.hide, nullptr);
  EXPECT_EQ(machine.video.mark, 0);
  machine.video.layers = 7;
  BattleFrame(machine);
  EXPECT_EQ(machine.video.layers, 7u);
}

TEST_F(BattleTest, RingOutsFallenFighterLosesItsShadow) {
  BattleRecord& r = Start(Action("ringout_start"), kFalling);
  EXPECT_TRUE(BattleNoKnockOut());
  EXPECT_EQ(r.stage_kind, kRingOutStages);
  EXPECT_NE(r.drop_stage, r.current_stage);
  // Players count from 0 here, so 1 is player 2.
  r.fallen_player = 1;
  BattleFrame(machine);
  EXPECT_EQ(NoShadowPlayer(), 1);
  EXPECT_NE(machine.video.filter, nullptr);
  EndBattle();
  BattleFrame(machine);
  EXPECT_EQ(NoShadowPlayer(), -1);
  EXPECT_EQ(machine.video.filter, nullptr);
}

// ---- the battle section

std::vector<uint8_t> Section() {
  std::vector<uint8_t> bytes;
  Archive archive{&bytes, 0, 1, 1};
  BattleState(archive);
  return bytes;
}

// Takes a copy, because the archive needs bytes it may change and callers use theirs again. The
// third value, 0, makes it read, and ok tells whether the section was accepted.
bool Load(std::vector<uint8_t> bytes) {
  Archive archive{&bytes, 0, 0, 1};
  BattleState(archive);
  return archive.ok;
}

TEST_F(BattleTest, TheSectionCarriesTheRecordAndTheFourSpares) {
  BattleRecord& r = Start(Action("endless_start"), kKnockedDown);
  r.beaten = 17;
  TheBattle().next_fight = Spare{{1, 2, 3}, true, 44};
  TheBattle().drop_spare = Spare{{9}, false, 3};
  const std::vector<uint8_t> bytes = Section();
  // tag, 120 bytes, then each spare: length, bytes, ready, frames
  ASSERT_EQ(bytes.size(), 4 + 120 + 4 * (8 + 1 + 4) + 3 + 1);
  EXPECT_EQ(std::memcmp(bytes.data(), "TTAB", 4), 0);  // 0x42415454 in the host's order
  const BattleRecord saved = r;
  EndBattle();
  TheBattle().next_fight = Spare{};
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(std::memcmp(&TheBattle().record, &saved, sizeof saved), 0);
  EXPECT_EQ(TheBattle().next_fight.state, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(TheBattle().next_fight.ready);
  EXPECT_EQ(TheBattle().next_fight.frames, 44);
  EXPECT_EQ(TheBattle().drop_spare.state, std::vector<uint8_t>{9});
  EXPECT_TRUE(TheBattle().stage_spare.state.empty());
  EXPECT_EQ(Section(), bytes);
}

// One damaged copy of a good section: four bytes at the offset are replaced by the value.
struct Refused {
  const char* what;
  size_t offset;  // in the section, tag included
  uint32_t value;
};

TEST_F(BattleTest, AMeaninglessOrDamagedSectionIsRefusedAndChangesNothing) {
  // The record follows the four-byte tag, so mode is at 4 + 0, state at 4 + 4, the random state at
  // 4 + 64 and the stage kind at 4 + 68. The first spare's length comes after the record's 120
  // bytes.
  const Refused cases[] = {
      {"random state 0", 4 + 64, 0},  {"mode 4", 4 + 0, 4},          {"mode -1", 4 + 0, 0xFFFFFFFF},
      {"state 6", 4 + 4, 6},          {"state -1", 4 + 4, 0xFFFFFFFF}, {"stage kind 4", 4 + 68, 4},
      {"wrong tag", 0, 0x12345678},   {"spare length past the end", 4 + 120, 1000},
  };
  Start(Action("survival_start"), kFightOn);
  TheBattle().stage_spare = Spare{{5, 5}, true, 9};
  const std::vector<uint8_t> good = Section();
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + c.offset, &c.value, 4);
    // The running battle is made different from the good section before each load, so even a
    // partly applied one would show in the comparison.
    Action("endless_start")(machine);
    TheBattle().next_fight = Spare{{7}, false, 1};
    const std::vector<uint8_t> before = Section();
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(Section(), before);
  }
  // The cuts fall inside the tag, inside the record and one byte before the end, so a section is
  // refused even when only its last byte is lacking.
  for (size_t cut : {size_t(3), size_t(100), good.size() - 1}) {
    SCOPED_TRACE(cut);
    const std::vector<uint8_t> before = Section();
    EXPECT_FALSE(Load(std::vector<uint8_t>(good.begin(), good.begin() + cut)));
    EXPECT_EQ(Section(), before);
  }
}

TEST_F(BattleTest, ALoadWithdrawsTheFastForwardThisRunAskedButARunAheadRestoreDoesNot) {
  Start(Action("survival_start"), kToRound);
  const std::vector<uint8_t> bytes = Section();
  BattleBeforeFrame(machine);
  ASSERT_TRUE(FastForward());
  SetRunningAhead(true);
  // Running ahead restores a state again and again within one run, so its loads must keep the fast
  // forward; an ordinary load has to drop it.
  ASSERT_TRUE(Load(bytes));
  EXPECT_TRUE(FastForward());
  SetRunningAhead(false);
  ASSERT_TRUE(Load(bytes));
  EXPECT_FALSE(FastForward());
  // The stage sounds aren't part of the section, so a load sets both to silence.
  EXPECT_EQ(TheBattle().stage_sound, std::vector<int16_t>(32, 0));
  EXPECT_EQ(TheBattle().next_stage_sound, std::vector<int16_t>(32, 0));
  // the state's own wish is asked again on its next frame
  BattleBeforeFrame(machine);
  EXPECT_TRUE(FastForward());
}

// ---- registration

TEST_F(BattleTest, RegistrationAddsThePagesCommandsAndFeaturesInOrder) {
  std::vector<std::string> pages, commands, features;
  for (const Page& page : TheGame()->pages) pages.push_back(std::string(page.title) + "<" + page.parent);
  for (const Command& command : TheGame()->commands) commands.push_back(std::string(command.page) + ":" + command.name);
  for (const Feature& feature : TheGame()->features) features.push_back(std::string(feature.page) + ":" + feature.name);
  EXPECT_EQ(pages, (std::vector<std::string>{"Survival<Alternative modes", "Endless battle<Alternative modes",
                                             "Ring out<Alternative modes"}));
  EXPECT_EQ(commands, (std::vector<std::string>{"Survival:survival_start", "Ring out:ringout_start",
                                                "Endless battle:endless_start"}));
  EXPECT_EQ(features,
            (std::vector<std::string>{"Survival:survival_best", "Ring out:ringout_best", "Endless battle:endless_one",
                                      "Endless battle:endless_two", "Endless battle:endless_stage",
                                      "Endless battle:endless_shuffle", "Endless battle:endless_scroll",
                                      "Training mode:training_mode"}));
  const Feature& best = TheGame()->features[0];
  ASSERT_EQ(best.choices.size(), 100u);
  EXPECT_STREQ(best.choices[0], "0");
  EXPECT_STREQ(best.choices[99], "99");
  EXPECT_EQ(TheGame()->features[1].choices, best.choices);  // built once
  const Feature& one = TheGame()->features[2];
  // Random plus 15 fighters. Id 11 has no entry, which is why choice 11 is id 10 and choice 12 is
  // id 12.
  ASSERT_EQ(one.choices.size(), 16u);
  EXPECT_STREQ(one.choices[0], "Random");
  EXPECT_STREQ(one.choices[1], "Pellory");
  EXPECT_STREQ(one.choices[11], "Brumel");
  EXPECT_STREQ(one.choices[12], "X-Lark");
  EXPECT_STREQ(one.choices[15], "Oskaran");
  const Feature& stage = TheGame()->features[4];
  // Two entries for the changing stages, then the twelve stages, so a stage's number is its choice
  // less one.
  ASSERT_EQ(stage.choices.size(), 14u);
  EXPECT_STREQ(stage.choices[1], "Scroll");
  EXPECT_STREQ(stage.choices[2], "Grimwake");
  EXPECT_STREQ(stage.choices[13], "Nethercradle");
}

}  // namespace
}  // namespace kbx2recomp
