// The move log in a temporary folder: the header, rows and their waits for
// an advantage, the file's place, a folder that cannot be written, and a
// move that ends without a result.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/frame_log.h"
#include "recomp/game.h"

namespace kbx2recomp::fight {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "character,input,air,move,startup,active,recovery,advantage,on\n";

// What the start function hands out: each call takes the next input text.
struct Starts {
  static inline std::vector<std::string> inputs;
  static inline size_t next = 0;
  static inline uint8_t air = 0;
  static MoveLog::Start Take(int player) {
    MoveLog::Start start;
    start.character = player == 0 ? "Pellory" : "Oskaran";
    start.input = next < inputs.size() ? inputs[next] : "5";
    next++;
    start.air = air;
    start.move = 0xAB012345;
    return start;
  }
};

class MoveLogTest : public ::testing::Test {
 protected:
  MoveLogTest() {
    folder = fs::temp_directory_path() / ("move_log_" + std::to_string(getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    LoadFeatures((folder / "settings.ini").string(), "");
    frames.Reset();
    Starts::inputs = {"6 LP", "2 MK", "4", "8 HP"};
    Starts::next = 0;
    Starts::air = 0;
  }
  ~MoveLogTest() override {
    SetRunningAhead(false);
    LoadFeatures("", "");
    fs::remove_all(folder);
  }

  // Both players' steps, then the log's, as the hook runs them; a missing
  // step is free ('.' free, 's' a move, 'a' its box out, 'r' reeling).
  void Steps(const std::string& one, const std::string& two = "") {
    for (size_t k = 0; k < std::max(one.size(), two.size()); k++) {
      for (int player = 0; player < 2; player++) {
        const std::string& script = player == 0 ? one : two;
        const char c = k < script.size() ? script[k] : '.';
        StepView view{};
        view.idle = c == '.';
        view.active = c == 'a';
        view.state = c == 'r' ? 1 : 0;
        frames.Step(player, view);
        log.Step(player, frames, Starts::Take);
      }
    }
  }

  std::string Text(const fs::path& path) const {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::string Written() const { return Text(folder / "frame_data.csv"); }

  fs::path folder;
  Frames frames;
  MoveLog log;
};

TEST_F(MoveLogTest, HeaderOnlyInAnEmptyFile) {
  { std::ofstream(folder / "frame_data.csv"); }  // empty
  Steps("saas." + std::string(61, '.'));
  EXPECT_EQ(Written(), std::string(kHeader) + "Pellory,6 LP,no,012345,2,2,1,,\n");

  MoveLog again;
  Starts::air = 1;
  frames.Reset();
  Steps("");
  again.Write(0, nullptr);  // nothing due: opens the file and clears the entry
  ::testing::internal::CaptureStderr();
  for (const char c : std::string("sa." + std::string(61, '.'))) {
    StepView view{};
    view.idle = c == '.';
    view.active = c == 'a';
    frames.Step(0, view);
    again.Step(0, frames, Starts::Take);
    frames.Step(1, StepView{0, 1, 0, 0, 0, 0});
    again.Step(1, frames, Starts::Take);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Written(), std::string(kHeader) + "Pellory,6 LP,no,012345,2,2,1,,\nPellory,2 MK,yes,012345,2,1,0,,\n");
}

TEST_F(MoveLogTest, SecondMoveWritesTheFirstWithoutAdvantage) {
  ::testing::internal::CaptureStderr();
  Steps("sas.sas.");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "frame data log: " + (folder / "frame_data.csv").string() + "\n");
  EXPECT_EQ(Written(), std::string(kHeader) + "Pellory,6 LP,no,012345,2,1,1,,\n");
  EXPECT_EQ(log.entries[0].ready, 1);
  EXPECT_EQ(log.entries[0].start.input, "2 MK");
}

TEST_F(MoveLogTest, RowsWaitSixtyStepsForTheAdvantage) {
  Steps("sa.");  // the results at step 3
  Steps(std::string(59, '.'));
  EXPECT_FALSE(fs::exists(folder / "frame_data.csv"));
  EXPECT_EQ(log.entries[0].waited, 60u);
  Steps(".");
  EXPECT_EQ(Written(), std::string(kHeader) + "Pellory,6 LP,no,012345,2,1,0,,\n");
  EXPECT_EQ(log.entries[0].ready, 0);
}

TEST_F(MoveLogTest, HitAndGuardRowsCarryTheAdvantage) {
  // player 1 hits player 2, then player 2's guarded hit on player 1
  Steps("s");
  frames.Contact(1, false);
  Steps("ass..", "rrrrrr.");
  frames.Contact(0, true);
  Steps("rrr.", "sa.");
  EXPECT_EQ(Written(), std::string(kHeader) +
                           "Pellory,6 LP,no,012345,2,1,2,+3,hit\n"
                           "Oskaran,2 MK,no,012345,2,1,0,+1,guard\n");
}

TEST_F(MoveLogTest, FeintThenAttackLogsTheAttacksOwnInput) {
  Steps("ss..sa." + std::string(61, '.'));
  EXPECT_EQ(Written(), std::string(kHeader) + "Pellory,2 MK,no,012345,2,1,0,,\n");
}

TEST_F(MoveLogTest, MoveCutShortByAHitWritesNoRow) {
  Steps("ssrr.sa." + std::string(61, '.'));
  EXPECT_EQ(Written(), std::string(kHeader) + "Pellory,2 MK,no,012345,2,1,0,,\n");
}

TEST_F(MoveLogTest, StartupZeroWritesNothing) {
  {
    MoveLog alone;
    alone.entries[0].ready = 1;
    alone.entries[0].start.character = "Pellory";
    alone.Write(0, nullptr);
    EXPECT_EQ(alone.entries[0].ready, 0);
    EXPECT_EQ(alone.entries[0].start.character, "");
  }  // closed: the header is out
  EXPECT_EQ(Written(), kHeader);
}

TEST_F(MoveLogTest, SilentWhileRunningAhead) {
  SetRunningAhead(true);
  Steps("sa.");
  EXPECT_EQ(log.entries[0].started, 0);
  EXPECT_EQ(log.entries[0].ready, 0);
}

TEST_F(MoveLogTest, WithoutSettingsPathTheFileIsInTheCurrentFolder) {
  LoadFeatures("", "");
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  ::testing::internal::CaptureStderr();
  Steps("sa." + std::string(61, '.'));
  const std::string said = ::testing::internal::GetCapturedStderr();
  fs::current_path(before);
  EXPECT_EQ(said, "frame data log: ./frame_data.csv\n");
  EXPECT_EQ(Written(), std::string(kHeader) + "Pellory,6 LP,no,012345,2,1,0,,\n");
}

TEST_F(MoveLogTest, UnwritableFolderIsToldOnceAndRowsAreDropped) {
  // a file where the folder should be: refused even to root
  { std::ofstream(folder / "file") << "x"; }
  LoadFeatures((folder / "file" / "settings.ini").string(), "");
  ::testing::internal::CaptureStderr();
  Steps("sa.sa.sa." + std::string(61, '.'));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "frame data log: cannot write " + (folder / "file" / "frame_data.csv").string() + "\n");
  EXPECT_EQ(log.file, nullptr);
  EXPECT_EQ(log.entries[0].ready, 0);
  EXPECT_EQ(Starts::next, 3u);
}

// A fifo named like the log is no log (a folder is refused by the open
// alone): it is told once, never written to or waited on, and stays.
TEST_F(MoveLogTest, AFifoNamedLikeTheLogIsToldAndLeftAlone) {
  const fs::path path = folder / "frame_data.csv";
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  ::testing::internal::CaptureStderr();
  Steps("sa.sa.sa." + std::string(61, '.'));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "frame data log: cannot write " + path.string() + "\n");
  EXPECT_EQ(log.file, nullptr);
  EXPECT_TRUE(fs::is_fifo(path));
}

TEST(CharacterNames, ByTheCharacterByte) {
  EXPECT_STREQ(CharacterName(0), "Pellory");
  EXPECT_STREQ(CharacterName(7), "Mirabette");
  EXPECT_STREQ(CharacterName(10), "Brumel");
  EXPECT_STREQ(CharacterName(11), "?");
  EXPECT_STREQ(CharacterName(12), "X-Lark");
  EXPECT_STREQ(CharacterName(15), "Oskaran");
  EXPECT_STREQ(CharacterName(16), "?");
  EXPECT_STREQ(CharacterName(255), "?");
}

}  // namespace
}  // namespace kbx2recomp::fight
