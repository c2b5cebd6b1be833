// port::Port on the stand-in set with test rows in the game record: the
// --keys script and the run-control keys, fast-forward asked for by a
// command, made-up input, the test switch, the menu's actions and the
// picture as shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "port/port.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"

namespace port {
namespace {

using kbx2recomp::Machine;
using kbx2test::TempFolder;
using kbx2test::WriteWhole;

int key1_runs = 0, key2_runs = 0, named_runs = 0;
uint64_t fast_frames = 0;
// The count of fast frames at which CountFastFrames ends a burst. SetUp does not reset it, so a
// test that installs the hook sets its own.
int fast_until = 0;

void KeyOne(Machine&) { key1_runs++; }
void KeyTwo(Machine&) { key2_runs++; }
void Named(Machine&) { named_runs++; }
void FastForwardOn(Machine&) { kbx2recomp::SetFastForward(true); }
// the enhancements' side: fast-forward for so many frames
void CountFastFrames(Machine&) {
  // The count grows only while fast-forward is on, and the frame that reaches the limit still
  // runs: with 250, the burst is 250 frames long.
  if (kbx2recomp::FastForward() && ++fast_frames >= uint64_t(fast_until)) kbx2recomp::SetFastForward(false);
}

class PortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& game = *kbx2recomp::TheGame();
    // The record outlives each test, so without this check the rows would be added again and a
    // command looked up by name would run too often.
    if (game.commands.empty()) {
      // The last number is the key that k1 or k2 in a script matches. Rows with 0 have no key,
      // which is why "0:k0" runs none of them.
      game.commands.push_back({"key_one", "", "Key one", "", KeyOne, 1});
      game.commands.push_back({"key_two", "", "Key two", "", KeyTwo, 2});
      game.commands.push_back({"named", "", "Named", "", Named, 0});
      // A second row of the same name: "0:cnamed" runs both, so one script entry counts 2.
      game.commands.push_back({"named", "", "Named again", "", Named, 0});
      game.commands.push_back({"fast", "", "Fast", "", FastForwardOn, 0});
      // A row without an action, to be passed over both by name in a script and by index in the
      // menu.
      game.commands.push_back({"nothing", "", "Nothing", "", nullptr, 0});
      game.features.push_back({"test_value", "Test", "Value", "", 0, {}});
      // This row has the 0x8 flag and test_value has not: a reset from the menu clears this one
      // and keeps the other.
      game.features.push_back({"test_session", "Test", "Session", "", 0x8, {}});
    }
    key1_runs = key2_runs = named_runs = 0;
    fast_frames = 0;
    kbx2recomp::SetFastForward(false);
    port.options.rom = kbx2test::TestPath(STAND_IN_SET);
    // Saved states are placed beside the EEPROM file, so this also keeps the slot files inside the
    // temporary folder.
    port.options.eeprom = (folder.path / "eeprom.bin").string();
  }
  void Start() {
    std::string error;
    ASSERT_TRUE(port.Init(error)) << error;
  }
  // Nothing plays the sound here, so it is dropped after each tick that returns true.
  void Ticks(int n) {
    for (int i = 0; i < n; i++) {
      if (port.Tick()) port.machine->audio.clear();
    }
  }

  // Declared before port and so destroyed after it: the folder is still there while the port goes
  // away.
  TempFolder folder{"port"};
  Port port;
};

