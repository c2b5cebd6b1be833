// The input table, the default bindings and the reader of the binding
// sections, down to a file written as the launcher writes it.
#include <gtest/gtest.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <functional>
#include <string>
#include <vector>

#include "port/bindings.h"
#include "tests/bindings/launcher_form.h"
#include "tests/file/file_test_support.h"

namespace port {
namespace {

// Every slot, one per line, so a failure shows which ones differ.
std::string Describe(const Bindings& bindings) {
  // Goes over the whole arrays and not just the table's twelve rows, so a binding written past the
  // table's end shows up as a difference too.
  std::string text;
  for (int player = 0; player < kMaxPlayers; player++) {
    for (int row = 0; row < kMaxInputRows; row++) {
      const recomp::PadInput pad = bindings.pad[player][row];
      text += "player " + std::to_string(player + 1) + " row " + std::to_string(row) + ": key " +
              std::to_string(bindings.keyboard[player][row]) + " button " + std::to_string(pad.button) + " axis " +
              std::to_string(pad.axis) + "\n";
    }
  }
  return text;
}

// Takes the text through a real file, so a test covers opening and line splitting as well as
// parsing. The folder object stays in scope until the load has returned.
Bindings FromFile(const std::string& text) {
  const kbx2test::TempFolder folder("bindings_test");
  const std::string path = (folder.path / "settings.ini").string();
  kbx2test::WriteWhole(path, text);
  return LoadBindings(path, BindingTable());
}

TEST(BindingTable, TheTwelveInputsAsTabled) {
  // The pad pair is button first, then axis, with -1 for the one not used: {11, -1} is button 11
  // and {-1, 5} is axis 5.
  struct Want {
    const char* id;
    const char* label;
    int key;
    const char* key_name;
    recomp::PadInput pad;
    const char* pad_name;
  };
  const Want want[] = {
      {"up", "Up", 82, "Up", {11, -1}, "dpup"},
      {"down", "Down", 81, "Down", {12, -1}, "dpdown"},
      {"left", "Left", 80, "Left", {13, -1}, "dpleft"},
      {"right", "Right", 79, "Right", {14, -1}, "dpright"},
      {"lp", "Light punch", 4, "A", {2, -1}, "x"},
      {"mp", "Medium punch", 22, "S", {3, -1}, "y"},
      {"hp", "Hard punch", 7, "D", {10, -1}, "rightshoulder"},
      {"lk", "Light kick", 29, "Z", {0, -1}, "a"},
      {"mk", "Medium kick", 27, "X", {1, -1}, "b"},
      {"hk", "Hard kick", 6, "C", {-1, 5}, "righttrigger"},
      {"start", "Start", 30, "1", {6, -1}, "start"},
      {"coin", "Coin", 34, "5", {4, -1}, "back"},
  };
  const InputTable table = BindingTable();
  ASSERT_EQ(table.count, 12);
  EXPECT_EQ(table.players, 2);
  EXPECT_EQ(BindingTable().rows, table.rows);  // built once
  for (int i = 0; i < 12; i++) {
    const InputRow& row = table.rows[i];
    const Want& w = want[i];
    EXPECT_STREQ(row.id, w.id);
    EXPECT_STREQ(row.label, w.label);
    // key1 and pad1 are player 1's defaults, key2 and pad2 player 2's. A key of 0 is unbound, so
    // player 2 starts with a gamepad but no keys.
    EXPECT_EQ(row.key1, w.key) << w.id;
    EXPECT_EQ(row.key2, 0) << w.id;
    EXPECT_EQ(row.pad1, w.pad) << w.id;
    EXPECT_EQ(row.pad2, w.pad) << w.id;
    // SDL's own names agree with the launcher's table of the usual layout
    EXPECT_STREQ(SDL_GetScancodeName(SDL_Scancode(row.key1)), w.key_name);
    // SDL keeps separate name tables for buttons and axes. Only "hk" has button -1 and is looked
    // up as axis 5, "righttrigger"; the other rows go by their button.
    EXPECT_STREQ(w.pad.button >= 0 ? SDL_GetGamepadStringForButton(SDL_GamepadButton(w.pad.button))
                                   : SDL_GetGamepadStringForAxis(SDL_GamepadAxis(w.pad.axis)),
                 w.pad_name);
  }
}

TEST(Bindings, DefaultsFillTheTableAndNothingElse) {
  const InputTable table = BindingTable();
  const Bindings defaults = DefaultBindings(table);
  Bindings want;  // every slot unbound
  for (int row = 0; row < 12; row++) {
    // Player 2's keyboard row is left at the unbound default, which matches key2 being 0
    // throughout the table.
    want.keyboard[0][row] = table.rows[row].key1;
    want.pad[0][row] = want.pad[1][row] = table.rows[row].pad1;
  }
  EXPECT_EQ(Describe(defaults), Describe(want));
  // Row 12 is the first one past the table and has to stay unbound.
  EXPECT_EQ(want.pad[1][12], (recomp::PadInput{-1, -1}));
  EXPECT_EQ(Describe(BindingsInForce), Describe(defaults));  // set before main

  // a table larger than the bindings fills what they hold
  std::vector<InputRow> rows(40, InputRow{"x", "X", 5, 6, {1, -1}, {2, -1}});
  const Bindings large = DefaultBindings({rows.data(), 40, 3});
  // Row 31 of player 2 takes the second pair of defaults, key 6 and button 2, not player 1's key 5
  // and button 1.
  EXPECT_EQ(large.keyboard[1][31], 6);
  EXPECT_EQ(large.pad[1][31], (recomp::PadInput{2, -1}));
  // Negative counts are treated as an empty table: nothing is filled and nothing is read from the
  // rows.
  EXPECT_EQ(Describe(DefaultBindings({rows.data(), -4, -1})), Describe(Bindings{}));
  Bindings changed = large;
  // The table claims three players, "x" is a known id and "W" a real key, so the player number
  // alone makes this line have no effect.
  ApplyBindingLine(changed, {rows.data(), 40, 3}, "keyboard3", "x", "W");
  EXPECT_EQ(Describe(changed), Describe(large));
}

TEST(LoadBindings, NoBindingSectionsGiveTheDefaults) {
  const Bindings defaults = DefaultBindings(BindingTable());
  // "up" is a valid id, but under [features] it is not a binding, so the key stays as it was.
  EXPECT_EQ(Describe(FromFile("[features]\npreset=enhanced\nup=W\n")), Describe(defaults));
  EXPECT_EQ(Describe(FromFile("")), Describe(defaults));
  EXPECT_EQ(Describe(LoadBindings("/nonexistent/settings.ini", BindingTable())), Describe(defaults));
  // Row 4 is "lp". These two fixed values keep the comparisons above from passing on defaults that
  // are merely equal and wrong.
  EXPECT_EQ(defaults.keyboard[0][4], SDL_SCANCODE_A);
  EXPECT_EQ(defaults.keyboard[1][4], 0);
}

TEST(LoadBindings, LinesOfTheBindingSections) {
  // Used as the second index into the bindings, so the order must follow the table's rows, from
  // kUp at 0 to kCoin at 11.
  enum { kUp, kDown, kLeft, kRight, kLp, kMp, kHp, kLk, kMk, kHk, kStart, kCoin };
  // The change names only the slots the text should alter. All the others are compared as well, so
  // a line that also touches a neighbouring slot fails its case.
  struct Case {
    const char* what;
    const char* text;
    std::function<void(Bindings&)> change;  // applied to the defaults
  };
  const auto none = [](Bindings&) {};
  // Keys and pads differ on a bad value. With "down=" the keyboard keeps 81, its default, while
  // the gamepad slot becomes unbound.
  const Case cases[] = {
      {"a key", "[keyboard1]\nup=W\n", [](Bindings& b) { b.keyboard[0][kUp] = SDL_SCANCODE_W; }},
      {"blanks around, CR LF", "  [keyboard2]  \r\n \t lk  =  Left Shift \r\n",
       [](Bindings& b) { b.keyboard[1][kLk] = SDL_SCANCODE_LSHIFT; }},
      {"blanks inside the brackets name another section", "[ keyboard1 ]\nup=W\n", none},
      {"a comment after the header", "[keyboard1] ; keys\nup=W\n",
       [](Bindings& b) { b.keyboard[0][kUp] = SDL_SCANCODE_W; }},
      {"a header without \"]\" runs to the line's end", "[keyboard1 ; keys\nup=W\n", none},
      {"lines before any header", "up=W\n[keyboard1]\n", none},
      {"none unbinds a key", "[keyboard1]\nup=none\n", [](Bindings& b) { b.keyboard[0][kUp] = 0; }},
      {"none unbinds a gamepad input", "[gamepad1]\nhk=none\n", [](Bindings& b) { b.pad[0][kHk] = {}; }},
      {"an unknown key name keeps the key", "[keyboard1]\nup=NoSuchKey\ndown=\n", none},
      {"an unknown pad name unbinds", "[gamepad2]\nup=nosuch\ndown=\n",
       [](Bindings& b) { b.pad[1][kUp] = b.pad[1][kDown] = {}; }},
      {"a stick axis unbinds", "[gamepad1]\nleft=leftx\nright=righty\n",
       [](Bindings& b) { b.pad[0][kLeft] = b.pad[0][kRight] = {}; }},
      {"lefttrigger is axis 4", "[gamepad1]\nlp=lefttrigger\n", [](Bindings& b) { b.pad[0][kLp] = {-1, 4}; }},
      {"a button over a trigger", "[gamepad2]\nhk=leftshoulder\n", [](Bindings& b) { b.pad[1][kHk] = {9, -1}; }},
      {"the later line wins", "[keyboard1]\nup=W\n[gamepad1]\n[keyboard1]\nup=I\n",
       [](Bindings& b) { b.keyboard[0][kUp] = SDL_SCANCODE_I; }},
      {"a third player is ignored", "[keyboard3]\nup=W\n[gamepad3]\nup=a\n", none},
      {"sections, ids and none are case-sensitive", "[Keyboard1]\nup=W\n[keyboard1]\nUP=W\nup=NONE\n", none},
      {"SDL's names are not", "[keyboard1]\nmp=w\n[gamepad1]\nmp=DPUP\n",
       [](Bindings& b) {
         // Ids are matched exactly, but key and button names go by SDL's lookup, which ignores
         // case: "w" finds the W key and "DPUP" button 11.
         b.keyboard[0][kMp] = SDL_SCANCODE_W;
         b.pad[0][kMp] = {11, -1};
       }},
      {"a comment line holding = matches no id", "[keyboard1]\n# up=W\n;up=W\n", none},
      {"the value after the first =", "[keyboard1]\ncoin==\nstart = [\n",
       [](Bindings& b) {
         // "coin==" is cut at its first "=", leaving "=" as the key's name. "start = [" is no
         // section header, because the bracket is not the first character of the line.
         b.keyboard[0][kCoin] = SDL_SCANCODE_EQUALS;
         b.keyboard[0][kStart] = SDL_SCANCODE_LEFTBRACKET;
       }},
      {"player 2's keys and pad", "[keyboard2]\nstart=Return\n[gamepad2]\nstart=guide\n",
       [](Bindings& b) {
         b.keyboard[1][kStart] = SDL_SCANCODE_RETURN;
         b.pad[1][kStart] = {5, -1};
       }},
      {"a last line without a line end", "[keyboard1]\nhp=Space", [](Bindings& b) { b.keyboard[0][kHp] = SDL_SCANCODE_SPACE; }},
  };
  for (const Case& c : cases) {
    // Starts from fresh defaults each time, so no case sees the change of the one before.
    Bindings want = DefaultBindings(BindingTable());
    c.change(want);
    EXPECT_EQ(Describe(FromFile(c.text)), Describe(want)) << c.what;
  }
  // Space, tab and carriage return are stripped at the ends only; blanks inside stay. A vertical
  // tab or a line feed does not count as a blank.
  EXPECT_EQ(TrimBlanks(" \t\r a = b \r\t "), "a = b");
  EXPECT_EQ(TrimBlanks("\va\n"), "\va\n");
}

// The launcher writes every binding under SDL's names (its save_bindings);
// the reader gives back the bindings it wrote, the other sections untouched.
TEST(LoadBindings, ReadsBackTheLaunchersForm) {
  const kbx2test::TempFolder folder("bindings_test");
  const InputTable table = BindingTable();
  recomp::Ini settings(folder.path / "settings.ini");
  // A section that has nothing to do with bindings goes in first, so the exact text below also
  // proves that saving leaves it alone.
  settings.set("features", "preset", "enhanced");
  ASSERT_TRUE(kbx2test::SaveBindingsAsLauncher(settings, table, DefaultBindings(table)));

  // the usual layout under the launcher's own names; each new section comes
  // after a blank line, which then belongs to the section before it, so the
  // next key of that section goes below the blank line
  const char* keys[] = {"Up", "Down", "Left", "Right", "A", "S", "D", "Z", "X", "C", "1", "5"};
  const char* pads[] = {"dpup", "dpdown", "dpleft", "dpright", "x", "y", "rightshoulder", "a", "b", "righttrigger",
                        "start", "back"};
  std::string want = "[features]\npreset=enhanced\n";
  for (int player = 1; player <= 2; player++) {
    const std::string number = std::to_string(player);
    want += "\n[keyboard" + number + "]\n";
    for (int row = 0; row < 12; row++) {
      want += std::string(table.rows[row].id) + "=" + (player == 1 ? keys[row] : "none") + "\n";
      // For player 1 this gives [keyboard1], up=Up, a blank line, down=Down and so on to coin=5,
      // with [gamepad1] following directly. The gamepad sections have no such gap.
      if (row == 0) want += "\n";
    }
    want += "[gamepad" + number + "]\n";
    for (int row = 0; row < 12; row++) want += std::string(table.rows[row].id) + "=" + pads[row] + "\n";
  }
  EXPECT_EQ(kbx2test::ReadWhole(settings.path), want);
  EXPECT_EQ(Describe(LoadBindings(settings.path.string(), table)), Describe(DefaultBindings(table)));

  // every key SDL names, every button and both triggers, in turn
  Bindings bindings = DefaultBindings(table);
  // Counts on through both loops and picks the place to fill: slot 30 gives player 30 / 12 % 2 = 0
  // and row 30 % 12 = 6.
  int slot = 0;
  // Captures by reference, so each call saves the bindings as they are then. A failed ASSERT_TRUE
  // leaves only the lambda, and the test carries on.
  auto check = [&] {
    ASSERT_TRUE(kbx2test::SaveBindingsAsLauncher(settings, table, bindings));
    EXPECT_EQ(Describe(LoadBindings(settings.path.string(), table)), Describe(bindings)) << "slot " << slot;
  };
  for (int key = 1; key < SDL_SCANCODE_COUNT; key++) {
    const char* name = SDL_GetScancodeName(SDL_Scancode(key));
    // Scancodes without a name cannot be written to the file. The second return key is left out
    // because its name is shared; it has its own check below.
    if (!name || !*name || key == SDL_SCANCODE_RETURN2) continue;
    bindings.keyboard[slot / 12 % 2][slot % 12] = key;
    // One save tests 24 names together, once both players' twelve rows have been filled anew.
    if (++slot % 24 == 0) check();
  }
  for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; button++) {
    bindings.pad[slot / 12 % 2][slot % 12] = {button, -1};
    if (++slot % 24 == 0) check();
  }
  // SDL names the second return key "Return" too: it reads back as the first
  bindings.keyboard[0][5] = SDL_SCANCODE_RETURN2;
  ASSERT_TRUE(kbx2test::SaveBindingsAsLauncher(settings, table, bindings));
  EXPECT_EQ(LoadBindings(settings.path.string(), table).keyboard[0][5], SDL_SCANCODE_RETURN);
  // The whole-table comparison in the last check would fail on the second return key, so the slot
  // gets the key that does read back.
  bindings.keyboard[0][5] = SDL_SCANCODE_RETURN;
  // The triggers are the only axes that can be bound; a stick axis would read back as unbound.
  bindings.pad[0][3] = {-1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER};
  bindings.pad[1][7] = {-1, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER};
  // An unbound key and an unbound pad slot must also survive the trip, written as "none" and read
  // back as nothing.
  bindings.keyboard[1][0] = 0;
  bindings.pad[0][0] = {};
  check();
}

}  // namespace
}  // namespace port
