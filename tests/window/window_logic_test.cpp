// The game window's decisions as tables: picture fitting and window sizes,
// keys and pad buttons, the players' words and the menu's presses across
// turns, the sound queue and the pace.
#include "port/window_logic.h"

#include <gtest/gtest.h>

#include <vector>

namespace port {
namespace {

// ---- picture and window

struct FitCase {
  int out_w, out_h, pic_w;
  Shape shape;
  Scaling scaling;
  SDL_FRect rect;
};

TEST(FitPicture, Table) {
  const FitCase cases[] = {
      // whole pixels at 1920x1080: four lines each, width round(4/3 x 896)
      {1920, 1080, 384, Shape::kFourThree, Scaling::kWhole, {362, 92, 1195, 896}},
      // sharp and smooth fill the height, not rounded
      {1920, 1080, 384, Shape::kFourThree, Scaling::kSharp, {240, 0, 1440.0001f, 1080}},
      {1920, 1080, 384, Shape::kFourThree, Scaling::kSmooth, {240, 0, 1440.0001f, 1080}},
      // fill with whole pixels: the full width, the largest multiple of 224
      {1920, 1080, 384, Shape::kFill, Scaling::kWhole, {0, 92, 1920, 896}},
      {1920, 1080, 384, Shape::kFill, Scaling::kSharp, {0, 0, 1920, 1080}},
      // square pixels
      {1920, 1080, 384, Shape::kSquare, Scaling::kWhole, {192, 92, 1536, 896}},
      {1920, 1080, 384, Shape::kSquare, Scaling::kSharp, {34.285706f, 0, 1851.4286f, 1080}},
      // four lines too wide, three fit
      {1000, 1080, 384, Shape::kFourThree, Scaling::kWhole, {52, 204, 896, 672}},
      // even one line each too wide: the sharp rule
      {250, 500, 384, Shape::kFourThree, Scaling::kWhole, {0, 156.25f, 250, 187.5f}},
      // an output lower than the picture (n = 0): the sharp rule
      {640, 200, 384, Shape::kFourThree, Scaling::kWhole, {186.66666f, 0, 266.66669f, 200}},
      // widescreen: 16:9 at whole pixels
      {1920, 1080, 512, Shape::kFourThree, Scaling::kWhole, {163, 92, 1593, 896}},
      // the window's own size: the picture fills it
      {896, 672, 384, Shape::kFourThree, Scaling::kSharp, {0, 0, 896.00006f, 672}},
      // nothing to show into
      {0, 0, 384, Shape::kFourThree, Scaling::kSharp, {0, 0, 0, 0}},
      {0, 0, 384, Shape::kFill, Scaling::kWhole, {0, 0, 0, 0}},
      {0, 0, 384, Shape::kSquare, Scaling::kSmooth, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    const SDL_FRect r = FitPicture(c.out_w, c.out_h, c.pic_w, kbx2recomp::kPictureRows, c.shape, c.scaling);
    SCOPED_TRACE(testing::Message() << c.out_w << "x" << c.out_h << " w" << c.pic_w << " shape " << int(c.shape)
                                    << " scaling " << int(c.scaling));
    EXPECT_NEAR(r.x, c.rect.x, 1e-3);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3);
    EXPECT_NEAR(r.w, c.rect.w, 1e-3);
    EXPECT_NEAR(r.h, c.rect.h, 1e-3);
  }
}

TEST(PictureShape, Shapes) {
  EXPECT_FLOAT_EQ(PictureShape(384, 224, Shape::kFourThree, 9), 4.0f / 3);
  EXPECT_FLOAT_EQ(PictureShape(512, 224, Shape::kFourThree, 9), 16.0f / 9);
  EXPECT_FLOAT_EQ(PictureShape(384, 224, Shape::kSquare, 9), 384.0f / 224);
  EXPECT_FLOAT_EQ(PictureShape(384, 224, Shape::kFill, 2.5f), 2.5f);
}

TEST(PictureUniforms, SharpCoversWholeOutputPixelsSmoothIsPlainBilinear) {
  const SDL_FRect rect{240, 0, 1440, 1080};
  const PictureSizes sharp = PictureUniforms(rect, 384, 224, Scaling::kSharp);
  EXPECT_EQ(sharp.size[0], 384);
  EXPECT_EQ(sharp.size[1], 224);
  EXPECT_EQ(sharp.scale[0], 4);  // 3.75 up
  EXPECT_EQ(sharp.scale[1], 5);  // 4.82 up
  const PictureSizes whole = PictureUniforms(SDL_FRect{0, 0, 1152, 672}, 384, 224, Scaling::kWhole);
  EXPECT_EQ(whole.scale[0], 3);
  EXPECT_EQ(whole.scale[1], 3);
  const PictureSizes smooth = PictureUniforms(rect, 384, 224, Scaling::kSmooth);
  EXPECT_EQ(smooth.size[0], 384);
  EXPECT_EQ(smooth.scale[0], 1);
  EXPECT_EQ(smooth.scale[1], 1);
}

TEST(Enlargement, WholeFactorAtLeastTheScaleOneToEight) {
  EXPECT_EQ(Enlargement(SDL_FRect{0, 0, 896, 672}, 224), 3);
  EXPECT_EQ(Enlargement(SDL_FRect{0, 0, 1440, 1080}, 224), 5);
  EXPECT_EQ(Enlargement(SDL_FRect{0, 0, 100, 100}, 224), 1);
  EXPECT_EQ(Enlargement(SDL_FRect{0, 0, 0, 0}, 224), 1);
  EXPECT_EQ(Enlargement(SDL_FRect{0, 0, 8000, 4000}, 224), 8);
}

int Wide() { return 512; }
int TooWide() { return 900; }
int Narrow() { return 100; }

TEST(WindowSize, ScaleWidthAndStartSize) {
  EXPECT_EQ(WindowScale(2, 5), 2);
  EXPECT_EQ(WindowScale(0, 5), 5);
  EXPECT_EQ(WindowScale(-1, 3), 3);
  EXPECT_EQ(PictureWidth(nullptr), 384);
  EXPECT_EQ(PictureWidth(Wide), 512);
  EXPECT_EQ(PictureWidth(TooWide), 512);
  EXPECT_EQ(PictureWidth(Narrow), 384);

  struct Case {
    int scale, w;
    Shape shape;
    int width, height;
  } cases[] = {
      {3, 384, Shape::kFourThree, 896, 672},  {2, 384, Shape::kFourThree, 597, 448},
      {3, 512, Shape::kFourThree, 1195, 672}, {3, 384, Shape::kSquare, 1152, 672},
      {3, 384, Shape::kFill, 896, 672},       {3, 512, Shape::kFill, 1195, 672},
  };
  for (const Case& c : cases) {
    const WindowArea area = WindowFor(c.scale * kbx2recomp::kPictureRows, c.w, c.shape);
    EXPECT_EQ(area.width, c.width) << c.scale << " " << c.w << " " << int(c.shape);
    EXPECT_EQ(area.height, c.height);
  }
}

TEST(WindowSize, ResizeRule) {
  SizedFor sized{384, Shape::kFourThree, 3};
  WindowArea area;
  // nothing changed: the player's own size stays
  EXPECT_FALSE(Resize(sized, 384, Shape::kFourThree, 3, false, 800, area));
  // widescreen on: wider at the height the player chose
  ASSERT_TRUE(Resize(sized, 512, Shape::kFourThree, 3, false, 800, area));
  EXPECT_EQ(area.width, 1422);
  EXPECT_EQ(area.height, 800);
  EXPECT_EQ(sized.picture_w, 512);
  // a new scale takes its own height
  ASSERT_TRUE(Resize(sized, 512, Shape::kFourThree, 2, false, 800, area));
  EXPECT_EQ(area.width, 796);
  EXPECT_EQ(area.height, 448);
  // square pixels at the same scale
  ASSERT_TRUE(Resize(sized, 512, Shape::kSquare, 2, false, 448, area));
  EXPECT_EQ(area.width, 1024);
  EXPECT_EQ(area.height, 448);
  // full screen or maximized: not sized, but remembered
  EXPECT_FALSE(Resize(sized, 384, Shape::kSquare, 2, true, 1080, area));
  EXPECT_EQ(sized.picture_w, 384);
  EXPECT_FALSE(Resize(sized, 384, Shape::kSquare, 2, false, 1080, area));
}

TEST(GpuWanted, RendererOptionAndDriver) {
  EXPECT_TRUE(GpuWanted("", "x11"));
  EXPECT_TRUE(GpuWanted("gpu", "x11"));
  EXPECT_TRUE(GpuWanted("anything", nullptr));
  EXPECT_FALSE(GpuWanted("sdl", "x11"));
  EXPECT_FALSE(GpuWanted("", "dummy"));
  EXPECT_FALSE(GpuWanted("gpu", "dummy"));
}

// ---- keys and buttons

Bindings Defaults() { return DefaultBindings(BindingTable()); }
constexpr int kInputs = 12;

TEST(Keys, Table) {
  Bindings tab_bound = Defaults();
  tab_bound.keyboard[1][4] = SDL_SCANCODE_TAB;
  Bindings escape_bound = Defaults();
  escape_bound.keyboard[0][5] = SDL_SCANCODE_ESCAPE;
  Bindings o_bound = Defaults();
  o_bound.keyboard[1][7] = SDL_SCANCODE_O;
  const Bindings defaults = Defaults();

  struct Case {
    const char* what;
    SDL_Scancode key;
    bool repeat, alt, menu_open;
    const Bindings* bindings;
    WindowKey effect;
  } cases[] = {
      {"escape", SDL_SCANCODE_ESCAPE, false, false, false, &defaults, WindowKey::kMenu},
      {"escape closes", SDL_SCANCODE_ESCAPE, true, false, true, &defaults, WindowKey::kMenu},
      {"escape bound", SDL_SCANCODE_ESCAPE, false, false, false, &escape_bound, WindowKey::kMenu},
      {"f1", SDL_SCANCODE_F1, false, false, true, &defaults, WindowKey::kMenu},
      {"tab free", SDL_SCANCODE_TAB, false, false, false, &defaults, WindowKey::kMenu},
      {"tab bound", SDL_SCANCODE_TAB, false, false, false, &tab_bound, WindowKey::kNone},
      {"tab bound, menu open", SDL_SCANCODE_TAB, false, false, true, &tab_bound, WindowKey::kNone},
      {"bound key", SDL_SCANCODE_A, false, false, false, &defaults, WindowKey::kNone},
      {"bound o never steps", SDL_SCANCODE_O, false, false, false, &o_bound, WindowKey::kNone},
      {"o", SDL_SCANCODE_O, false, false, false, &defaults, WindowKey::kStep},
      {"o repeats", SDL_SCANCODE_O, true, false, false, &defaults, WindowKey::kStep},
      {"o menu", SDL_SCANCODE_O, false, false, true, &defaults, WindowKey::kNone},
      {"p", SDL_SCANCODE_P, false, false, false, &defaults, WindowKey::kStop},
      {"p repeat", SDL_SCANCODE_P, true, false, false, &defaults, WindowKey::kNone},
      {"p menu", SDL_SCANCODE_P, false, false, true, &defaults, WindowKey::kNone},
      {"f5", SDL_SCANCODE_F5, false, false, false, &defaults, WindowKey::kSaveState},
      {"f5 menu", SDL_SCANCODE_F5, false, false, true, &defaults, WindowKey::kNone},
      {"f9", SDL_SCANCODE_F9, true, false, false, &defaults, WindowKey::kLoadState},
      {"f9 menu", SDL_SCANCODE_F9, false, false, true, &defaults, WindowKey::kNone},
      {"f6 menu", SDL_SCANCODE_F6, false, false, true, &defaults, WindowKey::kSlotDown},
      {"f7", SDL_SCANCODE_F7, true, false, false, &defaults, WindowKey::kSlotUp},
      {"minus menu", SDL_SCANCODE_MINUS, false, false, true, &defaults, WindowKey::kSlower},
      {"equals", SDL_SCANCODE_EQUALS, true, false, false, &defaults, WindowKey::kFaster},
      {"backspace", SDL_SCANCODE_BACKSPACE, false, false, false, &defaults, WindowKey::kCommand1},
      {"backspace repeat", SDL_SCANCODE_BACKSPACE, true, false, false, &defaults, WindowKey::kNone},
      {"backspace menu", SDL_SCANCODE_BACKSPACE, false, false, true, &defaults, WindowKey::kNone},
      {"backslash", SDL_SCANCODE_BACKSLASH, false, false, false, &defaults, WindowKey::kCommand2},
      {"alt return", SDL_SCANCODE_RETURN, false, true, true, &defaults, WindowKey::kFullScreen},
      {"return", SDL_SCANCODE_RETURN, false, false, false, &defaults, WindowKey::kNone},
      {"f11", SDL_SCANCODE_F11, false, false, false, &defaults, WindowKey::kFullScreen},
      {"f2", SDL_SCANCODE_F2, false, false, true, &defaults, WindowKey::kTestSwitch},
      {"q", SDL_SCANCODE_Q, false, false, false, &defaults, WindowKey::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyEffect(c.key, c.repeat, c.alt, c.menu_open, *c.bindings, kInputs), c.effect) << c.what;
  }
}

TEST(Keys, Slots) {
  EXPECT_EQ(SlotDown(1), 9);
  EXPECT_EQ(SlotDown(5), 4);
  EXPECT_EQ(SlotUp(9), 1);
  EXPECT_EQ(SlotUp(1), 2);
}

TEST(PadButtons, Table) {
  const Bindings defaults = Defaults();
  Bindings guide_bound = Defaults();
  guide_bound.pad[1][4] = recomp::PadInput{SDL_GAMEPAD_BUTTON_GUIDE, -1};
  struct Case {
    int button;
    bool menu_open;
    const Bindings* bindings;
    WindowKey effect;
  } cases[] = {
      {SDL_GAMEPAD_BUTTON_GUIDE, false, &defaults, WindowKey::kMenu},
      {SDL_GAMEPAD_BUTTON_GUIDE, false, &guide_bound, WindowKey::kNone},
      {SDL_GAMEPAD_BUTTON_LEFT_STICK, true, &defaults, WindowKey::kMenu},
      {SDL_GAMEPAD_BUTTON_RIGHT_STICK, false, &defaults, WindowKey::kStop},
      {SDL_GAMEPAD_BUTTON_RIGHT_STICK, true, &defaults, WindowKey::kNone},
      {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, false, &defaults, WindowKey::kCommand1},
      {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, true, &defaults, WindowKey::kNone},
      {SDL_GAMEPAD_BUTTON_SOUTH, false, &defaults, WindowKey::kNone},  // light kick
      {SDL_GAMEPAD_BUTTON_START, false, &defaults, WindowKey::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadButtonEffect(c.button, c.menu_open, *c.bindings, kInputs), c.effect) << c.button;
  }
}

// ---- live input across turns

// A keyboard, pads and a menu flag as the loop would see them, turn by turn.
class Turns {
 public:
  explicit Turns(Bindings bindings = Defaults()) : bindings_(bindings) {}

