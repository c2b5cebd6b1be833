// The Features and Controllers pages in the program's loop: the search, the
// presets and switches written to settings.ini, the connected gamepads and
// their test view, and bindings captured from the keyboard, the virtual
// gamepad and mouse clicks.
#include <SDL3/SDL.h>

#include <atomic>
#include <cmath>

#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "recomp/features.h"
#include "tests/launcher_window/window_test_support.h"

namespace launcher::test {
namespace {

constexpr const char* kFakeList =
    "widescreen\tDisplay\t16\tWidescreen\tShows more of the stage at the sides.\n"
    "widescreen_walls\tDisplay\t0\tWalls in widescreen\tDraws the stage's walls past the old edges.\n"
    "scanlines\tDisplay\t0\tScanlines\tDarkens every other line.\tOff|Light|Heavy\n"
    "run_ahead\tLatency\t2\tRun-ahead\tCuts the input lag by running frames ahead.\n"
    "hitboxes\tTraining\t36\tHit boxes\tShows the boxes that hit and are hit.\n"
    "frame_meter\tTraining\t36\tFrame meter\tCounts the frames of each move.\n";
constexpr int kHp = 6;

class PagesTest : public WindowTest {
 protected:
  // a page in a hidden window, settled, the sequence played
  void Open(const std::string& sequence) {
    Start({"--press", sequence, "--screenshot", (home() / "p").string()}, true);
    FocusHook();
    Press("");
  }
  // a page in a window a person sees: idle, the loop waits for events as
  // the program's does
  void OpenShown(int page) {
    Start({});
    loop.wait_ms = 250;
    app().current_page = page;
    FocusHook();
    RunFrames(3);
  }
  void FocusHook() {
    const std::function<void(bool)> inner = loop.frame_hook;
    loop.frame_hook = [this, inner](bool after) {
      if (!after && focus_ != 0) {
        if (ImGuiWindow* page = PageWindow()) {
          ImGui::SetFocusID(focus_, page);
          ImGui::SetNavCursorVisible(true);
        }
        focus_ = 0;
      }
      inner(after);
    };
  }
  void Attach() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    loop.gamepad_id = attach_test_gamepad();
    ASSERT_NE(loop.gamepad_id, 0u);
    loop.gamepad = SDL_OpenJoystick(loop.gamepad_id);
    RunFrames(4);
  }
  // the page's scrolling area, drawn in this frame or the last
  static ImGuiWindow* PageWindow() {
    ImGuiWindow* root = ImGui::FindWindowByName("##root");
    for (ImGuiWindow* window : GImGui->Windows) {
      if (window->ParentWindow == root && (window->Active || window->WasActive) &&
          (window->Flags & ImGuiWindowFlags_ChildWindow) && !(window->Flags & ImGuiWindowFlags_Popup)) {
        return window;
      }
    }
    return nullptr;
  }
  static ImGuiID In(const char* scope, const char* label) {
    return ImHashStr(label, 0, ImHashStr(scope, 0, PageWindow()->ID));
  }
  static ImGuiID In(int scope, const char* label) {
    return ImHashStr(label, 0, ImHashData(&scope, sizeof scope, PageWindow()->ID));
  }
  void FocusOn(ImGuiID id) {
    focus_ = id;
    RunFrames(3);
    ASSERT_EQ(Focused(), id);
  }
  // the item's rectangle in pixels, by giving it the focus
  ImRect RectOf(ImGuiID id) {
    FocusOn(id);
    return ImGui::WindowRectRelToAbs(GImGui->NavWindow, GImGui->NavWindow->NavRectRel[0]);
  }
  void Mouse(Uint32 type, ImVec2 at) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_EVENT_MOUSE_MOTION) {
      event.motion.windowID = SDL_GetWindowID(loop.window);
      event.motion.x = at.x;
      event.motion.y = at.y;
    } else {
      event.button.windowID = SDL_GetWindowID(loop.window);
      event.button.button = SDL_BUTTON_LEFT;
      event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
      event.button.clicks = 1;
      event.button.x = at.x;
      event.button.y = at.y;
    }
    SDL_PushEvent(&event);
    RunFrames(2);
  }
  void Click(const ImRect& rect) {
    Mouse(SDL_EVENT_MOUSE_MOTION, rect.GetCenter());
    Mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, rect.GetCenter());
    Mouse(SDL_EVENT_MOUSE_BUTTON_UP, rect.GetCenter());
  }
  // primary buttons 110 x 36: "Player 1" and a "Testing"
  static int PrimaryPills() {
    int count = 0;
    for (const Shape& shape : Shapes(ui::palette().primary_fill)) {
      count += std::fabs(shape.width() - 110) <= 3 && std::fabs(shape.height() - 36) <= 3;
    }
    return count;
  }
  std::vector<int> Values() { return recomp::FeatureValues(app().settings, app().features); }
  std::string Settings() { return ReadText(data() / "settings.ini"); }

  ImGuiID focus_ = 0;
};

