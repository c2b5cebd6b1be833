// Writing a file whole: the new bytes replace the old file only when all of
// them were written; any failure leaves the old file and no temporary.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/file/write_file.h"
#include "tests/file/file_test_support.h"
#include "tests/file/hostile_files.h"

namespace kbx2recomp {
namespace {

namespace fs = std::filesystem;
using kbx2test::ReadWhole;
using kbx2test::WriteWhole;

// the names in the folder, to see that no temporary was left
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileWhole, WritesNewAndReplacesOldFiles) {
  const kbx2test::TempFolder folder("write_file_test");
  const fs::path path = folder.path / "settings.ini";
  const std::string first = "[features]\npreset=pure\n";
  ASSERT_TRUE(WriteFileWhole(path, first.data(), first.size()));
  EXPECT_EQ(ReadWhole(path), first);

  WriteWhole(path, std::string(5000, 'x'));  // a longer old file leaves no tail behind
  const std::string second("a\0b", 3);
  ASSERT_TRUE(WriteFileWhole(path, second.data(), second.size()));
  EXPECT_EQ(ReadWhole(path), second);

  ASSERT_TRUE(WriteFileWhole(path, nullptr, 0));
  EXPECT_EQ(ReadWhole(path), "");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(Names(folder.path), std::vector<std::string>{"settings.ini"});
}

// A folder where the file should be, a file where its folder should be, a
// missing folder, and a file size limit that stops the write halfway.
TEST(WriteFileWhole, FailuresLeaveTheOldFileAndNoTemporary) {
  const kbx2test::TempFolder folder("write_file_test");
  const std::string data = "new contents\n";

  const fs::path taken = folder.path / "taken";
  fs::create_directory(taken);
  WriteWhole(taken / "inside", "kept");
  errno = 0;
  EXPECT_FALSE(WriteFileWhole(taken, data.data(), data.size()));
  EXPECT_NE(errno, 0);
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_EQ(ReadWhole(taken / "inside"), "kept");

  const fs::path plain = folder.path / "plain";
  WriteWhole(plain, "old");
  EXPECT_FALSE(WriteFileWhole(plain / "settings.ini", data.data(), data.size()));
  EXPECT_EQ(ReadWhole(plain), "old");

  EXPECT_FALSE(WriteFileWhole(folder.path / "missing" / "settings.ini", data.data(), data.size()));
  EXPECT_FALSE(fs::exists(folder.path / "missing"));

  const fs::path old = folder.path / "settings.ini";
  const std::string old_text = "[features]\npreset=enhanced\n";
  WriteWhole(old, old_text);
  const std::string big(1000, 'n');
  bool wrote;
  int error;
  {
    const kbx2test::FileSizeLimit limit(16);
    ASSERT_TRUE(limit.active());
    errno = 0;
    wrote = WriteFileWhole(old, big.data(), big.size());
    error = errno;
  }
  EXPECT_FALSE(wrote);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadWhole(old), old_text);

  EXPECT_EQ(Names(folder.path), (std::vector<std::string>{"plain", "settings.ini", "taken"}));
}

