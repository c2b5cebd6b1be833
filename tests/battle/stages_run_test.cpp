// The stages drawn from spare machines and ring out, played on the stand-in
// game through the game program's run, the seed fixed: endless battle's
// scroll and shuffle, ring out's fall and jump down to the next stage; a
// state saved in a scroll and in the jump, loaded in a fresh run, draws the
// same pictures; widescreen switched during a scroll. Ring out's fall comes
// from play: player 1 walks the opponent to a stage's end and knocks it
// over. Bodies near the moments that matter are set in the battle record
// (as a loaded 'BATT' would) rather than thousands of frames run.
// KBX2RECOMP_TEST_PNG_DIR keeps the pictures a person looks at.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/board/input_word.h"
#include "game/widescreen.h"
#include "recomp/game_ram.h"
#include "tests/battle/battle_run_fixture.h"

namespace kbx2recomp {
namespace {

using namespace battle_run;

constexpr uint32_t kAirborne = 0xFF8438;
constexpr uint32_t kCharacter2 = 0xFF8B82;
constexpr uint32_t kState = 0x05;  // byte: 0 normal, 2 reeling
constexpr int kHalfWidth = 20;     // the stand-in's fighters
constexpr int kPunchReach = 64;    // player 1 punches nearer than this

int Camera() { return int16_t(RamWord(kCameraX)); }
int X(uint32_t player) { return int16_t(RamWord(player + 0x10)); }

uint64_t PictureHash(const Machine& machine) {
  uint64_t h = 1469598103934665603u;  // FNV-1a over the picture's pixels
  const size_t count = size_t(machine.width) * kPictureRows;
  for (size_t i = 0; i < count; i++) h = (h ^ machine.picture[i]) * 1099511628211u;
  return h;
}

class StagesRun : public BattleRun {
 protected:
  // endless battle on a scroll (0) or shuffle (1) or ring out, run to its
  // first round
  std::unique_ptr<port::Port> Started(const char* command, const std::string& features = "") {
    auto run = Run(features);
    Settings();
    RunCommand(*run, command);
    EXPECT_TRUE(Until(*run, kFightOn));
    return run;
  }
  // what a run takes from the settings file, the same in a fresh one
  void Settings() {
    SetFeatureValue("endless_stage", stage_choice);
    SetFeatureValue("endless_scroll", 2);   // fast
    SetFeatureValue("endless_shuffle", 0);  // a minute
  }
  // Saved now; the hashes of the next frames in this run, then in a fresh
  // run from the saved state: alike from the second frame after the load.
  void SameAfterALoad(std::unique_ptr<port::Port>& run, const std::string& features, int frames = 24) {
    const std::string path = Path("stages.state");
    std::string error;
    ASSERT_TRUE(run->SaveState(path, error)) << error;
    std::vector<uint64_t> straight;
    for (int k = 0; k < frames; k++) {
      Frame(*run);
      straight.push_back(PictureHash(*run->machine));
    }
    run.reset();
    run = Run(features);
    Settings();
    // a fresh process: the battle modes have not set this machine's video
    TheBattle().shadow_player = -1;
    TheBattle().video_set = false;
    ASSERT_TRUE(run->LoadState(path, error)) << error;
    EXPECT_EQ(TheBattle().stage_sound, std::vector<int16_t>(32, 0)) << "the stage's sound starts from silence";
    for (int k = 0; k < frames; k++) {
      Frame(*run);
      if (k >= 1) {
        EXPECT_EQ(PictureHash(*run->machine), straight[size_t(k)]) << "frame " << k + 1 << " after the load";
      }
    }
  }
  int stage_choice = 1;
};

// Frames until the test holds, at most limit; whether it did.
bool RunUntil(port::Port& run, const std::function<bool()>& done, int limit = 3000) {
  for (int k = 0; k < limit && !done(); k++) Frame(run);
  return done();
}

TEST_F(StagesRun, AScrollCarriesTheFightersAndSlidesTheNextStageIn) {
  LONG_RUN();
  auto run = Started("endless_start");
  BattleRecord& r = TheBattle().record;
  ASSERT_EQ(r.stage_kind, kScroll);
  // a pixel a frame at Fast
  for (int k = 0; k < 3; k++) {
    const int32_t before = r.scroll_position;
    Frame(*run);
    EXPECT_EQ(r.scroll_position, before + 256);
  }
  Keep(*run, "scroll_on_the_way");
  // near the end: the next stage, booted meanwhile, comes in from the right
  r.scroll_position = ScrollEnd() - 4 * 256;
  const int first = r.current_stage, next = r.next_stage;
  ASSERT_NE(next, 0);
  EXPECT_NE(next, first);
  ASSERT_TRUE(RunUntil(*run, [&] { return r.scroll_amount > 0; }));
  EXPECT_TRUE(TheBattle().next_stage_spare.ready);
  EXPECT_EQ(r.scroll_position, ScrollEnd());
  for (int px : {96, 192, 288}) {
    ASSERT_TRUE(RunUntil(*run, [&] { return r.scroll_amount >= px * 256; }));
    Keep(*run, "scroll_slide_" + std::to_string(px));
  }
  SameAfterALoad(run, "");
  BattleRecord& again = TheBattle().record;
  ASSERT_TRUE(RunUntil(*run, [&] { return again.current_stage == next; }, 400));
  EXPECT_EQ(again.scroll_position, ScrollStart());
  Keep(*run, "scroll_next_stage");
}

TEST_F(StagesRun, AOneMinuteShuffleCrossFadesIntoAnotherStage) {
  LONG_RUN();
  stage_choice = 0;
  auto run = Started("endless_start");
  BattleRecord& r = TheBattle().record;
  ASSERT_EQ(r.stage_kind, kShuffle);
  r.stage_frames = 3590;  // a 'BATT' body near a minute fought
  const int first = r.current_stage;
  ASSERT_TRUE(RunUntil(*run, [&] { return r.next_stage != 0; }, 20));
  EXPECT_EQ(r.stage_frames, 3601);  // drawn on the frame that found 3,600 fought
  EXPECT_NE(r.next_stage, first);
  const int next = r.next_stage;
  Keep(*run, "shuffle_0");
  for (int progress : {1, 50, 100, 149}) {
    ASSERT_TRUE(RunUntil(*run, [&] { return r.shuffle_progress >= progress; }));
    EXPECT_EQ(r.shuffle_progress, progress);
    Keep(*run, "shuffle_" + std::to_string(progress));
  }
  Frame(*run);
  EXPECT_EQ(r.current_stage, next);
  EXPECT_EQ(r.next_stage, 0);
  EXPECT_EQ(r.shuffle_progress, 0);
  Keep(*run, "shuffle_150");
}

TEST_F(StagesRun, RingOutTheOpponentFallsAndPlayer1JumpsToTheNextStage) {
  LONG_RUN();
  auto run = Started("ringout_start");
  Battle& battle = TheBattle();
  BattleRecord& r = battle.record;
  ASSERT_EQ(r.stage_kind, kRingOutStages);
  // Player 1 with the stick, the opponent played by the game; frames until
  // done (at most a limit), counting those that left a fighter in its
  // normal state past the picture's edge
  int past_the_edge = 0;
  auto play = [&](uint16_t stick, int frames, const std::function<bool()>& done) {
    for (int k = 0; k < frames && !done(); k++) {
      const bool near = X(kPlayer2) - X(kPlayer1) < kPunchReach;
      Frame(*run, uint16_t(stick | (stick == kInputRight && near && k % 16 < 2 ? kInputLightPunch : 0)));
      for (uint32_t p : {kPlayer1, kPlayer2})
        if (r.state == kFightOn && *Ram(p + kState) == 0 &&
            (X(p) - kHalfWidth < Camera() || X(p) + kHalfWidth > Camera() + 384))
          past_the_edge++;
    }
    return done();
  };
  // Walking back to the left end, the camera at its end stop: the picture's
  // edge holds player 1, however long the stick is held.
  ASSERT_TRUE(play(kInputLeft, 400, [&] { return Camera() == 256 && X(kPlayer1) == 256 + kHalfWidth; }));
  play(kInputLeft, 30, [] { return false; });
  EXPECT_EQ(X(kPlayer1), 256 + kHalfWidth);
  ASSERT_EQ(r.state, kFightOn);
  // Then walking right and punching the opponent when near, until a punch
  // knocks it over the right end.
  ASSERT_TRUE(play(kInputRight, 3000, [&] { return r.state != kFightOn; }));
  EXPECT_EQ(past_the_edge, 0) << "frames that left a fighter in its normal state past the picture's edge";
  ASSERT_EQ(r.state, kFalling);
  EXPECT_EQ(r.fallen_player, 1);
  EXPECT_EQ(r.fall_direction, 1);
  EXPECT_EQ(r.beaten, 1);
  EXPECT_EQ(Camera(), 640);
  EXPECT_EQ(*Ram(kPlayer2 + kState), 2) << "knocked back, reeling";
  EXPECT_GT(X(kPlayer2), 640 + 380);
  EXPECT_TRUE(battle.next_fight.ready && battle.drop_spare.ready) << "both spares boot during the fight";
  Keep(*run, "ringout_fall_0");
  for (int frame : {20, 44}) {
    ASSERT_TRUE(RunUntil(*run, [&] { return r.state != kFalling || r.frames >= frame; }));
    if (frame == 44) break;
    Keep(*run, "ringout_fall_" + std::to_string(frame));
  }
  ASSERT_EQ(r.state, kJumping);
  Keep(*run, "ringout_fall_44");

  bool jumped = false, placed_late = false;
  for (int frame : {10, 30, 47, 48, 60, 79}) {
    while (r.state == kJumping && r.frames < frame) {
      Frame(*run);
      if (r.frames >= 9 && r.frames <= 20 && *Ram(kAirborne) != 0) jumped = true;  // the live player 1
      if (r.placed && r.frames < 38) placed_late = true;
    }
    Keep(*run, "ringout_jump_" + std::to_string(frame));
    if (frame == 60) SameAfterALoad(run, "", 16);  // 76: not yet on the next stage
  }
  BattleRecord& jump = TheBattle().record;
  EXPECT_TRUE(jumped) << "player 1 jumps after the opponent";
  EXPECT_FALSE(placed_late);
  EXPECT_EQ(jump.placed, 1) << "the next fight's player 1 jumped and was placed";
  const int drop = jump.drop_stage;
  Frame(*run);
  EXPECT_EQ(jump.state, kFightOn);
  EXPECT_EQ(jump.current_stage, drop);
  EXPECT_NE(jump.drop_stage, drop);
  EXPECT_NE(jump.character2, 11);
  EXPECT_NE(jump.character2, int(*Ram(kCharacter2)));
  EXPECT_EQ(jump.fallen_player, -1);
  Keep(*run, "ringout_jump_80");
}

TEST_F(StagesRun, WidescreenSwitchedDuringAScroll) {
  LONG_RUN();
  auto run = Started("endless_start", "widescreen");
  BattleRecord& r = TheBattle().record;
  for (int k = 0; k < 30; k++) Frame(*run);
  EXPECT_EQ(run->machine->width, 512);
  SetFeature("widescreen", false);
  for (int k = 0; k < 30; k++) Frame(*run);
  EXPECT_EQ(run->machine->width, 384);
  // in the slide, switched back and forth
  r.scroll_position = ScrollEnd();
  ASSERT_TRUE(RunUntil(*run, [&] { return r.scroll_amount >= 100 * 256; }));
  SetFeature("widescreen", true);
  for (int k = 0; k < 40; k++) Frame(*run);
  Keep(*run, "scroll_wide_slide");
  SetFeature("widescreen", false);
  ASSERT_TRUE(RunUntil(*run, [&] { return r.scroll_amount == 0; }, 600));
  EXPECT_EQ(r.mode, kEndless);
}

}  // namespace
}  // namespace kbx2recomp
