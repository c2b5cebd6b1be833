// The binding capture through App::consume, the binding rule, the writer of
// the binding sections, and the Features page's search.
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <random>

#include "tests/launcher/launcher_test_support.h"

namespace launcher::test {
namespace {

// Feeds made-up SDL events to App::consume and calls App::bind and App::save_bindings, then
// compares the bindings in memory with those loaded back from settings.ini. A capture is armed by
// setting capture_row and capture_device before the event; a capture_row of -1 means that none
// waits. The row constants are the second index of the binding tables, the first being the player
// counted from 0. The last tests need no App: they check the names of inputs and the feature
// search on a made-up list.
constexpr int kHp = 6;  // player 1: D and rightshoulder
constexpr int kMk = 8;  // b
constexpr int kHk = 9;  // C and righttrigger

// The key code is looked up from the scancode without modifiers, so both fields name the same key.
// A repeat is what SDL sends while a key is held down.
SDL_Event Key(SDL_Scancode scancode, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_EVENT_KEY_DOWN;
  event.key.scancode = scancode;
  event.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
  event.key.down = true;
  event.key.repeat = repeat;
  return event;
}

SDL_Event Button(SDL_GamepadButton button) {
  SDL_Event event{};
  event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
  event.gbutton.which = 7;  // any gamepad binds
  event.gbutton.button = uint8_t(button);
  event.gbutton.down = true;
  return event;
}

// SDL reports triggers from 0 to 32767 and sticks from -32768 to 32767, so 32767 is an axis pushed
// all the way.
SDL_Event Axis(SDL_GamepadAxis axis, int16_t value) {
  SDL_Event event{};
  event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
  event.gaxis.which = 7;
  event.gaxis.axis = uint8_t(axis);
  event.gaxis.value = value;
  return event;
}

SDL_Event Motion() {
  SDL_Event event{};
  event.type = SDL_EVENT_MOUSE_MOTION;
  return event;
}

class CaptureTest : public LauncherTest {
 protected:
  Path settings() const { return data() / "settings.ini"; }
  // Loads the file anew with the same input table that the launcher uses. Comparing this with
  // app.bindings shows that a later start would get the same bindings.
  port::Bindings FromFile() const { return port::LoadBindings(settings().string(), describe().inputs); }
};

TEST_F(CaptureTest, EveryEventOfTheTableForBothChips) {
  struct Case {
    const char* what;
    uint8_t device;  // 0 the keyboard chip waits, 1 the gamepad chip
    SDL_Event event;
    // What consume returns. A key repeat counts as used although it changes nothing, so a held key
    // does not reach the rest of the launcher.
    bool used;
    // Whether capture_row goes back to -1. If not, it must still be kHp and the capture goes on
    // waiting.
    bool ends;
    // The value of gamepad_hold afterwards. It is set whenever a gamepad button or trigger ended
    // the capture, even on the keyboard chip, where the button binds nothing.
    bool hold;
    int key;                    // player 1's hp key afterwards
    recomp::PadInput pad;       // player 1's hp gamepad input afterwards
    recomp::PadInput swapped;   // mk's and hk's afterwards (the swap's other side)
    // hk starts with the right trigger, so only the case at 16001 changes it: hp takes the trigger
    // and hk gets hp's right shoulder.
    recomp::PadInput hk;
    bool written;               // settings.ini changed
  };
  // A PadInput is a button or an axis, and the half not in use is -1.
  const recomp::PadInput shoulder{SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, -1};
  const recomp::PadInput b{SDL_GAMEPAD_BUTTON_EAST, -1};
  const recomp::PadInput right_trigger{-1, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER};
  const recomp::PadInput none{};
  // The two chips differ on foreign input: a button ends a waiting keyboard chip without binding,
  // while a key is swallowed by a waiting gamepad chip, which goes on waiting. A trigger binds
  // only above 16000, and sticks never bind.
  const Case cases[] = {
      {"key repeat", 0, Key(SDL_SCANCODE_Q, true), true, false, false, SDL_SCANCODE_D, shoulder, b, right_trigger, false},
      {"escape", 0, Key(SDL_SCANCODE_ESCAPE), true, true, false, SDL_SCANCODE_D, shoulder, b, right_trigger, false},
      {"backspace", 0, Key(SDL_SCANCODE_BACKSPACE), true, true, false, 0, shoulder, b, right_trigger, true},
      {"delete", 0, Key(SDL_SCANCODE_DELETE), true, true, false, 0, shoulder, b, right_trigger, true},
      {"another key", 0, Key(SDL_SCANCODE_Q), true, true, false, SDL_SCANCODE_Q, shoulder, b, right_trigger, true},
      {"a button", 0, Button(SDL_GAMEPAD_BUTTON_EAST), true, true, true, SDL_SCANCODE_D, shoulder, b, right_trigger,
       false},
      {"a trigger", 0, Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767), false, false, false, SDL_SCANCODE_D, shoulder, b,
       right_trigger, false},
      {"a stick", 0, Axis(SDL_GAMEPAD_AXIS_LEFTX, 32767), false, false, false, SDL_SCANCODE_D, shoulder, b,
       right_trigger, false},
      {"the mouse", 0, Motion(), false, false, false, SDL_SCANCODE_D, shoulder, b, right_trigger, false},
      {"key repeat", 1, Key(SDL_SCANCODE_Q, true), true, false, false, SDL_SCANCODE_D, shoulder, b, right_trigger, false},
      {"escape", 1, Key(SDL_SCANCODE_ESCAPE), true, true, false, SDL_SCANCODE_D, shoulder, b, right_trigger, false},
      {"backspace", 1, Key(SDL_SCANCODE_BACKSPACE), true, true, false, SDL_SCANCODE_D, none, b, right_trigger, true},
      {"delete", 1, Key(SDL_SCANCODE_DELETE), true, true, false, SDL_SCANCODE_D, none, b, right_trigger, true},
      {"another key", 1, Key(SDL_SCANCODE_Q), true, false, false, SDL_SCANCODE_D, shoulder, b, right_trigger, false},
      {"a button in use", 1, Button(SDL_GAMEPAD_BUTTON_EAST), true, true, true, SDL_SCANCODE_D, b, shoulder,
       right_trigger, true},
      {"a free button", 1, Button(SDL_GAMEPAD_BUTTON_LEFT_STICK), true, true, true, SDL_SCANCODE_D,
       {SDL_GAMEPAD_BUTTON_LEFT_STICK, -1}, b, right_trigger, true},
      {"a trigger at 16000", 1, Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 16000), false, false, false, SDL_SCANCODE_D,
       shoulder, b, right_trigger, false},
      {"a trigger at 16001", 1, Axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 16001), true, true, true, SDL_SCANCODE_D,
       right_trigger, b, shoulder, true},
      {"the left trigger", 1, Axis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 30000), true, true, true, SDL_SCANCODE_D,
       {-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}, b, right_trigger, true},
      {"a stick", 1, Axis(SDL_GAMEPAD_AXIS_LEFTX, 32767), false, false, false, SDL_SCANCODE_D, shoulder, b,
       right_trigger, false},
      {"the mouse", 1, Motion(), false, false, false, SDL_SCANCODE_D, shoulder, b, right_trigger, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.device ? " (gamepad chip)" : " (keyboard chip)"));
    // Without the folder each case starts from the default bindings, so no case sees what the one
    // before it bound.
    std::filesystem::remove_all(data());
    App app(nullptr);
    // Read after the App is built, because a first start itself writes the preset into
    // settings.ini. Read earlier, that write would look like a change made by the capture.
    const std::string before = ReadText(settings());
    app.capture_row = kHp;
    app.capture_device = c.device;
    EXPECT_EQ(app.consume(c.event), c.used);
    EXPECT_EQ(app.capture_row, c.ends ? -1 : kHp);
    EXPECT_EQ(app.gamepad_hold, c.hold);
    EXPECT_EQ(app.bindings.keyboard[0][kHp], c.key);
    EXPECT_EQ(app.bindings.pad[0][kHp], c.pad);
    EXPECT_EQ(app.bindings.pad[0][kMk], c.swapped);
    EXPECT_EQ(app.bindings.pad[0][kHk], c.hk);
    // player 2 is never touched by player 1's capture
    EXPECT_EQ(app.bindings.pad[1][kHp], shoulder);
    // Compares the bytes, so even a rewrite that leaves the bindings equal but alters the text
    // fails here.
    if (!c.written) {
      EXPECT_EQ(ReadText(settings()), before);
    } else {
      // the file says what memory says, for every binding
      EXPECT_EQ(FromFile(), app.bindings);
    }
  }
}

