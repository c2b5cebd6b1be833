// The launcher program without a display: its command line, the tables of
// its press sequences, and the in-app browser's listing and order.
#include <SDL3/SDL_filesystem.h>

#include "tests/launcher_window/window_test_support.h"

namespace launcher::test {
namespace {

// One command line and everything the parser should make of it. The test compares every field, so
// a row also checks that options it doesn't name keep their defaults.
struct OptionCase {
  std::vector<const char*> arguments;  // after the program's name
  int width, height;
  const char* screenshot;
  const char* press;  // null: no --press taken
  bool play;
};

TEST(Options, TheCommandLine) {
  // The --size rows pin both limits: 320x240 passes, while 319x800 and 1280x239 each miss by one
  // on one side and lose both numbers to 980x660. A bad second --size also discards the good one
  // before it.
  const OptionCase cases[] = {
      {{}, 980, 660, "", nullptr, false},
      {{"--size", "1280x800"}, 1280, 800, "", nullptr, false},
      {{"--size", "320x240"}, 320, 240, "", nullptr, false},
      {{"--size", "100x100"}, 980, 660, "", nullptr, false},
      {{"--size", "1280"}, 980, 660, "", nullptr, false},
      {{"--size", "abc"}, 980, 660, "", nullptr, false},
      {{"--size", "319x800"}, 980, 660, "", nullptr, false},
      {{"--size", "1280x239"}, 980, 660, "", nullptr, false},
      {{"--size", "99999x800"}, 980, 660, "", nullptr, false},  // too large to scale
      {{"--size", "1280x800", "--size", "junk"}, 980, 660, "", nullptr, false},
      {{"--size"}, 980, 660, "", nullptr, false},  // the value missing: ignored
      {{"--screenshot", "/tmp/p"}, 980, 660, "/tmp/p", nullptr, false},
      {{"--screenshot"}, 980, 660, "", nullptr, false},
      {{"--press", "2"}, 980, 660, "", "2", false},
      {{"--press", ""}, 980, 660, "", "", false},  // given, with an empty sequence
      {{"--press"}, 980, 660, "", nullptr, false},
      {{"--play"}, 980, 660, "", nullptr, true},
      {{"--screenshot", "--play"}, 980, 660, "--play", nullptr, false},  // a value is a value
      {{"--unknown", "--press", "dd", "x", "--screenshot", "s"}, 980, 660, "s", "dd", false},
  };
  for (const OptionCase& c : cases) {
    std::vector<const char*> argv = {"murkel_tovrin-launcher"};
    // No null follows the last argument here, so the count is all that stops the parser. The rows
    // ending in a bare option check that it takes no value from beyond the end.
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    std::string trace;
    for (const char* argument : c.arguments) trace += std::string(argument) + " ";
    SCOPED_TRACE(trace);
    const Options options = parse_options(int(argv.size()), argv.data());
    EXPECT_EQ(options.width, c.width);
    EXPECT_EQ(options.height, c.height);
    EXPECT_EQ(options.screenshot, c.screenshot);
    // An empty sequence and no --press at all both leave press empty; only this flag tells them
    // apart.
    EXPECT_EQ(options.pressing, c.press != nullptr);
    EXPECT_EQ(options.press, c.press ? c.press : "");
    EXPECT_EQ(options.play, c.play);
  }
}

TEST(Options, KeysOfThePressSequence) {
  struct Row {
    char c;
    SDL_Scancode scancode;
    SDL_Keycode key;
    SDL_Keymod mod;
  };
  // Arrow keys have no character, so SDL forms their keycode from the scancode with bit 30 set: 82
  // becomes 0x40000052. Only f carries a modifier; the other rows must leave it 0.
  const Row rows[] = {
      {'u', SDL_Scancode(82), 82 | 0x40000000u, 0},  {'d', SDL_Scancode(81), 81 | 0x40000000u, 0},
      {'l', SDL_Scancode(80), 80 | 0x40000000u, 0},  {'r', SDL_Scancode(79), 79 | 0x40000000u, 0},
      {'e', SDL_Scancode(40), 0x0D, 0},              {'s', SDL_Scancode(44), 0x20, 0},
      {'x', SDL_Scancode(41), 0x1B, 0},              {'f', SDL_Scancode(9), 0x66, 0x0040},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, row.c));
    PressKey key{};
    ASSERT_TRUE(press_key_for(row.c, key));
    EXPECT_EQ(key.scancode, row.scancode);
    EXPECT_EQ(key.key, row.key);
    EXPECT_EQ(key.mod, row.mod);
    // -1 means no button. The checks here and below keep the two tables apart, so no character
    // listed is both a key and a gamepad button.
    EXPECT_EQ(press_button_for(row.c), -1);
  }
  // Case picks the device: 'd' is the down arrow above, 'D' is button 12, the D-pad's down.
  const std::pair<char, int> buttons[] = {{'A', 0},  {'B', 1},  {'[', 9},  {']', 10},
                                          {'U', 11}, {'D', 12}, {'L', 13}, {'R', 14}};
  for (const auto& [c, button] : buttons) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_EQ(press_button_for(c), button);
    PressKey key{};
    EXPECT_FALSE(press_key_for(c, key));
  }
  // Characters in neither table. 'a', 'E' and 'X' are here because their other case is in one, so
  // a lookup that ignored case would fail.
  for (char c : std::string("0123456789\"aEXyz ")) {
    PressKey key{};
    EXPECT_FALSE(press_key_for(c, key)) << c;
    EXPECT_EQ(press_button_for(c), -1) << c;
  }
  EXPECT_FALSE(needs_virtual_gamepad("udlresxf0129\"abc\""));
  EXPECT_FALSE(needs_virtual_gamepad(""));
  // The gamepad character comes last, after two keys, so the search has to go through the whole
  // sequence.
  for (char c : std::string("ABDLRU[]")) EXPECT_TRUE(needs_virtual_gamepad(std::string("dd") + c)) << c;
}

