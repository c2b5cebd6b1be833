// The program's loop in this process: screenshot runs, press sequences, the
// virtual gamepad, a quit, and the navigation between the sidebar and the
// pages.
#include <SDL3/SDL.h>

#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "tests/launcher_window/window_test_support.h"

namespace launcher::test {
namespace {

using LoopTest = WindowTest;

TEST_F(LoopTest, AScreenshotRunSavesEveryPageWithoutShowingTheWindow) {
  InstallGame();
  const Path prefix = home() / "shots" / "p";
  std::filesystem::create_directories(prefix.parent_path());
  Start({"--screenshot", prefix.string()});
  std::vector<int> pages;
  bool ended = false;
  for (int i = 0; i < 500 && !ended; i++) {
    ended = !Turn();
    EXPECT_TRUE(SDL_GetWindowFlags(loop.window) & SDL_WINDOW_HIDDEN);
    if (pages.empty() || pages.back() != app().current_page) pages.push_back(app().current_page);
  }
  ASSERT_TRUE(ended);
  EXPECT_FALSE(app().interactive);
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(loop.frames_drawn, 3 * 45);  // each page from its 45th frame, nothing busy
  ExpectPictures(prefix.string(), 3, 980, 660);
}

TEST_F(LoopTest, APictureWaitsWhileTheGameRuns) {
  InstallGame();
  const Path wait = home() / "go";
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_WAIT", wait.string()));
  const Path prefix = home() / "p";
  Start({"--screenshot", prefix.string()});
  ASSERT_TRUE(app().play());
  RunFrames(120);
  EXPECT_FALSE(std::filesystem::exists(prefix.string() + "0.png"));
  EXPECT_EQ(loop.counter, 120);
  WriteText(wait, "");
  ASSERT_TRUE(WaitUntilEnded(app().process));
  EXPECT_TRUE(RunUntil([&] { return std::filesystem::exists(prefix.string() + "0.png"); }));
}

TEST_F(LoopTest, AScreenshotThatCannotBeWrittenEndsTheRunWithStatus1) {
  const Path prefix = home() / "absent" / "p";
  Start({"--screenshot", prefix.string()});
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(loop.status, 1);
  EXPECT_EQ(app().current_page, 0);  // no page after the first
  EXPECT_FALSE(std::filesystem::exists(prefix.parent_path()));
}

TEST_F(LoopTest, AQuitEndsARunAtOnce) {
  const Path prefix = home() / "p";
  Start({"--screenshot", prefix.string()});
  ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(prefix.string() + "0.png"); }));
  const int drawn = loop.frames_drawn;
  SDL_Event quit{};
  quit.type = SDL_EVENT_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(Turn());
  EXPECT_EQ(loop.frames_drawn, drawn);
  EXPECT_FALSE(std::filesystem::exists(prefix.string() + "1.png"));
}

TEST_F(LoopTest, ADigitShowsItsPageFromTheEleventhFrame) {
  for (const auto& [digit, page] : {std::pair<const char*, int>{"2", 2}, {"9", 2}, {"1", 1}}) {
    SCOPED_TRACE(digit);
    const Path prefix = home() / (std::string("d") + digit);
    Start({"--press", digit, "--screenshot", prefix.string()});
    RunFrames(10);
    EXPECT_EQ(app().current_page, 0);
    RunFrames(1);
    EXPECT_EQ(app().current_page, page);
    // without gamepad characters no gamepad is attached
    EXPECT_EQ(loop.gamepad, nullptr);
    EXPECT_FALSE(SDL_HasGamepad());
    // one picture, without a page number, 45 frames after the sequence
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(loop.frames_drawn, 18 + 45);
    EXPECT_TRUE(std::filesystem::exists(prefix.string() + ".png"));
    EXPECT_EQ(app().current_page, page);
    shut_down(loop);
    started_ = false;
    loop = Loop();
  }
}

TEST_F(LoopTest, GamepadCharactersAttachTheTestGamepad) {
  Start({"--press", "dA", "--screenshot", (home() / "p").string()});
  ASSERT_NE(loop.gamepad, nullptr);
  EXPECT_STREQ(SDL_GetJoystickName(loop.gamepad), "Test gamepad");
  EXPECT_TRUE(SDL_IsGamepad(loop.gamepad_id));
  EXPECT_EQ(SDL_GetNumJoystickButtons(loop.gamepad), 26);
  EXPECT_EQ(SDL_GetNumJoystickAxes(loop.gamepad), 6);
  // A pressed before the 19th frame, released before the 23rd; the gamepad
  // reports it from the next turn's events on
  RunFrames(20);
  EXPECT_TRUE(SDL_GetJoystickButton(loop.gamepad, SDL_GAMEPAD_BUTTON_SOUTH));
  RunFrames(4);
  EXPECT_FALSE(SDL_GetJoystickButton(loop.gamepad, SDL_GAMEPAD_BUTTON_SOUTH));
}