  bool keys[SDL_SCANCODE_COUNT] = {};
  bool alt = false;
  std::vector<PadState> pads;
  bool menu_open = false;
  bool paused = false;
  InputMemory memory;
  int toggles = 0;

  TurnInput Turn() {
    InputSnapshot snapshot{keys, SDL_SCANCODE_COUNT, alt, pads.data(), int(pads.size())};
    TurnInput turn = ReadInput(memory, snapshot, bindings_, kInputs, menu_open, paused);
    if (turn.toggle_menu) {
      menu_open = !menu_open;
      toggles++;
    }
    SettleInput(memory, turn, menu_open);
    return turn;
  }

 private:
  Bindings bindings_;
};

TEST(LiveInput, KeyboardWordsAltStartAndService) {
  Turns t;
  t.keys[SDL_SCANCODE_UP] = t.keys[SDL_SCANCODE_A] = t.keys[SDL_SCANCODE_C] = t.keys[SDL_SCANCODE_5] = true;
  TurnInput turn = t.Turn();
  EXPECT_EQ(turn.input[0], 0x8 | 0x10 | 0x200 | 0x800);
  EXPECT_EQ(turn.input[1], 0);
  t.keys[SDL_SCANCODE_RETURN] = t.keys[SDL_SCANCODE_9] = true;
  turn = t.Turn();
  EXPECT_EQ(turn.input[0], 0x8 | 0x10 | 0x200 | 0x800 | 0x400);
  EXPECT_TRUE(turn.service);
  EXPECT_EQ(turn.buttons, 0x1 | 0x10);  // up, and Return confirms
  // Alt+Return: nothing reaches the game, no start, no confirm
  t.alt = true;
  turn = t.Turn();
  EXPECT_TRUE(turn.alt);
  EXPECT_EQ(turn.input[0], 0);
  EXPECT_EQ(turn.buttons, 0x1);  // the Up arrow itself still moves the menu
}

TEST(LiveInput, ReturnAndNineBoundAreGameKeys) {
  Bindings bindings = Defaults();
  bindings.keyboard[1][4] = SDL_SCANCODE_RETURN;
  bindings.keyboard[1][5] = SDL_SCANCODE_9;
  Turns t(bindings);
  t.keys[SDL_SCANCODE_RETURN] = t.keys[SDL_SCANCODE_9] = true;
  const TurnInput turn = t.Turn();
  EXPECT_EQ(turn.input[0], 0);
  EXPECT_EQ(turn.input[1], 0x10 | 0x20);
  EXPECT_FALSE(turn.service);
}

TEST(LiveInput, PadsAxesAndAThirdPad) {
  Turns t;
  t.pads.resize(3);
  // the right trigger is hard kick past 16,000 only
  t.pads[0].axes[SDL_GAMEPAD_AXIS_RIGHT_TRIGGER] = 16000;
  t.pads[0].axes[SDL_GAMEPAD_AXIS_LEFTX] = -16000;
  t.pads[0].axes[SDL_GAMEPAD_AXIS_LEFTY] = 16000;
  EXPECT_EQ(t.Turn().input[0], 0);
  t.pads[0].axes[SDL_GAMEPAD_AXIS_RIGHT_TRIGGER] = 16001;
  t.pads[0].axes[SDL_GAMEPAD_AXIS_LEFTX] = -16001;
  t.pads[0].axes[SDL_GAMEPAD_AXIS_LEFTY] = 16001;
  EXPECT_EQ(t.Turn().input[0], 0x200 | 0x2 | 0x4);
  t.pads[0] = PadState{};
  t.pads[0].axes[SDL_GAMEPAD_AXIS_LEFTX] = 20000;
  t.pads[0].axes[SDL_GAMEPAD_AXIS_LEFTY] = -20000;
  t.pads[1].buttons[SDL_GAMEPAD_BUTTON_WEST] = true;
  t.pads[1].buttons[SDL_GAMEPAD_BUTTON_BACK] = true;
  TurnInput turn = t.Turn();
  EXPECT_EQ(turn.input[0], 0x1 | 0x8);
  EXPECT_EQ(turn.input[1], 0x10 | 0x800);
  // a third pad moves through the menu but reaches no player
  t.pads[0] = t.pads[1] = PadState{};
  t.pads[2].buttons[SDL_GAMEPAD_BUTTON_WEST] = true;
  t.pads[2].buttons[SDL_GAMEPAD_BUTTON_DPAD_DOWN] = true;
  t.pads[2].buttons[SDL_GAMEPAD_BUTTON_SOUTH] = true;
  t.menu_open = true;
  turn = t.Turn();
  EXPECT_EQ(turn.input[0], 0);
  EXPECT_EQ(turn.input[1], 0);
  EXPECT_EQ(turn.combined, 0);
  EXPECT_EQ(turn.presses, 0x2 | 0x10);
}

TEST(LiveInput, LeftTriggerStepsOnlyWhileStopped) {
  Turns t;
  t.pads.resize(2);
  t.pads[1].axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] = 30000;
  // running: never a step
  for (int i = 0; i < 40; i++) EXPECT_FALSE(t.Turn().step);
  t.paused = true;
  std::vector<int> steps;
  for (int turn = 1; turn <= 40; turn++) {
    if (t.Turn().step) steps.push_back(turn);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 28, 32, 36, 40}));
  // released: the count starts again
  t.pads[1].axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] = 0;
  EXPECT_FALSE(t.Turn().step);
  t.pads[1].axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] = 16001;
  EXPECT_TRUE(t.Turn().step);
  // counted with the menu open, but no step there
  t.menu_open = true;
  for (int i = 0; i < 30; i++) EXPECT_FALSE(t.Turn().step);
  // bound to an input: the trigger is a game input, not a step
  Bindings bound = Defaults();
  bound.pad[0][6] = recomp::PadInput{-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER};
  Turns b(bound);
  b.pads.resize(1);
  b.paused = true;
  b.pads[0].axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] = 30000;
  const TurnInput turn = b.Turn();
  EXPECT_FALSE(turn.step);
  EXPECT_EQ(turn.input[0], 0x40);
}