TEST(Options, TypedCharactersOutliveTheirEvents) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int c = 0; c < 256; c++) {
    const char* text = typed_text(static_cast<unsigned char>(c));
    // Plain char may be signed: without the cast, byte 200 would read as -56 and not match.
    ASSERT_EQ(static_cast<unsigned char>(text[0]), c);
    ASSERT_EQ(text[1], 0);
    // An SDL text event holds only a pointer to its text, so the string must still be there,
    // unchanged, when the event is taken from the queue.
    ASSERT_EQ(typed_text(static_cast<unsigned char>(c)), text);  // one place for the whole run
  }
}

// A PadInput is a button and an axis, with -1 for the one not used. Inputs without a label show
// SDL's own name, as button 15 does with "misc1"; a number SDL has no name for, such as 77, reads
// like an unset one.
TEST(ControllersPage, TheChipsTexts) {
  // every SDL gamepad name that has a label, and the keys
  const std::pair<recomp::PadInput, const char*> pads[] = {
      {{0, -1}, "A / Cross (bottom)"},  {{1, -1}, "B / Circle (right)"},  {{2, -1}, "X / Square (left)"},
      {{3, -1}, "Y / Triangle (top)"},  {{9, -1}, "Left shoulder"},       {{10, -1}, "Right shoulder"},
      {{-1, 4}, "Left trigger"},        {{-1, 5}, "Right trigger"},       {{11, -1}, "D-pad up"},
      {{12, -1}, "D-pad down"},         {{13, -1}, "D-pad left"},         {{14, -1}, "D-pad right"},
      {{6, -1}, "Start"},               {{4, -1}, "Back / Select"},       {{5, -1}, "Guide"},
      {{7, -1}, "Left stick click"},    {{8, -1}, "Right stick click"},   {{-1, -1}, "Not set"},
      {{15, -1}, "misc1"},              {{-1, 0}, "leftx"},               {{77, -1}, "Not set"},
  };
  for (const auto& [input, text] : pads) {
    EXPECT_EQ(pad_chip_text(input), text) << input.button << " " << input.axis;
  }
  EXPECT_EQ(key_chip_text(0), "Not set");
  EXPECT_EQ(key_chip_text(SDL_SCANCODE_RETURN), "Return");
  EXPECT_EQ(key_chip_text(SDL_SCANCODE_1), "1");
  EXPECT_EQ(key_chip_text(9999), "none");
  // Null tells the caller there is no label, which is why the chip for axis 0 above shows the bare
  // name.
  EXPECT_EQ(pad_label("leftx"), nullptr);
}

