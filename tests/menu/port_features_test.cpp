/*
 * Checks the features that RegisterPortFeatures adds to a game's record, and the readers that turn
 * their values into a scaling, a shape and a window factor. The tests share the one record behind
 * TheGame(), so each begins by rebuilding it with two sample features and the port's four. The
 * first test compares the registered texts and sends them through the feature list's writer and
 * parser. The other two load values, from a settings file or from a feature string, and then ask
 * the readers, because the two ways treat values out of range differently.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "port/display.h"
#include "port/menu.h"
#include "recomp/features.h"
#include "recomp/game.h"

namespace {

using port::Scaling;
using port::Shape;

// Assigning a new Game drops what an earlier test registered; without that the features would pile
// up and the count of 6 would fail. The game's own two go in before the port's, which the fixed
// positions in the first test rely on.
void RegisterGameAndPort() {
  kbx2recomp::Game& game = *kbx2recomp::TheGame();
  game = kbx2recomp::Game();
  game.features.push_back({"widescreen", "Display", "Widescreen", "A wider picture.", 0x12, {}});
  game.features.push_back({"training_mode", "Training", "Training mode", "A dummy.", 0x8, {}});
  port::RegisterPortFeatures();
}

TEST(PortFeatures, FourRowsAfterTheGamesOwn) {
  RegisterGameAndPort();
  const std::vector<kbx2recomp::Feature>& features = kbx2recomp::TheGame()->features;
  // An ASSERT, because the loop below reads up to features[5].
  ASSERT_EQ(features.size(), 6u);
  struct Want {
    const char* name;
    const char* page;
    const char* title;
    std::vector<std::string> choices;
    const char* help;
  };
  const Want want[] = {
      {"run_ahead", "Game", "Run-ahead", {"Off", "1 frame", "2 frames"},
       "Shows the game a frame or two further on than it is, so that what you press is seen sooner than on the "
       "board (input lag taken away). The game runs as it does without it; it takes two or three times the "
       "processor. Off by itself in the game's own modes beyond fights and training."},
      {"display_scaling", "Display", "Scaling", {"Sharp", "Whole pixels", "Smooth"},
       "Sharp: as large as fits, each pixel a crisp block. Whole pixels: every pixel the same whole number of the "
       "screen's pixels tall (a border round it). Smooth: softened all over."},
      {"display_shape", "Display", "Picture shape", {"4:3", "Square pixels", "Fill"},
       "4:3: as the arcade's monitor showed it. Square pixels: each pixel as wide as it is tall, a little wider "
       "than 4:3. Fill: the whole window or screen, stretched to it."},
      {"window_size", "Display", "Window size", {"3x", "2x", "4x", "5x", "6x"},
       "How large the window opens, in times the board's 224 lines (it can be made any size by dragging its "
       "edges; full screen is on the launcher's first page and F11)."},
  };
  // The offset of 2 skips the game's own features, so i = 0 is run_ahead at index 2.
  for (size_t i = 0; i < 4; i++) {
    const kbx2recomp::Feature& feature = features[2 + i];
    SCOPED_TRACE(want[i].name);
    EXPECT_STREQ(feature.name, want[i].name);
    EXPECT_STREQ(feature.page, want[i].page);
    EXPECT_STREQ(feature.title, want[i].title);
    EXPECT_STREQ(feature.help, want[i].help);
    EXPECT_EQ(feature.flags, 0u);
    // Both sides are vectors of std::string, so the choices are compared by their text and not by
    // address, as EXPECT_STREQ does for the single texts.
    EXPECT_EQ(std::vector<std::string>(feature.choices.begin(), feature.choices.end()), want[i].choices);
  }

  // listed after the game's own, with flags 0 and their choices
  const std::string list = recomp::FeatureListText(kbx2recomp::FeatureList());
  // Six are registered and one is left out, so the port's four move up to indices 1 to 4 in the
  // parsed list.
  const std::vector<recomp::FeatureInfo> parsed = recomp::ParseFeatureList(list);
  ASSERT_EQ(parsed.size(), 5u);  // training_mode (0x8) is not listed
  EXPECT_EQ(parsed[0].key, "widescreen");
  EXPECT_EQ(parsed[1].key, "run_ahead");
  EXPECT_EQ(parsed[4].key, "window_size");
  EXPECT_EQ(parsed[4].flags, 0);
  EXPECT_EQ(parsed[4].choices.size(), 5u);
  // Looks at the raw text as well, which pins the order of the fields and the tabs between them;
  // the parser alone could agree with a changed writer.
  EXPECT_NE(list.find("window_size\tDisplay\t0\tWindow size\t"), std::string::npos);
}

// The window is the factor itself, not the index of the choice. The choices run 3x, 2x, 4x, 5x,
// 6x, so a value of 1 gives 2 and a value of 4 gives 6.
struct Read {
  Scaling scaling;
  Shape shape;
  int window;
};

void ExpectReaders(const Read& want) {
  EXPECT_EQ(port::DisplayScaling(), want.scaling);
  EXPECT_EQ(port::DisplayShape(), want.shape);
  EXPECT_EQ(port::WindowSize(), want.window);
}

// Stored values pass through the settings rules first: a value beyond the
// choices reads as the first, a negative one as 1.
TEST(PortFeatures, ReadersOnStoredValues) {
  RegisterGameAndPort();
  // The process number keeps test processes running side by side out of each other's settings
  // file.
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("port_features_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string settings = (folder / "settings.ini").string();
  // The last case mixes a word that is not a number with a missing display_shape line; both come
  // out as the first choice.
  const struct {
    const char* lines;
    Read read;
  } cases[] = {
      {"", {Scaling::kSharp, Shape::kFourThree, 3}},
      {"display_scaling=2\ndisplay_shape=1\nwindow_size=4\n", {Scaling::kSmooth, Shape::kSquare, 6}},
      {"display_scaling=1\ndisplay_shape=2\nwindow_size=1\n", {Scaling::kWhole, Shape::kFill, 2}},
      {"display_scaling=5\ndisplay_shape=3\nwindow_size=7\n", {Scaling::kSharp, Shape::kFourThree, 3}},
      {"display_scaling=-1\ndisplay_shape=-4\nwindow_size=-2\n", {Scaling::kWhole, Shape::kSquare, 2}},
      {"display_scaling=off\nwindow_size=0\n", {Scaling::kSharp, Shape::kFourThree, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LoadFeatures reads it. Opening it anew also empties it, so no line of the case before
    // remains.
    std::ofstream(settings) << "[features]\npreset=custom\n" << c.lines;
    kbx2recomp::LoadFeatures(settings, "");
    ExpectReaders(c.read);
  }
  std::filesystem::remove_all(folder);
}

// --features values are never range-checked: the readers hold them to the choices.
TEST(PortFeatures, ReadersOnFeaturesValues) {
  RegisterGameAndPort();
  // Here 5, 9 and 7 come down to the last choices, 2, 2 and 4, and negative values come up to 0. A
  // name without a value counts as 1, hence 2x for a bare window_size. The largest int still gives
  // 6, so a reader must bound the value before doing arithmetic on it.
  const struct {
    const char* features;
    Read read;
  } cases[] = {
      {"display_scaling=5,display_shape=9,window_size=7", {Scaling::kSmooth, Shape::kFill, 6}},
      {"display_scaling=-1,display_shape=-1,window_size=-3", {Scaling::kSharp, Shape::kFourThree, 3}},
      {"display_scaling=1,display_shape=1,window_size=0", {Scaling::kWhole, Shape::kSquare, 3}},
      {"display_scaling,display_shape,window_size", {Scaling::kWhole, Shape::kSquare, 2}},
      {"window_size=2", {Scaling::kSharp, Shape::kFourThree, 4}},
      {"window_size=3", {Scaling::kSharp, Shape::kFourThree, 5}},
      {"window_size=2147483647", {Scaling::kSharp, Shape::kFourThree, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.features);
    // Each load has to start afresh: the window_size=2 case expects the first scaling and shape,
    // although the case before it set both to 1.
    kbx2recomp::LoadFeatures("", c.features);
    ExpectReaders(c.read);
  }
}

}  // namespace