// every key and text event queued for the window, as the loop sees it
bool Watch(void* seen, SDL_Event* event) {
  auto* events = static_cast<std::vector<std::string>*>(seen);
  if (event->type == SDL_EVENT_TEXT_INPUT) events->push_back(std::string("text ") + event->text.text);
  if (event->type == SDL_EVENT_KEY_DOWN) events->push_back("down " + std::to_string(event->key.scancode));
  if (event->type == SDL_EVENT_KEY_UP) events->push_back("up " + std::to_string(event->key.scancode));
  return true;
}

TEST_F(LoopTest, QuotedStretchesAreTyped) {
  Start({"--press", "\"a d\"d", "--screenshot", (home() / "p").string()});
  std::vector<std::string> events;
  SDL_AddEventWatch(Watch, &events);
  // the quotes take a step each; inside them d is a letter, outside the down arrow
  RunFrames(10 + 8 * 6);
  SDL_RemoveEventWatch(Watch, &events);
  EXPECT_EQ(events, (std::vector<std::string>{"text a", "text  ", "text d", "down 81", "up 81"}));
}

TEST_F(LoopTest, DownInTheSidebarSwitchesPages) {
  Start({"--press", "d", "--screenshot", (home() / "p").string()});
  Press("");  // the first sequence
  EXPECT_EQ(app().current_page, 1);
  EXPECT_EQ(Focused(), SidebarItem(1, "Features"));
  Press("d");
  EXPECT_EQ(app().current_page, 2);
  Press("d");  // nothing below the last
  EXPECT_EQ(app().current_page, 2);
  Press("uu");
  EXPECT_EQ(app().current_page, 0);
  EXPECT_EQ(Focused(), SidebarItem(0, "Game"));
}

TEST_F(LoopTest, ShouldersStopAtTheEndsAndFocusTheSidebar) {
  Start({"--press", "]", "--screenshot", (home() / "p").string()});
  Press("");
  EXPECT_EQ(app().current_page, 1);
  EXPECT_EQ(Focused(), SidebarItem(1, "Features"));
  Press("]]");
  EXPECT_EQ(app().current_page, 2);
  EXPECT_EQ(Focused(), SidebarItem(2, "Controllers"));
  Press("[[[[");
  EXPECT_EQ(app().current_page, 0);
  EXPECT_EQ(Focused(), SidebarItem(0, "Game"));
}

TEST_F(LoopTest, LeftAtAPagesEdgeGoesToTheSidebarAndRightComesBack) {
  InstallGame();
  {
    App chosen(nullptr);
    chosen.use_game_file(UsableSet(home() / "sets"));
  }
  Start({"--press", "r", "--screenshot", (home() / "p").string(), "--size", "980x540"});
  Press("");  // the first press shows the focus where it is
  EXPECT_EQ(Focused(), SidebarItem(0, "Game"));
  EXPECT_TRUE(ImGui::GetCurrentContext()->NavCursorVisible);
  Press("r");
  EXPECT_EQ(Focused(), PageItem("Choose\xE2\x80\xA6"));
  Press("dddd");  // down to Play: the page scrolls
  EXPECT_EQ(Focused(), PageItem("###play"));
  EXPECT_GT(PageScroll(), 0);
  Press("l");  // nothing further left
  EXPECT_EQ(Focused(), SidebarItem(0, "Game"));
  EXPECT_EQ(app().current_page, 0);
  Press("r");  // the page's first item, from its top
  EXPECT_EQ(Focused(), PageItem("Choose\xE2\x80\xA6"));
  EXPECT_EQ(PageScroll(), 0);
  Press("x");  // Escape goes to the sidebar too
  EXPECT_EQ(Focused(), SidebarItem(0, "Game"));
}

TEST_F(LoopTest, AGamepadAtStartShowsTheFocusOnPlay) {
  InstallGame();
  {
    App chosen(nullptr);
    chosen.use_game_file(UsableSet(home() / "sets"));
  }
  ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD));
  const SDL_JoystickID pad = attach_test_gamepad();
  Start({});  // a window a person sees
  EXPECT_TRUE(app().interactive);
  EXPECT_FALSE(SDL_GetWindowFlags(loop.window) & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(RunUntil([&] { return Focused() == PageItem("###play") && Focused() != 0; }, 50));
  EXPECT_TRUE(ImGui::GetCurrentContext()->NavCursorVisible);
  EXPECT_EQ(app().pending_focus, 0u);
  SDL_DetachVirtualJoystick(pad);
}