TEST(Browser, TheListingsOrder) {
  const BrowserEntry folder_b{"b", true}, folder_big_a{"A", true}, zip{"Game.ZIP", false};
  const BrowserEntry game{"game.zip", false}, games{"games.zip", false}, under{"_x.zip", false};
  EXPECT_TRUE(folder_entry_before(folder_big_a, folder_b));
  EXPECT_FALSE(folder_entry_before(folder_b, folder_big_a));
  EXPECT_TRUE(folder_entry_before(folder_b, zip));  // folders first, whatever the names
  EXPECT_FALSE(folder_entry_before(zip, folder_b));
  EXPECT_TRUE(folder_entry_before(zip, games));  // "game." before "games"
  EXPECT_TRUE(folder_entry_before(BrowserEntry{"game", false}, game));  // a prefix goes first
  // equal but for case: neither goes first
  EXPECT_FALSE(folder_entry_before(zip, game));
  EXPECT_FALSE(folder_entry_before(game, zip));
  // Sorting with std::sort needs a strict order: an entry never goes before itself, and two equal
  // ones never go before each other.
  EXPECT_FALSE(folder_entry_before(game, game));
  // bytes lower-cased: '_' (0x5F) lies between upper and lower case letters
  EXPECT_TRUE(folder_entry_before(under, game));
  // 'Z' is compared as 'z' (0x7A), after '_' (0x5F). Compared as it stands (0x5A), it would go
  // first.
  EXPECT_FALSE(folder_entry_before(BrowserEntry{"Z", false}, BrowserEntry{"_", false}));
  // bytes above 0x7F compare as unsigned, after every ASCII letter
  EXPECT_TRUE(folder_entry_before(BrowserEntry{"z", false}, BrowserEntry{"\xC3\xA9", false}));
}

// An App whose filter is `pattern`, with nothing else going on.
class BrowserListing : public LauncherTest {
 protected:
  // Lists the folder in a new App, so no call sees another's filter or entries. Returns the names
  // in order, folders marked with "/", and leaves the folder the App settled on in folder_.
  std::vector<std::string> Listed(const std::string& pattern, const Path& folder) {
    Description described = describe();
    described.file_filter_pattern = pattern;
    App app(nullptr, described);
    app.list_folder(folder);
    EXPECT_TRUE(app.browser_relisted);
    folder_ = app.browser_folder;
    std::vector<std::string> names;
    for (const BrowserEntry& entry : app.browser_entries) names.push_back(entry.name + (entry.is_folder ? "/" : ""));
    return names;
  }
  Path folder_;
};

