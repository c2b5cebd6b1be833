// Attract mode and the stage viewer on the rig's bare board, the game's
// work RAM written by hand: attract mode's steering of the show for every
// show and mode word, start and coin ending it, the viewer's scroll at both
// margins, Infinite's amount, the 9,000-frame limits, and the modes section
// with its damaged forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/board/input_word.h"
#include "game/modes.h"
#include "game/modes_record.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/game/rig.h"
#include "tests/game/training_fixture.h"

namespace kbx2recomp {
namespace {

using testing::Rig;

// The mode word heads a run of words: the seven after it, at kMainMode + 2 to + 14, are the ones
// the steering clears when it changes the mode.
constexpr uint32_t kMainMode = 0xFF8000;
constexpr uint32_t kShownFights = 0xFF1E2A;
// Both are read as longs with whole pixels in the high word and the fraction in the low one.
constexpr uint32_t kX1 = 0xFF8410, kX2 = 0xFF8810;
constexpr uint32_t kStageWord = 0xFF8100, kCameraX = 0xFF8290;

// Calls the command's action straight on the bare board, with no frame run. An unknown name fails
// the test but does not stop it, so the lines after the call still run.
void RunCommand(Machine& machine, const char* name) {
  for (const Command& c : TheGame()->commands)
    if (std::string(c.name) == name) return c.action(machine);
  ADD_FAILURE() << "no command " << name;
}

// The modes, the fast-forward and run-ahead flags and the wanted fight are reached through free
// functions and outlive a test. The fixture therefore resets them before each test, and the
// destructor withdraws the mode and fast-forward again for whatever runs next in the same process.
class ModesTest : public ::testing::Test {
 protected:
  ModesTest() {
    testing::Features("");
    EndModes();
    TheModes() = Modes{};
    SetFastForward(false);
    SetRunningAhead(false);
    *Wanted() = WantedFight{};
  }
  ~ModesTest() override {
    EndModes();
    SetFastForward(false);
  }

  // Widescreen's margin 0 or 64: the wide play area decided on a frame
  // whose camera lies in the stage's range.
  void Margin(int margin) {
    // The ASSERT at the end leaves only this helper, so a caller goes on even when the margin came
    // out wrong. Callers that set features afterwards must name widescreen again beside their own.
    testing::Features(margin == 0 ? "" : "widescreen");
    rig.PutWord(kStageWord, 0);
    rig.PutWord(kCameraX, 400);
    WidescreenBeforeFrame(rig.machine);
    WidescreenBeforeFrame(rig.machine);
    ASSERT_EQ(WideMargin(), margin);
  }

  // The viewer under way (its round reached) on stage 5, or Infinite.
  ModesRecord& Viewing(bool infinite) {
    // Returns the live record, not a copy: tests write their case into it and read the result from
    // it. Position, direction, amount, next_ready and the frame counters are left as they were, so
    // a test that loops over cases sets the ones it depends on.
    ModesRecord& r = TheModes().record;
    r.mode = kStageViewer;
    r.starting = 0;
    r.stage = infinite ? 1 : 5;
    r.next_stage = r.stage + 1;
    r.infinite = infinite;
    return r;
  }