TEST_F(PortTest, KeysScript) {
  // A script entry is a tick, a colon and an action: p stops or resumes, o steps, - and = change
  // the speed, k is a command key and c a command's name. In "0:p,2:p", ticks 0 and 1 stand still
  // and ticks 2 and 3 run, giving 2 frames out of 4 ticks.
  const struct {
    const char* keys;
    int ticks;
    uint64_t frames;
    bool paused;
    int slow_by;
    int key1, key2, named;
  } cases[] = {
      {"0:p", 3, 0, true, 1, 0, 0, 0},
      {"0:p,2:p", 4, 2, false, 1, 0, 0, 0},
      {"1:o,2:o", 4, 2, true, 1, 0, 0, 0},          // a first o only stops; a second runs one frame
      {"0:o,0:o,0:o,1:p,2:p", 4, 2, true, 1, 0, 0, 0},  // p drops the pending steps
      {"0:-", 8, 4, false, 2, 0, 0, 0},              // half speed: even ticks
      {"0:-,0:-,0:-,0:-", 16, 2, false, 8, 0, 0, 0},  // 1/16 stays 1/8
      {"0:=", 4, 4, false, 1, 0, 0, 0},              // full speed stays
      {"0:-,0:-,0:=", 4, 2, false, 2, 0, 0, 0},
      {"0:k1,1:k2,2:k1", 3, 3, false, 1, 2, 1, 0},
      {"0:k0,0:k,0:k7", 1, 1, false, 1, 0, 0, 0},
      {"0:cnamed,1:cnothing,1:cnone", 2, 2, false, 1, 0, 0, 2},
      {"5:p", 3, 3, false, 1, 0, 0, 0},  // entries of later ticks wait
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // A port of its own for each row, since ticks, pause, pending steps and speed would carry
    // over.
    Port run;
    run.options.rom = kbx2test::TestPath(STAND_IN_SET);
    run.options.keys = c.keys;
    std::string error;
    ASSERT_TRUE(run.Init(error)) << error;
    key1_runs = key2_runs = named_runs = 0;
    for (int i = 0; i < c.ticks; i++) run.Tick();
    // Ticks are counted even when no frame runs, which lets a stopped game reach the script entry
    // that resumes it.
    EXPECT_EQ(run.ticks, uint64_t(c.ticks));
    EXPECT_EQ(run.frame, c.frames);
    EXPECT_EQ(run.paused, c.paused);
    EXPECT_EQ(run.steps, 0);
    // The divisor of the speed: 2 is half speed, and it goes no higher than 8.
    EXPECT_EQ(run.menu.SlowBy(), c.slow_by);
    EXPECT_EQ(key1_runs, c.key1);
    EXPECT_EQ(key2_runs, c.key2);
    EXPECT_EQ(named_runs, c.named);
  }
}

TEST_F(PortTest, KeysScriptSetsFeatures) {
  port.options.keys = "0:ftest_value=3,1:ftest_value,2:ftest_value=x";
  Start();
  Ticks(1);
  EXPECT_EQ(kbx2recomp::FeatureSetting("test_value"), 3);
  Ticks(1);  // without "=" nothing happens
  EXPECT_EQ(kbx2recomp::FeatureSetting("test_value"), 3);
  Ticks(1);
  // "x" has no digits and reads as 0, so the entry does change the value, unlike the one without
  // "=".
  EXPECT_EQ(kbx2recomp::FeatureSetting("test_value"), 0);
}

// Malformed scripts end, and read nothing past their text (the sanitizer
// build would say so).
TEST_F(PortTest, MalformedKeysScripts) {
  // Among these are a tick too large for 64 bits, a negative one and a value with a second "=".
  // The test does not fix what such entries do, only that three ticks still go by.
  for (const char* keys : {"x", ":", "0:", "0", ",,,", "::::", "0:k", "0:f", "0:c", "0:f=", "abc:p", "1:p,junk:,2",
                           "0:,", "0:,,0:p", "99999999999999999999999:p", "-1:p", "0:fa=b=c"}) {
    Port run;
    run.options.rom = kbx2test::TestPath(STAND_IN_SET);
    run.options.keys = keys;
    std::string error;
    ASSERT_TRUE(run.Init(error)) << error;
    for (int i = 0; i < 3; i++) run.Tick();
    EXPECT_EQ(run.ticks, 3u) << keys;
  }
}

TEST_F(PortTest, FastForwardAskedByACommand) {
  port.options.keys = "0:cfast,10:p,10:cfast";
  Start();
  kbx2recomp::TheGame()->after_frame = CountFastFrames;
  fast_until = 250;
  EXPECT_TRUE(port.Tick());  // 120 frames
  // One tick of fast-forward runs at most 120 frames, so the burst of 250 takes three ticks: 120,
  // 120 and 10.
  EXPECT_EQ(port.frame, 120u);
  EXPECT_TRUE(port.machine->audio.empty());  // unheard
  EXPECT_TRUE(port.Tick());
  EXPECT_EQ(port.frame, 240u);
  EXPECT_TRUE(port.Tick());  // the last 10, then the burst stops
  EXPECT_EQ(port.frame, 250u);
  EXPECT_FALSE(kbx2recomp::FastForward());
  // Ticks 3 to 9 run one frame each, 250 + 7 = 257. The next is tick 10, where the script stops
  // the game and then asks for fast-forward again.
  Ticks(7);
  EXPECT_EQ(port.frame, 257u);
  // stopped: no frame, but fast-forward runs all the same
  fast_frames = 0;
  // The hook compares its running count with this limit. Had the 250 of the first burst not been
  // cleared, the second would end after a single frame.
  fast_until = 100;
  EXPECT_TRUE(port.Tick());
  EXPECT_TRUE(port.paused);
  // The whole second burst fits into one tick: 257 + 100 = 357.
  EXPECT_EQ(port.frame, 357u);
  // With the burst over the game is still stopped, so the tick runs no frame and returns false.
  EXPECT_FALSE(port.Tick());
  EXPECT_EQ(port.frame, 357u);
}

