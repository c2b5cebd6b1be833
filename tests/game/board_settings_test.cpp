// The board's settings overridden from the menu, on the stand-in game: the
// game's settings read (0x116E) and the two places a game begins (0x8F56,
// 0xA4BA) run through the hooks, the test switch through the machine's
// byte before a frame.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/runtime/runtime.h"
#include "tests/game/board_rig.h"

namespace kbx2recomp {
namespace {

using testing::Features;
using testing::Rig;
using testing::StandInRig;

constexpr uint32_t kSettingsRead = 0x116E, kGameBegins = 0x8F56, kGameBeginsTwo = 0xA4BA;
// the stand-in's counts of games begun through each (settings.s)
constexpr uint32_t kGamesBegun = 0xFF0142, kGamesBegunTwo = 0xFF0144;

// the settings' bytes in the order of the page
constexpr std::array<uint32_t, 10> kSettingBytes = {0xFF80A0, 0xFF80A1, 0xFF80A2, 0xFF80A3, 0xFF80A4,
                                                    0xFF80A5, 0xFF80BB, 0xFF8098, 0xFF8099, 0xFF808C};
constexpr size_t kEvent = 5, kContinue = 7;
using Settings = std::array<uint8_t, 10>;
// as a board might be set: continue on, event normal
constexpr Settings kBoard = {7, 3, 2, 0, 1, 0, 1, 1, 1, 0};

void PutSettings(Rig& rig, const Settings& values) {
  for (size_t k = 0; k < values.size(); k++) rig.PutByte(kSettingBytes[k], values[k]);
}

Settings SettingsNow(Rig& rig) {
  Settings values{};
  for (size_t k = 0; k < values.size(); k++) values[k] = rig.Byte(kSettingBytes[k]);
  return values;
}

// The board as it has just read these settings from its EEPROM.
Rig& SettingsRead(const Settings& board) {
  Rig& rig = StandInRig();
  PutSettings(rig, board);
  rig.Run(kSettingsRead);
  return rig;
}

void TestSwitch(Rig& rig, bool held) {
  rig.machine.test = held ? 1 : 0;
  BoardBeforeFrame(rig.machine);
}

TEST(BoardSettings, RegisteredOnTheirPageWithTheirHooks) {
  Features("");
  const Page* page = nullptr;
  for (const Page& p : TheGame()->pages)
    if (std::string(p.title) == "Board") page = &p;
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->parent, "");
  EXPECT_EQ(page->pinned, 0);
  EXPECT_STREQ(page->help,
               "The board's own settings, as its test menu has them (設定): each as the board is set unless chosen "
               "here. Taken when the game starts or is reset.");
  // the hook table in registration order: the board's hooks, then the
  // cheats' settings-memory rewrites, then the character choice's
  std::vector<std::pair<std::string, uint32_t>> named;
  for (const Hook& hook : Hooks()) named.emplace_back(hook.name, hook.address);
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"SettingsRead", kSettingsRead}, {"GameBegins", kGameBegins}, {"GameBeginsTwo", kGameBeginsTwo},
      {"ReadSettingsWords", 0x214C},   {"WriteSettingsWords", 0x2214}};
  ASSERT_GE(named.size(), expected.size());
  EXPECT_EQ(std::vector(named.begin(), named.begin() + 5), expected);
  for (const Hook& hook : Hooks()) {
    if (hook.address == kSettingsRead || hook.address == kGameBegins || hook.address == kGameBeginsTwo) {
      EXPECT_NE(hook.hook, nullptr) << hook.name;
    }
  }
}

// Each choice v writes v - 1 into its setting's byte and nothing else.
TEST(BoardSettings, EachChoiceWritesItsByte) {
  const struct {
    const char* name;
    int last;  // the last choice
  } features[] = {{"board_difficulty", 8}, {"board_attack", 4},     {"board_timer", 4},    {"board_speed", 7},
                  {"board_gauges", 4},     {"board_event", 2},      {"board_automatic", 2}, {"board_continue", 2},
                  {"board_demo_sound", 2}, {"board_censorship", 2}};
  for (size_t k = 0; k < std::size(features); k++) {
    for (const int v : {1, features[k].last}) {
      const std::string text = std::string(features[k].name) + "=" + std::to_string(v);
      Features(text.c_str());
      Rig& rig = SettingsRead(kBoard);
      Settings expected = kBoard;
      expected[k] = uint8_t(v - 1);
      if (k == kEvent && v == 2) expected[kContinue] = 0;  // one match: no continue
      EXPECT_EQ(SettingsNow(rig), expected) << text;
    }
  }
}

