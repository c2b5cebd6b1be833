// The sound test on port::Port: the stand-in set's 68000 program with the
// sound test's image as its sound program (its 68000 offers commands and
// answers the sound side, so the slot's "up" bytes are the game's), driven
// frame by frame, and the game program itself in a process of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "port/port.h"
#include "recomp/game.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"
#include "tests/port/sound_test_support.h"

namespace port {
namespace {

using kbx2recomp::Machine;

struct Sent {
  uint64_t frame;  // the board's
  std::vector<uint8_t> command;
};

// What the after-frame hook (the step right after the sound test's) saw.
struct Seen {
  const Port* port = nullptr;
  uint64_t state = 0;
  std::vector<Sent> sent;
  int reads_zero = 0, reads_stored = 0;
} seen;

void AfterFrame(Machine& board) {
  if (seen.port->sound_test_state != seen.state) {
    seen.state = seen.port->sound_test_state;
    seen.sent.push_back({board.frame, std::vector<uint8_t>(board.z80_shared, board.z80_shared + 16)});
  }
  // the Z80's read of the stereo byte
  const uint8_t read = board.Read(0xCFFE);
  if (read == 0 && board.z80_shared[0xFFE] != 0) seen.reads_zero++;
  if (read == board.z80_shared[0xFFE]) seen.reads_stored++;
}

class SoundTestRun : public ::testing::Test {
 protected:
  // A fresh run with --sound-test as the command line gives it; the driver
  // takes the commands.
  void Start(const char* sound_test, const std::string& rom = kbx2test::TestPath(ROOMY_SET)) {
    run = std::make_unique<Port>();
    const char* argv[] = {"murkel_tovrin", "--sound-test", sound_test, "--sound", "driver"};
    ASSERT_EQ(ParseOptions(5, argv, run->options), Parsed::kRun);
    run->options.rom = rom;
    std::string error;
    ASSERT_TRUE(run->Init(error)) << error;
    kbx2recomp::TheGame()->after_frame = AfterFrame;
    seen = Seen();
    seen.port = run.get();
    loaded = run->roms.sound;
  }
  void Frames(uint64_t n) {
    for (uint64_t i = 0; i < n; i++) {
      run->RunFrame();
      run->machine->audio.clear();
    }
  }