TEST_F(PortTest, FastForwardAddsNothingToTheWav) {
  port.options.keys = "0:cfast";
  port.options.frames = 300;
  port.options.audio_dump = (folder.path / "s.wav").string();
  Start();
  kbx2recomp::TheGame()->after_frame = CountFastFrames;
  // Of the 300 frames the first 240 are fast and unheard, which leaves 60 for the file.
  fast_until = 240;
  EXPECT_EQ(RunHeadless(port), 0);
  EXPECT_EQ(port.frame, 300u);
  // 60 frames heard: about 24,038 / 59.64 stereo samples each
  const uint64_t samples = (std::filesystem::file_size(port.options.audio_dump) - 44) / 4;
  // At about 403 samples a frame, 60 frames give some 24,180, between the bounds of 24,000 and
  // 24,644. All 300 frames would give about 120,900.
  EXPECT_GT(samples, 60u * 400);
  EXPECT_LT(samples, 61u * 404);
}

TEST_F(PortTest, MadeUpInputForSoManyPlayers) {
  for (int players : {0, 1, 2}) {
    SCOPED_TRACE(players);
    Port run;
    run.options.rom = kbx2test::TestPath(STAND_IN_SET);
    run.options.auto_input = true;
    run.options.auto_seed = 11;
    run.options.auto_from = 20;
    run.options.auto_players = players;
    std::string error;
    ASSERT_TRUE(run.Init(error)) << error;
    // Taken after Init, which has seeded the state by then, to tell later whether any input was
    // drawn from it.
    const uint64_t seeded = run.auto_state;
    bool pressed[2] = {false, false};
    for (int f = 0; f < 300; f++) {
      run.RunFrame();
      run.machine->audio.clear();
      if (f < 20) {
        EXPECT_EQ(run.input[0] | run.input[1], 0);
      }
      // Gathered over the whole run, since a single frame may well have nothing pressed.
      pressed[0] |= run.input[0] != 0;
      pressed[1] |= run.input[1] != 0;
    }
    EXPECT_EQ(pressed[0], players >= 1);
    EXPECT_EQ(pressed[1], players >= 2);
    // With no players the generator is not advanced at all, so its state is still the seeded one.
    EXPECT_EQ(run.auto_state != seeded, players >= 1);
  }
}

TEST_F(PortTest, TestSwitchHeldFromFromToBeforeTo) {
  port.options.test_from = 5;
  port.options.test_to = 8;
  Start();
  for (uint64_t f = 0; f < 12; f++) {
    port.RunFrame();
    // The end is not included: the switch is on in frames 5, 6 and 7 and off again in frame 8.
    EXPECT_EQ(port.machine->test, f >= 5 && f < 8 ? 1 : 0) << f;
  }
  Port endless;
  endless.options.rom = kbx2test::TestPath(STAND_IN_SET);
  endless.options.test_from = 3;
  // The value the command line gives when --test-switch has no end.
  endless.options.test_to = ~uint64_t(0);
  std::string error;
  ASSERT_TRUE(endless.Init(error));
  for (uint64_t f = 0; f < 10; f++) {
    endless.RunFrame();
    EXPECT_EQ(endless.machine->test, f >= 3 ? 1 : 0) << f;
  }
}

