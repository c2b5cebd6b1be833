// Reading a whole outside file: regular files only, within the reader's
// bound, and never a wait, a crash or an allocation the file's size asks
// for when it is not read.
#include <unistd.h>

#include <string>
#include <vector>

#include "core/file/read_file.h"
#include "tests/file/hostile_files.h"

namespace kbx2recomp {
namespace {

namespace fs = std::filesystem;
using kbx2test::WriteWhole;

TEST(ReadWholeFile, RegularFilesUpToTheBound) {
  const kbx2test::TempFolder folder("read_file_test");
  struct Case {
    const char* name;
    std::string text;  // written unless the name is "none"
    uint64_t limit;
    FileRead read;
    std::string why;
  };
  const Case cases[] = {
      {"plain", std::string("ab\0c", 4), 100, FileRead::kRead, ""},
      {"empty", "", 0, FileRead::kRead, ""},
      {"exactly the bound", "12345", 5, FileRead::kRead, ""},
      {"one byte over", "123456", 5, FileRead::kTooLarge, "it is larger than 5 bytes"},
      {"far over", std::string(3 << 20, 'x'), 2 << 20, FileRead::kTooLarge, "it is larger than 2 MiB"},
      {"none", "", 100, FileRead::kMissing, "there is nothing there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder.path / c.name;
    if (std::string(c.name) != "none") WriteWhole(path, c.text);
    std::vector<uint8_t> bytes = {9};
    std::string text = "left", why;
    EXPECT_EQ(ReadWholeFile(path, c.limit, bytes, why), c.read);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(ReadWholeFile(path, c.limit, text, why), c.read);
    const std::string want = c.read == FileRead::kRead ? c.text : "";
    EXPECT_EQ(text, want);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), want);
  }
  // a file on the way that is no folder: nothing there either
  std::string text, why;
  EXPECT_EQ(ReadWholeFile((folder.path / "plain" / "inside").string(), 100, text, why), FileRead::kMissing);
}

TEST(ReadWholeFile, ThingsThatAreNoReadableFileAreRefusedAtOnce) {
  alarm(60);  // a reader waiting for a fifo's writer fails here
  for (const kbx2test::HostileCase& c : kbx2test::kHostileFiles) {
    SCOPED_TRACE(c.name);
    const kbx2test::TempFolder folder("read_file_test");
    const fs::path path = folder.path / "state1.bin";
    kbx2test::MakeHostile(c.kind, path);
    const FileRead want = c.kind == kbx2test::Hostile::kHuge ? FileRead::kTooLarge : FileRead::kRefused;
    EXPECT_TRUE(kbx2test::WhereUnreadable(c.kind, [&] {
      std::vector<uint8_t> bytes;
      std::string why;
      const bool refused = ReadWholeFile(path, 1 << 20, bytes, why) == want && bytes.empty() && !why.empty();
      // only the huge file is a regular one
      std::FILE* file = OpenRegularFile(path);
      if (file) std::fclose(file);
      return refused && (file != nullptr) == (c.kind == kbx2test::Hostile::kHuge);
    }));
    EXPECT_TRUE(kbx2test::StillThere(c.kind, path));
  }
  alarm(0);
  const kbx2test::TempFolder folder("read_file_test");
  std::string text, why;
  EXPECT_EQ(ReadWholeFile(folder.path, 100, text, why), FileRead::kRefused);
  EXPECT_EQ(why, "it is a folder");
}

TEST(ByteCount, WholeUnitsOrBytes) {
  EXPECT_EQ(ByteCount(16u << 20), "16 MiB");
  EXPECT_EQ(ByteCount(320u << 10), "320 KiB");
  EXPECT_EQ(ByteCount(128), "128 bytes");
  EXPECT_EQ(ByteCount(1), "1 byte");
  EXPECT_EQ(ByteCount((1u << 20) + 1), "1048577 bytes");
}

}  // namespace
}  // namespace kbx2recomp
