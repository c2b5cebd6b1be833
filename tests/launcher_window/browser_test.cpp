// The in-app file browser in the program's loop, driven with the virtual
// gamepad as a player without a mouse would.
#include <SDL3/SDL.h>

#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "tests/launcher_window/window_test_support.h"

namespace launcher::test {
namespace {

class BrowserTest : public WindowTest {
 protected:
  // sets/: bad/ (a set the check refuses, chosen), inner/ (empty) and mtovj.zip
  void SetUp() override {
    WindowTest::SetUp();
    InstallGame();
    bad_ = FailingSet(sets() / "bad");
    usable_ = UsableSet(sets());
    std::filesystem::create_directories(sets() / "inner");
    App chosen(nullptr);
    chosen.use_game_file(bad_);
  }
  Path sets() const { return home() / "sets"; }
  // the gamepad into the page and on "Choose…", which opens the browser
  void OpenByGamepad() {
    Start({"--press", "RRA", "--screenshot", (home() / "p").string()}, true);
    Press("");
    ASSERT_TRUE(BrowserOpen());
  }
  void ExpectNothingChanged() {
    EXPECT_FALSE(BrowserOpen());
    EXPECT_EQ(app().game_file, bad_);
    EXPECT_EQ(app().check_state, 2);
    EXPECT_EQ(app().launcher_ini.get("game", "rom"), bad_);
  }
  std::string bad_, usable_;
};

TEST_F(BrowserTest, AGamepadPlayerEntersFoldersAndChoosesASet) {
  OpenByGamepad();
  EXPECT_TRUE(ui::gamepad_in_use());
  EXPECT_EQ(app().browser_folder, sets());  // beside the chosen set
  EXPECT_TRUE(Shows("Choose the file"));
  EXPECT_TRUE(Shows(sets().string()));
  EXPECT_EQ(Focused(), BrowserRow(".."));
  Press("DDA");  // bad/, inner/: entered
  EXPECT_EQ(app().browser_folder, sets() / "inner");
  EXPECT_EQ(Focused(), BrowserRow(".."));
  EXPECT_TRUE(Shows("Nothing here to choose."));
  Press("A");  // up again
  EXPECT_EQ(app().browser_folder, sets());
  EXPECT_EQ(Focused(), BrowserRow(".."));
  EXPECT_FALSE(Shows("Nothing here to choose."));
  Press("DDDA");  // mtovj.zip: taken and checked, the browser closed
  EXPECT_FALSE(BrowserOpen());
  EXPECT_EQ(app().game_file, usable_);
  EXPECT_EQ(app().check_state, 0);
  EXPECT_EQ(app().launcher_ini.get("game", "rom"), usable_);
  EXPECT_TRUE(Shows("Murkel Tovrin: Gravenhold (Japan 970519)"));
  // the focus is back on the page and the sidebar still answers
  Press("]");
  EXPECT_EQ(app().current_page, 1);
}

TEST_F(BrowserTest, ALongListScrollsWithTheFocus) {
  const Path many = sets() / "many";
  for (int i = 0; i < 24; i++) WriteText(many / ("set " + std::to_string(10 + i) + ".zip"), "x");
  {
    App chosen(nullptr);
    chosen.use_game_file((many / "gone.zip").string());  // the browser starts beside it
  }
  Start({"--press", "RRA" + std::string(20, 'D'), "--screenshot", (home() / "p").string()}, true);
  Press("");
  ASSERT_TRUE(BrowserOpen());
  EXPECT_EQ(app().browser_folder, many);
  EXPECT_EQ(Focused(), BrowserRow("set 29.zip", 19));
  const ImGuiWindow* list = ImGui::GetCurrentContext()->NavWindow;
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->Scroll.y, 0);
  Press("UUA");  // rows above come back into sight as the focus goes up
  EXPECT_EQ(app().game_file, (many / "set 27.zip").string());
}

TEST_F(BrowserTest, BAndCancelAndEscapeChangeNothing) {
  OpenByGamepad();
  Press("DB");
  ExpectNothingChanged();
  // while it was open the sidebar stayed where it was
  EXPECT_EQ(app().current_page, 0);
  Press("A");  // the focus went back to "Choose…"
  ASSERT_TRUE(BrowserOpen());
  Press("DDDDA");  // past the rows onto Cancel
  ExpectNothingChanged();
  Press("A");
  ASSERT_TRUE(BrowserOpen());
  Press("x");
  ExpectNothingChanged();
}

TEST_F(BrowserTest, AMouseOrKeyboardPlayerGetsTheSystemDialogElseTheBrowser) {
  // the keyboard does not count as a gamepad: Choose… asks for the system's
  // dialog; where none can open, the in-app browser opens in its place
  SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "none");
  Start({"--press", "rrs", "--screenshot", (home() / "p").string()}, true);
  Press("");
  EXPECT_FALSE(ui::gamepad_in_use());
  EXPECT_TRUE(RunUntil([] { return BrowserOpen(); }, 100));
  Press("x");
  ExpectNothingChanged();
  SDL_ResetHint(SDL_HINT_FILE_DIALOG_DRIVER);
  // a dialog's answer, or its cancel, opens no browser; the answer is taken
  // in the next frame
  const char* cancelled[] = {nullptr};
  on_file_chosen(&app(), cancelled, 0);
  RunFrames(2);
  EXPECT_FALSE(BrowserOpen());
  const char* answer[] = {usable_.c_str(), nullptr};
  on_file_chosen(&app(), answer, 0);
  RunFrames(2);
  EXPECT_EQ(app().game_file, usable_);
  EXPECT_EQ(app().check_state, 0);
  EXPECT_TRUE(app().chosen_path.empty());
}

TEST_F(BrowserTest, ThePopupsSize) {
  struct Case {
    const char* size;
    float width, height;
  };
  // the smallest window the launcher allows leaves 24 pt above and below
  for (const Case& c : {Case{"980x660", 640, 520}, Case{"1600x1000", 640, 520}, Case{"800x540", 640, 492}}) {
    SCOPED_TRACE(c.size);
    Start({"--size", c.size, "--press", "0", "--screenshot", (home() / "p").string()}, true);
    int width = 0, height = 0;
    SDL_GetWindowSize(loop.window, &width, &height);
    app().open_browser();
    RunFrames(3);
    ASSERT_TRUE(BrowserOpen());
    const ImVec2 size = BrowserSize();
    EXPECT_EQ(size.x, c.width);
    EXPECT_EQ(size.y, c.height);
    // centred
    const ImGuiWindow* popup = ImGui::FindWindowByName("##browse");
    EXPECT_NEAR(popup->Pos.x + size.x / 2, width / 2.0f, 1);
    EXPECT_NEAR(popup->Pos.y + size.y / 2, height / 2.0f, 1);
    shut_down(loop);
    started_ = false;
    loop = Loop();
  }
}

}  // namespace
}  // namespace launcher::test