TEST_F(CaptureTest, BackspaceOnAGamepadChipWritesNone) {
  App app(nullptr);
  app.capture_row = kHp;
  app.capture_device = 1;
  EXPECT_TRUE(app.consume(Key(SDL_SCANCODE_BACKSPACE)));
  EXPECT_EQ(app.settings.get("gamepad1", "hp"), "none");
  EXPECT_EQ(ReadText(settings()).find("[gamepad1]") != std::string::npos, true);
  // A key missing from the file loads as its default, here the right shoulder. Only a written
  // "none" keeps the input unbound after a reload.
  EXPECT_EQ(FromFile().pad[0][kHp], recomp::PadInput{});
  // no capture waits: consume leaves keys to Dear ImGui
  EXPECT_FALSE(app.consume(Key(SDL_SCANCODE_Q)));
}

// The steps share one App and build on each other, so their order matters. The arguments of bind
// are the player, whether it is the gamepad, the row, the key and the gamepad input; the one that
// does not apply is left empty.
TEST_F(CaptureTest, TheKeyboardRuleAcrossPlayersTheGamepadRuleWithinOne) {
  App app(nullptr);
  // Rows of the input table. By default player 1's lp is A and hp is D, which the first swap
  // exchanges.
  const int lp = 4, lk = 7;
  // player 1's hp takes lp's key: the two swap
  EXPECT_TRUE(app.bind(0, false, kHp, SDL_SCANCODE_A, {}));
  EXPECT_EQ(app.bindings.keyboard[0][kHp], SDL_SCANCODE_A);
  EXPECT_EQ(app.bindings.keyboard[0][lp], SDL_SCANCODE_D);
  // a key that player 2 holds is taken from player 2
  app.bindings.keyboard[1][lk] = SDL_SCANCODE_Q;
  // hp holds A by now. Taking Q from the other player is no swap: player 2's lk is left at 0 and A
  // is dropped.
  EXPECT_TRUE(app.bind(0, false, kHp, SDL_SCANCODE_Q, {}));
  EXPECT_EQ(app.bindings.keyboard[0][kHp], SDL_SCANCODE_Q);
  EXPECT_EQ(app.bindings.keyboard[1][lk], 0);
  EXPECT_EQ(app.bindings.keyboard[0][lp], SDL_SCANCODE_D);  // the old key went nowhere else
  // player 2 taking a key of player 1's: player 1 loses it
  EXPECT_TRUE(app.bind(1, false, 0, SDL_SCANCODE_Q, {}));
  EXPECT_EQ(app.bindings.keyboard[0][kHp], 0);
  // unbinding never swaps: other rows without a key stay so
  EXPECT_TRUE(app.bind(0, false, lp, SDL_SCANCODE_UNKNOWN, {}));
  EXPECT_EQ(app.bindings.keyboard[0][lp], 0);
  EXPECT_EQ(app.bindings.keyboard[0][kHp], 0);
  // player 1's hp takes mk's button b: they swap; player 2's mk keeps its b
  const recomp::PadInput b{SDL_GAMEPAD_BUTTON_EAST, -1};
  EXPECT_TRUE(app.bind(0, true, kHp, SDL_SCANCODE_UNKNOWN, b));
  EXPECT_EQ(app.bindings.pad[0][kHp], b);
  EXPECT_EQ(app.bindings.pad[0][kMk], (recomp::PadInput{SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, -1}));
  EXPECT_EQ(app.bindings.pad[1][kMk], b);
  // Nothing here calls save_bindings, so this holds only because bind writes the file itself.
  EXPECT_EQ(FromFile(), app.bindings);
  // beyond the table: nothing changes, nothing is written
  const port::Bindings kept = app.bindings;
  // Valid players are 0 and 1 and valid rows 0 to 11. The three calls try 2, 12 and -1, the
  // nearest values outside.
  EXPECT_FALSE(app.bind(2, false, 0, SDL_SCANCODE_A, {}));
  EXPECT_FALSE(app.bind(0, true, 12, SDL_SCANCODE_UNKNOWN, b));
  EXPECT_FALSE(app.bind(0, false, -1, SDL_SCANCODE_A, {}));
  EXPECT_EQ(app.bindings, kept);
  // a capture left on a row the table does not have ends and takes nothing
  app.capture_row = 40;
  EXPECT_FALSE(app.consume(Key(SDL_SCANCODE_Q)));
  EXPECT_EQ(app.capture_row, -1);
  EXPECT_EQ(app.bindings, kept);
}

