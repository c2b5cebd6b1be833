#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recomp/menu.h"
#include "tests/menu/menu_fixture.h"

namespace {

using menutest::Board;
using recomp::Menu;
using recomp::MenuItem;
using recomp::MenuRow;

constexpr unsigned kUp = Menu::kUp, kDown = Menu::kDown, kLeft = Menu::kLeft, kRight = Menu::kRight,
                   kConfirm = Menu::kConfirm, kBack = Menu::kBack;

struct RowWant {
  uint32_t kind;
  uint64_t index;
  const char* label;
  bool gap;
};

void ExpectRows(const Menu& menu, const std::vector<RowWant>& want) {
  ASSERT_EQ(menu.rows.size(), want.size()) << "page '" << menu.page << "'";
  for (size_t i = 0; i < want.size(); i++) {
    SCOPED_TRACE("row " + std::to_string(i) + " of page '" + menu.page + "'");
    EXPECT_EQ(menu.rows[i].kind, want[i].kind);
    EXPECT_EQ(menu.rows[i].index, want[i].index);
    EXPECT_EQ(menu.rows[i].label, want[i].label);
    EXPECT_EQ(menu.rows[i].gap, want[i].gap);
  }
}

class MenuEngineTest : public testing::Test {
 protected:
  MenuEngineTest() { menu.Configure(menutest::TreeConfig(board)); }
  Board board;
  Menu menu;
};

TEST_F(MenuEngineTest, PagesOfTheTree) {
  menu.Open();
  EXPECT_TRUE(menu.open);
  // group 0 links Modes (Top2 and the empty label make nothing); the Orphan
  // group adds no row and so no gap; Game precedes Display, placed where its
  // first feature is met; child pages get no first-page link
  ExpectRows(menu, {{MenuRow::PageLink, 0, "Modes", false},
                    {MenuRow::SaveState, 3, "", true},
                    {MenuRow::LoadState, 4, "", false},
                    {MenuRow::Slot, 5, "", false},
                    {MenuRow::Command, 0, "", true},
                    {MenuRow::PageLink, 0, "Game", false},
                    {MenuRow::PageLink, 0, "Display", false},
                    {MenuRow::PageLink, 0, "Training", false},
                    {MenuRow::Speed, 9, "", false},
                    {MenuRow::Mute, 10, "", false},
                    {MenuRow::BoardAction, 11, "", false},
                    {MenuRow::Quit, 12, "", true},
                    {MenuRow::Resume, 13, "", false}});
  EXPECT_EQ(menu.items.size(), 14u);

  menu.Enter("Training");
  ExpectRows(menu, {{MenuRow::Command, 1, "", false},
                    {MenuRow::PageLink, 0, "Frame data", false},
                    {MenuRow::Feature, 2, "", false},
                    {MenuRow::Back, 0, "", false}});
  EXPECT_TRUE(menu.items.empty());
  menu.Enter("Frame data");
  ExpectRows(menu, {{MenuRow::PageLink, 0, "Deep", false},
                    {MenuRow::Feature, 3, "", false},
                    {MenuRow::Back, 0, "", false}});
  menu.Enter("Deep");
  ExpectRows(menu, {{MenuRow::Feature, 4, "", false}, {MenuRow::Back, 0, "", false}});
  menu.Enter("Mid2");
  ExpectRows(menu, {{MenuRow::PageLink, 0, "Leaf2", false}, {MenuRow::Back, 0, "", false}});
}

TEST_F(MenuEngineTest, WhichPagesExist) {
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"", true},           {"Game", true},  {"Training", true}, {"Frame data", true},
               {"Deep", true},       {"Mid2", true},  {"Leaf2", true},    {"Top2", false},
               {"Orphan", false},    {"Nowhere", false}, {"game", false}};
  for (const auto& c : cases) EXPECT_EQ(menu.Exists(c.name), c.exists) << c.name;
  EXPECT_EQ(menu.Parent("Deep"), "Frame data");
  EXPECT_EQ(menu.Parent("Game"), "");
  EXPECT_EQ(menu.PageOf("Game"), nullptr);
  ASSERT_NE(menu.PageOf("Training"), nullptr);
  EXPECT_EQ(menu.PageOf("Training")->help, "Aids for practice.");
}

