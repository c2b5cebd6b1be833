// The board settings end to end: the game program on the stand-in game,
// whose first frame reads the operator's settings from the EEPROM (through
// 0x214C, then 0x116E) and whose stages each begin a game (0x8F56 on the
// even stages, 0xA4BA on the odd ones), with the test switch held by
// --test-switch and work RAM written by --dump-ram. And the "Board" page as
// the menu draws it, a picture for a person.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/port/run_support.h"

namespace {

using kbx2test::ReadWhole;
using port::testing::RunProgram;

// the ten bytes in the order of the page, as offsets into work RAM
constexpr std::array<uint32_t, 10> kSettingBytes = {0x80A0, 0x80A1, 0x80A2, 0x80A3, 0x80A4,
                                                    0x80A5, 0x80BB, 0x8098, 0x8099, 0x808C};
using Settings = std::array<uint8_t, 10>;
// the stand-in's counts of games begun through 0x8F56 and 0xA4BA
constexpr uint32_t kGamesBegun = 0x0142, kGamesBegunTwo = 0x0144;
// where the stand-in keeps the settings in the EEPROM: words 8 to 12, the
// ten bytes high byte first
constexpr int kFirstWord = 8;

// as a board might be set: continue on, event normal
constexpr Settings kBoard = {7, 3, 2, 0, 1, 0, 1, 1, 1, 0};
// board_difficulty "1 (easiest)" and board_event "One match": continue off
constexpr const char* kOverrides = "board_difficulty=1,board_event=2";
constexpr Settings kOverridden = {0, 3, 2, 0, 1, 1, 1, 0, 1, 0};

// The stand-in's first stage has begun (through 0x8F56) by this frame, and
// its second stage begins (through 0xA4BA) between the two after it.
constexpr int kFirstGame = 8, kBeforeSecondGame = 75, kAfterSecondGame = 85;

struct After {
  Settings settings;
  int games, games_two;
};

class BoardRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // eeprom.bin holds the words in the host's order; erased words read 0xFFFF
    std::string bytes(128, '\xFF');
    for (int k = 0; k < 5; k++) {
      bytes[size_t(2 * (kFirstWord + k))] = char(kBoard[size_t(2 * k + 1)]);
      bytes[size_t(2 * (kFirstWord + k) + 1)] = char(kBoard[size_t(2 * k)]);
    }
    kbx2test::WriteWhole(eeprom, bytes);
  }

  // Work RAM after this frame of a run with these options.
  After RunTo(int frame, std::vector<std::string> more) {
    const std::string ram = (folder.path / "ram").string();
    std::vector<std::string> args = {"--rom",   kbx2test::TestPath(STAND_IN_GAME),
                                     "--headless", "--frames",
                                     std::to_string(frame), "--eeprom",
                                     eeprom.string(),   "--dump-ram",
                                     std::to_string(frame) + ":" + ram};
    args.insert(args.end(), more.begin(), more.end());
    const port::testing::Ran ran = RunProgram(args);
    EXPECT_EQ(ran.status, 0) << ran.err;
    const std::string bytes = ReadWhole(ram);
    After after{};
    if (bytes.size() != 0x10000) {
      ADD_FAILURE() << "no work RAM written for frame " << frame;
      return after;
    }
    for (size_t k = 0; k < kSettingBytes.size(); k++) after.settings[k] = uint8_t(bytes[kSettingBytes[k]]);
    auto word = [&](uint32_t at) { return uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]); };
    after.games = word(kGamesBegun);
    after.games_two = word(kGamesBegunTwo);
    return after;
  }

  kbx2test::TempFolder folder{"board_run"};
  std::filesystem::path eeprom = folder.path / "eeprom.bin";
};

TEST_F(BoardRun, TheBoardsOwnSettingsWithoutOverrides) {
  const After after = RunTo(kFirstGame, {});
  EXPECT_EQ(after.settings, kBoard);
  EXPECT_EQ(after.games, 1);  // the first stage's
}

TEST_F(BoardRun, OverridesWrittenWhenTheSettingsAreRead) {
  EXPECT_EQ(RunTo(5, {"--features", kOverrides}).settings, kOverridden);
}

// Held from frame 20 to 40: the board's own values while the test menu
// could show them, and after it until the next game begins.
TEST_F(BoardRun, TheTestSwitchShowsTheBoardsOwnUntilAGameBegins) {
  const std::vector<std::string> held = {"--features", kOverrides, "--test-switch", "20:40"};
  EXPECT_EQ(RunTo(30, held).settings, kBoard);
  const After released = RunTo(kBeforeSecondGame, held);
  EXPECT_EQ(released.settings, kBoard);
  EXPECT_EQ(released.games_two, 0);
  const After begun = RunTo(kAfterSecondGame, held);
  EXPECT_EQ(begun.settings, kOverridden);
  EXPECT_EQ(begun.games_two, 1);
}

// A choice made on the menu's page is taken at the next reading of the
// settings: the menu's reset.
TEST_F(BoardRun, AMenuChoiceIsTakenAtTheReset) {
  // Board (four rows down), Difficulty three to the right ("3"), Back
  // (ten rows down), then Reset (nine rows below Board)
  const std::string keys = "dddda" "rrr" + std::string(10, 'd') + "a" + std::string(9, 'd') + "a";
  const After after = RunTo(20, {"--menu", "10:" + keys});
  Settings expected = kBoard;
  expected[0] = 2;
  EXPECT_EQ(after.settings, expected);
}

// The page with two choices made, the cursor on "Event" with its help.
TEST_F(BoardRun, ThePagePicture) {
  std::filesystem::create_directories("pictures");
  const std::string png = "pictures/board_page.png";
  std::filesystem::remove(png);
  RunTo(20, {"--menu", "10:dddda" "rrr" "ddddd" "rr:" + png});
  EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0, 1000u);
}

// The character choice's two rewrites against the game's own routines:
// only the game's set has them. KBX2RECOMP_TEST_SET names it (a zip or a
// folder); made-up input with free play reaches the choice again and again
// in the frames run, and every call of either rewrite is compared.
TEST(RealSet, TheCharacterChoiceIsAsTheGamesOwn) {
  const char* set = std::getenv("KBX2RECOMP_TEST_SET");
  if (!set || !*set) GTEST_SKIP() << "needs the game's own set: KBX2RECOMP_TEST_SET=path/to/mtovj.zip";
  const port::testing::Ran ran =
      RunProgram({"--rom", set, "--headless", "--frames", "20000", "--check-rewrites", "--features",
                  "free_play,skip_intro", "--auto", "7"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  for (const char* name : {"ChooseColours", "CountShadowCode"}) {
    // the report's line: "rewrite NAME  CALLS calls, DIFFERED differed"
    const std::string head = std::string("rewrite ") + name + " ";
    const size_t at = ran.err.find(head);
    ASSERT_NE(at, std::string::npos) << name << " not in the report:\n" << ran.err;
    unsigned long long calls = 0, differed = 0;
    ASSERT_EQ(std::sscanf(ran.err.c_str() + at + head.size(), "%llu calls, %llu differed", &calls, &differed), 2)
        << ran.err;
    EXPECT_GT(calls, 0u) << name << ": the choice was never reached";
    EXPECT_EQ(differed, 0u) << ran.err;
  }
}

}  // namespace
