// Helpers for the launcher's tests: a data folder named by MURKEL_TOVRIN_HOME
// and a launcher folder, both temporary; the fake game program installed
// there; stand-in ROM sets; files read whole; the user events SDL holds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/app.h"
#include "tests/rom/rom_test_support.h"
#include "tools/make_synthetic_set/synthetic_set.h"

namespace launcher::test {

using Path = std::filesystem::path;

std::string ReadText(const Path& path);
void WriteText(const Path& path, const std::string& text);

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

// Writes a stand-in set of small files that passes the game's check, in
// the given form, into folder; gives the path the launcher takes.
std::string WriteUsableSet(kbx2recomp::SyntheticForm form, const Path& folder);

// Removes every event SDL holds and counts the user events among them.
int DrainUserEvents();

// A temporary home: data/ named by MURKEL_TOVRIN_HOME, bin/ standing for the
// launcher's folder, the fake game told what to do through its environment.
class LauncherTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Path home() const { return temp_.path(); }
  Path data() const { return home() / "data"; }
  Path bin() const { return home() / "bin"; }
  // copies the fake game into folder (bin/ by default) under name
  Path InstallGame(const std::string& name = "murkel_tovrin", const Path& folder = Path());
  // the fake game's --list-features text
  void SetFeatureList(const std::string& text);
  // what the last game run recorded: its working folder, then argv
  std::vector<std::string> Recorded() const;
  Path record() const { return home() / "record.txt"; }
  // waits (bounded) until the process's running flag is clear
  static bool WaitUntilEnded(const GameProcess& process);

  kbx2recomp::test::TempFolder temp_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

}  // namespace launcher::test
