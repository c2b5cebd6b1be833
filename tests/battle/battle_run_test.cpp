// Survival and endless battle played on the stand-in game through the game
// program's run (port::Port), the seed fixed: a run of fights with its
// knock-downs, the next fight booted on a spare and swapped in, the picture
// darkening, the over screen and the best score; the battle section carried
// by a state file, refused when damaged; two runs of one seed alike.
// Knock-downs are written into the game's RAM between the game's frame and
// the enhancements' steps after it, where the game's own would be.
// KBX2RECOMP_TEST_PNG_DIR keeps the pictures a person looks at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "game/battle.h"
#include "game/battle_record.h"
#include "game/services.h"
#include "port/outputs.h"
#include "port/port.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "core/board/input_word.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"
#include "tests/battle/battle_run_fixture.h"

namespace kbx2recomp {
namespace {

using namespace battle_run;


TEST_F(BattleRun, SurvivalRunOfFightsToItsEnd) {
  LONG_RUN();
  auto run = Run("training_mode");
  for (int k = 0; k < 20; k++) Frame(*run);
  ASSERT_TRUE(FeatureOn("training_mode"));
  RunCommand(*run, "survival_start");
  EXPECT_FALSE(FeatureOn("training_mode"));
  EXPECT_EQ(run->machine->frame, 0u) << "the board was reset";

  // Fast-forward to the character choice, which runs at normal speed with
  // player 1's controls (the cursor moved twice to the right, a punch), then
  // fast-forward to the round.
  std::string speeds;  // F fast, N normal, a letter each change
  int normal = 0;
  for (int k = 0; k < kLimit && TheBattle().record.state == kToRound; k++) {
    const bool choosing = ChoiceOnScreen();
    const uint16_t words[] = {0, 0, 0, kInputRight, 0, 0, 0, kInputRight, 0, 0, 0, kInputLightPunch};
    Frame(*run, choosing && normal < 12 ? words[normal] : 0);
    const char speed = FastForward() ? 'F' : 'N';
    if (TheBattle().record.state == kToRound && (speeds.empty() || speeds.back() != speed)) speeds += speed;
    if (speed == 'N' && TheBattle().record.state == kToRound) {
      EXPECT_TRUE(ChoiceOnScreen() || choosing) << "normal speed outside the choice";
      normal++;
    }
  }
  ASSERT_EQ(TheBattle().record.state, kFightOn);
  EXPECT_EQ(speeds, "FNF");
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(*Ram(kCharacter1), 2) << "player 1 chose Fenwold";
  EXPECT_EQ(TheBattle().record.character1, 2);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Beaten: 0"});

  // the opponent down with 300 left: 288 carried into the next fight
  const int first_opponent = TheBattle().record.character2;
  KnockDownNext(1, 300, 100);
  Frame(*run);
  const BattleRecord& r = TheBattle().record;
  ASSERT_EQ(r.state, kKnockedDown);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Beaten: 1"});
  EXPECT_NE(r.character2, first_opponent);
  for (int frame = 1; frame <= 206; frame++) {
    Frame(*run);
    ASSERT_TRUE(drawn == std::vector<uint32_t>(run->machine->picture.begin(), run->machine->picture.begin() + drawn.size()))
        << "frame " << frame << " after the knock-down is darkened";
  }
  EXPECT_EQ(r.frames, 206);
  EXPECT_TRUE(TheBattle().next_fight.ready) << "the next fight came on its spare";
  Frame(*run);  // 207: darker by 10/256
  for (size_t i = 0; i < drawn.size(); i += 97)
    ASSERT_EQ(run->machine->picture[i], Dimmed(drawn[i], 246)) << "pixel " << i;
  Keep(*run, "survival_207");
  for (int frame = 208; frame < 230; frame++) Frame(*run);
  EXPECT_EQ(r.state, kKnockedDown);
  Keep(*run, "survival_229");
  Frame(*run);  // 230: the next fight is the live game, the picture black
  EXPECT_EQ(r.state, kFightOn);
  EXPECT_TRUE(TheBattle().next_fight.state.empty());
  EXPECT_EQ(RamWord(kHealth1), 288);
  EXPECT_EQ(RamWord(kHealth2), 288);
  EXPECT_TRUE(std::all_of(run->machine->picture.begin(), run->machine->picture.begin() + drawn.size(),
                          [](uint32_t p) { return (p & 0xFFFFFF) == 0; }));
  Keep(*run, "survival_230");
  Frame(*run);  // fading in: 23/24 dark
  for (size_t i = 0; i < drawn.size(); i += 97)
    ASSERT_EQ(run->machine->picture[i], Dimmed(drawn[i], 256 - 245)) << "pixel " << i;

  // down with -5 left: 48 carried
  KnockDownNext(1, -5, -20);
  Frame(*run);
  EXPECT_EQ(r.beaten, 2);
  ASSERT_TRUE(Until(*run, kFightOn));
  EXPECT_EQ(int16_t(RamWord(kHealth1)), 48);
  EXPECT_EQ(int16_t(RamWord(kHealth2)), 48);

  // player 1 down after 120 opponents: 99 stored, 120 shown
  SetFeatureValue("survival_best", 7);
  TheBattle().record.beaten = 120;
  KnockDownNext(2);
  Frame(*run);
  EXPECT_EQ(r.state, kOver);
  EXPECT_EQ(FeatureValue("survival_best"), 99);
  const std::vector<std::string> over = {"SURVIVAL OVER", "Opponents beaten: 120", "Best: 120"};
  EXPECT_EQ(Lines(), over);
  Keep(*run, "survival_over");
  for (int frame = 1; frame <= 480; frame++) Frame(*run, 0x3FF);
  EXPECT_EQ(Lines(), over);
  EXPECT_TRUE(BattleMode());
  const uint64_t frames_before = run->machine->frame;
  Frame(*run);  // 481: the board starts afresh
  EXPECT_FALSE(BattleMode());
  EXPECT_TRUE(Hud().empty());
  EXPECT_LT(run->machine->frame, frames_before);
}

TEST_F(BattleRun, EndlessBattleReplacesTheFighterDownAndGivesControlBack) {
  LONG_RUN();
  auto run = Run("");
  keep_health = true;
  SetFeatureValue("endless_one", 1);  // Pellory
  SetFeatureValue("endless_two", 0);  // Random
  SetFeatureValue("endless_stage", 6);  // Ashmanor
  RunCommand(*run, "endless_start");
  const BattleRecord& r = TheBattle().record;
  EXPECT_EQ(r.character1, 0);
  ASSERT_TRUE(Until(*run, kFightOn));
  Frame(*run);
  EXPECT_EQ(*Ram(kComputer1), 1);
  EXPECT_EQ(*Ram(kComputer2), 1);
  EXPECT_EQ(run->machine->video.hide, &ThePanel) << "no bars, no clock";
  Keep(*run, "endless");

  // the clock stays
  const uint8_t clock = *Ram(kClock);
  for (int k = 0; k < 60; k++) Frame(*run);
  EXPECT_EQ(*Ram(kClock), clock);

  // a button takes player 1's fighter at once, and the stick walks it away
  // from the other; 600 idle frames give it back on the 601st
  Frame(*run, kInputMediumPunch);
  EXPECT_EQ(*Ram(kComputer1), 0);
  EXPECT_EQ(*Ram(kComputer2), 1);
  const int16_t x = int16_t(RamWord(kX1)), away = int16_t(RamWord(kX2)) > x ? kInputLeft : kInputRight;
  for (int k = 0; k < 30; k++) Frame(*run, uint16_t(away));
  EXPECT_GT(std::abs(int16_t(RamWord(kX2)) - int16_t(RamWord(kX1))), std::abs(int16_t(RamWord(kX2)) - x) + 20);
  for (int k = 1; k <= 600; k++) Frame(*run);
  EXPECT_EQ(*Ram(kComputer1), 0);
  Frame(*run);
  EXPECT_EQ(*Ram(kComputer1), 1);

  // Pellory down: a draw; the draw down: Pellory again; the stage wanted
  // anew each time
  for (int n = 0; n < 2; n++) {
    const int before = r.character1, other = r.character2;
    KnockDownNext(2);
    Frame(*run);
    ASSERT_EQ(r.state, kKnockedDown);
    if (before != 0) {
      EXPECT_EQ(r.character1, 0);
    } else {
      EXPECT_NE(r.character1, before);
      EXPECT_NE(r.character1, other);
      EXPECT_NE(r.character1, 11);
    }
    EXPECT_EQ(r.character2, other);
    EXPECT_EQ(r.stage, 5);
    ASSERT_TRUE(Until(*run, kFightOn));
    EXPECT_EQ(*Ram(kCharacter1), r.character1) << "the next fight's player 1";
    EXPECT_EQ(RamWord(0xFF8100), 2 * (5 - 1)) << "on the stage wanted";
  }
  EXPECT_EQ(r.beaten, 2);
  EXPECT_TRUE(Hud().empty());
}

// The run's state saved into the file named.
std::string Saved(port::Port& run, const std::string& path) {
  std::string error;
  EXPECT_TRUE(run.SaveState(path, error)) << error;
  return path;
}

TEST_F(BattleRun, AResetFromTheMenuDuringAFightEndsTheMode) {
  auto run = Run();
  RunCommand(*run, "survival_start");
  ASSERT_TRUE(Until(*run, kFightOn));
  Frame(*run);
  ASSERT_FALSE(Hud().empty());
  run->MenuAct(port::Menu::Reset);
  Frame(*run);
  EXPECT_FALSE(BattleMode());
  EXPECT_TRUE(Hud().empty());
}

// A state of survival a little after a knock-down, the next fight's spare
// made from a game that never gets to its round, its frame count and the
// state's as given.
std::string WaitingState(port::Port& run, const std::string& path, int32_t frames, int32_t spare_frames) {
  Machine& machine = *run.machine;
  const std::vector<uint8_t> ram = machine.work_ram;
  // playing, but neither choosing nor fighting: the game waits there for ever
  const uint16_t stuck[4] = {2, 6, 0, 0};
  for (uint32_t k = 0; k < 4; k++) PutRamWord(kMainMode + 4 * k, stuck[k]);
  Spare& next = TheBattle().next_fight;
  next.state.clear();
  Archive archive{&next.state, 0, 1, 1};
  machine.Serialize(archive);
  machine.work_ram = ram;
  next.ready = false;
  next.frames = spare_frames;
  TheBattle().record.frames = frames;
  return Saved(run, path);
}

TEST_F(BattleRun, ANextFightThatDoesNotComeKeepsThePictureBlackThenEndsTheMode) {
  LONG_RUN();
  auto run = Run();
  RunCommand(*run, "survival_start");
  ASSERT_TRUE(Until(*run, kFightOn));
  KnockDownNext(1);
  Frame(*run);
  const std::string late = WaitingState(*run, Path("late.bin"), 225, 0);
  const std::string spent = WaitingState(*run, Path("spent.bin"), 20, 8990);

  auto fresh = Run();
  std::string error;
  ASSERT_TRUE(fresh->LoadState(late, error)) << error;
  for (int frame = 226; frame <= 260; frame++) {
    Frame(*fresh);
    ASSERT_EQ(TheBattle().record.state, kKnockedDown);
    if (frame >= 230) {
      ASSERT_TRUE(std::all_of(fresh->machine->picture.begin(), fresh->machine->picture.begin() + drawn.size(),
                              [](uint32_t p) { return (p & 0xFFFFFF) == 0; }))
          << "frame " << frame;
    }
  }
  EXPECT_FALSE(TheBattle().next_fight.ready);

  // four of its frames a live frame: past 9,000 on the third
  ASSERT_TRUE(fresh->LoadState(spent, error)) << error;
  Frame(*fresh);
  Frame(*fresh);
  EXPECT_EQ(TheBattle().next_fight.frames, 8998);
  EXPECT_TRUE(BattleMode());
  Frame(*fresh);
  EXPECT_FALSE(BattleMode());
}

// ---- the battle section in state files

// Where the battle section's body lies in a state file's bytes.
size_t BodyAt(const std::vector<uint8_t>& bytes) {
  const uint8_t tag[4] = {'T', 'T', 'A', 'B'};  // "BATT" as a number, in the host's order
  auto at = std::find_end(bytes.begin(), bytes.end(), std::begin(tag), std::end(tag));
  EXPECT_NE(at, bytes.end());
  return size_t(at - bytes.begin()) + 4;
}

// A hash log's lines after the frame given.
std::vector<std::string> LogAfter(const std::string& path, uint64_t frame) {
  std::vector<std::string> lines;
  std::istringstream in(ReadWhole(path));
  for (std::string line; std::getline(in, line);)
    if (std::strtoull(line.c_str(), nullptr, 10) > frame) lines.push_back(line);
  return lines;
}

// Survival to its first fight, the opponent down, some frames on.
void ToAKnockDown(port::Port& run, int after) {
  RunCommand(run, "survival_start");
  ASSERT_TRUE(Until(run, kFightOn));
  KnockDownNext(1, 250);
  for (int k = 0; k <= after; k++) Frame(run);
  ASSERT_EQ(TheBattle().record.state, kKnockedDown);
}

TEST_F(BattleRun, TheSectionCarriesTheRunIntoAFreshRun) {
  LONG_RUN();
  const std::string state = Path("knocked_down.bin");
  uint64_t saved_at = 0;
  {
    auto run = Run("", Path("saved.log"));
    ToAKnockDown(*run, 5);
    saved_at = run->frame;
    run->options.state_save = std::to_string(saved_at + 1) + ":" + state;
    for (int k = 0; k < 250; k++) Frame(*run);  // promoted at 230
    EXPECT_EQ(TheBattle().record.state, kFightOn);
    run->Finish();
  }
  {
    SetBattleSeed(1);  // the record's draws go on from the state's
    auto run = Run("", Path("loaded.log"));
    run->options.state_load = std::to_string(saved_at + 1) + ":" + state;
    // another course up to the load
    for (uint64_t k = 0; k < saved_at + 250; k++) Frame(*run, k <= saved_at && k % 7 == 0 ? 0x11 : 0);
    EXPECT_EQ(TheBattle().record.state, kFightOn);
    run->Finish();
  }
  const std::vector<std::string> saved = LogAfter(Path("saved.log"), saved_at + 1);
  EXPECT_EQ(saved.size(), 249u);
  const std::vector<std::string> loaded = LogAfter(Path("loaded.log"), saved_at + 1);
  ASSERT_EQ(loaded.size(), saved.size());
  for (size_t i = 0; i < saved.size(); i++) ASSERT_EQ(loaded[i], saved[i]) << "saved at " << saved_at + 1;
}

struct Refused {
  const char* what;
  size_t offset;  // in the body
  uint32_t value;
};

TEST_F(BattleRun, RefusedSectionsAndADamagedSpareLeaveTheRunGoingOn) {
  auto run = Run();
  ToAKnockDown(*run, 120);
  ASSERT_TRUE(TheBattle().next_fight.ready);
  const std::string good_path = Saved(*run, Path("state.bin"));
  const std::string good = ReadWhole(good_path);
  const size_t body = BodyAt(std::vector<uint8_t>(good.begin(), good.end()));
  std::string error;

  const Refused refused[] = {
      {"random state 0", 64, 0}, {"mode 4", 0, 4}, {"mode -1", 0, 0xFFFFFFFF},
      {"state 6", 4, 6},         {"stage kind 4", 68, 4},
  };
  for (const Refused& damage : refused) {
    SCOPED_TRACE(damage.what);
    std::string changed = good;
    std::memcpy(&changed[body + damage.offset], &damage.value, 4);
    WriteWhole(Path("refused.bin"), changed);
    ASSERT_TRUE(run->LoadState(good_path, error)) << error;
    const BattleRecord before = TheBattle().record;
    EXPECT_FALSE(run->LoadState(Path("refused.bin"), error));
    EXPECT_EQ(std::memcmp(&TheBattle().record, &before, sizeof before), 0);
    // the board reset by the refusal ends the mode
    for (int k = 0; k < 3; k++) Frame(*run);
    EXPECT_FALSE(BattleMode());
  }

  // The next fight's bytes damaged within their length (its first
  // section's tag): taken with the state, found out when the spare is run.
  // Ready, it is dropped at 230 and the live game goes on; not ready, it
  // boots afresh.
  uint64_t length;
  std::memcpy(&length, &good[body + 120], 8);
  ASSERT_GT(length, 64u);
  std::string damaged = good;
  damaged[body + 128] = char(damaged[body + 128] ^ 0xFF);
  WriteWhole(Path("damaged.bin"), damaged);
  ASSERT_TRUE(run->LoadState(Path("damaged.bin"), error)) << error;
  for (int k = 121; k < 230; k++) Frame(*run);
  const uint64_t frames = run->machine->frame;
  Frame(*run);
  EXPECT_EQ(TheBattle().record.state, kFightOn);
  EXPECT_TRUE(TheBattle().next_fight.state.empty());
  EXPECT_EQ(run->machine->frame, frames + 1) << "the live game went on";

  const size_t after = body + 128 + length;
  damaged[after] = 0;  // not ready
  const int32_t spare_frames = 100;
  std::memcpy(&damaged[after + 1], &spare_frames, 4);
  WriteWhole(Path("damaged.bin"), damaged);
  ASSERT_TRUE(run->LoadState(Path("damaged.bin"), error)) << error;
  EXPECT_EQ(TheBattle().next_fight.frames, 100);
  Frame(*run);
  EXPECT_LE(TheBattle().next_fight.frames, 4) << "booted afresh";
  ASSERT_TRUE(Until(*run, kFightOn));
}

TEST_F(BattleRun, ALoadWithdrawsTheFastForwardTheModeAsked) {
  auto run = Run();
  ToAKnockDown(*run, 1);
  const std::string path = Saved(*run, Path("state.bin"));
  RunCommand(*run, "survival_start");
  Frame(*run);
  ASSERT_TRUE(FastForward());
  std::string error;
  ASSERT_TRUE(run->LoadState(path, error)) << error;
  EXPECT_FALSE(FastForward());
  Frame(*run);
  EXPECT_FALSE(FastForward());
  EXPECT_EQ(TheBattle().record.state, kKnockedDown);
}

TEST_F(BattleRun, OneSeedRunsAlike) {
  LONG_RUN();
  auto script = [&](const std::string& log) {
    SetBattleSeed(kSeed);
    auto run = Run("", log);
    SetFeatureValue("endless_one", 0);
    SetFeatureValue("endless_two", 0);
    SetFeatureValue("endless_stage", 20);  // out of the choices: drawn
    for (int k = 0; k < 10; k++) Frame(*run);
    RunCommand(*run, "endless_start");
    const int fighters = TheBattle().record.character1 << 4 | TheBattle().record.character2;
    EXPECT_TRUE(Until(*run, kFightOn));
    KnockDownNext(1);
    Frame(*run);
    EXPECT_TRUE(Until(*run, kFightOn));
    for (int k = 0; k < 50; k++) Frame(*run, k % 5 ? 0 : 0x14);
    run->Finish();
    return std::make_pair(fighters, TheBattle().record.random);
  };
  const auto first = script(Path("first.log"));
  EXPECT_EQ(script(Path("second.log")), first);
  const std::vector<std::string> log = LogAfter(Path("first.log"), 0);
  EXPECT_GT(log.size(), 400u);
  EXPECT_EQ(LogAfter(Path("second.log"), 0), log);
}

}  // namespace
}  // namespace kbx2recomp