  std::unique_ptr<Port> run;
  std::vector<uint8_t> loaded;  // the sound image as the set gave it
};

// The four conditions, one call at a time on a board set by hand.
TEST_F(SoundTestRun, SendsOnlyWhenEveryConditionHolds) {
  Start("5:20");
  Machine& board = *run->machine;
  const struct {
    uint64_t frame;
    uint32_t every;
    uint8_t offered, ready, flag;
    bool sent;
  } cases[] = {
      {400, 20, 0x88, 0xFF, 0xFF, true},  {399, 1, 0x88, 0xFF, 0xFF, false},  // not before frame 400
      {401, 1, 0x88, 0xFF, 0xFF, true},   {410, 20, 0x88, 0xFF, 0xFF, false},  // not between periods
      {420, 20, 0x88, 0xFF, 0xFF, true},  {440, 20, 0x87, 0xFF, 0xFF, false},  // commands not offered
      {440, 20, 0x88, 0x77, 0xFF, false}, {440, 20, 0x88, 0xFF, 0x00, false},  // not up; slot not taken
      {440, 20, 0x88, 0xFF, 0x01, false}, {441, 0, 0x88, 0xFF, 0xFF, true},    // period 0: every frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " every " << c.every);
    board.frame = c.frame;
    run->options.sound_test_every = c.every;
    std::memset(board.z80_shared, 0xAA, 16);
    board.z80_shared[0xFFD] = c.offered;
    board.z80_shared[0xFFF] = c.ready;
    board.z80_shared[0x00F] = c.flag;
    const uint64_t state = run->sound_test_state;
    const std::vector<uint8_t> slot(board.z80_shared, board.z80_shared + 16);
    run->SoundTest();
    EXPECT_EQ(run->sound_test_state != state, c.sent);
    if (c.sent) {
      EXPECT_EQ(board.z80_shared[0x00F], 0);
    } else {
      EXPECT_EQ(std::vector<uint8_t>(board.z80_shared, board.z80_shared + 16), slot);
    }
    EXPECT_EQ(board.sound_test, 0);  // 5 is no multiple of 4
  }
}

// Over a run: one command every N frames from frame 400 on (the driver
// takes each within the frame); 5:1 and 5:0 one every frame.
TEST_F(SoundTestRun, SendsEveryNFramesFrom400) {
  const struct {
    const char* option;
    uint64_t every;
  } cases[] = {{"5:30", 30}, {"5:7", 7}, {"5:1", 1}, {"5:0", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Start(c.option);
    Frames(470);
    std::vector<uint64_t> expected;
    for (uint64_t f = 400; f <= 470; f++) {
      if (f % c.every == 0) expected.push_back(f);
    }
    std::vector<uint64_t> frames;
    for (const Sent& s : seen.sent) frames.push_back(s.frame);
    EXPECT_EQ(frames, expected);
  }
}

// The records written into the run's image and the first commands are those
// of the second working of the rules.
TEST_F(SoundTestRun, RecordsAndCommandsMatchTheSeparateWorking) {
  const test::Golden golden = test::ReadGolden(kbx2test::TestPath(GOLDEN_FOLDER) + "/sound_test_roomy.txt");
  ASSERT_EQ(golden.commands.size(), 24u);
  Start("7:1");
  Frames(399);
  EXPECT_TRUE(run->roms.sound == loaded);
  Frames(24);
  ASSERT_EQ(seen.sent.size(), 24u);
  for (size_t n = 0; n < 24; n++) EXPECT_EQ(seen.sent[n].command, golden.commands[n]) << "command " << n;
  EXPECT_TRUE(run->roms.sound == test::AfterRecords(loaded, golden));
  // the board and the driver read the image the records went into
  EXPECT_EQ(run->machine->roms, &run->roms);
  EXPECT_EQ(run->machine->driver->image, run->roms.sound.data());
}

// A code table without free entries (the far image's) gets no records, and
// the commands come all the same.
TEST_F(SoundTestRun, FullTableGetsNoRecordsButCommands) {
  Start("7:1", kbx2test::TestPath(ANYWHERE_SET));
  Frames(410);
  EXPECT_EQ(seen.sent.size(), 11u);  // frames 400 to 410
  std::vector<uint8_t> expected = loaded;
  // only the first instrument table's bytes changed (at 0xFFFF: the ten
  // marked ones and the ten silenced ones)
  for (uint64_t i = 0; i < 10; i++) {
    expected[0xFFFF + 0x145 + 8 * i] = 0;
    expected[0xFFFF + 0x191 + 8 * i] |= 0x80;
  }
  EXPECT_TRUE(run->roms.sound == expected);
}

TEST_F(SoundTestRun, SeedZeroWritesAndSendsNothing) {
  Start("0:1");
  Frames(420);
  EXPECT_TRUE(seen.sent.empty());
  EXPECT_EQ(run->sound_test_state, 0u);
  EXPECT_EQ(run->sound_test_count, 0u);
  EXPECT_TRUE(run->roms.sound == loaded);
  EXPECT_EQ(run->machine->sound_test, 0);
}

// With a seed that is a multiple of 4 the Z80 reads 0 at 0xCFFE all along.
TEST_F(SoundTestRun, SeedMultipleOfFourHidesTheStereoByte) {
  for (const char* option : {"8:30", "5:30"}) {
    SCOPED_TRACE(option);
    Start(option);
    Frames(420);
    ASSERT_FALSE(seen.sent.empty());
    const bool hidden = option[0] == '8';
    EXPECT_EQ(seen.reads_zero, hidden ? 420 : 0);
    EXPECT_EQ(seen.reads_stored, hidden ? 0 : 420);
  }
}

// The same seed, period and options give the same hash log; another seed
// another one.
TEST(SoundTestHash, SameSeedSameHashLog) {
  kbx2test::TempFolder folder("sound_test_hash");
  std::vector<std::string> logs;
  for (const char* option : {"7:3", "7:3", "9:3"}) {
    Port run;
    const char* argv[] = {"murkel_tovrin", "--sound-test", option, "--sound", "driver"};
    ASSERT_EQ(ParseOptions(5, argv, run.options), Parsed::kRun);
    run.options.rom = kbx2test::TestPath(ROOMY_SET);
    run.options.headless = true;
    run.options.frames = 430;
    run.options.hash_log = (folder.path / ("log" + std::to_string(logs.size()))).string();
    std::string error;
    ASSERT_TRUE(run.Init(error)) << error;
    kbx2recomp::TheGame()->after_frame = nullptr;
    EXPECT_EQ(RunHeadless(run), 0);
    run.Finish();
    logs.push_back(kbx2test::ReadWhole(run.options.hash_log));
  }
  ASSERT_FALSE(logs[0].empty());
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_NE(logs[0], logs[2]);
}

// The game program in a process of its own: the sound check on the test's
// image ends with status 0, and an image whose header points far runs to
// its end (under the sanitizers, without a report).
TEST(SoundTestProgram, RunsToTheEnd) {
  kbx2test::TempFolder folder("sound_test_program");
  const std::string roomy = kbx2test::TestPath(ROOMY_SET), anywhere = kbx2test::TestPath(ANYWHERE_SET);
  const struct {
    const std::string& set;
    const char* sound;
  } cases[] = {{roomy, "check"}, {anywhere, "driver"}, {anywhere, "check"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set + " " + c.sound);
    const std::string output = (folder.path / "output.txt").string();
    const std::string command = kbx2test::TestPath(GAME_PROGRAM) + " --rom " + c.set +
                                " --headless --frames 460 --stats --sound-test 7:1 --sound " + c.sound + " > " +
                                output + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = kbx2test::ReadWhole(output);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace port
