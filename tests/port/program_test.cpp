// The game program's statuses and messages on the stand-in set: the feature
// list, options it does not take, start-up failures, --dump-program and a
// rewrite that differs under --check-rewrites. Failures run headless: no
// message box.
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/m68k/m68k.h"
#include "core/runtime/runtime.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tests/port/run_support.h"
#include "tests/fresh_process.h"

namespace port {
namespace {

using kbx2test::ReadWhole;
using kbx2test::TempFolder;
using testing::RunProgram;
using testing::StandIn;

TEST(Program, ListFeatures) {
  const testing::Ran ran = RunProgram({"--list-features", "--no-such-option"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, ReadWhole(kbx2test::TestPath(LIST_FEATURES_GOLDEN)));
  EXPECT_EQ(ran.err, "");
}

// Features kept in launcher.ini (flag 0x10) are the launcher's own: left out.
TEST(Program, ListFeaturesLeavesOutTheLaunchersVideoKeys) {
  kbx2test::InAFreshProcess([&] {
    kbx2recomp::TheGame()->features.push_back({"video_key", "Display", "Video key", "", 0x10, {}});
    kbx2recomp::TheGame()->features.push_back({"listed_key", "Display", "Listed key", "Help.", 0x2, {}});
    const testing::Ran ran = RunProgram({"--list-features"});
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.out.find("video_key"), std::string::npos);
    EXPECT_EQ(ran.out.find("listed_key\tDisplay\t2\tListed key\tHelp.\n"), 0u) << ran.out;
  });
}

TEST(Program, UnknownOptionsGiveTheUsage) {
  const std::string usage = ReadWhole(kbx2test::TestPath(USAGE_GOLDEN));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--fast"},
                                               std::vector<std::string>{"--fast", "--list-features"},
                                               std::vector<std::string>{"rom.zip"}}) {
    const testing::Ran ran = RunProgram(args);
    EXPECT_EQ(ran.status, 2) << args[0];
    EXPECT_EQ(ran.err, usage) << args[0];
    EXPECT_EQ(ran.out, "") << args[0];
  }
}

TEST(Program, StartUpFailures) {
  TempFolder folder("program_failures");
  const std::string missing_set = (folder.path / "mtovj.zip").string();
  const std::string missing_movie = (folder.path / "run.movie").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--rom", missing_set, "--headless"}, "there is no " + missing_set},
      {StandIn(1, {"--cpu", "fast"}), "--cpu: native, blocks, interp or check"},
      {StandIn(1, {"--sound", "driver"}), "--sound: this game's sound program is not one there is a driver for"},
      {StandIn(1, {"--sound", "check"}), "--sound: this game's sound program is not one there is a driver for"},
      {StandIn(1, {"--sound", "fm"}), "--sound: this game's sound program is not one there is a driver for"},
      {{"--rom", kbx2test::TestPath(STAND_IN_DRIVER_SET), "--headless", "--sound", "fm"},
       "--sound: driver, z80 or check"},
      {StandIn(1, {"--movie", missing_movie}), "cannot read the movie " + missing_movie},
  };
  for (const auto& c : cases) {
    const testing::Ran ran = RunProgram(c.args);
    EXPECT_EQ(ran.status, 1) << c.message;
    EXPECT_EQ(ran.err, "Murkel Tovrin: " + c.message + "\n");
  }
}

TEST(Program, TheDriversSetTakesTheDriver) {
  // (check would end at the first difference: the stand-in's sound program is not the driver's)
  for (const char* side : {"z80", "driver"}) {
    const testing::Ran ran =
        RunProgram({"--rom", kbx2test::TestPath(STAND_IN_DRIVER_SET), "--headless", "--frames", "30", "--sound", side});
    EXPECT_EQ(ran.status, 0) << side << ran.err;
  }
}

TEST(Program, CheckModeIsNotInThisBuild) {
  std::vector<const char*> argv = {"murkel_tovrin"};
  const std::vector<std::string> args = StandIn(5, {"--cpu", "check"});
  for (const std::string& a : args) argv.push_back(a.c_str());
  EXPECT_EXIT(Main(int(argv.size()), argv.data()), ::testing::ExitedWithCode(1),
              "this build cannot check translated code \\(build the check target\\)");
}

TEST(Program, DumpProgram) {
  TempFolder folder("dump_program");
  const std::string out = (folder.path / "out").string();
  const std::string log = (folder.path / "hash.log").string();
  testing::Ran ran = RunProgram(StandIn(100, {"--dump-program", out, "--hash-log", log}));
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ReadWhole(out).size(), 0x400000u);
  EXPECT_EQ(ReadWhole(out + ".z80").size(), 0x8000u);
  EXPECT_EQ(ReadWhole(out + ".data"), ReadWhole(out));  // one view is a copy of the other
  EXPECT_EQ(ReadWhole(log), "");                        // no frame ran
  // the reset vector: the stack and the start of the board's test program
  EXPECT_EQ(ReadWhole(out).substr(0, 8), std::string("\x00\xFF\xFF\x00\x00\x00\x01\x00", 8));

  const std::string unwritable = (folder.path / "no" / "out").string();
  ran = RunProgram(StandIn(100, {"--dump-program", unwritable}));
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "cannot write " + unwritable + "\n");
}

// The address of a routine of the board's test program, from its symbols.
uint32_t Symbol(const std::string& name) {
  std::ifstream symbols(kbx2test::TestPath(BOARD_SYMBOLS));
  std::string line;
  while (std::getline(symbols, line)) {
    std::istringstream fields(line);
    std::string address, kind, symbol;
    if (fields >> address >> kind >> symbol && symbol == name) return uint32_t(std::stoul(address, nullptr, 16));
  }
  ADD_FAILURE() << "no symbol " << name;
  return 0;
}

// the test program's clamp without its clamping: the flags come out otherwise
void ClampThatDiffers(kbx2recomp::M68K& m) { m.pc = kbx2recomp::Pop32(m); }

TEST(Program, ARewriteThatDiffersEndsTheRunWithStatusFour) {
  kbx2recomp::AddRewrite(Symbol("clamp"), "ClampThatDiffers", ClampThatDiffers, 0, 20);
  testing::Ran ran = RunProgram(StandIn(60, {"--check-rewrites", "--auto", "1"}));
  EXPECT_EQ(ran.status, 4) << ran.err;
  EXPECT_NE(ran.err.find("ClampThatDiffers"), std::string::npos) << ran.err;
  // without the check the rewrite simply runs
  ran = RunProgram(StandIn(60, {"--auto", "1"}));
  EXPECT_EQ(ran.status, 0) << ran.err;
}

}  // namespace
}  // namespace port