// One press after another: the page, cursor, result and slot after each.
TEST_F(MenuEngineTest, NavigationOverTheTree) {
  struct Step {
    unsigned buttons;
    const char* page;
    int cursor;
    uint32_t code;
    uint32_t argument;
    int slot;
  };
  const Step steps[] = {
      {kUp, "", 12, 0, 0, 1},              // wraps to the last row
      {kDown, "", 0, 0, 0, 1},             // and back to the first
      {kUp | kDown, "", 0, 0, 0, 1},       // up, then down
      {kDown, "", 1, 0, 0, 1},             // Save state
      {kConfirm, "", 1, 1, 0, 1},          //   save
      {kDown | kConfirm, "", 2, 2, 0, 1},  // Load state, load
      {kDown, "", 3, 0, 0, 1},             // Slot
      {kLeft, "", 3, 0, 0, 9},             //   1 left gives 9
      {kRight, "", 3, 0, 0, 1},            //   9 right gives 1
      {kConfirm, "", 3, 0, 0, 2},          //   confirm steps up
      {kLeft, "", 3, 0, 0, 1},
      {kDown, "", 4, 0, 0, 1},             // Swap sides
      {kConfirm, "", 4, 5, 0, 1},          //   the command with its index
      {kLeft, "", 4, 0, 0, 1},             //   left on the first page: nothing
      {kDown, "", 5, 0, 0, 1},             // link to Game
      {kRight, "Game", 0, 0, 0, 1},        //   right opens it
      {kDown, "Game", 1, 0, 0, 1},         // Skip intro (on/off)
      {kRight, "Game", 1, 0, 0, 1},        //   right does nothing
      {kLeft, "", 5, 0, 0, 1},             //   left goes back, the link's cursor restored
      {kDown | kDown, "", 6, 0, 0, 1},     // one step however many bits
      {kDown, "", 7, 0, 0, 1},             // link to Training
      {kConfirm, "Training", 0, 0, 0, 1},  //   confirm opens it
      {kConfirm, "Training", 0, 5, 1, 1},  // Record dummy
      {kLeft, "", 7, 0, 0, 1},             //   left on a command leaves
      {kRight, "Training", 0, 0, 0, 1},
      {kDown, "Training", 1, 0, 0, 1},     // link to Frame data
      {kRight, "Frame data", 0, 0, 0, 1},
      {kConfirm, "Deep", 0, 0, 0, 1},      // grandchild
      {kDown, "Deep", 1, 0, 0, 1},         // Back row
      {kLeft, "Frame data", 0, 0, 0, 1},   //   left on the back row leaves
      {kDown, "Frame data", 1, 0, 0, 1},
      {kBack, "Training", 1, 0, 0, 1},     // back restores the link's cursor
      {kLeft | kConfirm, "Frame data", 0, 0, 0, 1},  // confirm wins over left on a link
      {kLeft, "Training", 1, 0, 0, 1},     //   left on a link leaves
      {kDown | kDown, "Training", 2, 0, 0, 1},
      {kDown, "Training", 3, 0, 0, 1},     // Back row
      {kConfirm, "", 7, 0, 0, 1},          //   confirm on it leaves
  };
  menu.Open();
  for (size_t i = 0; i < std::size(steps); i++) {
    SCOPED_TRACE("step " + std::to_string(i));
    const uint64_t result = menu.Buttons(steps[i].buttons);
    EXPECT_EQ(menu.page, steps[i].page);
    EXPECT_EQ(menu.cursor, steps[i].cursor);
    EXPECT_EQ(uint32_t(result), steps[i].code);
    EXPECT_EQ(uint32_t(result >> 32), steps[i].argument);
    EXPECT_EQ(menu.slot, steps[i].slot);
    EXPECT_TRUE(menu.open);
  }
  EXPECT_TRUE(menu.cursor_stack.empty());
  EXPECT_EQ(menu.Buttons(kBack), 0u);  // back on the first page closes
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.Buttons(kDown), 0u);  // closed: nothing changes
  EXPECT_EQ(menu.cursor, 7);
  menu.Open();  // the same page and row as last time
  EXPECT_EQ(menu.cursor, 7);
}