TEST_F(PagesTest, TheFeatureListGroupedAndSearched) {
  InstallGame();
  SetFeatureList(kFakeList);
  Open("1");
  for (const char* text : {"DISPLAY", "LATENCY", "TRAINING", "Walls in widescreen", "Darkens every other line.",
                           "Pure plays the game exactly as it was in the arcade. Enhanced turns on the improvements; or pick your own."}) {
    EXPECT_TRUE(Shows(text)) << text;
  }
  EXPECT_FALSE(Shows(" of 6 features"));
  EXPECT_LT(shown().find("DISPLAY"), shown().find("LATENCY"));
  EXPECT_LT(shown().find("LATENCY"), shown().find("TRAINING"));
  // Ctrl+F, then typing: two of six match, one page's heading
  Press("f\"WIDE\"");
  EXPECT_STREQ(app().search, "WIDE");
  EXPECT_TRUE(Shows("2 of 6 features"));
  EXPECT_TRUE(Shows("DISPLAY") && Shows("Walls in widescreen") && Shows("Widescreen"));
  EXPECT_FALSE(Shows("TRAINING") || Shows("LATENCY") || Shows("Scanlines"));
  Press("\" walls\"");
  EXPECT_TRUE(Shows("1 of 6 features"));
  EXPECT_FALSE(Shows("Shows more of the stage"));
  Press("\"x\"");
  EXPECT_TRUE(Shows("No features match."));
  EXPECT_FALSE(Shows("DISPLAY"));
  // the search stays while another page is shown
  Press("21");
  EXPECT_TRUE(Shows("No features match."));
  std::snprintf(app().search, sizeof app().search, "   ");
  RunFrames(2);
  EXPECT_TRUE(Shows("TRAINING"));
  EXPECT_FALSE(Shows(" of 6 features") || Shows("No features match."));
}

TEST_F(PagesTest, NoFeaturesAndNoProgram) {
  SetFeatureList("");
  Open("1");
  EXPECT_TRUE(Shows("The game program wasn't found next to the launcher."));
  EXPECT_FALSE(Shows("No optional features yet."));
  EXPECT_FALSE(Shapes(ui::palette().danger).empty());
  std::filesystem::remove_all(home() / "p");
  InstallGame();
  app().load_features();
  RunFrames(2);
  EXPECT_TRUE(Shows("No optional features yet."));
  EXPECT_FALSE(Shows("wasn't found"));
  // the preset dropdown stays
  FocusOn(PageItem("##preset"));
}

TEST_F(PagesTest, PresetsAndSwitchesThroughThePage) {
  InstallGame();
  SetFeatureList(kFakeList);
  Open("1");
  // the first start chose "enhanced": run-ahead is on without a stored value
  EXPECT_EQ(recomp::Preset(app().settings), "enhanced");
  EXPECT_EQ(Values(), (std::vector<int>{0, 0, 0, 1, 0, 0}));
  const std::string enhanced = Settings();
  // Custom from the dropdown: the preset only
  FocusOn(PageItem("##preset"));
  Press("sds");
  EXPECT_EQ(recomp::Preset(app().settings), "custom");
  EXPECT_EQ(app().settings.get("features", "run_ahead"), "");
  EXPECT_EQ(Settings(), "[features]\npreset=custom\n");
  // back to Enhanced, then a switch: custom keeps what was in force
  FocusOn(PageItem("##preset"));
  Press("sus");
  EXPECT_EQ(Settings(), enhanced);
  FocusOn(In("hitboxes", "##on"));
  Press("s");
  EXPECT_EQ(recomp::Preset(app().settings), "custom");
  EXPECT_EQ(Values(), (std::vector<int>{0, 0, 0, 1, 1, 0}));
  EXPECT_EQ(app().settings.get("features", "run_ahead"), "1");
  // its one-at-a-time mate switches it off
  FocusOn(In("frame_meter", "##on"));
  Press("s");
  EXPECT_EQ(Values(), (std::vector<int>{0, 0, 0, 1, 0, 1}));
  // a choice: Heavy
  FocusOn(In("scanlines", "##choice"));
  Press("sdds");
  EXPECT_EQ(Values(), (std::vector<int>{0, 0, 2, 1, 0, 1}));
  recomp::Ini file(data() / "settings.ini");
  file.load();
  EXPECT_EQ(recomp::FeatureValues(file, app().features), Values());
  // Enhanced again: every stored value emptied, the preset's defaults shown
  FocusOn(PageItem("##preset"));
  Press("sus");
  EXPECT_EQ(recomp::Preset(app().settings), "enhanced");
  EXPECT_EQ(Values(), (std::vector<int>{0, 0, 0, 1, 0, 0}));
  for (const char* key : {"widescreen", "scanlines", "run_ahead", "hitboxes", "frame_meter"}) {
    EXPECT_EQ(app().settings.get("features", key), "") << key;
  }
}

