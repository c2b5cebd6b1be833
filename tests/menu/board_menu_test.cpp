/*
 * Drives the board menu by cursor positions and presses, then checks its rows, the actions it
 * returns and the feature settings it changes. All tests but one start from a fixture that fills
 * the shared game record before the test body runs. Open builds the rows from that record, so it
 * has to come before a test sets a cursor. Press takes one engine key and Buttons a player's input
 * word; both return the action left for the caller. Cursor numbers are row indices on the current
 * page, so a row added to the first page shifts those below it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "port/menu.h"
#include "recomp/game.h"
#include "recomp/menu.h"
#include "tests/menu/board_fixture.h"

namespace {

using port::Menu;
using recomp::MenuRow;

// One expected row, in the order the page shows them.
struct RowWant {
  uint32_t kind;
  const char* label;  // as MenuRowText gives it
  bool gap;
};

// Compares the engine's current page with want, row by row. A wrong row count ends this helper
// before the loop can index past the end, but the calling test goes on.
void ExpectRows(const Menu& menu, const std::vector<RowWant>& want) {
  const recomp::Menu& engine = menu.engine;
  ASSERT_EQ(engine.rows.size(), want.size());
  std::string label, value, help;
  uint32_t colour;
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE("row " + std::to_string(i));
    recomp::MenuRowText(engine, engine.rows[i], label, value, colour, help);
    EXPECT_EQ(engine.rows[i].kind, want[i].kind);
    EXPECT_EQ(label, want[i].label);
    EXPECT_EQ(engine.rows[i].gap, want[i].gap);
  }
}

// The menu member is built before the constructor's body registers the record, so tests rely on
// Open to take the record in. Registering anew for each test also drops what an earlier one left
// in that global record.
class BoardMenuTest : public testing::Test {
 protected:
  BoardMenuTest() { boardtest::RegisterStandIn(); }
  Menu menu;
};

TEST_F(BoardMenuTest, FirstPage) {
  menu.Open(true);
  EXPECT_TRUE(menu.engine.open);
  // The other tests use these indices: 3 Slot, 5 Training, 8 Speed, 9 Sound, 10 to 13 the board
  // actions. The pinned page leads, while Training comes after the commands; Frame data is missing
  // because it is Training's child.
  ExpectRows(menu, {{MenuRow::PageLink, "Alternative modes", false},
                    {MenuRow::SaveState, "Save state", true},
                    {MenuRow::LoadState, "Load state", false},
                    {MenuRow::Slot, "Slot", false},
                    {MenuRow::Command, "Swap sides", true},
                    {MenuRow::PageLink, "Training", false},
                    {MenuRow::PageLink, "Game", false},
                    {MenuRow::PageLink, "Display", false},
                    {MenuRow::Speed, "Speed", false},
                    {MenuRow::Mute, "Sound", false},
                    {MenuRow::BoardAction, "Insert coin", false},
                    {MenuRow::BoardAction, "Player 2 joins", false},
                    {MenuRow::BoardAction, "Test menu", false},
                    {MenuRow::BoardAction, "Reset", true},
                    {MenuRow::Quit, "Quit game", false},
                    {MenuRow::Resume, "Resume", false}});

  const recomp::MenuConfig& config = menu.engine.config;
  EXPECT_EQ(config.speeds, (std::vector<std::string>{"Full", "1/2", "1/4", "1/8"}));
  EXPECT_EQ(config.speed_help,
            "Left/Right: slow motion. While playing, P (or a click of the right stick) stops the game and starts it "
            "again; O (or, once stopped, the left trigger) goes on by one frame; - and = change the speed.");
  EXPECT_EQ(config.confirm_key, "Enter or A");
  EXPECT_EQ(config.close_key, "Esc");
  const struct {
    int row;
    const char* help;
  } helps[] = {
      {10, "Puts a coin in the first slot."},
      {11, "Presses player 2's Start: with a coin in (or free play), a second player to practise against."},
      {12, "The game's own operator menu (the board's test switch, F2): its settings, such as difficulty and "
           "rounds. Its Exit row goes back."},
      {13, "Starts the board again, as if switched off and on."},
      {0, "Other ways to play the game."},
  };
  std::string label, value, help;
  uint32_t colour;
  for (const auto& want : helps) {
    recomp::MenuRowText(menu.engine, menu.engine.rows[want.row], label, value, colour, help);
    EXPECT_EQ(help, want.help);
  }
  // registered pages never show a count
  for (size_t i = 0; i < config.pages.size(); i++) EXPECT_FALSE(config.pages[i].show_count);
  ASSERT_EQ(config.features.size(), 9u);
  EXPECT_EQ(config.features[4].choices, (std::vector<std::string>{"Stands", "Crouches", "Jumps", "Blocks"}));
  EXPECT_EQ(config.features[4].help, "What the dummy does.");
  EXPECT_EQ(config.commands[1].page, "Training");
}

// A plain TEST, because the fixture would register the record with its page pinned.
TEST(BoardMenu, WithoutPinnedPagesSaveStateComesFirst) {
  boardtest::RegisterStandIn(false);
  Menu menu;
  menu.Open(true);
  ASSERT_GE(menu.engine.rows.size(), 5u);
  EXPECT_EQ(menu.engine.rows[0].kind, MenuRow::SaveState);
  // Save state has a gap when a pinned link stands above it, but none as the first row.
  EXPECT_FALSE(menu.engine.rows[0].gap);
  // the page still has its link, now among the game's own
  EXPECT_EQ(menu.engine.rows[4].label, "Alternative modes");
  EXPECT_EQ(menu.engine.rows[5].label, "Training");

  // Open(false) leaves out the state rows, so the first page's own command moves up to row 0.
  Menu without;
  without.Open(false);
  EXPECT_EQ(without.engine.rows[0].kind, MenuRow::Command);
  EXPECT_FALSE(without.engine.rows[0].gap);
  for (const MenuRow& row : without.engine.rows) {
    EXPECT_NE(row.kind, MenuRow::SaveState);
    EXPECT_NE(row.kind, MenuRow::Slot);
  }
}

TEST_F(BoardMenuTest, ActionsOfTheRows) {
  menu.Open(true);
  const struct {
    int cursor;
    Menu::Action action;
    bool open;
  } cases[] = {
      {1, Menu::SaveState, true},   {2, Menu::LoadState, true}, {3, Menu::None, true},
      {4, Menu::Command, true},     {10, Menu::Coin, true},     {11, Menu::Start2, true},
      {12, Menu::TestSwitch, true}, {13, Menu::Reset, true},    {14, Menu::Quit, true},
      {15, Menu::None, false},  // Resume closes
  };
  // The menu is opened again for each case, since Resume closes it. Confirm on Slot returns None
  // because the menu handles that row itself.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursor);
    menu.engine.open = true;
    menu.engine.cursor = c.cursor;
    EXPECT_EQ(menu.Press(recomp::Menu::kConfirm), c.action);
    EXPECT_EQ(menu.engine.open, c.open);
  }
  // Row 4 is the record's first command, so its index is 0.
  EXPECT_EQ(menu.command, 0);

  // the training page's command gives its own index
  menu.engine.open = true;
  menu.engine.cursor = 5;
  // Following a link is no action for the caller. It puts the cursor on the new page's first row,
  // here the command, so a second confirm runs it.
  EXPECT_EQ(menu.Press(recomp::Menu::kConfirm), Menu::None);
  ASSERT_EQ(menu.engine.page, "Training");
  EXPECT_EQ(menu.Press(recomp::Menu::kConfirm), Menu::Command);
  EXPECT_EQ(menu.command, 1);

  // any board action number but 1, 2 and 4 resets
  recomp::MenuConfig config;
  // Neither 7 nor -1 is a number with an action of its own, so both rows have to fall through to
  // Reset.
  config.groups = {{{recomp::MenuItem::BoardAction, 7, "Seven", ""}, {recomp::MenuItem::BoardAction, -1, "", ""}}};
  menu.engine.Configure(std::move(config));
  // The engine is still on Training, which the new configuration lacks, so the page goes back to
  // the first one before opening.
  menu.engine.page.clear();
  menu.engine.Open();
  menu.engine.cursor = 0;
  EXPECT_EQ(menu.Press(recomp::Menu::kConfirm), Menu::Reset);
  menu.engine.cursor = 1;
  EXPECT_EQ(menu.Press(recomp::Menu::kConfirm), Menu::Reset);
}

// A player's input word, one press after another, from the Slot row.
TEST_F(BoardMenuTest, InputWords) {
  menu.Open(true);
  menu.engine.cursor = 3;
  struct Step {
    uint16_t word;
    int cursor;
    int slot;
  };
  // The steps share one menu, so each expects the state the one before left and their order
  // matters. The slot starts at 1: right makes it 2, left 1 again, then the seven confirming
  // buttons take it from 2 to 8. The last word holds every button, and there left wins over
  // confirm, giving 7.
  const Step steps[] = {
      {0x1, 3, 2},    {0x2, 3, 1},    {0x4, 4, 1},    {0x8, 3, 1},    // right, left, down, up
      {0x10, 3, 2},   {0x20, 3, 3},   {0x40, 3, 4},   {0x80, 3, 5},   // the attacks confirm
      {0x100, 3, 6},  {0x200, 3, 7},  {0x400, 3, 8},                  // and Start
      {0x800, 3, 8},  {0x1000, 3, 8}, {0x8000, 3, 8}, {0xF000, 3, 8},  // coin and the rest: nothing
      {0xFFFF, 3, 7},  // up and down; left with confirm steps down
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.word);
    EXPECT_EQ(menu.Buttons(step.word), Menu::None);
    EXPECT_EQ(menu.engine.cursor, step.cursor);
    EXPECT_EQ(menu.engine.slot, step.slot);
    EXPECT_TRUE(menu.engine.open);  // nothing goes back
  }

  // coin alone clears the status; an empty word leaves it
  menu.engine.status = "Nothing is kept in slot 9.";
  EXPECT_EQ(menu.Buttons(0), Menu::None);
  EXPECT_EQ(menu.engine.status, "Nothing is kept in slot 9.");
  EXPECT_EQ(menu.Buttons(0x800), Menu::None);
  EXPECT_EQ(menu.engine.status, "");
  // closed: the status stays
  menu.engine.status = "Kept.";
  menu.engine.open = false;
  EXPECT_EQ(menu.Buttons(0x800), Menu::None);
  EXPECT_EQ(menu.engine.status, "Kept.");

  // a sub-page: left goes back, nothing else does
  menu.Open(true);
  menu.engine.cursor = 5;
  // Start confirms the Training link.
  menu.Buttons(0x400);
  ASSERT_EQ(menu.engine.page, "Training");
  menu.Buttons(0x800);
  EXPECT_EQ(menu.engine.page, "Training");
  menu.Buttons(0x2);
  EXPECT_EQ(menu.engine.page, "");
  // Going back puts the cursor on the link the page was entered by, not on the first row.
  EXPECT_EQ(menu.engine.cursor, 5);
}

TEST_F(BoardMenuTest, SlowMotion) {
  menu.Open(true);
  const struct {
    int divisor, speed, slow_by;
  } cases[] = {{-4, 0, 1}, {0, 0, 1}, {1, 0, 1}, {2, 1, 2}, {3, 2, 4}, {4, 2, 4}, {5, 3, 8}, {64, 3, 8}};
  // The speeds divide by 1, 2, 4 and 8. SetSlowBy takes the first one not below the divisor, so 3
  // gives 4 and 5 gives 8; anything past the table gets the last, and 0 or less gets full speed.
  for (const auto& c : cases) {
    menu.SetSlowBy(c.divisor);
    EXPECT_EQ(menu.engine.speed, c.speed) << c.divisor;
    EXPECT_EQ(menu.SlowBy(), c.slow_by) << c.divisor;
  }
  menu.SetSlowBy(3);
  std::string label, value, help;
  uint32_t colour;
  recomp::MenuRowText(menu.engine, menu.engine.rows[8], label, value, colour, help);
  EXPECT_EQ(value, "1/4");
  // the game's own slow motion when it is larger
  kbx2recomp::SetSlowMotion(3);
  EXPECT_EQ(menu.SlowBy(), 4);
  kbx2recomp::SetSlowMotion(6);
  EXPECT_EQ(menu.SlowBy(), 6);
  // Back to 1, or the game's 6 would hide the menu's own value in the checks below.
  kbx2recomp::SetSlowMotion(1);
  menu.engine.speed = 5;  // out of the table: the first entry
  EXPECT_EQ(menu.SlowBy(), 1);

  // the speed lives across openings, as the slot and the page do
  menu.SetSlowBy(8);
  menu.engine.slot = 6;
  menu.Open(true);
  EXPECT_EQ(menu.engine.speed, 3);
  EXPECT_EQ(menu.engine.slot, 6);
}

TEST_F(BoardMenuTest, SoundRowFlipsMuted) {
  menu.muted = true;
  menu.Open(true);
  menu.engine.cursor = 9;
  std::string label, value, help;
  uint32_t colour;
  recomp::MenuRowText(menu.engine, menu.engine.rows[9], label, value, colour, help);
  EXPECT_EQ(value, "Muted");
  // Confirm and right both flip the setting whatever it was, so right mutes again here; it does
  // not stand for a fixed state.
  menu.Press(recomp::Menu::kConfirm);
  EXPECT_FALSE(menu.muted);
  menu.Press(recomp::Menu::kRight);
  EXPECT_TRUE(menu.muted);
}

// hit_boxes is a training aid: the game sees 0 while training mode is off,
// but the menu shows and changes what is stored, and stores it in the file.
TEST_F(BoardMenuTest, TrainingAidChangesWhileTrainingIsOff) {
  // The process number keeps test processes that run at once out of each other's settings file.
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("board_menu_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string settings = (folder / "settings.ini").string();
  // Names the file that later changes are stored in, so it has to come before the presses below.
  kbx2recomp::LoadFeatures(settings, "");
  ASSERT_EQ(kbx2recomp::TheGame()->features[3].flags & 0x20, 0x20u);

  menu.Open(true);
  menu.engine.cursor = 5;
  menu.Buttons(0x10);  // Training
  menu.Buttons(0x4);   // Frame data
  menu.Buttons(0x10);
  ASSERT_EQ(menu.engine.page, "Frame data");
  EXPECT_EQ(menu.Buttons(0x10), Menu::None);  // Hit boxes on
  // The stored setting changes at once, while the value the game reads stays 0 because
  // training_mode is off.
  EXPECT_EQ(kbx2recomp::FeatureSetting("hit_boxes"), 1);
  EXPECT_EQ(kbx2recomp::FeatureValue("hit_boxes"), 0);
  std::string label, value, help;
  uint32_t colour;
  recomp::MenuRowText(menu.engine, menu.engine.rows[0], label, value, colour, help);
  EXPECT_EQ(value, "On");
  EXPECT_EQ(colour, recomp::kMenuGreen);

  std::ifstream file(settings);
  std::stringstream text;
  // The menu is still open here: the change reaches the file with the press, not on closing.
  text << file.rdbuf();
  EXPECT_NE(text.str().find("hit_boxes=1"), std::string::npos) << text.str();

  // a choice feature steps through its choices
  menu.Buttons(0x2);  // back to Training
  // Training's rows are the command, the Frame data link, training_mode and then the dummy, so 3
  // is the dummy. Two steps right take it from 0 to 2, Jumps.
  menu.engine.cursor = 3;
  menu.Buttons(0x1);
  menu.Buttons(0x1);
  EXPECT_EQ(kbx2recomp::FeatureSetting("dummy"), 2);
  std::filesystem::remove_all(folder);
}

TEST_F(BoardMenuTest, EachOpeningDescribesTheRecordAfresh) {
  menu.Open(true);
  const size_t rows = menu.engine.rows.size();
  menu.engine.cursor = 7;
  // No page named Cheats is registered; the feature's page name alone is enough to give it a link.
  kbx2recomp::TheGame()->features.push_back({"cheat", "Cheats", "Cheat", "A cheat.", 0, {}});
  menu.engine.open = false;
  menu.Open(true);
  EXPECT_EQ(menu.engine.rows.size(), rows + 1);
  // The new link comes after Game and Display, at row 8, and pushes Speed down. The cursor is kept
  // by index, so at 7 it still stands on Display.
  EXPECT_EQ(menu.engine.rows[8].label, "Cheats");
  EXPECT_EQ(menu.engine.cursor, 7);
}

}  // namespace