  Rig rig;
};

// ---- registration: first in the menu, in this order

TEST_F(ModesTest, PagesAndCommandsComeFirstInTheirOrder) {
  const Game& game = *TheGame();
  // Stops the test here if pages are lacking, since the loop below indexes the first five without
  // checking.
  ASSERT_GE(game.pages.size(), 5u);
  const char* pages[5][2] = {{"Alternative modes", ""},
                             {"Training mode", "Alternative modes"},
                             {"Dummy", "Training mode"},
                             {"Attract mode", "Alternative modes"},
                             {"Stage viewer", "Alternative modes"}};
  for (int k = 0; k < 5; k++) {
    EXPECT_STREQ(game.pages[k].title, pages[k][0]);
    EXPECT_STREQ(game.pages[k].parent, pages[k][1]);
    EXPECT_EQ(game.pages[k].pinned, k == 0 ? 1 : 0);
  }
  ASSERT_GE(game.commands.size(), 3u);
  const char* commands[3][2] = {
      {"training_start", "Training mode"}, {"attract_start", "Attract mode"}, {"viewer_start", "Stage viewer"}};
  for (int k = 0; k < 3; k++) {
    EXPECT_STREQ(game.commands[k].name, commands[k][0]);
    EXPECT_STREQ(game.commands[k].page, commands[k][1]);
    EXPECT_STREQ(game.commands[k].title, "Start");
    EXPECT_EQ(game.commands[k].key, 0);
  }
  const char* features[4] = {"attract_show", "viewer_stage", "viewer_scroll", "viewer_music"};
  for (int k = 0; k < 4; k++) EXPECT_STREQ(game.features[k].name, features[k]);
  // The value is an index from 0, so viewer_stage=4 is stage 5. The thirteenth choice, value 12,
  // is Infinite.
  EXPECT_EQ(game.features[1].choices.size(), 13u);
  EXPECT_STREQ(game.features[3].choices.back(), "Character select");
}

// ---- attract mode

// What the show's steering leaves for a mode word: the word after the
// frame, whether the seven words after it were cleared, what the
// demonstration-fight counter gained and whether fast-forward is asked.
struct Steered {
  uint16_t word;
  bool cleared;
  int counted;
  bool fast;
};

// A second statement of the steering rules, and the order of its tests matters. The boot words up
// to 15 are settled before either show looks at its range. Show 1 keeps 22 to 25 and sends other
// words to 22. Show 2 keeps 26 to 33 and 56 to 63; word 40, for example, lies between them and
// becomes 56, with the seven words cleared and two fights counted. Entering from 25 or below
// counts none, as no fight has been left.
Steered Expected(int show, uint16_t w) {
  if (show == 0) return {w, false, 0, false};
  if (w <= 15) return {w, false, 0, true};
  if (show == 1) return w >= 22 && w <= 25 ? Steered{w, false, 0, false} : Steered{22, true, 0, false};
  if (w <= 25) return {26, true, 0, false};
  if (w >= 34 && w <= 55) return {56, true, 2, false};
  if (w >= 64) return {26, true, 2, false};
  return {w, false, 0, false};
}

TEST_F(ModesTest, AttractSteersEachShowByTheModeWord) {
  for (int show = 0; show < 3; show++) {
    testing::Features("attract_show=" + std::to_string(show));
    // Starts at 12 because a word below that, once the show has run, counts as a board reset and
    // ends the mode. Ending at 70 takes in words past 64, where the fights start over.
    for (uint16_t w = 12; w <= 70; w++) {
      SCOPED_TRACE("show " + std::to_string(show) + ", mode word " + std::to_string(w));
      TheModes().record.mode = kAttract;
      rig.PutWord(kMainMode, w);
      // Gives the words 0x101, 0x202 up to 0x707: none is zero and no two are equal, so a cleared,
      // skipped or shifted word shows up.
      for (uint32_t k = 0; k < 7; k++) rig.PutWord(kMainMode + 2 + 2 * k, uint16_t(0x101 * (k + 1)));
      rig.PutByte(kShownFights, 250);
      // Leaves the stage viewer's filter in place, so the nullptr expected below has to come from
      // the frame itself.
      rig.machine.video.hide = NotTheStage;
      ModesFrame(rig.machine);
      const Steered e = Expected(show, w);
      EXPECT_EQ(rig.Word(kMainMode), e.word);
      for (uint32_t k = 0; k < 7; k++)
        EXPECT_EQ(rig.Word(kMainMode + 2 + 2 * k), e.cleared ? 0 : 0x101 * (k + 1)) << "word " << k;
      EXPECT_EQ(rig.Byte(kShownFights), uint8_t(250 + e.counted));
      EXPECT_EQ(FastForward(), e.fast);
      EXPECT_EQ(rig.machine.video.hide, nullptr) << "no object hidden";
      EXPECT_TRUE(AttractMode());
    }
  }
}

// While the board boots (below 12) the show is not steered; fast-forward
// runs for any show but everything; below 12 once the show ran is a reset.
TEST_F(ModesTest, AttractWhileTheBoardBootsAndAfterAReset) {
  for (int show = 0; show < 3; show++) {
    SCOPED_TRACE(show);
    testing::Features("attract_show=" + std::to_string(show));
    RunCommand(rig.machine, "attract_start");
    ASSERT_TRUE(AttractMode());
    for (uint16_t w : {0, 4, 6, 11}) {
      rig.PutWord(kMainMode, w);
      // A non-zero word behind the mode word, which steering would have cleared.
      rig.PutWord(kMainMode + 4, 9);
      ModesFrame(rig.machine);
      EXPECT_EQ(rig.Word(kMainMode), w);
      EXPECT_EQ(rig.Word(kMainMode + 4), 9);
      EXPECT_EQ(FastForward(), show != 0);
      EXPECT_EQ(TheModes().record.starting, 1);
    }
    // The first word from the show itself takes the record out of its starting state. From here a
    // low mode word has another meaning.
    rig.PutWord(kMainMode, 24);
    ModesFrame(rig.machine);
    EXPECT_EQ(TheModes().record.starting, 0);
    // The same word 0 that was accepted in the loop above, while starting was 1, now ends the
    // mode.
    rig.PutWord(kMainMode, 0);
    ModesFrame(rig.machine);
    EXPECT_FALSE(AttractMode()) << "the board was reset";
    EXPECT_FALSE(FastForward());
  }
}

TEST_F(ModesTest, StartOrCoinEndsAttractAndReachesTheGame) {
  const uint16_t ending[] = {kInputStart, kInputCoin};
  for (int player = 0; player < 2; player++) {
    for (uint16_t input : ending) {
      testing::Features("attract_show=2");
      RunCommand(rig.machine, "attract_start");
      // Show 2 with a boot word asks for fast-forward, so finding it off at the end proves that
      // ending the mode withdrew it.
      rig.PutWord(kMainMode, 4);
      ModesFrame(rig.machine);
      ASSERT_TRUE(FastForward());
      // Neither word holds start or coin, so both are zeroed and attract mode goes on.
      rig.machine.players[0] = kInputRight;
      rig.machine.players[1] = kInputLightPunch;
      ModesBeforeFrame(rig.machine);
      EXPECT_EQ(rig.machine.players[0], 0) << "nothing else reaches the game";
      EXPECT_EQ(rig.machine.players[1], 0);
      // On the frame that ends the mode both players' words pass through whole, including the
      // direction held with start and the other player's kick. The game thus sees the very press
      // that ended the show.
      rig.machine.players[player] = uint16_t(input | kInputRight);
      rig.machine.players[1 - player] = kInputHardKick;
      ModesBeforeFrame(rig.machine);
      EXPECT_FALSE(AttractMode());
      EXPECT_FALSE(FastForward()) << "withdrawn as the mode ends";
      EXPECT_EQ(rig.machine.players[player], input | kInputRight);
      EXPECT_EQ(rig.machine.players[1 - player], kInputHardKick);
    }
  }
}

// ---- the stage viewer's scroll

struct ScrollCase {
  // Positions are in 256ths of a pixel: 0x1C000 is pixel 448, and a step of 384 is a pixel and a
  // half.
  const char* name;
  int margin;
  int scroll;     // viewer_scroll
  int32_t position;
  int32_t direction;
  uint16_t stick;  // both players' words
  int32_t want_position;
  int32_t want_direction;
};

TEST_F(ModesTest, ViewerScrollsWithTheStickOrByItselfBetweenItsEnds) {
  // With margin 0 the ends are pixels 256 (0x10000) and 640 (0x28000); a margin of 64 brings them
  // in to 320 and 576. A step past an end is cut to it and the direction turns: 0x28000 - 100 +
  // 384 becomes 0x28000 with direction -1. Scroll 0 follows the stick, and opposite directions
  // cancel. Scrolls 1 to 3 move 64, 128 or 256 a frame along the direction and ignore the stick,
  // as the "fast" case shows by holding left.
  const ScrollCase cases[] = {
      {"right held", 0, 0, 0x1C000, 1, kInputRight, 0x1C000 + 384, 1},
      {"left held", 0, 0, 0x1C000, 1, kInputLeft, 0x1C000 - 384, 1},
      {"both held", 0, 0, 0x1C000, 1, kInputRight | kInputLeft, 0x1C000, 1},
      {"right at the end", 0, 0, 0x28000 - 100, 1, kInputRight, 0x28000, -1},
      {"left at the end", 0, 0, 0x10000 + 100, -1, kInputLeft, 0x10000, 1},
      {"right, wide", 64, 0, 0x24000 - 300, 1, kInputRight, 0x24000, -1},
      {"left, wide", 64, 0, 0x14000 + 10, 1, kInputLeft, 0x14000, 1},
      {"slow", 0, 1, 0x1C000, 1, 0, 0x1C000 + 64, 1},
      {"medium back", 0, 2, 0x1C000, -1, 0, 0x1C000 - 128, -1},
      {"fast", 0, 3, 0x1C000, 1, kInputLeft, 0x1C000 + 256, 1},
      {"fast turns", 0, 3, 0x28000 - 1, 1, 0, 0x28000, -1},
      {"fast turns back", 64, 3, 0x14000 + 256, -1, 0, 0x14000, 1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    Margin(c.margin);
    // Sets the features after Margin, which has already settled the margin, and so repeats
    // widescreen for the wide cases.
    testing::Features(std::string(c.margin ? "widescreen," : "") + "viewer_scroll=" + std::to_string(c.scroll));
    ModesRecord& r = Viewing(false);
    r.position = c.position;
    r.direction = c.direction;
    rig.machine.players[0] = c.stick;
    rig.machine.players[1] = c.stick;
    ModesBeforeFrame(rig.machine);
    EXPECT_EQ(r.position, c.want_position);
    EXPECT_EQ(r.direction, c.want_direction);
    EXPECT_EQ(rig.machine.players[0], 0);
    EXPECT_EQ(rig.machine.players[1], 0);
    // the hidden fighters centre the camera 192 pixels right of position
    EXPECT_EQ(rig.Long(kX1), uint32_t(c.want_position / 256 + 96) << 16);
    // The first case ends at 0x1C000 + 384, which is pixel 449.5. The division drops the half, so
    // the fighters stand at 545 and 737, and their middle, 641, is 449 + 192.
    EXPECT_EQ(rig.Long(kX2), uint32_t(c.want_position / 256 + 288) << 16);
    EXPECT_EQ(Wanted()->stage, 5);
  }
}

TEST_F(ModesTest, RightHeldMovesAPixelAndAHalfAFrameToTheEnd) {
  Margin(0);
  ModesRecord& r = Viewing(false);
  r.position = 0x1C000;
  int frames = 0;
  for (; frames < 200 && r.position < 0x28000; frames++) {
    // The stick is set again for every frame because ModesBeforeFrame zeroes the players' words.
    rig.machine.players[0] = kInputRight;
    ModesBeforeFrame(rig.machine);
  }
  // The distance is 49,152 and the step 384, so 128 frames; adding 383 rounds up should the
  // distance stop being a multiple of the step. The loop's 200 only keeps a scroll that stands
  // still from running on.
  EXPECT_EQ(frames, (0x28000 - 0x1C000 + 383) / 384);
  rig.machine.players[0] = kInputRight;
  ModesBeforeFrame(rig.machine);
  EXPECT_EQ(r.position, 0x28000) << "it stays at the end";
}

// The amount is how much of the next stage shows, also in 256ths of a pixel.
struct InfiniteCase {
  const char* name;
  int margin;
  int scroll;
  uint16_t stick;
  int32_t position, amount;
  bool ready;
  int32_t want_position, want_amount;
};

TEST_F(ModesTest, InfiniteGoesOnwardsThenShowsMoreOfTheNextStage) {
  // At the right end the scroll carries on into the amount. From 100 short of the end a step of
  // 256 spends 100 on the position and 156 on the amount, or loses the rest if the next stage is
  // not ready. The amount stops at 0x18000, 384 pixels; the wide picture adds 64 on both sides, so
  // it stops at 512. The stick takes the amount back first: 1000 - 384 leaves 616, while 100 goes
  // to 0 and the position stays at the end.
  const InfiniteCase cases[] = {
      {"onwards", 0, 3, kInputLeft, 0x20000, 0, true, 0x20000 + 256, 0},
      {"stick, left end", 0, 0, kInputLeft, 0x10000 + 10, 0, true, 0x10000, 0},
      {"reaches the end", 0, 3, 0, 0x28000 - 100, 0, true, 0x28000, 156},
      {"reaches it, not ready", 0, 3, 0, 0x28000 - 100, 0, false, 0x28000, 0},
      {"grows", 0, 3, 0, 0x28000, 5000, true, 0x28000, 5256},
      {"grows slowly", 0, 1, 0, 0x28000, 5000, true, 0x28000, 5064},
      {"grows to the full picture", 0, 3, 0, 0x28000, 0x18000 - 10, true, 0x28000, 0x18000},
      {"wide: the sides too", 64, 3, 0, 0x24000, 0x18000, true, 0x24000, 0x18100},
      {"wide: to the full picture", 64, 3, 0, 0x24000, 0x18000 + 64 * 512, true, 0x24000, 0x18000 + 64 * 512},
      {"stick back", 0, 0, kInputLeft, 0x28000, 1000, true, 0x28000, 616},
      {"stick back to none", 0, 0, kInputLeft, 0x28000, 100, true, 0x28000, 0},
      {"stick right at the end", 0, 0, kInputRight, 0x28000, 0, true, 0x28000, 384},
      {"waits for the next stage", 0, 3, 0, 0x28000, 0, false, 0x28000, 0},
  };
  for (const InfiniteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Margin(c.margin);
    // widescreen with its walls: the picture's sides without the margin
    testing::Features(std::string(c.margin ? "widescreen," : "") + "viewer_scroll=" + std::to_string(c.scroll));
    ModesRecord& r = Viewing(true);
    r.position = c.position;
    r.amount = c.amount;
    r.next_ready = c.ready;
    rig.machine.players[0] = c.stick;
    ModesBeforeFrame(rig.machine);
    EXPECT_EQ(r.position, c.want_position);
    EXPECT_EQ(r.amount, c.want_amount);
  }
}

// A loaded body may hold any value: the scroll stays within int and the
// ends, and no counter wraps.
TEST_F(ModesTest, ExtremeBodiesScrollSafely) {
  Margin(0);
  testing::Features("viewer_scroll=3");
  for (bool infinite : {false, true}) {
    // Near INT32_MAX a plain sum of position and step would overflow a signed int, which is
    // undefined, so the result has to be brought within the ends without such a sum.
    for (int32_t value : {INT32_MIN, -1, INT32_MAX}) {
      ModesRecord& r = Viewing(infinite);
      r.position = value;
      r.direction = value;
      r.amount = value;
      r.next_ready = 1;
      ModesBeforeFrame(rig.machine);
      EXPECT_GE(r.position, 0x10000);
      EXPECT_LE(r.position, 0x28000);
    }
  }
}

// ---- the limits, from modes sections whose counters stand at 8,990

std::vector<uint8_t> Saved() {
  // ModesState both writes and reads the section. The third Archive value, 1 here and 0 in Load,
  // picks which.
  std::vector<uint8_t> bytes;
  Archive archive{&bytes, 0, 1, 1};
  ModesState(archive);
  return bytes;
}

// Takes the bytes by value, so the archive works on its own copy and a test can load the same
// section again.
bool Load(std::vector<uint8_t> bytes) {
  Archive archive{&bytes, 0, 0, 1};
  ModesState(archive);
  return archive.ok;
}


TEST_F(ModesTest, AStageThatNeverComesEndsTheViewer) {
  RunCommand(rig.machine, "viewer_start");
  // The counter is set close to the limit and sent through a saved section, so the test needs a
  // few frames rather than 9,000 and also shows that the count survives loading.
  TheModes().record.round_frames = 8990;
  const std::vector<uint8_t> body = Saved();
  EndModes();
  ASSERT_TRUE(Load(body));
  ASSERT_TRUE(StageViewer());
  int frames = 0;
  for (; frames < 100 && StageViewer(); frames++) {
    ModesBeforeFrame(rig.machine);
    EXPECT_EQ(FastForward(), StageViewer());
    rig.machine.RunFrame();
    ModesFrame(rig.machine);
  }
  // Ten frames bring the counter from 8,990 to 9,000, with the viewer still on; the eleventh makes
  // it 9,001 and ends it.
  EXPECT_EQ(frames, 11) << "ends once past 9,000 frames";
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(Wanted()->stage, 0);
}

TEST_F(ModesTest, ANextStageThatNeverComesRunsAFrameALiveFrameAndTheScrollWaits) {
  Margin(0);
  testing::Features("viewer_scroll=3");
  ModesRecord& r = Viewing(true);
  r.position = 0x28000;
  r.next_frames = 8990;
  rig.PutWord(kMainMode, 2);  // the live game plays on
  // A whole saved board serves as the next stage's game, so these bytes do load and the count goes
  // on from 8,990 instead of starting over.
  SaveBoard(rig.machine, TheModes().next_state);  // a next-stage game 8,990 frames on its way
  const std::vector<uint8_t> body = Saved();
  EndModes();
  ASSERT_TRUE(Load(body));
  std::vector<int> counts;
  for (int k = 0; k < 8; k++) {
    const int before = r.next_frames;
    ModesBeforeFrame(rig.machine);
    rig.machine.RunFrame();
    ModesFrame(rig.machine);
    counts.push_back(r.next_frames - before);
    EXPECT_EQ(r.position, 0x28000);
    EXPECT_EQ(r.amount, 0);
  }
  // The next stage's game runs three frames for each live one until its count passes 9,000: 8,990
  // goes to 8,993, 8,996 and 8,999, then two more make 9,001. From there it gets one frame a live
  // frame. It is slowed, not dropped, so its state is still held at the end.
  EXPECT_EQ(counts, (std::vector<int>{3, 3, 3, 2, 1, 1, 1, 1}));
  EXPECT_FALSE(TheModes().next_state.empty());
}

// ---- the modes section

TEST_F(ModesTest, TheSectionCarriesTheRecordAndTheNextStage) {
  ModesRecord& r = Viewing(true);
  r.position = 0x28000;
  r.amount = 777;
  r.next_ready = 1;
  r.next_frames = 123;
  TheModes().next_state = {1, 2, 3, 4, 5};
  std::vector<uint8_t> bytes = Saved();
  // A tag of 4 bytes, the record's 48, a length of 8 and then the next stage's 5 bytes: 65 in all.
  ASSERT_EQ(bytes.size(), 4u + 48 + 8 + 5);
  // The record is saved as raw memory, so moving, adding or resizing a field changes the saved
  // format.
  EXPECT_EQ(std::memcmp(bytes.data() + 4, &r, 48), 0) << "the body as it lies in memory";

  EndModes();
  // Leftovers of a session that is not the loaded one. None of them is in the section, so Load has
  // to reset them itself.
  TheModes().pending_sound = {9, 9};
  TheModes().stage_choice = 3;
  WishModesFastForward(true);
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(TheModes().record.amount, 777);
  EXPECT_EQ(TheModes().record.next_frames, 123);
  EXPECT_EQ(TheModes().next_state, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(FastForward()) << "withdrawn";
  EXPECT_EQ(TheModes().next_sound, std::vector<int16_t>(32, 0));
  EXPECT_TRUE(TheModes().pending_sound.empty());
  EXPECT_EQ(TheModes().stage_choice, -1);
  // The wanted fight is not saved either; its stage is set again from the loaded record.
  EXPECT_EQ(Wanted()->stage, 1);
}

TEST_F(ModesTest, ARunAheadRestoreTouchesNothingBeyondTheSection) {
  Viewing(true);
  std::vector<uint8_t> bytes = Saved();
  // The same kind of leftovers as in the test above, but with run-ahead on they must survive: such
  // a restore brings back the section only and leaves sound and speed alone.
  TheModes().pending_sound = {9, 9};
  WishModesFastForward(true);
  SetRunningAhead(true);
  EXPECT_TRUE(Load(bytes));
  SetRunningAhead(false);
  EXPECT_TRUE(FastForward());
  EXPECT_EQ(TheModes().pending_sound, (std::vector<int16_t>{9, 9}));
}

TEST_F(ModesTest, DamagedSectionsAreRefusedAndLeaveTheModesAsTheyWere) {
  ModesRecord& r = Viewing(true);
  r.amount = 55;
  TheModes().next_state = {7, 7, 7};
  const std::vector<uint8_t> good = Saved();
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> tag = good, body = good, length = good, bytes_short = good;
  tag[0] ^= 1;
  body.resize(4 + 20);
  // Byte 52 is the first of the length's eight, after the tag and the record. With 0xFF there it
  // claims at least 255 bytes where 3 follow.
  length[4 + 48] = 0xFF;  // a length beyond the section
  // The opposite mismatch: the length still says 3 but only 2 bytes are left.
  bytes_short.pop_back();
  for (const Damage& d : {Damage{"wrong tag", tag}, Damage{"short body", body}, Damage{"long length", length},
                          Damage{"short bytes", bytes_short}}) {
    SCOPED_TRACE(d.name);
    r.amount = 55;
    EXPECT_FALSE(Load(d.bytes));
    EXPECT_EQ(TheModes().record.amount, 55);
    EXPECT_EQ(TheModes().next_state, (std::vector<uint8_t>{7, 7, 7}));
  }
}

// Next-stage bytes that do not load into the board: dropped, that game
// boots afresh, the live board put back whole.
TEST_F(ModesTest, ANextStageThatDoesNotLoadBootsAfresh) {
  Margin(0);
  ModesRecord& r = Viewing(true);
  r.position = 0x20000;
  r.next_frames = 500;
  rig.PutWord(kMainMode, 2);  // the live game plays on
  rig.PutWord(0xFF9000, 0x1234);
  std::vector<uint8_t> live;
  SaveBoard(rig.machine, live);
  TheModes().next_state = live;
  TheModes().next_state.resize(live.size() / 2);  // cut short
  ModesBeforeFrame(rig.machine);
  // Changes the live board after ModesBeforeFrame and saves it again, so the board put back must
  // be the one ModesFrame finds, not a copy from earlier in the frame.
  rig.PutWord(0xFF9000, 0x5678);
  SaveBoard(rig.machine, live);
  ModesFrame(rig.machine);
  // The count of 500 belonged to the dropped game. It starts again from 0 and gains the usual
  // three frames.
  EXPECT_EQ(r.next_frames, 3) << "booted afresh: three frames on its way";
  std::vector<uint8_t> after;
  SaveBoard(rig.machine, after);
  // Compares the complete saved boards, so anything the next stage's game left behind in the
  // shared machine would show, not just a change to the marked word.
  EXPECT_EQ(after, live);
  EXPECT_EQ(rig.Word(0xFF9000), 0x5678);
  // The cut bytes were replaced by the fresh game's state, which is longer than the half that was
  // put in.
  EXPECT_GT(TheModes().next_state.size(), live.size() / 2);
}

}  // namespace
}  // namespace kbx2recomp
