// The ROM set: the check with its messages, the search near the launcher,
// the choice kept in launcher.ini, the dialog's answer and the check thread.
#include <SDL3/SDL_events.h>

#include <condition_variable>

#include "tests/launcher/launcher_test_support.h"

namespace launcher::test {
namespace {

using kbx2recomp::SyntheticForm;
using RomCheckTest = LauncherTest;

constexpr const char* kFullName = "Murkel Tovrin: Gravenhold (Japan 970519)";

std::string SavedGameFile(const Path& data) {
  recomp::Ini ini(data / "launcher.ini");
  ini.load();
  return ini.get("game", "rom");
}

TEST_F(RomCheckTest, UsableSetsInEveryForm) {
  for (SyntheticForm form : {SyntheticForm::Zip, SyntheticForm::Split, SyntheticForm::Folder}) {
    Path folder = home() / ("set" + std::to_string(int(form)));
    std::string path = WriteUsableSet(form, folder);
    CheckResult result = check_rom_set(path);
    EXPECT_EQ(result.state, 0) << path;
    EXPECT_EQ(result.message, kFullName);
    App app(nullptr);
    app.use_game_file(path);
    EXPECT_EQ(app.check_state, 0);
    EXPECT_EQ(app.check_message, kFullName);
    EXPECT_EQ(app.game_file, path);
    EXPECT_EQ(SavedGameFile(data()), path);
    // the next start checks the saved set
    App again(nullptr);
    EXPECT_EQ(again.game_file, path);
    EXPECT_EQ(again.check_state, 0);
  }
}

TEST_F(RomCheckTest, UnusableSetsSayWhy) {
  std::string path = WriteUsableSet(SyntheticForm::Folder, home() / "set");
  WriteText(Path(path) / "mt3.01", "another region's sound program");
  kbx2recomp::RomSet set;
  std::string reader;
  ASSERT_FALSE(kbx2recomp::LoadRomSet(path, kbx2recomp::GameRomList(), set, reader));
  CheckResult result = check_rom_set(path);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.message, "Not usable: " + reader +
                                ". This port needs the set mtovj (Murkel Tovrin: Gravenhold "
                                "(Japan 970519)). Other versions and regions of the game will "
                                "not work.");
  for (std::string missing : {std::string(), (home() / "gone.zip").string()}) {
    result = check_rom_set(missing);
    EXPECT_EQ(result.state, 2);
    EXPECT_EQ(result.message, "It isn't there any more.");
  }
  // a path is kept whether or not it is usable
  App app(nullptr);
  app.use_game_file(path);
  EXPECT_EQ(app.check_state, 2);
  EXPECT_EQ(SavedGameFile(data()), path);
}

// launcher.ini holds a value on one line, without blanks at its ends: a set
// whose path it cannot hold as it is is checked and shown as any other, but
// is not stored (nor is the one chosen before kept in its place), and the
// page has a note that says so. The same note tells of a file that cannot
// be written.
TEST_F(RomCheckTest, APathTheFileCannotHoldIsNotedNotLost) {
  const std::string earlier = WriteUsableSet(SyntheticForm::Zip, home() / "earlier");
  for (const char* folder : {"line\nbreak", "blank at the end ", "line\rend"}) {
    SCOPED_TRACE(folder);
    const std::string path = WriteUsableSet(SyntheticForm::Folder, home() / folder);
    App app(nullptr);
    app.use_game_file(earlier);
    EXPECT_EQ(app.game_file_note, "");
    app.use_game_file(path);
    EXPECT_EQ(app.check_state, 0);
    EXPECT_EQ(app.game_file, path);
    EXPECT_NE(app.game_file_note.find("launcher.ini cannot hold this path as it is"), std::string::npos);
    EXPECT_EQ(SavedGameFile(data()), "");
  }
  // a path it holds clears the note
  App app(nullptr);
  app.use_game_file(home() / "line\nbreak");
  app.use_game_file(earlier);
  EXPECT_EQ(app.game_file_note, "");
  EXPECT_EQ(SavedGameFile(data()), earlier);
  // a launcher.ini that cannot be read is not written over
  std::filesystem::remove(data() / "launcher.ini");
  std::filesystem::create_directory(data() / "launcher.ini");
  App unsaved(nullptr);
  unsaved.use_game_file(earlier);
  EXPECT_EQ(unsaved.check_state, 0);
  EXPECT_EQ(unsaved.game_file_note, "The launcher will not remember this choice: " + (data() / "launcher.ini").string() +
                                        " could not be read (it is a folder), so it is not written over.");
  EXPECT_TRUE(std::filesystem::is_directory(data() / "launcher.ini"));
}

TEST_F(RomCheckTest, SearchUpwardsFromTheLauncher) {
  // d0/d1/.../d9: from d9, d2 is seven levels up, d1 eight
  Path chain = home() / "d0";
  std::vector<Path> levels = {chain};
  for (int i = 1; i <= 9; i++) levels.push_back(levels.back() / (std::string("d") += std::to_string(i)));
  std::filesystem::create_directories(levels.back());
  struct Case {
    int level;
    bool found;
  };
  for (Case c : {Case{9, true}, Case{7, true}, Case{2, true}, Case{1, false}, Case{0, false}}) {
    Path rom = levels[c.level] / "rom";
    WriteUsableSet(SyntheticForm::Folder, rom);
    EXPECT_EQ(find_rom_set(levels.back()), c.found ? rom.string() : "") << c.level;
    std::filesystem::remove_all(rom);
  }
  EXPECT_EQ(find_rom_set(Path()), "");
  EXPECT_EQ(find_rom_set(home() / "not" / "there"), "");
  // a "rom" that is no folder, or not usable, is passed over
  WriteText(levels[9] / "rom", "a file");
  WriteText(levels[8] / "rom" / "readme.txt", "nothing usable");
  std::string above = WriteUsableSet(SyntheticForm::Folder, levels[6] / "rom");
  EXPECT_EQ(find_rom_set(levels[9]), above);
}

TEST_F(RomCheckTest, FoundAtTheFirstStartAndSaved) {
  Path launcher = home() / "games" / "port" / "bin";
  std::filesystem::create_directories(launcher);
  override_executable_folder(launcher);
  std::string found = WriteUsableSet(SyntheticForm::Folder, home() / "games" / "rom");
  {
    App app(nullptr);
    EXPECT_EQ(app.game_file, found);
    EXPECT_EQ(app.check_state, 0);
    EXPECT_EQ(SavedGameFile(data()), found);
  }
  // a saved set that is gone is found out, and the search takes over
  std::string zip = WriteUsableSet(SyntheticForm::Zip, home() / "zips");
  {
    App app(nullptr);
    app.use_game_file(zip);
  }
  std::filesystem::remove_all(home() / "zips");
  App app(nullptr);
  EXPECT_EQ(app.game_file, found);
  EXPECT_EQ(app.check_state, 0);
  // a usable saved set stops the search
  std::string other = WriteUsableSet(SyntheticForm::Zip, home() / "zips");
  app.use_game_file(other);
  App kept(nullptr);
  EXPECT_EQ(kept.game_file, other);
}

TEST_F(RomCheckTest, TheDialogsAnswer) {
  App app(nullptr);
  const char* none[] = {nullptr};
  const char* one[] = {"/sets/mtovj.zip", "/sets/other.zip", nullptr};
  on_file_chosen(&app, nullptr, -1);  // an error
  EXPECT_EQ(DrainUserEvents(), 1);
  on_file_chosen(&app, none, -1);  // cancelled
  EXPECT_EQ(DrainUserEvents(), 1);
  EXPECT_EQ(app.chosen_path, "");
  on_file_chosen(&app, one, 0);
  EXPECT_EQ(DrainUserEvents(), 1);
  EXPECT_EQ(app.chosen_path, "/sets/mtovj.zip");
  on_file_chosen(&app, none, -1);  // a later cancel keeps the answer not yet taken
  EXPECT_EQ(app.chosen_path, "/sets/mtovj.zip");
}

TEST_F(RomCheckTest, ADroppedSetIsCheckedOnTheGamePage) {
  std::string path = WriteUsableSet(SyntheticForm::Folder, home() / "mtovj");
  App app(nullptr);
  app.current_page = 2;
  SDL_Event drop{};
  drop.type = SDL_EVENT_DROP_FILE;
  drop.drop.data = path.c_str();
  EXPECT_TRUE(app.consume(drop));
  EXPECT_EQ(app.current_page, 0);
  EXPECT_EQ(app.check_state, 0);
  EXPECT_EQ(app.check_message, kFullName);
  EXPECT_EQ(SavedGameFile(data()), path);
}

// A check on its own thread that goes on only when the test lets it.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::string> checked;

  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
};