TEST_F(PortTest, MenuActions) {
  // A movie is recorded so that the pulses further down can be checked against its entries.
  port.options.record = (folder.path / "run.movie").string();
  Start();
  for (int i = 0; i < 20; i++) port.RunFrame();
  recomp::Menu& engine = port.menu.engine;
  // An action that succeeds closes the menu; one that fails leaves it open with a message. Opening
  // it and clearing the status each time keeps an earlier action's result from being taken for
  // this one's.
  auto act = [&](Menu::Action action) {
    engine.open = true;
    engine.status.clear();
    port.MenuAct(action);
  };

  // save into slot 2, beside the EEPROM file, and load it back
  engine.slot = 2;
  act(Menu::SaveState);
  EXPECT_FALSE(engine.open);
  EXPECT_TRUE(std::filesystem::exists(folder.path / "state2.bin"));
  port.RunFrame();
  const uint32_t next = port.StateHash();
  // Moves the board past the hash just kept. The load goes back to frame 20 and the next frame
  // must give that hash again; a load that did nothing would be at frame 23.
  port.RunFrame();
  act(Menu::LoadState);
  EXPECT_FALSE(engine.open);
  port.RunFrame();
  EXPECT_EQ(port.StateHash(), next);
  const uint32_t saved = port.StateHash();

  // an empty slot, a damaged file, a folder that is not there
  engine.slot = 4;
  act(Menu::LoadState);
  EXPECT_TRUE(engine.open);
  EXPECT_EQ(engine.status, "Nothing is kept in slot 4.");
  // A load that fails leaves the board as it was.
  EXPECT_EQ(port.StateHash(), saved);
  WriteWhole(folder.path / "state4.bin", "2XBK");
  act(Menu::LoadState);
  EXPECT_TRUE(engine.open);
  EXPECT_EQ(engine.status, (folder.path / "state4.bin").string() + " is not a state this build wrote");
  // The state's path is worked out from this option at each use, so changing it now sends slot 4
  // to a folder that does not exist.
  port.options.eeprom = (folder.path / "gone" / "eeprom.bin").string();
  act(Menu::SaveState);
  EXPECT_TRUE(engine.open);
  EXPECT_EQ(engine.status, "cannot write " + (folder.path / "gone" / "state4.bin").string());

  // the pulses: six frames each, the coin never in the recorded movie
  act(Menu::Coin);
  EXPECT_FALSE(engine.open);
  act(Menu::Start2);
  act(Menu::TestSwitch);
  for (int f = 0; f < 7; f++) {
    // Read before the frame runs, because the recording is keyed by the number the frame had at
    // its start.
    const uint64_t at = port.frame;
    port.RunFrame();
    const bool on = f < 6;
    EXPECT_EQ((port.machine->players[0] & 0x800) != 0, on) << f;
    EXPECT_EQ((port.machine->players[1] & 0x400) != 0, on) << f;
    EXPECT_EQ(port.machine->test, on ? 1 : 0) << f;
    // The start and test pulses leave no entry either.
    EXPECT_EQ(port.recording.entries.count(at), 0u) << f;
  }

  // a command chosen in the menu, then one out of range
  port.menu.command = 2;
  act(Menu::Command);
  // The menu runs one row by its index, here the first of the two called "named", so the count is
  // 1 where a script's cnamed would give 2.
  EXPECT_EQ(named_runs, 1);
  port.menu.command = 1000;
  act(Menu::Command);
  port.menu.command = 5;  // a command without an action
  act(Menu::Command);
  EXPECT_EQ(named_runs, 1);

  // reset: this session's features off, the board from power-on
  kbx2recomp::SetFeatureValue("test_session", 1);
  kbx2recomp::SetFeatureValue("test_value", 1);
  act(Menu::Reset);
  EXPECT_FALSE(engine.open);
  EXPECT_EQ(kbx2recomp::FeatureSetting("test_session"), 0);
  EXPECT_EQ(kbx2recomp::FeatureSetting("test_value"), 1);
  EXPECT_EQ(port.machine->frame, 0u);

  // The helper opened the menu, and an action of None leaves it that way.
  act(Menu::None);
  EXPECT_TRUE(engine.open);
  EXPECT_FALSE(port.quit);
  act(Menu::Quit);
  EXPECT_TRUE(port.quit);
  EXPECT_FALSE(engine.open);
}

TEST_F(PortTest, StatePathsBesideTheEeprom) {
  // What follows the last slash is replaced by the state's name. Without a slash, or with no
  // EEPROM path at all, the name stands alone.
  const struct {
    const char* eeprom;
    int slot;
    const char* path;
  } cases[] = {{"saves/eeprom.bin", 3, "saves/state3.bin"},
               {"eeprom.bin", 1, "state1.bin"},
               {"", 9, "state9.bin"},
               {"/a/b/", 2, "/a/b/state2.bin"}};
  for (const auto& c : cases) {
    port.options.eeprom = c.eeprom;
    EXPECT_EQ(port.StatePath(c.slot), c.path) << c.eeprom;
  }
}