TEST(LiveInput, PunchHeldThroughClosingWaitsForRelease) {
  Turns t;
  t.menu_open = true;
  t.keys[SDL_SCANCODE_D] = true;  // hard punch
  TurnInput turn = t.Turn();
  EXPECT_EQ(turn.input[0], 0);
  EXPECT_TRUE(turn.clear_status);  // a new game bit with the menu open
  EXPECT_FALSE(t.Turn().clear_status);
  t.menu_open = false;  // Escape closed it
  EXPECT_EQ(t.Turn().input[0], 0);
  t.keys[SDL_SCANCODE_A] = true;  // a new button reaches the game at once
  EXPECT_EQ(t.Turn().input[0], 0x10);
  t.keys[SDL_SCANCODE_D] = false;
  EXPECT_EQ(t.Turn().input[0], 0x10);
  t.keys[SDL_SCANCODE_D] = true;  // pressed again
  EXPECT_EQ(t.Turn().input[0], 0x10 | 0x40);
}

TEST(LiveInput, ChordTogglesTheMenuAndClearsPresses) {
  Turns t;
  t.pads.resize(1);
  t.pads[0].buttons[SDL_GAMEPAD_BUTTON_START] = true;
  t.pads[0].buttons[SDL_GAMEPAD_BUTTON_BACK] = true;
  t.pads[0].buttons[SDL_GAMEPAD_BUTTON_SOUTH] = true;
  TurnInput turn = t.Turn();
  EXPECT_TRUE(turn.toggle_menu);
  EXPECT_TRUE(t.menu_open);
  EXPECT_EQ(turn.presses, 0);  // south would confirm, but the chord is held
  EXPECT_EQ(turn.input[0], 0);
  turn = t.Turn();  // still held: no second toggle
  EXPECT_FALSE(turn.toggle_menu);
  EXPECT_EQ(t.toggles, 1);
  // released and pressed again closes it; what it held waits for release
  t.pads[0] = PadState{};
  t.Turn();
  t.pads[0].buttons[SDL_GAMEPAD_BUTTON_START] = true;
  t.pads[0].buttons[SDL_GAMEPAD_BUTTON_BACK] = true;
  turn = t.Turn();
  EXPECT_TRUE(turn.toggle_menu);
  EXPECT_FALSE(t.menu_open);
  EXPECT_EQ(turn.input[0], 0);
  t.pads[0].buttons[SDL_GAMEPAD_BUTTON_BACK] = false;
  EXPECT_EQ(t.Turn().input[0], 0);  // start still held from the chord
  // a third pad's chord does nothing
  Turns third;
  third.pads.resize(3);
  third.pads[2].buttons[SDL_GAMEPAD_BUTTON_START] = true;
  third.pads[2].buttons[SDL_GAMEPAD_BUTTON_BACK] = true;
  EXPECT_FALSE(third.Turn().toggle_menu);
}