// The page draws the values read when the file last changed, not the file
// at every frame (a settings.ini of millions of keys made every frame read
// them all): lines changed behind the launcher's back show only once it
// reads them, as it does when the game has ended.
TEST_F(PagesTest, TheValuesAreReadWhenTheFileChangesNotEveryFrame) {
  InstallGame();
  SetFeatureList(kFakeList);
  Open("1");
  // switches drawn on, 42 x 24 points: run-ahead's, under "enhanced"
  auto switched_on = [] {
    int count = 0;
    for (const Shape& shape : Shapes(ui::palette().primary_fill)) {
      count += std::fabs(shape.width() - ui::px(42)) <= 3 && std::fabs(shape.height() - ui::px(24)) <= 3;
    }
    return count;
  };
  EXPECT_EQ(switched_on(), 1);
  app().settings.lines = {"[features]", "preset=custom", "run_ahead=1", "widescreen=1", "hitboxes=1"};
  RunFrames(10);
  EXPECT_EQ(switched_on(), 1);
  // the game has ended: the file it may have changed is read again
  WriteText(data() / "settings.ini", "[features]\npreset=custom\nrun_ahead=1\nwidescreen=1\nhitboxes=1\n");
  app().was_running = true;
  EXPECT_TRUE(RunUntil([&] { return switched_on() == 3; }, 100));
  EXPECT_EQ(app().preset, "custom");
  EXPECT_EQ(app().feature_values, (std::vector<int>{1, 0, 0, 1, 1, 0}));
}

TEST_F(PagesTest, ControllersWithoutAGamepad) {
  Open("2");
  EXPECT_TRUE(Shows("No controllers connected"));
  EXPECT_FALSE(Shows("TEST\n") || Shows("Controller 1"));
  for (const char* text : {"CONNECTED", "BUTTONS", "Player 1", "The keyboard and the first gamepad.", "Keyboard",
                           "Gamepad", "Light punch", "Coin", "While a button waits: Esc leaves it as it was",
                           "WHILE PLAYING"}) {
    EXPECT_TRUE(Shows(text)) << text;
  }
}

TEST_F(PagesTest, TheVirtualGamepadListedAndTested) {
  Open("2");
  Attach();
  EXPECT_TRUE(Shows("Test gamepad"));
  EXPECT_TRUE(Shows("Controller 1"));
  EXPECT_TRUE(Shows("(press any button)"));
  EXPECT_TRUE(Shows("left +0.00 +0.00   right +0.00 +0.00"));
  EXPECT_EQ(PrimaryPills(), 2);  // "Testing" and "Player 1"
  SDL_SetJoystickVirtualButton(loop.gamepad, SDL_GAMEPAD_BUTTON_SOUTH, true);
  SDL_SetJoystickVirtualButton(loop.gamepad, SDL_GAMEPAD_BUTTON_EAST, true);
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_LEFTX, -32768);
  RunFrames(3);
  EXPECT_TRUE(Shows("a  b\n"));
  EXPECT_TRUE(Shows("left -1.00 +0.00"));
  SDL_SetJoystickVirtualButton(loop.gamepad, SDL_GAMEPAD_BUTTON_SOUTH, false);
  SDL_SetJoystickVirtualButton(loop.gamepad, SDL_GAMEPAD_BUTTON_EAST, false);
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_LEFTX, 0);
  RunFrames(3);
  EXPECT_TRUE(Shows("(press any button)"));
  // beyond the list the view follows the last gamepad, and nothing shows "Testing"
  app().tested_gamepad = 3;
  RunFrames(2);
  EXPECT_TRUE(Shows("(press any button)"));
  EXPECT_EQ(PrimaryPills(), 1);
  EXPECT_EQ(app().opened_gamepads.size(), 1u);
  // five connected: four listed, each opened once for the capture
  std::vector<SDL_JoystickID> more;
  for (int i = 0; i < 4; i++) more.push_back(attach_test_gamepad());
  RunFrames(4);
  EXPECT_TRUE(Shows("Controller 4"));
  EXPECT_FALSE(Shows("Controller 5"));
  EXPECT_EQ(app().opened_gamepads.size(), 5u);
  for (SDL_JoystickID id : more) SDL_DetachVirtualJoystick(id);
  RunFrames(4);
  EXPECT_FALSE(Shows("Controller 2"));
}