// A link named like the program's file (settings.ini kept in a dotfiles
// folder, say) stays a link, and its target gets the new bytes, whether the
// link is relative, absolute, one of a chain, or names a file not there yet.
TEST(WriteFileWhole, WritesThroughSymbolicLinks) {
  const kbx2test::TempFolder folder("write_file_test");
  fs::create_directory(folder.path / "real");
  const fs::path target = folder.path / "real" / "settings.ini";
  struct Case {
    const char* name;
    fs::path link_to;  // what the link at folder/name holds
  };
  const Case cases[] = {
      {"relative", "real/settings.ini"},
      {"absolute", target},
      {"chain", "relative"},
      {"dangling", "real/new.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWhole(target, "old\n");
    const fs::path link = folder.path / c.name;
    fs::create_symlink(c.link_to, link);
    const std::string text = std::string("written through ") + c.name + "\n";
    ASSERT_TRUE(WriteFileWhole(link, text.data(), text.size()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), c.link_to);
    EXPECT_EQ(ReadWhole(link), text);
  }
  EXPECT_EQ(ReadWhole(folder.path / "real" / "new.ini"), "written through dangling\n");
  EXPECT_EQ(Names(folder.path / "real"), (std::vector<std::string>{"new.ini", "settings.ini"}));
}

TEST(WriteFileWhole, KeepsTheFilesPermissions) {
  const kbx2test::TempFolder folder("write_file_test");
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                               fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read}) {
    const fs::path path = folder.path / "eeprom.bin";
    WriteWhole(path, "old");
    fs::permissions(path, mode);
    ASSERT_TRUE(WriteFileWhole(path, "new", 3));
    EXPECT_EQ(fs::status(path).permissions(), mode) << int(mode);
    EXPECT_EQ(ReadWhole(path), "new");
  }
}

// The file system takes names of up to 255 bytes: so does the writer, however
// long the name, with its temporary's name within the limit too.
TEST(WriteFileWhole, TakesTheLongestNames) {
  const kbx2test::TempFolder folder("write_file_test");
  for (size_t length : {200, 250, 251, 254, 255}) {
    const fs::path path = folder.path / std::string(length, 'n');
    const std::string text = std::to_string(length);
    EXPECT_TRUE(WriteFileWhole(path, text.data(), text.size())) << length;
    EXPECT_EQ(ReadWhole(path), text);
    fs::remove(path);
  }
  EXPECT_TRUE(Names(folder.path).empty());
}

// Writers killed at any moment of their write leave the file whole (the old
// bytes or a whole new file), and the next write removes every temporary
// they left.
TEST(WriteFileWhole, TemporariesOfKilledWritersAreRemoved) {
  const kbx2test::TempFolder folder("write_file_test");
  const fs::path path = folder.path / "state1.bin";
  const std::string old_text(1 << 20, 'o');
  WriteWhole(path, old_text);
  auto text = [](int n) { return std::string(1 << 20, char('a' + n % 26)); };
  for (int kill = 0; kill < 20; kill++) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 0;; n++) {
        const std::string bytes = text(n);
        WriteFileWhole(path, bytes.data(), bytes.size());
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500 + 250 * (kill % 16)));
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string now = ReadWhole(path);
    EXPECT_TRUE(now == old_text || (now.size() == old_text.size() && now == std::string(now.size(), now[0])));
  }
  // a writer killed while another wrote leaves its temporary in another slot
  WriteWhole(folder.path / "state1.bin.tmp3", "left");
  const std::string last = "last\n";
  ASSERT_TRUE(WriteFileWhole(path, last.data(), last.size()));
  EXPECT_EQ(ReadWhole(path), last);
  EXPECT_EQ(Names(folder.path), std::vector<std::string>{"state1.bin"});
}

// A leftover of another user in a folder that keeps others' files (a
// shared folder with the sticky bit) cannot be removed: the next slot is
// taken.
TEST(WriteFileWhole, ALeftoverThatCannotBeRemovedIsPassedBy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user: runs as root (as CI does)";
  const kbx2test::TempFolder folder("write_file_test");
  fs::permissions(folder.path, fs::perms::all | fs::perms::sticky_bit);
  WriteWhole(folder.path / "settings.ini.tmp0", "root's");
  const fs::path path = folder.path / "settings.ini";
  EXPECT_TRUE(kbx2test::AsNobody([&] { return WriteFileWhole(path, "new\n", 4); }));
  EXPECT_EQ(ReadWhole(path), "new\n");
  EXPECT_EQ(Names(folder.path), (std::vector<std::string>{"settings.ini", "settings.ini.tmp0"}));
}

}  // namespace
}  // namespace kbx2recomp