TEST_F(CaptureTest, TheFourSectionsOfAFileWithoutThem) {
  WriteText(settings(), "# mine\n[features]\npreset=enhanced\n");
  // With preset_chosen already set, the start leaves settings.ini as it is, so the bytes compared
  // below come from save_bindings alone.
  WriteText(data() / "launcher.ini", "[launcher]\npreset_chosen=1\n");
  App app(nullptr);
  ASSERT_TRUE(app.save_bindings());
  // set line by line, keyboard and gamepad in turn: each new key joins its
  // section after the blank line that the next section's start left there
  std::string expected = "# mine\n[features]\npreset=enhanced\n\n";
  // The three lists run in row order, so entry r is the name, player 1's default key and the
  // default gamepad input of row r. Player 2 has no default keys but the same gamepad inputs.
  const char* const ids[] = {"up", "down", "left", "right", "lp", "mp", "hp", "lk", "mk", "hk", "start", "coin"};
  const char* const keys[] = {"Up", "Down", "Left", "Right", "A", "S", "D", "Z", "X", "C", "1", "5"};
  const char* const pads[] = {"dpup", "dpdown", "dpleft", "dpright", "x", "y", "rightshoulder", "a", "b",
                              "righttrigger", "start", "back"};
  for (int player = 1; player <= 2; player++) {
    const std::string n = std::to_string(player);
    expected += "[keyboard" + n + "]\n";
    for (int r = 0; r < 12; r++) {
      expected += std::string(ids[r]) + "=" + (player == 1 ? keys[r] : "none") + "\n";
      // After the first row the file has up=Up, a blank line and [gamepad1]. The next key,
      // down=Down, goes in after that blank line, which therefore stays behind the first key, and
      // coin ends up right before the gamepad header.
      if (r == 0) expected += "\n";
      if (r == 11) expected += "[gamepad" + n + "]\n";
    }
    for (int r = 0; r < 12; r++) expected += std::string(ids[r]) + "=" + pads[r] + "\n";
    // The first gamepad section is complete before [keyboard2] is begun, so its blank line comes
    // at the end. Nothing follows the last section, which gets none.
    if (player == 1) expected += "\n";
  }
  EXPECT_EQ(ReadText(settings()), expected);
  EXPECT_EQ(FromFile(), port::DefaultBindings(describe().inputs));
  // a second save writes the same bytes
  ASSERT_TRUE(app.save_bindings());
  EXPECT_EQ(ReadText(settings()), expected);
}

