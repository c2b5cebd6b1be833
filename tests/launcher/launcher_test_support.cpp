/*
 * Gives each launcher test its own data and launcher folders, a copy of the fake game to start,
 * and variables that tell that copy what to do. SetUp points the launcher at the folders and
 * starts SDL's event queue. InstallGame and SetFeatureList add variables that env_ holds until
 * TearDown. A game run writes its folder and arguments to the record file, which is complete once
 * WaitUntilEnded returns true.
 */
#include "tests/launcher/launcher_test_support.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/file/test_paths.h"

namespace launcher::test {

std::string ReadText(const Path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const Path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // An unset variable is told apart from an empty one, so the destructor removes the first and
  // restores the second.
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::string WriteUsableSet(kbx2recomp::SyntheticForm form, const Path& folder) {
  kbx2recomp::RomList list = kbx2recomp::GameRomList();
  kbx2recomp::SyntheticSizes sizes{64, 64, 64, 64};
  kbx2recomp::SyntheticSet set;
  std::string error, path;
  EXPECT_TRUE(kbx2recomp::MakeSyntheticSet(list, {}, sizes, set, error)) << error;
  EXPECT_TRUE(kbx2recomp::WriteSyntheticSet(set, list, form, folder.string(), path, error))
      << error;
  return path;
}

int DrainUserEvents() {
  int users = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_EVENT_USER) users++;
  }
  return users;
}

void LauncherTest::SetUp() {
  std::filesystem::create_directories(bin());
  env_.push_back(std::make_unique<ScopedEnv>("MURKEL_TOVRIN_HOME", data().string()));
  override_executable_folder(bin());
  ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS));
  DrainUserEvents();
}

void LauncherTest::TearDown() {
  SDL_Quit();
  override_executable_folder(Path());
  env_.clear();
}

Path LauncherTest::InstallGame(const std::string& name, const Path& folder) {
  Path target = (folder.empty() ? bin() : folder) / name;
  std::filesystem::create_directories(target.parent_path());
  // The permissions are copied too, which keeps the copy executable.
  std::filesystem::copy_file(kbx2test::TestPath(FAKE_GAME_PATH), target,
                             std::filesystem::copy_options::overwrite_existing);
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_RECORD", record().string()));
  return target;
}

void LauncherTest::SetFeatureList(const std::string& text) {
  Path list = home() / "list.txt";
  WriteText(list, text);
  env_.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_LIST", list.string()));
}

// Only text that ends in a newline counts: "/data\nprog\n" gives two entries, an absent record
// none. An argument that holds a newline comes back as several entries.
std::vector<std::string> LauncherTest::Recorded() const {
  std::vector<std::string> lines;
  std::string text = ReadText(record());
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool LauncherTest::WaitUntilEnded(const GameProcess& process) {
  // 6000 turns of 5 ms allow about 30 seconds. The flag is read again after the loop, so an end
  // during the last sleep still counts.
  for (int i = 0; i < 6000 && process.running; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !process.running;
}

}  // namespace launcher::test
