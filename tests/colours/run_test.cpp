// The game program on the stand-in set, whose program holds the game's
// colour tables: the first frame's load is silent, custom colours change no
// frame of a game that never reads them, and the command writes the game's
// colours from a running game.
#include "game/colours.h"
#include "tests/port/run_support.h"

namespace port {
namespace {

using kbx2test::TempFolder;
using testing::Lines;
using testing::RunProgram;
using testing::StandIn;

class ColourRuns : public ::testing::Test {
 protected:
  // a run's hash log; the colour feature starts afresh as in a new process
  std::vector<std::string> Logged(const std::string& name, std::vector<std::string> more) {
    kbx2recomp::colours::ForgetColoursForTesting();
    const std::string log = (folder.path / name).string();
    more.insert(more.end(), {"--auto", "3", "--hash-log", log});
    const testing::Ran ran = RunProgram(StandIn(120, more));
    EXPECT_EQ(ran.status, 0) << ran.err;
    said = ran.err;
    return Lines(log);
  }

  TempFolder folder{"colour_runs"};
  std::string said;
};

TEST_F(ColourRuns, TheStandInIsSilentAndItsFramesUnchanged) {
  const auto plain = Logged("plain.log", {});
  EXPECT_EQ(said, "");
  ASSERT_EQ(plain.size(), 120u);
  EXPECT_EQ(Logged("on.log", {"--features", "custom_colours"}), plain);
  EXPECT_EQ(said, "");
  const std::string settings = (folder.path / "settings.ini").string();
  EXPECT_EQ(Logged("off.log", {"--settings", settings, "--features", "-custom_colours"}), plain);
  EXPECT_EQ(said, "");

  const std::string palettes = (folder.path / "palettes").string();
  std::filesystem::create_directories(palettes);
  kbx2test::WriteWhole(palettes + "/Pellory.txt", "[LP]\n#FFF #000\n");
  EXPECT_EQ(Logged("files.log", {"--settings", settings, "--features", "custom_colours"}), plain);
  EXPECT_EQ(said, "custom colours: 1 set for 1 character from " + palettes + "\n");
}

TEST_F(ColourRuns, WriteCommandFromTheGame) {
  const std::string settings = (folder.path / "settings.ini").string();
  Logged("write.log", {"--settings", settings, "--keys", "10:ccolours_write"});
  const std::string original = (folder.path / "palettes" / "original").string();
  EXPECT_EQ(said, "custom colours: the game's colours written to " + original + "\n");
  const std::vector<std::string> lines = Lines(original + "/Pellory.txt");
  ASSERT_EQ(lines.size(), 67u);
  EXPECT_EQ(lines[0], "# Pellory (JJ Tamsk): the game's own colours.");
  EXPECT_EQ(lines[8], "[LP]");
}

}  // namespace
}  // namespace port
