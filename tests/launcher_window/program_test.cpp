// The launcher program itself, copied into a folder with a space in its
// name beside the fake game, run as a player (or a script) runs it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/file/test_paths.h"
#include "tests/launcher_window/window_test_support.h"

extern char** environ;

namespace launcher::test {
namespace {

class ProgramTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    InstallGame();
    program_ = launcher_folder() / "murkel_tovrin-launcher";
    std::filesystem::copy_file(kbx2test::TestPath(LAUNCHER_PATH), program_);
  }
  // starts the program with these arguments; its pid
  pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {program_.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    return pid;
  }
  // waits at most `seconds` for the program's end; its status, or -1000 when it went on
  static int Wait(pid_t pid, int seconds = 120) {
    for (int i = 0; i < seconds * 100; i++) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1000;
  }
  int Run(const std::vector<std::string>& arguments) { return Wait(Spawn(arguments)); }
  // whether a window of that title is shown on the display (xdotool asks the X server)
  static bool WindowShown() {
    return std::system("xdotool search --onlyvisible --name '^Murkel Tovrin$' >/dev/null 2>&1") == 0;
  }
  Path program_;
};

TEST_F(ProgramTest, AScreenshotRunWritesEveryPageAndEndsWell) {
  const Path prefix = home() / "shots" / "p";
  std::filesystem::create_directories(prefix.parent_path());
  const pid_t pid = Spawn({"--screenshot", prefix.string()});
  bool shown = false;
  int status = -1000;
  for (int i = 0; i < 12000 && status == -1000; i++) {
    shown = shown || WindowShown();
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) == pid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(shown);
  ExpectPictures(prefix.string(), 3, 980, 660);
}

struct SizeCase {
  const char* size;
  int width, height;  // pixels, at the display scale 1 of the virtual display
};

class WindowSize : public ProgramTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSize, InPixels) {
  const SizeCase& c = GetParam();
  const Path picture = home() / "size";
  // one picture of the first page: the shortest run that takes one
  EXPECT_EQ(Run({"--size", c.size, "--press", "0", "--screenshot", picture.string()}), 0);
  int width = 0, height = 0;
  EXPECT_TRUE(PngSize(picture.string() + ".png", width, height));
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize,
                         testing::Values(SizeCase{"1280x800", 1280, 800}, SizeCase{"100x100", 980, 660},
                                         SizeCase{"1280", 980, 660}, SizeCase{"abc", 980, 660}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string("Given") + info.param.size; });

TEST_F(ProgramTest, AScreenshotOptionWithoutItsPrefixOpensTheWindow) {
  const pid_t pid = Spawn({"--size", "800x540", "--screenshot"});
  bool shown = false;
  for (int i = 0; i < 3000 && !shown; i++) {
    shown = WindowShown();
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(shown);
  // a quit from outside (SDL turns SIGTERM into a quit event) ends it well
  kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid, 30), 0);
  EXPECT_FALSE(std::filesystem::exists(home() / "0.png"));
}

TEST_F(ProgramTest, NoVideoGivesStatusOne) {
  ScopedEnv driver("SDL_VIDEO_DRIVER", "no_such_driver");
  ScopedEnv display("DISPLAY", "");  // the error box cannot open either
  EXPECT_EQ(Run({"--screenshot", (home() / "p").string()}), 1);
  EXPECT_FALSE(std::filesystem::exists(home() / "p0.png"));
}

TEST_F(ProgramTest, PlayEndsWithTheGamesStatus) {
  {
    App chosen(nullptr);
    chosen.use_game_file(UsableSet(home() / "zips"));
  }
  ScopedEnv exit_status("FAKE_GAME_EXIT", "3");
  EXPECT_EQ(Run({"--play"}), 3);
  // the game ran in the data folder with the chosen set
  const std::vector<std::string> recorded = Recorded();
  ASSERT_GE(recorded.size(), 4u);
  EXPECT_EQ(recorded[0], data().string());
  EXPECT_EQ(recorded[2], "--rom");
  EXPECT_EQ(recorded[3], (home() / "zips" / "mtovj.zip").string());
}

}  // namespace
}  // namespace launcher::test
