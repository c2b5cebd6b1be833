// The embedded files: both faces byte for byte as installed, nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "launcher/blob/blob.h"

namespace {

// Compares the bytes that launcher::blob returns for each font name with the file on disk, then
// checks that near-miss names give a null pointer and zero size.
std::vector<unsigned char> FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LauncherBlob, FacesAreTheInstalledFiles) {
  const struct {
    const char* name;
    const char* file;
  } faces[] = {{"font_regular", KBX2_FONT_REGULAR_FILE}, {"font_semibold", KBX2_FONT_SEMIBOLD_FILE}};
  for (const auto& face : faces) {
    const launcher::Blob blob = launcher::blob(face.name);
    const std::vector<unsigned char> bytes = FileBytes(face.file);
    // A file that cannot be opened reads as an empty vector, so this stops the test before an
    // empty blob could match it.
    ASSERT_GT(bytes.size(), 1000u) << face.file;
    // Must hold before the memcmp, which reads bytes.size() bytes from both sides.
    ASSERT_EQ(blob.size, bytes.size()) << face.name;
    EXPECT_EQ(std::memcmp(blob.data, bytes.data(), bytes.size()), 0) << face.name;
  }
  // Catches both names leading to one blob.
  EXPECT_NE(launcher::blob("font_regular").data, launcher::blob("font_semibold").data);
}

TEST(LauncherBlob, OtherNamesGiveNothing) {
  for (const char* name : {"", "font", "font_bold", "font_regular ", "FONT_REGULAR", "font_regular\n"}) {
    const launcher::Blob blob = launcher::blob(name);
    EXPECT_EQ(blob.data, nullptr) << name;
    EXPECT_EQ(blob.size, 0u) << name;
  }
}

}  // namespace