TEST(LiveInput, PressesAreNewMenuButtons) {
  Turns t;
  t.menu_open = true;
  t.keys[SDL_SCANCODE_DOWN] = true;
  EXPECT_EQ(t.Turn().presses, 0x2);
  EXPECT_EQ(t.Turn().presses, 0);  // held, not pressed again
  t.keys[SDL_SCANCODE_SPACE] = true;
  TurnInput turn = t.Turn();
  EXPECT_EQ(turn.presses, 0x10);
  EXPECT_FALSE(turn.clear_status);
  t.keys[SDL_SCANCODE_BACKSPACE] = true;
  EXPECT_EQ(t.Turn().presses, 0x20);
  // closed: presses are not the menu's
  t.menu_open = false;
  t.keys[SDL_SCANCODE_UP] = true;
  EXPECT_EQ(t.Turn().presses, 0);
}

TEST(LiveInput, OnlyWithoutMovieOrMadeUpInput) {
  EXPECT_TRUE(LiveInput("", false));
  EXPECT_FALSE(LiveInput("run.movie", false));
  EXPECT_FALSE(LiveInput("", true));
}

// ---- sound queue and pace

TEST(QueueControl, Table) {
  struct Case {
    int bytes, slow;
    double waiting;
    bool clear;
    float ratio;
  } cases[] = {
      {0, 1, 0, false, 0.986f},                      // empty: 1.4% faster
      {2692, 1, 0.028, false, 1.0f},                  // 28 ms: as is
      {int(0.2 * 96152), 1, 0, true, 0.986f},         // 0.2 s: thrown away
      {int(0.1 * 96152), 1, 0.1, false, 1.02f},       // full: the most, 2%
      {int(0.1 * 96152), 2, 0, true, 0.986f / 2},     // at half speed it is 0.2 s
      {int(0.001 * 96152), 8, 0.008, false, 0.99f / 8},
      {0, 8, 0, false, 0.986f / 8},
  };
  for (const Case& c : cases) {
    QueueWatch watch;
    const QueueStep step = QueueControl(watch, c.bytes, c.slow);
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes, slow " << c.slow);
    EXPECT_NEAR(step.waiting, c.waiting, 1e-4);
    EXPECT_EQ(step.clear, c.clear);
    EXPECT_EQ(watch.clears, c.clear ? 1 : 0);
    EXPECT_NEAR(step.ratio, c.ratio, 1e-4);
    EXPECT_NEAR(watch.least, c.waiting, 1e-4);
  }
  // the queue is never below 0, so the stream plays at most 1.4% faster
  QueueWatch watch;
  watch.least = 0.05;
  EXPECT_NEAR(QueueControl(watch, 0, 1).ratio, 0.986f, 1e-5);
  EXPECT_EQ(watch.least, 0);
}

TEST(Pace, OnTimeLateAndVeryLate) {
  const uint64_t start = 5000000000;
  // on time: wait for the next deadline
  PaceStep step = Pace(start, start + 3000000);
  EXPECT_TRUE(step.wait);
  EXPECT_EQ(step.deadline, start + kTickNs);
  // 5 ms late: no wait, the deadline moves on by a tick (caught up later)
  step = Pace(start, start + kTickNs + 5000000);
  EXPECT_FALSE(step.wait);
  EXPECT_EQ(step.deadline, start + kTickNs);
  // 150 ms late: the pace starts again from now
  step = Pace(start, start + kTickNs + 150000000);
  EXPECT_FALSE(step.wait);
  EXPECT_EQ(step.deadline, start + kTickNs + 150000000);
  // exactly at the deadline counts as late
  EXPECT_FALSE(Pace(start, start + kTickNs).wait);
}

}  // namespace
}  // namespace port
