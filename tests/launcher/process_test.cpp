// Starting and watching the game program, with the fake game standing in:
// arguments, working folder, log, exit status, the feature list, --play.
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "tests/file/test_paths.h"
#include "tests/launcher/launcher_test_support.h"

namespace launcher::test {
namespace {

using kbx2recomp::SyntheticForm;
using ProcessTest = LauncherTest;
using Texts = std::vector<std::string>;

// One launcher.ini text and data folder, with the whole argument list they must give.
struct ArgumentCase {
  const char* launcher_ini;
  const char* data;
  Texts arguments;
};

// Whole lists are compared, so the order and the absence of an option count too. In these cases 1
// switches an option on, while "yes" and "true" leave it off: the third case gets neither
// --fullscreen nor --mute. A missing rom is still passed, as an empty argument, and "/data/" gives
// the same paths as "/data".
TEST(GameArguments, FromLauncherIni) {
  const ArgumentCase cases[] = {
      {"[game]\nrom=/sets/mtovj.zip\n",
       "/data",
       {"--rom", "/sets/mtovj.zip", "--eeprom", "/data/saves/eeprom.bin", "--settings",
        "/data/settings.ini", "--features", "-widescreen"}},
      {"[game]\nrom=/my sets/mtovj.zip\n[video]\nfullscreen=1\nwidescreen=1\n[audio]\nmuted=1\n",
       "/data/",
       {"--rom", "/my sets/mtovj.zip", "--eeprom", "/data/saves/eeprom.bin", "--settings",
        "/data/settings.ini", "--fullscreen", "--features", "widescreen", "--mute"}},
      {"[audio]\nmuted=true\n[video]\nfullscreen=yes\nwidescreen=0\n",
       "/d",
       {"--rom", "", "--eeprom", "/d/saves/eeprom.bin", "--settings", "/d/settings.ini",
        "--features", "-widescreen"}},
  };
  for (const ArgumentCase& c : cases) {
    recomp::Ini ini;
    size_t start = 0;
    std::string text = c.launcher_ini;
    // The lines go straight into memory, with no file involved. Text after the last newline would
    // be dropped, so each case ends in one.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      ini.lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(arguments_for(ini, c.data), c.arguments) << c.launcher_ini;
  }
  // without a mute option nothing is added
  Description d = describe();
  // With the option in place --mute would come last, as in the second case above.
  d.mute_option = nullptr;
  recomp::Ini muted;
  muted.set("audio", "muted", "1");
  EXPECT_EQ(arguments_for(muted, "/d", d).back(), "-widescreen");
}

TEST_F(ProcessTest, ThePlayButton) {
  InstallGame();
  std::string set = WriteUsableSet(SyntheticForm::Zip, home() / "sets");
  ScopedEnv out("FAKE_GAME_STDOUT", "to the output\n");
  ScopedEnv err("FAKE_GAME_STDERR", "to the errors\n");
  App app(nullptr);
  app.use_game_file(set);
  ASSERT_TRUE(app.set_toggle(app.description.toggles[1], true));
  app.settings.set("features", "mine", "2");  // saved before the start
  app.start_error = "old";
  ASSERT_TRUE(app.play()) << app.start_error;
  EXPECT_EQ(app.start_error, "");
  ASSERT_TRUE(WaitUntilEnded(app.process));
  EXPECT_EQ(app.process.exit_status, 0);
  EXPECT_GE(DrainUserEvents(), 1);
  // The record starts with the working folder, which must be the data folder, and argv[0], which
  // must be the program's full path.
  Texts expected = {data().string(), (bin() / "murkel_tovrin").string()};
  for (const std::string& argument : arguments_for(app.launcher_ini, data())) {
    expected.push_back(argument);
  }
  EXPECT_EQ(Recorded(), expected);
  // Guards the comparison above, which would also hold if the toggle had no effect: switched off,
  // the last argument is "-widescreen".
  EXPECT_EQ(expected.back(), "widescreen");
  EXPECT_TRUE(std::filesystem::is_directory(data() / "saves"));
  EXPECT_EQ(ReadText(data() / "settings.ini").find("mine=2") != std::string::npos, true);
  // Both streams share one file. The order is fixed because the fake game flushes stdout before it
  // writes to stderr.
  EXPECT_EQ(ReadText(data() / "logs" / "game.log"), "to the output\nto the errors\n");
  // umask can only be read by setting it, so it is put back at once. A mask of 022 leaves 0644,
  // one of 077 leaves 0600.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(std::filesystem::status(data() / "logs" / "game.log").permissions(),
            std::filesystem::perms(0644 & ~mask));
  // the next start truncates the log
  ScopedEnv shorter("FAKE_GAME_STDOUT", "o\n");
  // The fake game takes an empty value as unset and writes nothing to stderr. The new log is
  // shorter than the old one, so remains of the old text would show.
  ScopedEnv none("FAKE_GAME_STDERR", "");
  ASSERT_TRUE(app.play());
  ASSERT_TRUE(WaitUntilEnded(app.process));
  EXPECT_EQ(ReadText(data() / "logs" / "game.log"), "o\n");
}

// A fifo or a folder named like the log: the start fails at once, with a
// message, and the thing stays.
TEST_F(ProcessTest, ALogThatIsNoFileStopsTheStart) {
  InstallGame();
  App app(nullptr);
  const Path log = data() / "logs" / "game.log";
  for (bool fifo : {true, false}) {
    std::filesystem::create_directories(data() / "logs");
    if (fifo) {
      // Opening a fifo for writing normally blocks until somebody reads it, so a start that simply
      // opened the log would hang here.
      ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
    } else {
      std::filesystem::create_directory(log);
    }
    EXPECT_FALSE(app.play()) << fifo;
    EXPECT_NE(app.start_error, "");
    EXPECT_FALSE(app.process.running);
    EXPECT_EQ(std::filesystem::is_fifo(log), fifo);
    // Takes away a fifo and an empty folder alike, which frees the name for the next round.
    std::filesystem::remove(log);
  }
}

TEST_F(ProcessTest, ExitStatusAndSignals) {
  InstallGame();
  App app(nullptr);
  struct Case {
    const char* variable;
    const char* value;
    int status;
  };
  // An end by signal gives -1 whichever signal it was; an exit status comes through unchanged, up
  // to 255, the highest a process can hand on. One App runs all the cases, with different results
  // next to each other, so a status left from the round before would be noticed.
  for (Case c : {Case{"FAKE_GAME_EXIT", "3", 3}, Case{"FAKE_GAME_SIGNAL", "9", -1},
                 Case{"FAKE_GAME_EXIT", "255", 255}, Case{"FAKE_GAME_SIGNAL", "15", -1},
                 Case{"FAKE_GAME_EXIT", "0", 0}}) {
    ScopedEnv how(c.variable, c.value);
    ASSERT_TRUE(app.play()) << app.start_error;
    ASSERT_TRUE(WaitUntilEnded(app.process));
    EXPECT_EQ(app.process.exit_status, c.status) << c.variable << "=" << c.value;
  }
}

TEST_F(ProcessTest, OneGameAtATime) {
  InstallGame();
  Path go = home() / "go";
  // The game cannot end before the file "go" exists, so the checks up to that point surely meet a
  // running game.
  ScopedEnv wait("FAKE_GAME_WAIT", go.string());
  App app(nullptr);
  ASSERT_TRUE(app.play());
  EXPECT_TRUE(app.process.running);
  EXPECT_TRUE(app.busy());
  EXPECT_FALSE(app.play());
  EXPECT_EQ(app.start_error, "The game is already running.");
  WriteText(go, "");
  ASSERT_TRUE(WaitUntilEnded(app.process));
  EXPECT_TRUE(app.process.waiter.joinable());  // joined by the next start
  // Set only after the first game has ended, so it applies to the second alone. That one finds
  // "go" already there and does not wait.
  ScopedEnv three("FAKE_GAME_EXIT", "3");
  ASSERT_TRUE(app.play());
  ASSERT_TRUE(WaitUntilEnded(app.process));
  EXPECT_EQ(app.process.exit_status, 3);
}

TEST_F(ProcessTest, LeftRunningWhenTheLauncherCloses) {
  InstallGame();
  Path go = home() / "go";
  ScopedEnv wait("FAKE_GAME_WAIT", go.string());
  ScopedEnv seven("FAKE_GAME_EXIT", "7");
  // Shares the game's state beyond the life of the App, so the end of the game can still be seen
  // after its GameProcess is gone.
  std::shared_ptr<GameProcess::Status> status;
  {
    App app(nullptr);
    ASSERT_TRUE(app.play());
    status = app.process.status;
  }
  // Closing the launcher must neither end the game nor wait for it.
  EXPECT_TRUE(status->running);
  WriteText(go, "");
  // WaitUntilEnded needs a GameProcess, which went with the App, so the same 30 seconds are waited
  // on the shared state.
  for (int i = 0; i < 6000 && status->running; i++) usleep(5000);
  EXPECT_FALSE(status->running);
  EXPECT_EQ(status->exit_status, 7);
}

TEST_F(ProcessTest, PathsWithSpacesAndQuotes) {
  Path folder = home() / "my \"odd\" launcher's folder";
  InstallGame("murkel_tovrin", folder);
  // InstallGame only copies the program; the launcher still has to be told of the other folder.
  override_executable_folder(folder);
  SetFeatureList("widescreen\tDisplay\t18\tWidescreen\tWider.\n");
  ScopedEnv home_env("MURKEL_TOVRIN_HOME", (home() / "data 'q' \"d\"").string());
  App app(nullptr);
  ASSERT_EQ(app.features.size(), 1u);
  EXPECT_EQ(app.features[0].key, "widescreen");
  ASSERT_TRUE(app.play()) << app.start_error;
  ASSERT_TRUE(WaitUntilEnded(app.process));
  Texts recorded = Recorded();
  // Entry 0 is the working folder and 1 the program, then come --rom and its value, --eeprom and,
  // at 5, its path. Each path must arrive as one argument with its blanks and quotes intact.
  ASSERT_GE(recorded.size(), 8u);
  EXPECT_EQ(recorded[0], (home() / "data 'q' \"d\"").string());
  EXPECT_EQ(recorded[1], (folder / "murkel_tovrin").string());
  EXPECT_EQ(recorded[5], (home() / "data 'q' \"d\"" / "saves" / "eeprom.bin").string());
}

TEST_F(ProcessTest, NoGameProgram) {
  App app(nullptr);
  EXPECT_TRUE(app.features.empty());
  EXPECT_EQ(app.features_error, "The game program wasn't found next to the launcher.");
  EXPECT_FALSE(app.play());
  // The numbers match Linux's errno values: 2 is ENOENT for the missing program, 13 below is
  // EACCES for trying to run a folder.
  EXPECT_EQ(app.start_error, "The game could not be started (2).");
  EXPECT_FALSE(app.process.running);
  // A failed start leaves no thread behind that would have to be joined.
  EXPECT_FALSE(app.process.waiter.joinable());
  EXPECT_EQ(GameProcess::output_of(bin() / "murkel_tovrin", {"--list-features"}), "");
  // a "murkel_tovrin_app" of any kind is preferred, even a folder
  InstallGame();
  std::filesystem::create_directory(bin() / "murkel_tovrin_app");
  EXPECT_EQ(game_program_path(), bin() / "murkel_tovrin_app");
  EXPECT_EQ(app.game_program(), bin() / "murkel_tovrin_app");
  EXPECT_FALSE(app.play());
  EXPECT_EQ(app.start_error, "The game could not be started (13).");
  std::filesystem::remove(bin() / "murkel_tovrin_app");
  // The same App now starts the other program, so the path has to be looked up anew for each
  // start.
  EXPECT_TRUE(app.play());
  EXPECT_TRUE(WaitUntilEnded(app.process));
}

TEST_F(ProcessTest, ARelativeDataFolder) {
  InstallGame();
  // "data" is relative to this folder, but the game runs inside the data folder. Passed on as it
  // is, data/settings.ini would there mean data/data/settings.ini, so the recorded paths must be
  // absolute.
  ASSERT_EQ(chdir(home().c_str()), 0);
  ScopedEnv relative("MURKEL_TOVRIN_HOME", "data");
  App app(nullptr);
  ASSERT_TRUE(app.play()) << app.start_error;
  ASSERT_TRUE(WaitUntilEnded(app.process));
  Texts recorded = Recorded();
  ASSERT_EQ(recorded.size(), 10u);  // the folder, the program, eight arguments
  EXPECT_EQ(recorded[0], data().string());
  EXPECT_EQ(recorded[5], (data() / "saves" / "eeprom.bin").string());
  EXPECT_EQ(recorded[7], (data() / "settings.ini").string());
  EXPECT_TRUE(std::filesystem::exists(recorded[7]));
  EXPECT_TRUE(std::filesystem::is_directory(Path(recorded[5]).parent_path()));
}

TEST_F(ProcessTest, TheFeatureList) {
  InstallGame();
  // The third line has too few fields; it is dropped without an error and the two before it are
  // kept.
  SetFeatureList(
      "widescreen\tDisplay\t18\tWidescreen\tWider.\n"
      "run_ahead\tInput\t2\tRun-ahead\tLess lag.\tOff|1 frame|2 frames\n"
      "short\tline\n");
  App app(nullptr);
  EXPECT_EQ(app.features_error, "");
  ASSERT_EQ(app.features.size(), 2u);
  EXPECT_EQ(app.features[1].choices, (Texts{"Off", "1 frame", "2 frames"}));
  // Changing one feature turns the preset to custom and writes out the others as well, so
  // widescreen keeps the value it had under the preset.
  EXPECT_TRUE(app.set_feature(1, 2));
  EXPECT_EQ(ReadText(data() / "settings.ini"),
            "[features]\npreset=custom\nwidescreen=1\nrun_ahead=2\n");  // on under "enhanced"
  // Choosing a preset empties the single values but keeps their lines.
  EXPECT_TRUE(app.set_preset("pure"));
  EXPECT_EQ(ReadText(data() / "settings.ini"),
            "[features]\npreset=pure\nwidescreen=\nrun_ahead=\n");

  // a list of a mebibyte is read whole
  std::string line = "feature\tPage\t0\tTitle\t" + std::string(100, 'h') + "\n";
  std::string big;
  while (big.size() < (1u << 20)) big += line;
  SetFeatureList(big);
  // This is far more than a pipe holds by default, so the output has to be read while the program
  // still writes; waiting for its end first would block both sides.
  EXPECT_EQ(GameProcess::output_of(app.game_program(), {"--list-features"}), big);
  app.load_features();
  // Each line is 122 bytes, which makes 8595 lines. All have the same key, and repeated keys are
  // kept as separate features.
  EXPECT_EQ(app.features.size(), big.size() / line.size());
}

TEST_F(ProcessTest, PlayDirectly) {
  // message boxes must fail at once, never wait for a click
  ScopedEnv no_x("DISPLAY", "");
  ScopedEnv no_wayland("WAYLAND_DISPLAY", "");
  InstallGame();
  EXPECT_EQ(play_directly(), 1);  // nothing chosen
  recomp::Ini ini(data() / "launcher.ini");
  // A set that was saved but is gone gives the same result as none chosen.
  ini.set("game", "rom", (home() / "gone.zip").string());
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(play_directly(), 1);
  ini.set("game", "rom", WriteUsableSet(SyntheticForm::Split, home() / "sets"));
  ASSERT_TRUE(ini.save());
  {
    ScopedEnv three("FAKE_GAME_EXIT", "3");
    // The game's exit status is handed on. The value 3 tells it apart from the 1 returned when no
    // game was started.
    EXPECT_EQ(play_directly(), 3);
    EXPECT_EQ(Recorded()[0], data().string());
  }
  {
    ScopedEnv killed("FAKE_GAME_SIGNAL", "9");
    EXPECT_EQ(play_directly(), -1);
  }
  EXPECT_TRUE(std::filesystem::is_directory(data() / "logs"));
  std::filesystem::remove(bin() / "murkel_tovrin");
  EXPECT_EQ(play_directly(), 1);  // the start fails
}

TEST_F(ProcessTest, LogsFolderWhateverTheDescriptionSays) {
  InstallGame();
  Description d;
  d.make_saves_folder = false;
  App app(nullptr, d);
  ASSERT_TRUE(app.play()) << app.start_error;
  ASSERT_TRUE(WaitUntilEnded(app.process));
  EXPECT_TRUE(std::filesystem::exists(data() / "logs" / "game.log"));
  EXPECT_FALSE(std::filesystem::exists(data() / "saves"));
  // The two entries are the working folder and the program itself.
  EXPECT_EQ(Recorded().size(), 2u);  // no arguments function: none
}

// Reading the folder opens a descriptor of its own, which is counted too. It adds the same to
// every count, so two counts can still be compared.
size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    count++;
  }
  return count;
}