TEST_F(PagesTest, CapturesFromTheGamepadAndTheKeyboard) {
  Open("2");
  Attach();
  // A on a gamepad chip starts the wait, the next A binds "a" (the two rows
  // swap), and the press that bound it does not start another wait
  FocusOn(In(kHp, "##pad"));
  Press("A");
  EXPECT_EQ(app().capture_row, kHp);
  EXPECT_EQ(app().capture_device, 1);
  Press("A");
  RunFrames(4);
  EXPECT_EQ(app().capture_row, -1);
  EXPECT_FALSE(app().gamepad_hold);
  EXPECT_EQ(app().bindings.pad[0][kHp], (recomp::PadInput{SDL_GAMEPAD_BUTTON_SOUTH, -1}));
  EXPECT_EQ(app().settings.get("gamepad1", "hp"), "a");
  EXPECT_EQ(app().settings.get("gamepad1", "lk"), "rightshoulder");
  // Space on a keyboard chip
  FocusOn(In(kHp, "##key"));
  Press("s");
  EXPECT_EQ(app().capture_row, kHp);
  EXPECT_EQ(app().capture_device, 0);
  Press("s");
  EXPECT_EQ(app().capture_row, -1);
  EXPECT_EQ(app().settings.get("keyboard1", "hp"), "Space");
  EXPECT_EQ(port::LoadBindings((data() / "settings.ini").string(), describe().inputs), app().bindings);
}

TEST_F(PagesTest, TheChipKeepsTheFocusWhenACaptureEnds) {
  Open("2");
  const ImGuiID chip = In(kHp, "##key");
  FocusOn(chip);
  // Escape leaves the binding, Space binds: either way the focus ring stays
  // on the chip, and Return starts the next wait at once
  for (const char* end : {"x", "s"}) {
    SCOPED_TRACE(end);
    Press("e");
    ASSERT_EQ(app().capture_row, kHp);
    Press(end);
    EXPECT_EQ(app().capture_row, -1);
    EXPECT_EQ(Focused(), chip);
    EXPECT_TRUE(ImGui::GetCurrentContext()->NavCursorVisible);
    Press("e");
    EXPECT_EQ(app().capture_row, kHp);
    Press("x");
  }
  EXPECT_EQ(app().settings.get("keyboard1", "hp"), "Space");
}