TEST_F(LoopTest, NothingMovesWhileTheGameRuns) {
  InstallGame();
  const Path wait = home() / "go";
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_WAIT", wait.string()));
  Start({"--press", "RR", "--screenshot", (home() / "p").string()});
  Press("");
  const ImGuiID choose = PageItem("Choose\xE2\x80\xA6");
  ASSERT_EQ(Focused(), choose);
  const float idle_label = PrimaryButton(200, 48).label_width;
  ASSERT_TRUE(app().play());
  RunFrames(3);
  EXPECT_FALSE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard);
  EXPECT_FALSE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NavEnableGamepad);
  // the sequence waits while the game runs: the presses go in by hand
  for (char c : std::string("]][lLxBdDrR")) {
    press_key(loop.window, loop.gamepad, c, true);
    RunFrames(3);
    press_key(loop.window, loop.gamepad, c, false);
    RunFrames(3);
  }
  EXPECT_EQ(app().current_page, 0);
  EXPECT_EQ(Focused(), choose);
  EXPECT_FALSE(app().focus_sidebar);
  // "Playing…", disabled
  const Button playing = PrimaryButton(200, 48);
  EXPECT_TRUE(playing.found);
  EXPECT_FALSE(playing.enabled);
  EXPECT_GT(playing.label_width, idle_label * 1.6f);
  WriteText(wait, "");
  ASSERT_TRUE(WaitUntilEnded(app().process));
  RunFrames(3);
  EXPECT_TRUE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard);
  EXPECT_NEAR(PrimaryButton(200, 48).label_width, idle_label, 1);
}

TEST_F(LoopTest, NavigationIsOffWhileACaptureWaitsOrAButtonIsHeld) {
  Start({"--press", "A", "--screenshot", (home() / "p").string()}, true);
  Press("");
  const ImGuiConfigFlags both = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  EXPECT_EQ(ImGui::GetIO().ConfigFlags & both, both);
  app().capture_row = 0;  // a binding capture waits
  RunFrames(2);
  EXPECT_EQ(ImGui::GetIO().ConfigFlags & both, 0);
  // a button that ended the capture: off until every gamepad button is up
  app().capture_row = -1;
  app().gamepad_hold = true;
  press_key(loop.window, loop.gamepad, 'A', true);
  RunFrames(3);
  EXPECT_EQ(ImGui::GetIO().ConfigFlags & both, 0);
  EXPECT_TRUE(app().gamepad_hold);
  press_key(loop.window, loop.gamepad, 'A', false);
  RunFrames(3);
  EXPECT_FALSE(app().gamepad_hold);
  EXPECT_TRUE(ImGui::GetCurrentContext()->NavCursorVisible);  // and the focus shows
  EXPECT_EQ(ImGui::GetIO().ConfigFlags & both, both);
}

TEST_F(LoopTest, TheRightStickScrollsThePage) {
  InstallGame();
  Start({"--size", "980x540", "--press", "A", "--screenshot", (home() / "p").string()}, true);
  Press("");
  ImGuiWindow* page = nullptr;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (window->ParentWindow && window->ParentWindow->Name == std::string("##root") && window->Active) page = window;
  }
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->ScrollMax.y, 0);  // the Game page is taller than this window
  EXPECT_EQ(page->Scroll.y, 0);
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_RIGHTY, 32767);  // down, all the way
  RunFrames(60);
  EXPECT_EQ(page->Scroll.y, page->ScrollMax.y);  // and no further
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_RIGHTY, -32768);
  RunFrames(60);
  EXPECT_EQ(page->Scroll.y, 0);
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_RIGHTY, 0);
  RunFrames(2);
  // not while a popup is open
  app().open_browser();
  RunFrames(3);
  ASSERT_TRUE(BrowserOpen());
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_RIGHTY, 32767);
  RunFrames(20);
  EXPECT_EQ(page->Scroll.y, 0);
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_RIGHTY, 0);
}

TEST_F(LoopTest, TheSystemThemeIsReadAgainWhenItChanges) {
  Start({"--screenshot", (home() / "p").string()}, true);
  RunFrames(2);
  const bool system_dark = ui::dark();  // what the system says (a virtual display: not dark)
  ui::set_dark(!system_dark);
  SDL_Event changed{};
  changed.type = SDL_EVENT_SYSTEM_THEME_CHANGED;
  SDL_PushEvent(&changed);
  RunFrames(2);
  EXPECT_EQ(ui::dark(), system_dark);
  EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x,
            ImGui::ColorConvertU32ToFloat4(ui::palette().background).x);
}

}  // namespace
}  // namespace launcher::test