TEST_F(PortTest, ShownPictureCarriesTheBanner) {
  Start();
  for (int i = 0; i < 5; i++) port.RunFrame();
  const std::vector<uint32_t>& picture = port.machine->picture;
  std::vector<uint32_t> shown;
  port.Shown(shown);
  ASSERT_EQ(shown.size(), size_t(384 * 224));
  // With full speed, no pause and no HUD line, the picture is copied unchanged.
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), picture.begin()));

  // "SPEED 1/2": 9 characters, x0 = 165, the box from column 162 to 221
  port.menu.SetSlowBy(2);
  // A character is 6 columns wide, so nine take 54 and start at (384 - 54) / 2 = 165. The box adds
  // 3 columns on the left and ends at 165 + 54 + 2 = 221.
  port.Shown(shown);
  auto at = [&](int x, int y) { return shown[size_t(y) * 384 + size_t(x)]; };
  auto under = [&](int x, int y) { return picture[size_t(y) * 384 + size_t(x)]; };
  // Row 210 is just above the box, which starts at row 211; row 223 is the picture's last.
  for (int y : {210, 223}) EXPECT_EQ(at(170, y), under(170, y)) << y;
  for (int x : {161, 222}) EXPECT_EQ(at(x, 215), under(x, 215)) << x;
  const uint32_t p = under(162, 211);
  // Each channel is 7 parts picture and 44 parts box colour out of 51, rounded down, with alpha
  // forced to full. In the low channel a picture value of 0 gives 880 / 51 = 17 and 255 gives 2665
  // / 51 = 52.
  const uint32_t blended = 0xFF000000 | ((7 * (p & 0xFF) + 44 * 20) / 51) |
                           ((7 * (p >> 8 & 0xFF) + 44 * 22) / 51) << 8 | ((7 * (p >> 16 & 0xFF) + 44 * 30) / 51) << 16;
  EXPECT_EQ(at(162, 211), blended);
  // "S": its first column is lit on rows 1, 2 and 5 of the glyph
  const uint8_t* s = recomp::MenuGlyph('S');
  // A glyph byte is one column with bit 0 at the top, and the text starts at row 213. Unlit rows
  // are checked too: they must not be white.
  for (int r = 0; r < 8; r++) EXPECT_EQ(at(165, 213 + r) == 0xFFFFFFFF, (s[0] >> r & 1) == 1) << r;

  // a HUD line of the enhancements' is drawn over the picture shown
  port.menu.SetSlowBy(1);
  kbx2recomp::SetHud({{0.5f, 0.1f, 0, "HUD"}});
  port.Shown(shown);
  EXPECT_FALSE(std::equal(shown.begin(), shown.end(), picture.begin()));
  // The HUD lines are shared by the process and would otherwise show in the pictures that follow.
  kbx2recomp::SetHud({});

  port.paused = true;
  port.Shown(shown);
  // "STOPPED  frame 5": 16 characters, x0 = 144
  EXPECT_EQ(at(140, 215), under(140, 215));
  // The same rule with 16 characters: 96 columns from 144, so the box runs from 141 to 242.
  EXPECT_NE(at(141, 215), under(141, 215));
  EXPECT_NE(at(242, 215), under(242, 215));
  EXPECT_EQ(at(243, 215), under(243, 215));
}

TEST_F(PortTest, MenuPictureKeepsTheShape) {
  Start();
  port.RunFrame();
  std::vector<uint32_t> pixels;
  unsigned width = 0, height = 0;
  port.MenuPicture(pixels, width, height);
  // The height is 224 * 3 = 672, and the width follows from a 4:3 shape: 672 * 4 / 3 = 896.
  EXPECT_EQ(width, 896u);
  EXPECT_EQ(height, 672u);
  ASSERT_EQ(pixels.size(), size_t(896) * 672);
  const std::vector<uint32_t>& picture = port.machine->picture;
  for (unsigned y : {0u, 2u, 3u, 671u}) {
    // The samples lie where the source pixel changes: rows 0 to 2 come from picture row 0 and row
    // 3 from row 1, while column 2 comes from 2 * 384 / 896 = 0 and column 3 from 1.
    for (unsigned x : {0u, 1u, 2u, 3u, 895u}) {
      EXPECT_EQ(pixels[y * 896 + x], picture[(y / 3) * 384 + x * 384 / 896]) << x << "," << y;
    }
  }
  port.machine->width = 512;
  port.MenuPicture(pixels, width, height);
  // The width grows with the board's: 512 * 896 / 384 = 1194.67, rounded down. The height stays.
  EXPECT_EQ(width, 1194u);
  EXPECT_EQ(height, 672u);
}

}  // namespace
}  // namespace port