TEST_F(PagesTest, AHeldArrowMovesAsLongAsItIsHeld) {
  OpenShown(2);
  FocusOn(In(0, "##key"));
  const auto idle = [&](uint64_t ms) {
    for (const uint64_t until = SDL_GetTicks() + ms; SDL_GetTicks() < until;) Turn();
  };
  // Down held, let go by a timer while the loop may be waiting; Dear ImGui
  // moves the focus again after 0.198 s held, then every 0.04 s. On a loaded
  // machine the timer fires late, so the rows allowed follow how long the key
  // was really down: from the press to the first frame after the timer fired.
  struct Release {
    SDL_Window* window;
    std::atomic<bool> done{false};
  };
  int frames_held = 0;
  uint64_t held_ms = 0;
  const auto rows_moved = [&](uint32_t hold_ms) {
    idle(400);  // idle: the next frame comes after a wait
    ImGuiID last = Focused();
    int moved = 0;
    const int drawn = loop.frames_drawn;
    Release release{loop.window};
    const uint64_t pressed = SDL_GetTicks();
    press_key(loop.window, nullptr, 'd', true);
    const SDL_TimerID up = SDL_AddTimer(
        hold_ms,
        [](void* data, SDL_TimerID, Uint32) -> Uint32 {
          auto* release = static_cast<Release*>(data);
          press_key(release->window, nullptr, 'd', false);
          release->done = true;
          return 0;
        },
        &release);
    held_ms = 0;
    for (const uint64_t until = SDL_GetTicks() + hold_ms + 500; SDL_GetTicks() < until || !release.done;) {
      const bool was_released = release.done;
      Turn();
      if (was_released && held_ms == 0) held_ms = SDL_GetTicks() - pressed;
      if (Focused() != last) {
        last = Focused();
        moved++;
      }
    }
    SDL_RemoveTimer(up);
    frames_held = loop.frames_drawn - drawn;
    return moved;
  };
  // the most rows a key down for this long can move: one at once, then the
  // repeats, and one more for a repeat falling in the frame that let go
  const auto most_rows = [](uint64_t ms) { return ms < 198 ? 1 : 2 + static_cast<int>((ms - 198) / 40); };
  // shorter than the repeat delay: one row (none only where the machine is
  // too loaded to draw a frame while the key is down)
  const int tapped = rows_moved(150);
  EXPECT_LE(tapped, most_rows(held_ms)) << frames_held << " frames, " << held_ms << " ms";
  if (frames_held >= 5) {
    EXPECT_GE(tapped, 1) << frames_held << " frames";
  }
  const int held = rows_moved(500);  // 1 + 8 at the most when let go on time
  EXPECT_LE(held, most_rows(held_ms)) << frames_held << " frames, " << held_ms << " ms";
  // it repeats while held; on a machine so loaded that frames come slower
  // than the repeats, fewer show (each frame steps at most 0.1 s)
  if (frames_held >= 20) {
    EXPECT_GE(held, 3) << frames_held << " frames";
  }
}

TEST_F(PagesTest, ClicksThePlayersAndTheUsualLayout) {
  Open("2");
  const ImRect key3 = RectOf(In(3, "##key"));
  const ImRect pad5 = RectOf(In(5, "##pad"));
  const ImRect second = RectOf(PageItem("Player 2"));
  const ImRect usual = RectOf(PageItem("Back to the usual layout"));
  const std::string before = Settings();
  // a click on a chip waits; a click on another chip moves the wait there
  Click(key3);
  EXPECT_EQ(app().capture_row, 3);
  EXPECT_EQ(app().capture_device, 0);
  Click(pad5);
  EXPECT_EQ(app().capture_row, 5);
  EXPECT_EQ(app().capture_device, 1);
  // Player 2 ends the wait with nothing changed
  Click(second);
  EXPECT_EQ(app().capture_row, -1);
  EXPECT_EQ(app().player, 1);
  EXPECT_TRUE(Shows("The keyboard and the second gamepad."));
  EXPECT_EQ(Settings(), before);
  // player 2 holds player 1's usual A; player 1's usual layout takes it back
  app().bindings.keyboard[1][4] = SDL_SCANCODE_A;
  app().bindings.keyboard[1][5] = SDL_SCANCODE_Q;
  app().bindings.pad[1][4] = recomp::PadInput{-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER};
  app().bindings.keyboard[0][4] = SDL_SCANCODE_Q;
  app().bindings.pad[0][4] = recomp::PadInput{};
  app().player = 0;
  RunFrames(2);
  Click(usual);
  EXPECT_EQ(app().bindings.keyboard[0][4], SDL_SCANCODE_A);
  EXPECT_EQ(app().bindings.pad[0][4], (recomp::PadInput{SDL_GAMEPAD_BUTTON_WEST, -1}));
  EXPECT_EQ(app().bindings.keyboard[1][4], 0);
  EXPECT_EQ(app().bindings.keyboard[1][5], SDL_SCANCODE_Q);  // not one of player 1's usual keys
  EXPECT_EQ(app().bindings.pad[1][4], (recomp::PadInput{-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}));
  EXPECT_EQ(app().settings.get("keyboard2", "lp"), "none");
  EXPECT_EQ(port::LoadBindings((data() / "settings.ini").string(), describe().inputs), app().bindings);
}

}  // namespace
}  // namespace launcher::test