TEST_F(ProcessTest, OutputOfLeavesNoDescriptorOpen) {
  InstallGame();
  SetFeatureList("a\tb\t0\tc\td\n");
  size_t before = OpenDescriptors();
  EXPECT_EQ(GameProcess::output_of(bin() / "murkel_tovrin", {"--list-features"}),
            "a\tb\t0\tc\td\n");
  EXPECT_EQ(OpenDescriptors(), before);
  // A program that cannot be started takes another way out, which must close its descriptors as
  // well.
  EXPECT_EQ(GameProcess::output_of(bin() / "missing", {"--list-features"}), "");
  EXPECT_EQ(OpenDescriptors(), before);
}

// Does nothing, but has to exist: by default SIGUSR1 would end the test program, and an ignored
// signal would not interrupt waitpid.
void Interrupted(int) {}

TEST_F(ProcessTest, TheWaiterThroughSignalsAndFailures) {
  // a signal that interrupts waitpid (no restart) does not end the wait
  struct sigaction action = {};
  action.sa_handler = Interrupted;
  sigaction(SIGUSR1, &action, nullptr);
  InstallGame();
  Path go = home() / "go";
  ScopedEnv wait("FAKE_GAME_WAIT", go.string());
  ScopedEnv five("FAKE_GAME_EXIT", "5");
  App app(nullptr);
  ASSERT_TRUE(app.play());
  // The signal goes to the waiter's thread itself, since one sent to the process could be taken by
  // another thread. The pause before each gives the waiter time to be back in waitpid.
  for (int i = 0; i < 5; i++) {
    usleep(10000);
    pthread_kill(app.process.waiter.native_handle(), SIGUSR1);
  }
  EXPECT_TRUE(app.process.running);
  WriteText(go, "");
  ASSERT_TRUE(WaitUntilEnded(app.process));
  EXPECT_EQ(app.process.exit_status, 5);
  // a child that cannot be waited for: -1, and the game no longer counts as running
  auto status = std::make_shared<GameProcess::Status>();
  status->running = true;
  // Clears the events of the game above, so that the count at the end is that of this call alone.
  DrainUserEvents();
  // The test's own process is not its child, so waitpid fails at once and the call can run on this
  // thread without blocking.
  wait_for_game(status, getpid());
  EXPECT_FALSE(status->running);
  EXPECT_EQ(status->exit_status, -1);
  EXPECT_EQ(DrainUserEvents(), 1);
}

