// Writing a file whole: the new bytes replace the old file only when all of
// them were written; any failure leaves the old file and no temporary.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/file/write_file.h"
#include "tests/file/file_test_support.h"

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

}  // namespace
}  // namespace kbx2recomp
