// Feature values over temporary settings.ini and launcher.ini files: the
// --features text, the training gate, one-at-a-time mates, what is written
// where, and the run flags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "recomp/features.h"
#include "recomp/game.h"
#include "recomp/ini.h"

namespace kbx2recomp {
namespace {

namespace fs = std::filesystem;

// Drives the feature functions against real files in a scratch folder and reads the results back
// two ways: from memory through FeatureSetting and FeatureValue, and from disk through a separate
// ini reader. The fixture fills the process-wide game record and registers the game; a test then
// calls LoadFeatures before it reads or changes a value, since that call also chooses the file
// that later changes go to. The RunFlags tests need no record or files and begin by checking the
// flags' starting values.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call reads it.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Reads the file afresh, so it shows what was written and not what memory holds; a missing key
// gives an empty string.
std::string Stored(const fs::path& path, const char* section, const char* key) {
  recomp::Ini ini(path);
  ini.load();
  return ini.get(section, key);
}

// The record as a game might fill it, then the hub with the game's services
// still empty: it marks the training aid and sets the training hook.
class FeatureValues : public ::testing::Test {
 protected:
  // The process ID keeps test programs running side by side out of each other's folder. Neither
  // ini file is created here.
  FeatureValues() : folder(fs::temp_directory_path() / ("feature_values_" + std::to_string(getpid()))) {
    fs::create_directories(folder);
    settings = folder / "settings.ini";
    launcher = folder / "launcher.ini";
    std::vector<Feature>& features = TheGame()->features;
    // Assignment drops the rows an earlier test left. mode_a to mode_c share a section, while
    // mode_d has the same flag in another, which shows that mates are found by section as well as
    // flag.
    features = {
        {"widescreen", "Display", "Widescreen", "", 0x10, {}},
        {"run_ahead", "Display", "Run-ahead", "", 0, {"Off", "1 frame", "2 frames"}},
        {"enhanced_only", "Game", "Enhanced only", "", 0x2, {}},
        {"training_mode", "Training mode", "Training", "", 0x8, {}},
        {"hit_boxes", "Training mode", "Hit boxes", "", 0, {}},
        {"mode_a", "Modes", "A", "", 0x4, {}},
        {"mode_b", "Modes", "B", "", 0x4, {}},
        {"mode_c", "Modes", "C", "", 0x4, {}},
        {"mode_d", "Other modes", "D", "", 0x4, {}},
    };
    // Must follow the rows: the hub can mark only those already in the record, here hit_boxes.
    RegisterGame();
  }
  ~FeatureValues() override {
    // The error_code overload reports failure without throwing, which in a destructor would end
    // the program.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder, settings, launcher;
};

TEST_F(FeatureValues, ListCopiesTheRecordInOrder) {
  const std::vector<recomp::FeatureInfo> list = FeatureList();
  // the recording stand-ins of the game's registrations add their rows after these
  ASSERT_GE(list.size(), 9u);
  EXPECT_EQ(list[1], (recomp::FeatureInfo{"run_ahead", "Display", "Run-ahead", "", 0, {"Off", "1 frame", "2 frames"}}));
  EXPECT_EQ(list[4].flags, 0x20);  // marked by the hub
  EXPECT_EQ(list[8].key, "mode_d");
}

struct TextCase {
  const char* name;
  int value;
};

TEST_F(FeatureValues, FeaturesTextSetsThisRunOnly) {
  WriteText(settings, "[features]\npreset=custom\nwidescreen=0\nrun_ahead=1\n");
  const std::string before = ReadText(settings);
  // The text wins over the file: run_ahead is 2, not 1. Blanks before a name are dropped but one
  // before '=' stays, so "a =7" sets "a " and leaves "a" at 0. Large numbers stop at INT_MAX,
  // "abc" reads as 0, and of unknown and -unknown the later wins. One-at-a-time mates are not
  // enforced here: mode_a, mode_b and mode_c all end at 1.
  LoadFeatures(settings.string(),
               "widescreen, -hit_boxes,run_ahead=2,,\t,mode_a\r,mode_b,a =7,big=99999999999,x=abc,y=-4,"
               "unknown,mode_c=1,-unknown");
  const TextCase cases[] = {
      {"widescreen", 1}, {"hit_boxes", 0}, {"run_ahead", 2}, {"mode_a", 1}, {"mode_b", 1}, {"mode_c", 1},
      {"a ", 7},         {"a", 0},         {"big", INT_MAX}, {"x", 0},      {"y", -4},     {"unknown", 0},
      {"enhanced_only", 0}, {"mode_d", 0},
  };
  for (const TextCase& c : cases) EXPECT_EQ(FeatureSetting(c.name), c.value) << c.name;
  EXPECT_EQ(SettingsPath(), settings.string());
  EXPECT_EQ(ReadText(settings), before);
}

TEST_F(FeatureValues, SettingsFileAndPresetGiveEveryFeatureItsValue) {
  // run_ahead has three choices, 0 to 2, so 5 falls back to 0. The file names no enhanced_only, so
  // the preset supplies its 1. Of two mates set to 1 only mode_a stays on, although mode_b stands
  // first in the file.
  WriteText(settings, "[features]\npreset=enhanced\nwidescreen=on\nrun_ahead=5\nmode_b=1\nmode_a=1\n");
  LoadFeatures(settings.string(), "");
  const TextCase cases[] = {{"widescreen", 1}, {"run_ahead", 0}, {"enhanced_only", 1}, {"training_mode", 0},
                            {"mode_a", 1},     {"mode_b", 0},    {"mode_c", 0}};
  for (const TextCase& c : cases) EXPECT_EQ(FeatureSetting(c.name), c.value) << c.name;
  LoadFeatures((folder / "missing.ini").string(), "");
  EXPECT_EQ(FeatureSetting("enhanced_only"), 0);  // "pure"
}

TEST_F(FeatureValues, TrainingAidsReadZeroWhileTrainingIsOff) {
  // The setting is kept at 1 behind the closed gate, so turning training on later brings the aid
  // back without setting it again.
  LoadFeatures("", "hit_boxes");
  EXPECT_EQ(FeatureValue("hit_boxes"), 0);
  EXPECT_FALSE(FeatureOn("hit_boxes"));
  EXPECT_EQ(FeatureSetting("hit_boxes"), 1);
  SetFeatureValue("training_mode", 1);
  EXPECT_EQ(FeatureValue("hit_boxes"), 1);
  EXPECT_TRUE(FeatureOn("hit_boxes"));
  EXPECT_EQ(FeatureSetting("hit_boxes"), 1);
  SetFeature("training_mode", false);
  EXPECT_EQ(FeatureValue("hit_boxes"), 0);
  EXPECT_EQ(FeatureValue("no_such_feature"), 0);
}

TEST_F(FeatureValues, OneAtATimeMatesGoOffInMemoryAndFile) {
  LoadFeatures(settings.string(), "mode_a,mode_b,mode_d");
  SetFeatureValue("mode_a", 0);  // off: the mates stay as they are
  EXPECT_EQ(FeatureSetting("mode_b"), 1);
  // Any mate left on in the section goes off, and 2 counts as on just as 1 does.
  SetFeatureValue("mode_c", 2);
  const TextCase memory[] = {{"mode_a", 0}, {"mode_b", 0}, {"mode_c", 2}, {"mode_d", 1}};
  for (const TextCase& c : memory) EXPECT_EQ(FeatureSetting(c.name), c.value) << c.name;
  // mode_d is 1 in memory only because of the features text, so the file gets 0 for it: a value
  // meant for this run must not leak into the settings when another feature is saved.
  const char* file[][2] = {{"preset", "custom"}, {"mode_a", "0"}, {"mode_b", "0"}, {"mode_c", "2"}, {"mode_d", "0"}};
  for (const auto& row : file) EXPECT_EQ(Stored(settings, "features", row[0]), row[1]) << row[0];
}

TEST_F(FeatureValues, WithoutASettingsPathOnlyMemoryChanges) {
  const fs::path was = fs::current_path();
  // A stray write to a relative path would now land in the empty folder, where the last check
  // finds it. The old directory is restored before the fixture removes this one.
  fs::current_path(folder);
  LoadFeatures("", "");
  SetFeatureValue("widescreen", 1);
  SetFeatureValue("mode_a", 1);
  fs::current_path(was);
  EXPECT_EQ(FeatureSetting("widescreen"), 1);
  EXPECT_TRUE(fs::is_empty(folder));
}

struct LauncherCase {
  const char* name;
  int value;
  const char* stored;  // in settings.ini
  const char* video;   // in launcher.ini's section video
};

TEST_F(FeatureValues, LauncherFileIsUpdatedOnlyWhenItExists) {
  // settings.ini keeps the number itself, launcher.ini only on or off: 2 and -1 are both stored
  // there as 1.
  const LauncherCase cases[] = {
      {"widescreen", 2, "2", "1"},
      {"widescreen", 0, "0", "0"},
      {"widescreen", -1, "-1", "1"},
      {"run_ahead", 1, "1", ""},  // not kept in launcher.ini
  };
  LoadFeatures(settings.string(), "");
  for (const LauncherCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.value));
    fs::remove(launcher);
    SetFeatureValue(c.name, c.value);
    EXPECT_FALSE(fs::exists(launcher));
    EXPECT_EQ(Stored(settings, "features", c.name), c.stored);
    WriteText(launcher, "[video]\nscale=2\n");
    // Sets the value it already has, so the launcher file must be updated even when nothing
    // changes in memory.
    SetFeatureValue(c.name, c.value);
    EXPECT_EQ(Stored(launcher, "video", c.name), c.video);
    EXPECT_EQ(Stored(launcher, "video", "scale"), "2");
  }
}

TEST_F(FeatureValues, EndOfSessionLeavesTheFileAlone) {
  WriteText(settings, "[features]\npreset=custom\nwidescreen=1\n");
  LoadFeatures(settings.string(), "training_mode");
  SetFeatureValue("training_mode", 1);  // never stored
  // Taken after the set above, so the comparison covers the end of the session alone.
  const std::string before = ReadText(settings);
  EndSessionFeatures();
  EXPECT_EQ(FeatureSetting("training_mode"), 0);
  EXPECT_EQ(FeatureSetting("widescreen"), 1);
  EXPECT_EQ(ReadText(settings), before);
  EXPECT_EQ(Stored(settings, "features", "training_mode"), "");
}

// The setter returns the value it kept, so a caller that passes -5 learns that 1 is in force.
TEST(RunFlags, SlowMotionIsAtLeastOne) {
  const int cases[][2] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(SlowMotion(), 1);
  for (const auto& c : cases) {
    EXPECT_EQ(SetSlowMotion(c[0]), c[1]) << c[0];
    EXPECT_EQ(SlowMotion(), c[1]) << c[0];
  }
}

TEST(RunFlags, FastForwardAndRunningAheadStartOff) {
  EXPECT_FALSE(FastForward());
  EXPECT_FALSE(RunningAhead());
  SetFastForward(true);
  SetRunningAhead(true);
  EXPECT_TRUE(FastForward());
  EXPECT_TRUE(RunningAhead());
  SetFastForward(false);
  EXPECT_FALSE(FastForward());
  EXPECT_TRUE(RunningAhead());
}

}  // namespace
}  // namespace kbx2recomp
