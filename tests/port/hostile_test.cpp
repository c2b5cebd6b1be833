// The game program given, for each file it reads, something a player's
// machine can hold there that is no such file: it goes on at once (or says
// why it cannot start), and what stands there stays as it was.
#include <unistd.h>

#include "tests/file/hostile_files.h"
#include "tests/port/run_support.h"

namespace port {
namespace {

using kbx2test::Hostile;
using testing::RunProgram;
using testing::StandIn;

struct Role {
  const char* name;
  std::vector<std::string> (*args)(const std::string& path);
  int status;
  const char* says;  // the start of what it says on standard error, PATH for the path
};

const Role kRoles[] = {
    {"state", [](const std::string& p) { return std::vector<std::string>{"--state-load", "5:" + p}; }, 0,
     "cannot read PATH: "},
    {"movie", [](const std::string& p) { return std::vector<std::string>{"--movie", p}; }, 1,
     "Murkel Tovrin: cannot read the movie PATH: "},
    // the stand-in's program writes its settings memory in its first frames
    {"eeprom", [](const std::string& p) { return std::vector<std::string>{"--eeprom", p}; }, 0,
     "eeprom: PATH could not be read, so it is not written over\n"},
    // a feature changed at a tick is stored in the settings file at once
    {"settings",
     [](const std::string& p) { return std::vector<std::string>{"--settings", p, "--keys", "3:frun_ahead=1"}; }, 0,
     "settings: PATH could not be read ("},
};

std::string WithPath(std::string text, const std::string& path) {
  const size_t at = text.find("PATH");
  return at == std::string::npos ? text : text.replace(at, 4, path);
}

TEST(HostileFiles, TheProgramGoesOnAndLeavesThemAlone) {
  alarm(240);  // a read that waits for a fifo's writer fails here
  for (const Role& role : kRoles) {
    for (const kbx2test::HostileCase& c : kbx2test::kHostileFiles) {
      SCOPED_TRACE(std::string(role.name) + ", " + c.name);
      const kbx2test::TempFolder folder("hostile");
      const std::string path = (folder.path / role.name).string();
      kbx2test::MakeHostile(c.kind, path);
      // a huge file is only a file of the wrong size for the settings
      // memory: it is replaced by the chip's 128 bytes
      const bool replaced = std::string(role.name) == "eeprom" && c.kind == Hostile::kHuge;
      EXPECT_TRUE(kbx2test::WhereUnreadable(c.kind, [&] {
        const testing::Ran ran = RunProgram(StandIn(10, role.args(path)));
        const std::string says = replaced ? "" : WithPath(role.says, path);
        return ran.status == role.status && ran.err.compare(0, says.size(), says) == 0;
      }));
      EXPECT_EQ(kbx2test::StillThere(c.kind, path), !replaced);
    }
  }
  alarm(0);
}

// A state is about 320 KiB: a larger file is refused before it is read, and
// the run goes on to its end (the settings memory is written back).
TEST(HostileFiles, AHugeStateIsRefusedAtOnce) {
  const kbx2test::TempFolder folder("hostile");
  const std::string state = (folder.path / "state1.bin").string();
  const std::string eeprom = (folder.path / "eeprom.bin").string();
  kbx2test::MakeHostile(Hostile::kHuge, state);
  const testing::Ran ran = RunProgram(StandIn(10, {"--state-load", "5:" + state, "--eeprom", eeprom}));
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "cannot read " + state + ": it is larger than 8 MiB\n");
  EXPECT_EQ(std::filesystem::file_size(eeprom), 128u);
}

}  // namespace
}  // namespace port