TEST_F(CaptureTest, RandomBindingsComeBackAsSaved) {
  // keys whose SDL names read back as themselves, and every button and trigger
  std::vector<int> keys = {0};
  for (int scancode = 1; scancode < SDL_SCANCODE_COUNT; scancode++) {
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    // The file stores names, so a key without a name, or whose name leads back to another
    // scancode, could not come back as itself.
    if (name && *name && SDL_GetScancodeFromName(name) == scancode) keys.push_back(scancode);
  }
  // Sticks are left out because a capture never binds them; the empty entry stands for no input.
  std::vector<recomp::PadInput> pads = {{}, {-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}, {-1, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER}};
  for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) pads.push_back({button, -1});
  // Guards against a filter that drops nearly everything, which would leave the rounds below with
  // little to prove.
  ASSERT_GT(keys.size(), 100u);
  // The fixed seed gives the same rounds in each run, so a failing round can be repeated.
  std::mt19937 random(23);
  for (int round = 0; round < 40; round++) {
    std::filesystem::remove_all(data());
    // Odd rounds save into a file that already has a binding section, another section and a note.
    // Even rounds have no file, and the first start creates it.
    if (round % 2) WriteText(settings(), "[gamepad2]\nup=b\n[features]\npreset=pure\n; note\n");
    App app(nullptr);
    for (int p = 0; p < 2; p++) {
      for (int r = 0; r < 12; r++) {
        // Written straight into the tables, past bind and its rules, so the same key may stand in
        // several rows. Saving must keep such duplicates as they are.
        app.bindings.keyboard[p][r] = keys[random() % keys.size()];
        app.bindings.pad[p][r] = pads[random() % pads.size()];
      }
    }
    ASSERT_TRUE(app.save_bindings());
    EXPECT_EQ(FromFile(), app.bindings) << "round " << round;
    // Saving bindings must not touch other sections: pure survives from the file of the odd
    // rounds, and enhanced is what the first start wrote in the even ones.
    EXPECT_EQ(app.settings.get("features", "preset"), round % 2 ? "pure" : "enhanced");
  }
}