TEST_F(MenuEngineTest, FeatureValues) {
  struct Step {
    unsigned buttons;
    int feature;
    int value;
  };
  menu.Open();
  menu.Enter("Game");
  // Run-ahead has three choices: right and left stop at the ends, confirm wraps
  const Step steps[] = {
      {kRight, 0, 1}, {kRight, 0, 2}, {kRight, 0, 2}, {kConfirm, 0, 0}, {kLeft, 0, 0}, {kConfirm, 0, 1},
      {kLeft, 0, 0},  {kDown, 6, 0},  {kRight, 6, 0}, {kConfirm, 6, 1}, {kConfirm, 6, 0},
  };
  for (size_t i = 0; i < std::size(steps); i++) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(menu.Buttons(steps[i].buttons), 0u);
    EXPECT_EQ(menu.page, "Game");
    EXPECT_EQ(board.values[steps[i].feature], steps[i].value);
  }
  // a value from outside the choices: confirm wraps from it, never below 0
  menu.cursor = 0;
  board.values[0] = -5;
  menu.Buttons(kConfirm);
  EXPECT_EQ(board.values[0], 2);
  board.values[0] = 9;
  menu.Buttons(kLeft);
  EXPECT_EQ(board.values[0], 2);
}

TEST_F(MenuEngineTest, WithoutValueFunctionsNothingChanges) {
  recomp::MenuConfig config = menutest::TreeConfig(board);
  config.set_value = nullptr;
  config.value = nullptr;
  config.muted = nullptr;  // and no mute row
  menu.Configure(std::move(config));
  menu.Open();
  for (const MenuRow& row : menu.rows) EXPECT_NE(row.kind, MenuRow::Mute);
  menu.Enter("Game");
  EXPECT_EQ(menu.Buttons(kConfirm), 0u);
  EXPECT_EQ(menu.Buttons(kRight), 0u);
  EXPECT_EQ(board.values, std::vector<int>(8, 0));
  EXPECT_EQ(menu.page, "Game");
}

TEST_F(MenuEngineTest, SpeedMuteBoardActionResumeAndQuit) {
  menu.Open();
  menu.cursor = 8;  // Speed: left and right stop at the ends, confirm wraps
  const struct {
    unsigned buttons;
    int speed;
  } presses[] = {{kLeft, 0},  {kRight, 1},   {kRight, 2},   {kRight, 3},
                 {kRight, 3}, {kConfirm, 0}, {kConfirm, 1}, {kLeft, 0}};
  for (const auto& press : presses) {
    EXPECT_EQ(menu.Buttons(press.buttons), 0u);
    EXPECT_EQ(menu.speed, press.speed);
  }
  menu.cursor = 9;  // Sound
  menu.Buttons(kLeft);
  EXPECT_TRUE(board.muted);
  menu.Buttons(kConfirm);
  EXPECT_FALSE(board.muted);

  menu.cursor = 10;  // Insert coin
  menu.status = "Saved.";
  const uint64_t coin = menu.Buttons(kConfirm);
  EXPECT_EQ(uint32_t(coin), Menu::kBoardAction);
  EXPECT_EQ(coin >> 32, 1u);
  EXPECT_EQ(menu.status, "");  // every press clears the status
  EXPECT_TRUE(menu.open);      // the caller decides

  menu.cursor = 11;
  EXPECT_EQ(menu.Buttons(kConfirm), uint64_t(Menu::kQuit));
  EXPECT_TRUE(menu.open);
  menu.cursor = 12;
  EXPECT_EQ(menu.Buttons(kConfirm), 0u);  // Resume closes
  EXPECT_FALSE(menu.open);
}