TEST_F(BrowserListing, FoldersThenTheFilesTheFilterAdmits) {
  const Path folder = home() / "list";
  // Near misses for a "zip" filter: a name that is only "zip", one with nothing after its dot, and
  // one where .zip isn't the last extension. The hidden names stay out even under "*".
  for (const char* name : {"Game.ZIP", "notes.txt", ".hidden.zip", "zip", "trailing.", "set.7z", "older.zip.bak"}) {
    WriteText(folder / name, "x");
  }
  std::filesystem::create_directories(folder / "b");
  std::filesystem::create_directories(folder / "A");
  std::filesystem::create_directories(folder / ".git");
  std::filesystem::create_directory_symlink(folder / "b", folder / "link to b");
  std::filesystem::create_symlink(folder / "gone", folder / "broken.zip");  // a file that can't be read

  EXPECT_EQ(Listed("zip", folder), (std::vector<std::string>{"A/", "b/", "link to b/", "broken.zip", "Game.ZIP"}));
  EXPECT_EQ(folder_, folder);
  // Patterns are separated by semicolons and match in either case: "ZIP" admits broken.zip, and
  // "zip" above admitted Game.ZIP.
  EXPECT_EQ(Listed("ZIP;7z", folder),
            (std::vector<std::string>{"A/", "b/", "link to b/", "broken.zip", "Game.ZIP", "set.7z"}));
  const std::vector<std::string> every = {"A/",       "b/",        "link to b/",  "broken.zip", "Game.ZIP",
                                          "notes.txt", "older.zip.bak", "set.7z",    "trailing.",  "zip"};
  EXPECT_EQ(Listed("*", folder), every);
  EXPECT_EQ(Listed("7z;*", folder), every);
  EXPECT_EQ(Listed("", folder), every);  // no pattern admits every file
  // a link to a folder is entered like one
  WriteText(folder / "b" / "inner.zip", "x");
  EXPECT_EQ(Listed("zip", folder / "link to b"), (std::vector<std::string>{"inner.zip"}));
}

TEST_F(BrowserListing, TheFolderShown) {
  const Path folder = home() / "shown";
  std::filesystem::create_directories(folder / "deeper");
  WriteText(folder / "deeper" / "a.zip", "x");
  // a trailing separator names the folder before it
  Listed("zip", Path(folder.string() + "/"));
  // std::filesystem counts a trailing separator as an empty last element, so "shown/" and "shown"
  // are unequal paths; this passes only if the separator was dropped.
  EXPECT_EQ(folder_, folder);
  Listed("zip", folder / "deeper" / ".." / "deeper" / ".");
  // Normalising "deeper/../deeper/." alone gives "deeper/", so here too the separator has to go
  // afterwards.
  EXPECT_EQ(folder_, folder / "deeper");
  // the root keeps its separator, and has no parent to go up to
  Listed("zip", "/");
  EXPECT_EQ(folder_, Path("/"));
  // The root is its own parent, so a step up from it stays where it is.
  EXPECT_EQ(folder_.parent_path(), folder_);
  Listed("zip", "//");
  EXPECT_EQ(folder_, Path("/"));
}

TEST_F(BrowserListing, WhatCannotBeReadListsNothing) {
  WriteText(home() / "plain.zip", "x");
  // (not by permissions: the tests may run as root, who reads everything)
  EXPECT_TRUE(Listed("zip", home() / "nowhere").empty());
  // Listing keeps the folder it was given even when it doesn't exist; falling back to the home
  // folder is left to open_browser, tested below.
  EXPECT_EQ(folder_, home() / "nowhere");
  // The file's own name would pass the filter, so an empty list shows that a file given as a
  // folder isn't listed as its own entry.
  EXPECT_TRUE(Listed("zip", home() / "plain.zip").empty());
}

TEST_F(BrowserListing, OpeningStartsBesideTheChosenSet) {
  const Path sets = home() / "sets";
  WriteText(sets / "mtovj.zip", "x");
  App app(nullptr);
  app.game_file = (sets / "mtovj.zip").string();
  app.open_browser();
  EXPECT_TRUE(app.browser_requested);
  EXPECT_EQ(app.browser_folder, sets);
  // open_browser has already listed the folder by the time it returns; no frame needs to be drawn
  // first.
  ASSERT_EQ(app.browser_entries.size(), 1u);
  // a chosen set whose folder is gone, or none: the home folder SDL knows
  const char* home_folder = SDL_GetUserFolder(SDL_FOLDER_HOME);
  ASSERT_NE(home_folder, nullptr);
  for (const std::string& chosen : {(home() / "gone" / "mtovj.zip").string(), std::string()}) {
    // Cleared so that each pass shows this call setting it, not the one before.
    app.browser_requested = false;
    app.game_file = chosen;
    app.open_browser();
    EXPECT_TRUE(app.browser_requested);
    EXPECT_EQ(app.browser_folder, Path(home_folder).lexically_normal().parent_path());  // SDL ends it in "/" 
  }
}

}  // namespace
}  // namespace launcher::test