TEST_F(RomCheckTest, ChecksInTheBackground) {
  Gate gate;
  Description d;
  d.has_game_file = true;
  d.game_file_key = "rom";
  d.check_in_background = true;
  d.check = [&](const std::string& path) {
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.open; });
    gate.checked.push_back(path);
    return CheckResult{0, "fine " + path};
  };
  App app(nullptr, d);
  app.use_game_file("first");
  EXPECT_TRUE(app.checking);
  EXPECT_TRUE(app.busy());
  app.use_game_file("second");  // dropped while the check runs
  EXPECT_EQ(app.game_file, "first");
  EXPECT_EQ(SavedGameFile(data()), "first");
  gate.Open();
  // the worker clears the flag before it wakes the main loop: wait for
  // the thread itself, so that its wake-up has been sent
  app.check_thread.join();
  EXPECT_FALSE(app.checking);
  {
    std::lock_guard<std::mutex> lock(app.mutex);
    EXPECT_EQ(app.check_state, 0);
    EXPECT_EQ(app.check_message, "fine first");
  }
  EXPECT_EQ(DrainUserEvents(), 1);
  app.use_game_file("third");  // joins the old thread first
  while (app.checking) std::this_thread::yield();
  EXPECT_EQ(gate.checked, (std::vector<std::string>{"first", "third"}));
  // the saved choice is checked at the next start, and the search waits for it
  bool searched = false;
  d.find = [&](const Path&) {
    searched = true;
    return std::string();
  };
  App next(nullptr, d);
  EXPECT_FALSE(searched);
  EXPECT_EQ(next.game_file, "third");
  // destroyed while its check runs: the thread is joined
  gate.open = false;
  {
    App busy(nullptr, d);
    EXPECT_TRUE(busy.checking);
    gate.Open();
  }
}

}  // namespace
}  // namespace launcher::test