TEST_F(MenuEngineTest, SpeedIsClamped) {
  menu.speed = 7;
  menu.Configure(menutest::TreeConfig(board));
  EXPECT_EQ(menu.speed, 3);
  menu.speed = -2;
  menu.Configure(menutest::TreeConfig(board));
  EXPECT_EQ(menu.speed, 0);
  const struct {
    int given, kept;
  } cases[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {9, 3}};
  for (const auto& c : cases) {
    menu.SetSpeed(c.given);
    EXPECT_EQ(menu.speed, c.kept) << c.given;
  }
  recomp::MenuConfig plain;
  menu.speed = 2;
  menu.Configure(std::move(plain));
  EXPECT_EQ(menu.speed, 0);
  menu.SetSpeed(5);
  EXPECT_EQ(menu.speed, 0);
}

TEST_F(MenuEngineTest, ConfigureWhileOpenWithoutTheCurrentPage) {
  menu.Open();
  menu.cursor = 7;
  menu.Buttons(kConfirm);  // Training
  menu.Buttons(kDown);
  menu.Buttons(kConfirm);  // Frame data
  ASSERT_EQ(menu.page, "Frame data");
  ASSERT_EQ(menu.cursor_stack, (std::vector<int>{7, 1}));

  recomp::MenuConfig config = menutest::TreeConfig(board);
  config.features[2].page = "Elsewhere";  // Training keeps its command
  menu.Configure(std::move(config));
  EXPECT_EQ(menu.page, "Frame data");  // its own feature is still there

  config = menutest::TreeConfig(board);
  config.features[3].page = "Elsewhere";
  config.features[4].page = "Elsewhere";
  menu.Configure(std::move(config));
  // the page has gone: the first page, with the cursor it had there
  EXPECT_EQ(menu.page, "");
  EXPECT_EQ(menu.cursor, 7);
  EXPECT_TRUE(menu.cursor_stack.empty());
  EXPECT_EQ(menu.rows[7].label, "Training");
}

TEST_F(MenuEngineTest, CursorIsClampedByFillAndPresses) {
  menu.cursor = 40;
  menu.Open();
  EXPECT_EQ(menu.cursor, 12);
  menu.cursor = -3;
  menu.Fill();
  EXPECT_EQ(menu.cursor, 0);
  // set from outside without a Fill: held to the rows before the press
  menu.cursor = -7;
  menu.Buttons(kUp);
  EXPECT_EQ(menu.cursor, 12);
  menu.cursor = 99;
  EXPECT_EQ(menu.Buttons(kConfirm), 0u);  // Resume
  EXPECT_FALSE(menu.open);
}

TEST(MenuEngine, EmptyDescription) {
  Menu menu;
  menu.Open();
  EXPECT_TRUE(menu.rows.empty());
  EXPECT_EQ(menu.cursor, 0);
  for (unsigned buttons : {kUp, kDown, kLeft, kRight, kConfirm, kBack}) EXPECT_EQ(menu.Buttons(buttons), 0u);
  EXPECT_TRUE(menu.open);
  uint32_t pixels[4] = {1, 2, 3, 4};
  menu.Draw(pixels, 2, 2);
  EXPECT_EQ(pixels[0], 1u);
  EXPECT_EQ(pixels[3], 4u);
}

TEST(MenuEngine, LeaveFromAPageEnteredDirectly) {
  Board board;
  Menu menu;
  menu.Configure(menutest::TreeConfig(board));
  menu.page = "Deep";  // no cursor stack
  menu.cursor = 1;
  menu.Open();
  menu.Leave();
  EXPECT_EQ(menu.page, "Frame data");
  EXPECT_EQ(menu.cursor, 0);
  menu.Leave();
  menu.Leave();
  EXPECT_EQ(menu.page, "");
}

}  // namespace
