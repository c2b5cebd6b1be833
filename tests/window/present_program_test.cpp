// The game program's --present-test on the stand-in set: the run's last
// picture (its own --shot-every screenshot of the same frame) drawn by both
// presentation paths, against the shader's formula at the sizes a player
// meets; and the failure when there is no GPU.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "port/window_logic.h"
#include "tests/file/test_paths.h"
#include "tests/window/png_read.h"
#include "tests/window/sharp_reference.h"

namespace port {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder named after the process, so test processes running side by side do not
// mix their pictures. The folder goes away afterwards, and no test finds a picture left by an
// earlier one.
class PresentProgram : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("present_test_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The program, headless, 60 frames; its status, standard error in `errors`.
  int Run(const std::string& options, const std::string& environment = "") {
    const fs::path log = folder_ / "stderr.txt";
    // The environment text stands ahead of the program, so the shell sets it for this one command
    // and not for the test process.
    const std::string command = environment + " " + kbx2test::TestPath(GAME_PROGRAM) + " --rom " +
                                kbx2test::TestPath(STAND_IN_SET) +
                                " --headless --frames 60 --shot-every 60:" + (folder_ / "shot_").string() + " " +
                                options + " 2>" + log.string();
    const int status = std::system(command.c_str());
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    errors = text.str();
    // std::system returns a wait status, from which the exit code must be taken; -1 means there
    // was no normal exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Path(const char* name) const { return (folder_ / name).string(); }

  std::string errors;

 private:
  fs::path folder_;
};

struct Case {
  const char* size;  // --present-size, or none
  int out_w, out_h;
  Scaling scaling;
  Shape shape;
  const char* features;
};

// With no size given the output has 672 rows, three times 224, and is 896 wide for 4:3 or 3 x 384
// = 1152 for square pixels. "640" sets the width alone. The scaling and shape of a case must agree
// with its features text, as the reference is worked out from them.
const Case kCases[] = {
    {nullptr, 896, 672, Scaling::kSharp, Shape::kFourThree, ""},
    {"1920x1080", 1920, 1080, Scaling::kSharp, Shape::kFourThree, ""},
    {"640", 640, 672, Scaling::kSharp, Shape::kFourThree, ""},
    {"1920x1080", 1920, 1080, Scaling::kWhole, Shape::kFourThree, "display_scaling=1"},
    {"1280x720", 1280, 720, Scaling::kSmooth, Shape::kFill, "display_scaling=2,display_shape=2"},
    {nullptr, 1152, 672, Scaling::kSharp, Shape::kSquare, "display_shape=1"},
};

class PresentPaths : public PresentProgram, public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(PresentPaths, MatchTheReference) {
  const Case& c = kCases[std::get<0>(GetParam())];
  const bool gpu = std::get<1>(GetParam());
  std::string options = std::string("--renderer ") + (gpu ? "gpu" : "sdl") + " --present-test " + Path("present.png");
  if (c.size) options += std::string(" --present-size ") + c.size;
  if (*c.features) options += std::string(" --features ") + c.features;
  ASSERT_EQ(Run(options), 0) << errors;
  PngPicture shot, shown;
  std::string message;
  // Sixty frames with a shot every 60 leave this one screenshot, of the last frame.
  ASSERT_TRUE(ReadPng(Path("shot_000060.png"), shot, message)) << message;
  ASSERT_TRUE(ReadPng(Path("present.png"), shown, message)) << message;
  ASSERT_EQ(shown.width, c.out_w);
  ASSERT_EQ(shown.height, c.out_h);
  const SDL_FRect rect = FitPicture(c.out_w, c.out_h, shot.width, shot.height, c.shape, c.scaling);
  const Reference reference =
      SharpReference(shot.pixels.data(), shot.width, shot.height, c.out_w, c.out_h, rect, c.scaling);
  // The GPU path gets the tighter limits, 0 and 1 against 1 and 2 for the renderer. The result is
  // a text, empty when the pictures agree.
  EXPECT_EQ(CompareWithReference(reference, shown.pixels, gpu ? 0 : 1, gpu ? 1 : 2, !gpu), "");
}

// Six cases on two paths make 12 tests.
INSTANTIATE_TEST_SUITE_P(SizesAndFeatures, PresentPaths,
                         testing::Combine(testing::Range(0, int(std::size(kCases))), testing::Bool()));

TEST_F(PresentProgram, NoGpuFailsWithTheMessage) {
  EXPECT_EQ(Run("--present-test " + Path("present.png"), "SDL_VIDEO_DRIVER=dummy"), 1);
  // Searching back from position 0 can only match at the start, so the prefix must open the
  // output.
  EXPECT_EQ(errors.rfind("--present-test: ", 0), 0u) << errors;
  // Longer than the bare prefix and its line end, so a reason must follow it.
  EXPECT_GT(errors.size(), std::string("--present-test: \n").size()) << errors;
  EXPECT_FALSE(fs::exists(Path("present.png")));
}

TEST_F(PresentProgram, UnwritableFileFails) {
  // Nothing creates these folders, so the picture cannot be written though the run itself is
  // complete.
  EXPECT_EQ(Run("--present-test " + Path("no/such/folder/present.png")), 1);
  EXPECT_EQ(errors.rfind("--present-test: ", 0), 0u) << errors;
}

}  // namespace
}  // namespace port