TEST_F(CaptureTest, NamesOfKeysAndGamepadInputs) {
  EXPECT_EQ(key_name(0), "none");
  EXPECT_EQ(key_name(SDL_SCANCODE_LSHIFT), "Left Shift");
  EXPECT_EQ(key_name(SDL_SCANCODE_SPACE), "Space");
  // Numbers outside SDL's range, below or above, read as unbound instead of being looked up.
  EXPECT_EQ(key_name(-3), "none");
  EXPECT_EQ(key_name(100000), "none");
  EXPECT_EQ(pad_name({}), "none");
  EXPECT_EQ(pad_name({SDL_GAMEPAD_BUTTON_SOUTH, -1}), "a");
  EXPECT_EQ(pad_name({-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER}), "lefttrigger");
  EXPECT_EQ(pad_name({999, -1}), "none");
  EXPECT_EQ(pad_name({-1, 999}), "none");
}

// the Features page's search on a made-up list
std::vector<recomp::FeatureInfo> FakeList() {
  // The position in this list is the index that the search returns. Quick start belongs to Display
  // but stands last, so grouping has to bring index 6 forward, ahead of 3.
  return {
      {"widescreen", "Display", "Widescreen", "Shows more of the stage at the sides.", 0x10, {}},
      {"widescreen_walls", "Display", "Walls in widescreen", "Draws the stage's walls past the old edges.", 0, {}},
      {"scanlines", "Display", "Scanlines", "Darkens every other line.", 0, {"Off", "Light", "Heavy"}},
      {"run_ahead", "Latency", "Run-ahead", "Cuts the input lag by running frames ahead.", 2, {}},
      {"hitboxes", "Training", "Hit boxes", "Shows the boxes that hit and are hit.", 0x24, {}},
      {"frame_meter", "Training", "Frame meter", "Counts the frames of each move.", 0x24, {}},
      {"quick_start", "Display", "Quick start", "Skips the intro.", 0, {}},
  };
}

TEST_F(CaptureTest, SearchAndGroupingOfAFeatureList) {
  struct Case {
    const char* search;
    bool searching;
    std::vector<std::string> pages;
    // Indices into FakeList in the order shown, page after page.
    std::vector<size_t> shown;
  };
  // White space splits the search into words, and a feature is shown only if it has all of them,
  // in any order and regardless of ASCII case. For "wide walls", feature 0 has "wide" but no
  // "walls", so only 1 is left. A search of blanks alone counts as no search and lists everything.
  const Case cases[] = {
      {"", false, {"Display", "Latency", "Training"}, {0, 1, 2, 6, 3, 4, 5}},
      {" \t \n", false, {"Display", "Latency", "Training"}, {0, 1, 2, 6, 3, 4, 5}},
      {"WIDE", true, {"Display"}, {0, 1}},
      {"wide walls", true, {"Display"}, {1}},
      {"walls  WIDE", true, {"Display"}, {1}},
      {"heavy", true, {"Display"}, {2}},             // one choice's title
      {"lag", true, {"Latency"}, {3}},               // the help text
      {"training", true, {"Training"}, {4, 5}},      // the page
      {"run_ahead", true, {"Latency"}, {3}},         // the key
      {"meter frame", true, {"Training"}, {5}},
      {"es", true, {"Display", "Latency", "Training"}, {0, 1, 2, 3, 4, 5}},  // inside words
      {"shows", true, {"Display", "Training"}, {0, 4}},
      {"ahead\nboxes", true, {}, {}},
      {"zzz", true, {}, {}},
      {"é", true, {}, {}},
  };
  const std::vector<recomp::FeatureInfo> list = FakeList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    const FeatureSearch found = search_features(list, c.search);
    EXPECT_EQ(found.searching, c.searching);
    EXPECT_EQ(found.shown, c.shown.size());
    std::vector<std::string> pages;
    std::vector<size_t> shown;
    // Flattening the groups checks the order of the pages and of the features within them at once;
    // a page without a match must not appear.
    for (const FeatureGroup& group : found.groups) {
      pages.push_back(group.page);
      shown.insert(shown.end(), group.features.begin(), group.features.end());
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(shown, c.shown);
  }
  // Only ASCII letters change case. The bytes of other letters pass through untouched, which keeps
  // the UTF-8 text whole.
  EXPECT_EQ(ascii_upper("Display & Ünder-ßcore 2"), "DISPLAY & ÜNDER-ßCORE 2");
  EXPECT_EQ(ascii_lower("WIDE Ü"), "wide Ü");
  EXPECT_TRUE(search_features({}, "x").groups.empty());
}

}  // namespace
}  // namespace launcher::test
