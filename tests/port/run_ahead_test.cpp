// Run-ahead on port::Port and the stand-in set: whole headless runs with and
// without it (hash log, a saved state, the WAV, the frame count, the
// pictures), and a table of the frames in which it must do nothing, told by
// test rows in the game record.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "port/port.h"
#include "recomp/game.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"

namespace port {
namespace {

using kbx2recomp::Machine;
using kbx2test::ReadWhole;
using kbx2test::TempFolder;
using kbx2test::WriteWhole;

constexpr uint64_t kFrames = 305;

// A held input from frame 0, another from frame 200.
const char kMovie[] = "0 0009 0002\n200 0216 0001\n";

struct Outputs {
  std::string hash, state, wav;
  uint64_t frames;
};

// A headless run; with shots_every, pictures under prefix.
Outputs HeadlessRun(const std::filesystem::path& folder, const std::string& name, const std::string& features,
                    const std::string& settings, uint64_t shots_every) {
  Port run;
  Options& o = run.options;
  o.rom = kbx2test::TestPath(STAND_IN_SET);
  o.headless = true;
  o.frames = kFrames;
  o.movie = (folder / "movie.txt").string();
  o.hash_log = (folder / (name + ".hash")).string();
  o.state_save = "300:" + (folder / (name + ".state")).string();
  o.audio_dump = (folder / (name + ".wav")).string();
  o.features = features;
  if (!settings.empty()) {
    o.settings = (folder / (name + ".ini")).string();
    WriteWhole(o.settings, settings);
  }
  o.shot_every = shots_every;
  o.shot_prefix = (folder / (name + "_")).string();
  std::string error;
  EXPECT_TRUE(run.Init(error)) << error;
  EXPECT_EQ(port::RunHeadless(run), 0);
  run.Finish();
  return {ReadWhole(o.hash_log), ReadWhole(folder / (name + ".state")), ReadWhole(o.audio_dump), run.frame};
}

std::string Shot(const std::filesystem::path& folder, const std::string& name, uint64_t frame) {
  char file[64];
  std::snprintf(file, sizeof file, "%s_%06llu.png", name.c_str(), static_cast<unsigned long long>(frame));
  return ReadWhole(folder / file);
}

// The game's course, its sound and its saved state are those of a run
// without run-ahead; the picture written after frame F is the one a run
// without shows after F + n, wherever the inputs were held from F to F + n.
TEST(RunAhead, WholeRunsFollowTheRealFrames) {
  TempFolder folder("run_ahead");
  WriteWhole(folder.path / "movie.txt", kMovie);
  // pictures every 3 frames without run-ahead and every 5 with it: pairs
  // F, F + n every 15 frames
  const Outputs plain = HeadlessRun(folder.path, "plain", "", "", 3);
  ASSERT_EQ(plain.frames, kFrames);
  ASSERT_FALSE(plain.hash.empty());
  ASSERT_FALSE(plain.state.empty());
  ASSERT_GT(plain.wav.size(), 44u + 4u * 24038u);

  const struct {
    const char* name;
    const char* features;
    const char* settings;
    uint64_t ahead;
  } cases[] = {
      {"features2", "run_ahead=2", "", 2},
      {"settings1", "", "[features]\nrun_ahead=1\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outputs ahead = HeadlessRun(folder.path, c.name, c.features, c.settings, 5);
    EXPECT_EQ(ahead.frames, kFrames);
    EXPECT_EQ(ahead.hash, plain.hash);
    EXPECT_TRUE(ahead.state == plain.state);
    EXPECT_TRUE(ahead.wav == plain.wav);
    std::set<std::string> pictures;
    for (uint64_t f = 5; f + c.ahead <= kFrames; f += 5) {
      if ((f + c.ahead) % 3 != 0) continue;
      // frames 201 on (index 200) take the movie's second words
      if (f <= 200 && f + c.ahead > 200) continue;
      const std::string shown = Shot(folder.path, c.name, f);
      ASSERT_FALSE(shown.empty()) << f;
      EXPECT_TRUE(shown == Shot(folder.path, "plain", f + c.ahead)) << "picture after frame " << f;
      pictures.insert(shown);
    }
    // the balls move: the pictures compared are not all alike
    EXPECT_GT(pictures.size(), 12u);
  }
}

// ---- the game record's test rows

struct Seen {
  int before = 0, before_ahead = 0, after = 0, after_ahead = 0;
  uint64_t last_board_frame = 0;
} seen;
bool run_spare = false;
bool mode_on = false;
kbx2recomp::Spare spare;

void BeforeFrame(Machine& board) {
  seen.before++;
  if (kbx2recomp::RunningAhead()) seen.before_ahead++;
  if (run_spare) kbx2recomp::RunSpare(board, spare, [](Machine&) {}, nullptr, {});
}
void AfterFrame(Machine& board) {
  seen.after++;
  if (kbx2recomp::RunningAhead()) seen.after_ahead++;
  seen.last_board_frame = board.frame;
}
bool ModeActive() { return mode_on; }
void FastForwardOn(Machine&) { kbx2recomp::SetFastForward(true); }

class RunAheadRows : public ::testing::Test {
 protected:
  void SetUp() override {
    kbx2recomp::Game& game = *kbx2recomp::TheGame();
    port.options.rom = kbx2test::TestPath(STAND_IN_SET);
    port.options.features = "run_ahead=2";
    std::string error;
    ASSERT_TRUE(port.Init(error)) << error;
    game.before_frame = BeforeFrame;
    game.after_frame = AfterFrame;
    game.mode_active = ModeActive;
    game.commands.push_back({"fast", "", "Fast", "", FastForwardOn, 0});
    seen = Seen();
  }
  void Ticks(int n) {
    for (int i = 0; i < n; i++) {
      if (port.Tick()) port.machine->audio.clear();
    }
  }

  Port port;
};

TEST_F(RunAheadRows, ExtraFramesRunWithTheFlagAndTheHooks) {
  Ticks(3);
  ASSERT_EQ(port.frame, 3u);
  EXPECT_EQ(seen.before, 9);
  EXPECT_EQ(seen.before_ahead, 6);
  EXPECT_EQ(seen.after, 9);
  EXPECT_EQ(seen.after_ahead, 6);
  EXPECT_FALSE(kbx2recomp::RunningAhead());
  // the board is back at the real frame; the after-frame hook saw the last
  // extra one (whose HUD is the one shown)
  EXPECT_EQ(port.machine->frame, 3u);
  EXPECT_EQ(seen.last_board_frame, 5u);
}

// Nothing runs ahead while stopped, in slow motion, during fast-forward, in
// a frame in which a spare ran or while a mode is active.
TEST_F(RunAheadRows, NoExtraFramesWhenTheyMustNotRun) {
  const struct {
    const char* what;
    void (*set)(Port&);
  } cases[] = {
      {"stopped, single steps", [](Port& p) {
         p.paused = true;
         p.steps = 100;
       }},
      {"slow motion from the menu's key", [](Port& p) { p.options.keys = "0:-"; }},
      {"slow motion from an enhancement", [](Port&) { kbx2recomp::SetSlowMotion(2); }},
      {"fast-forward asked for by a command", [](Port& p) { p.options.keys = "0:cfast"; }},
      {"a spare ran", [](Port&) { run_spare = true; }},
      {"a mode is active", [](Port&) { mode_on = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    port.ticks = 0;
    port.options.keys.clear();
    port.paused = false;
    port.steps = 0;
    port.menu.SetSlowBy(1);
    kbx2recomp::SetSlowMotion(1);
    kbx2recomp::SetFastForward(false);
    run_spare = mode_on = false;
    c.set(port);
    seen = Seen();
    const uint64_t before = port.frame;
    Ticks(4);
    EXPECT_GT(port.frame, before);
    EXPECT_EQ(seen.before, int(port.frame - before));
    EXPECT_EQ(seen.before_ahead, 0);
    EXPECT_EQ(seen.after_ahead, 0);
  }
  // and back to running: the extra frames come again
  port.ticks = 0;
  port.options.keys.clear();
  port.paused = false;
  port.menu.SetSlowBy(1);
  kbx2recomp::SetSlowMotion(1);
  kbx2recomp::SetFastForward(false);
  run_spare = mode_on = false;
  seen = Seen();
  Ticks(1);
  EXPECT_EQ(seen.before_ahead, 2);
}

// The snapshot's storage is reused: no allocation once the run is steady.
TEST_F(RunAheadRows, SnapshotStorageStaysTheSame) {
  Ticks(3);
  const std::vector<uint8_t>& snapshot = RunAheadSnapshot();
  ASSERT_FALSE(snapshot.empty());
  const uint8_t* storage = snapshot.data();
  const size_t capacity = snapshot.capacity();
  for (int i = 0; i < 20; i++) {
    Ticks(1);
    EXPECT_EQ(snapshot.data(), storage);
    EXPECT_EQ(snapshot.capacity(), capacity);
  }
}

// In the sound check, the extra frames leave the writes not yet compared
// (and the count of those compared) as the real frame left them, so that
// the next real frame compares its own writes with them.
TEST(RunAheadSoundCheck, ExtraFramesLeaveTheCheckAsItWas) {
  Port run;
  run.options.rom = kbx2test::TestPath(STAND_IN_DRIVER_SET);
  run.options.sound = "check";
  run.options.features = "run_ahead=2";
  std::string error;
  ASSERT_TRUE(run.Init(error)) << error;
  kbx2recomp::TheGame()->before_frame = nullptr;
  kbx2recomp::TheGame()->after_frame = nullptr;
  for (int i = 0; i < 5; i++) run.RunFrame();
  Machine& board = *run.machine;
  // a write each side has made and the check has not compared yet
  board.z80_log = {{0x10, 0, 0x1234, 0x0100, 0, 5}};
  board.driver_log = {{0x10, 0, 0x1234, 0, 0, 7}};
  board.writes_compared = 40;
  run.RunAhead();
  ASSERT_EQ(board.z80_log.size(), 1u);
  ASSERT_EQ(board.driver_log.size(), 1u);
  EXPECT_EQ(board.z80_log[0].data, 0x1234);
  EXPECT_EQ(board.driver_log[0].cycles, 7u);
  EXPECT_EQ(board.writes_compared, 40u);
}

}  // namespace
}  // namespace port
