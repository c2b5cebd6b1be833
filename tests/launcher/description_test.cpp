// This game's description record and the toggle feature list.
#include <gtest/gtest.h>

#include <thread>

#include "launcher/app.h"

namespace launcher {
namespace {

// Pins down the record that describe() returns, text by text, so a change of wording or of an
// option there has to be made here too. The other tests check that describe() and
// toggle_features() hand out one lasting object each, and how parse_toggle_features cuts its text
// into records. The parser is tried on made-up lists first and then on the game's own list.
TEST(Description, ThisGamesValues) {
  const Description& d = describe();
  EXPECT_EQ(d.tagline, "native port");
  // With no pages of its own, the record leaves a dropped file to the launcher's Game page.
  EXPECT_TRUE(d.pages.empty());
  EXPECT_TRUE(d.has_game_file);
  EXPECT_EQ(d.features_title, "Features");
  EXPECT_EQ(d.features_text, nullptr);
  EXPECT_TRUE(d.has_presets);
  EXPECT_EQ(d.pure_phrase, "in the arcade");
  EXPECT_EQ(d.game_file_title, "ROM SET");
  EXPECT_EQ(d.game_file_text,
            "Choose your own copy of the game: the arcade ROM set mtovj (Murkel Tovrin: "
            "Gravenhold (Japan 970519)). Only this version works. It stays where it is: the "
            "launcher only reads it.\n\nWhile playing, Esc or F1 on the keyboard, or the left "
            "stick's click (or Start and Select together) on a gamepad, opens the in-game menu: "
            "training mode and the other modes, save states, speed, and every feature.");
  EXPECT_EQ(d.no_game_file_text, "None chosen. Drop mtovj.zip or its folder here, or choose the zip.");
  EXPECT_EQ(d.not_set_up_text,
            "The game isn't set up yet. Open the launcher (without --play) once to choose your "
            "ROM set.");
  EXPECT_EQ(d.file_filter_name, "ROM set (zip)");
  EXPECT_EQ(d.file_filter_pattern, "zip");
  EXPECT_EQ(d.game_file_key, "rom");
  EXPECT_FALSE(d.check_in_background);
  EXPECT_TRUE(d.check && d.find && d.arguments);
  EXPECT_TRUE(d.make_saves_folder);
  EXPECT_STREQ(d.mute_option, "--mute");
  EXPECT_FALSE(d.show_features_summary);
  // An assertion that stops the test, since the lines below index both entries.
  ASSERT_EQ(d.toggles.size(), 2u);
  EXPECT_EQ(d.toggles[0].id, "fullscreen");
  EXPECT_EQ(d.toggles[0].name, "Full screen");
  EXPECT_EQ(d.toggles[0].description, "F11 switches while playing.");
  EXPECT_EQ(d.toggles[1].id, "widescreen");
  EXPECT_EQ(d.toggles[1].name, "Widescreen");
  EXPECT_EQ(d.toggles[1].description,
            "Fights are shown and played in 16:9, with more of the stage on each side.");
  for (const Toggle& toggle : d.toggles) {
    // With a default of off, only a stored "1" switches a toggle on; a missing or unknown value
    // leaves it off.
    EXPECT_FALSE(toggle.default_on);
    EXPECT_EQ(toggle.required, nullptr);
  }
  // These are the bounds of the binding tables: rows 0 to 11 for players 0 and 1. Row 9 being hk
  // ties the row numbers to the names in settings.ini.
  EXPECT_EQ(d.inputs.count, 12);
  EXPECT_EQ(d.inputs.players, 2);
  EXPECT_STREQ(d.inputs.rows[9].id, "hk");
  EXPECT_EQ(d.help_title, "WHILE PLAYING");
  ASSERT_EQ(d.help.size(), 1u);
  EXPECT_EQ(d.help[0].title, "Keys");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the text begins with this.
  EXPECT_EQ(d.help[0].text.rfind("Esc, F1, the left stick's click, or Start and Select together: "
                                 "the in-game menu (training mode and the other modes, save "
                                 "states, coin, cheats, quit)   P / O: stop, one frame on   - / =: "
                                 "speed   Backspace",
                                 0),
            0u);
  EXPECT_NE(d.help[0].text.find("F11: full screen. On a gamepad: right stick's click"),
            std::string::npos);
  EXPECT_TRUE(d.help[0].text.ends_with(
      "left shoulder starts over. (A key or button given to the game above does only that.)"));
  EXPECT_EQ(source_revision(), "");
}

TEST(Description, BuiltOnceForEveryThread) {
  const Description* seen[2] = {};
  // Both threads may make the first call at the same moment. Each writes its own slot, and the
  // join comes before the comparison, so the test itself has no race.
  std::thread other([&] { seen[0] = &describe(); });
  seen[1] = &describe();
  other.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(&toggle_features(), &toggle_features());
}

struct ListCase {
  const char* text;
  std::vector<std::vector<std::string>> records;  // id, name, description
};

TEST(Description, ToggleFeatureListText) {
  // Two bars separate records and single bars the fields. A record is dropped when its id is blank
  // or it has fewer than two bars: of the second text only a, A, first is left. Everything after
  // the second bar is description, which may hold further bars or be empty, as for x.
  const ListCase cases[] = {
      {"widescreen | Widescreen | Fights are shown and played in 16:9, with more of the stage "
       "on each side.",
       {{"widescreen", "Widescreen",
         "Fights are shown and played in 16:9, with more of the stage on each side."}}},
      // complete; only spaces before the first bar; a single bar
      {"a|A|first||   |B|second||c|C third", {{"a", "A", "first"}}},
      // inner spaces kept, tabs are no spaces, a bar inside the description
      {" a b |\tName\t| says | more ", {{"a b", "\tName\t", "says | more"}}},
      {"", {}},
      {"||||x|y|", {{"x", "y", ""}}},
  };
  for (const ListCase& c : cases) {
    std::vector<ToggleFeature> list = parse_toggle_features(c.text);
    // Stops at a wrong count, because the loop indexes the expected records by the position in the
    // parsed list.
    ASSERT_EQ(list.size(), c.records.size()) << c.text;
    for (size_t i = 0; i < list.size(); i++) {
      EXPECT_EQ(list[i].id, c.records[i][0]) << c.text;
      EXPECT_EQ(list[i].name, c.records[i][1]) << c.text;
      EXPECT_EQ(list[i].description, c.records[i][2]) << c.text;
    }
  }
  // The game's own list holds widescreen alone, while the record's toggles have full screen before
  // it.
  ASSERT_EQ(toggle_features().size(), 1u);
  EXPECT_EQ(toggle_features()[0].id, "widescreen");
}

}  // namespace
}  // namespace launcher