TEST(BoardSettings, OneMatchMeansNoContinue) {
  Settings event_set = kBoard;
  event_set[kEvent] = 1;
  const struct {
    const char* features;
    Settings board;
    uint8_t event, continued;
  } cases[] = {
      {"board_event=2,board_continue=2", kBoard, 1, 0},
      {"board_difficulty=1", event_set, 1, 0},  // the board's own one match, another setting chosen
      {"", event_set, 1, 1},                    // nothing written at all
      {"board_event=1", event_set, 0, 1},       // chosen normal
  };
  for (const auto& c : cases) {
    Features(c.features);
    Rig& rig = SettingsRead(c.board);
    EXPECT_EQ(rig.Byte(kSettingBytes[kEvent]), c.event) << c.features;
    EXPECT_EQ(rig.Byte(kSettingBytes[kContinue]), c.continued) << c.features;
  }
}

// Values the settings file or --features may hold beyond the choices leave
// the board's value, as "As the board is set" does.
TEST(BoardSettings, ValuesBeyondTheChoicesLeaveTheBoardsValue) {
  Settings event_set = kBoard;
  event_set[kEvent] = 1;
  Features("board_difficulty=9,board_attack=-1,board_event=3,board_continue=1000");
  Rig& rig = SettingsRead(event_set);
  EXPECT_EQ(SettingsNow(rig), event_set);
}

TEST(BoardSettings, AsTheBoardIsSetWritesNothingAndTheTestSwitchRestoresNothing) {
  Features("");
  Rig& rig = SettingsRead(kBoard);
  EXPECT_EQ(SettingsNow(rig), kBoard);
  rig.PutByte(kSettingBytes[0], 4);  // changed in the test menu
  TestSwitch(rig, true);
  TestSwitch(rig, false);
  rig.Run(kGameBegins);
  EXPECT_EQ(rig.Byte(kSettingBytes[0]), 4);
}

TEST(BoardSettings, TestSwitchRestoresOnceAndAGameBegunBringsTheOverridesBack) {
  Features("board_difficulty=8,board_gauges=4");
  Rig& rig = SettingsRead(kBoard);
  Settings overridden = kBoard;
  overridden[0] = 7;
  overridden[4] = 3;
  EXPECT_EQ(SettingsNow(rig), overridden);
  TestSwitch(rig, false);
  EXPECT_EQ(SettingsNow(rig), overridden);

  // held: the board's own values, once; the test menu changes one
  TestSwitch(rig, true);
  EXPECT_EQ(SettingsNow(rig), kBoard);
  rig.PutByte(kSettingBytes[0], 2);
  TestSwitch(rig, true);
  TestSwitch(rig, false);
  Settings edited = kBoard;
  edited[0] = 2;
  EXPECT_EQ(SettingsNow(rig), edited);  // until a game begins

  // the hooks let the game's code run on: the stand-in counts the games
  rig.Run(kGameBegins);
  EXPECT_EQ(SettingsNow(rig), overridden);
  EXPECT_EQ(rig.Word(kGamesBegun), 1);
  // a game begun without the test switch writes nothing
  rig.PutByte(kSettingBytes[4], 0);
  rig.Run(kGameBegins);
  rig.Run(kGameBeginsTwo);
  EXPECT_EQ(rig.Byte(kSettingBytes[4]), 0);
  rig.PutByte(kSettingBytes[4], 3);

  // the board's values are those under the overrides when they were last
  // written: the test menu's change stays
  TestSwitch(rig, true);
  EXPECT_EQ(SettingsNow(rig), edited);
  TestSwitch(rig, false);
  rig.Run(kGameBeginsTwo);
  EXPECT_EQ(SettingsNow(rig), overridden);
  EXPECT_EQ(rig.Word(kGamesBegunTwo), 2);

  // the settings read again (a reset) writes them whatever came before
  TestSwitch(rig, true);
  rig.Run(kSettingsRead);
  EXPECT_EQ(SettingsNow(rig), overridden);
}

}  // namespace
}  // namespace kbx2recomp