#ifdef GAME_PROGRAM_PATH
TEST_F(ProcessTest, TheGameProgramsOwnList) {
  Path game = kbx2test::TestPath(GAME_PROGRAM_PATH);
  override_executable_folder(game.parent_path());
  // The launcher finds the program by name in its folder, so this makes sure that the lists
  // compared below come from the same program.
  ASSERT_EQ(game_program_path(), game);
  App app(nullptr);
  EXPECT_EQ(app.features_error, "");
  ASSERT_FALSE(app.features.empty());
  EXPECT_EQ(app.features, recomp::ParseFeatureList(GameProcess::output_of(game, {"--list-features"})));
  // Written out again, the parsed list must give the program's own bytes, which shows that reading
  // it loses nothing.
  EXPECT_EQ(recomp::FeatureListText(app.features),
            GameProcess::output_of(game, {"--list-features"}));
  for (const recomp::FeatureInfo& feature : app.features) {
    EXPECT_FALSE(feature.key.empty() || feature.page.empty() || feature.title.empty());
    EXPECT_EQ(feature.flags & recomp::kFeatureSessionOnly, 0) << feature.key;
  }
}
#endif

TEST(Steam, NotOfferedHere) {
  EXPECT_FALSE(can_add_to_steam());
  std::string message;
  // The refusal must come with a text that can be shown, not only with false.
  EXPECT_FALSE(add_to_steam(message));
  EXPECT_EQ(message, "Adding to Steam from here works on Linux and Steam Deck.");
}

}  // namespace
}  // namespace launcher::test
