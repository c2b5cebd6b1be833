// libFuzzer: any bytes of any size as a changed mt3j.10b in the palettes
// folder. The first byte chooses the file: 0 the bytes after it as they are;
// 1 the program's own file with the bytes after the next three (an offset)
// laid over it from there; 2 the program's own file made longer or shorter
// by the second byte (signed). Nothing may crash, and nothing outside the
// characters' colours may change.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/colours/fuzz_board.h"
#include "tests/file/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kbx2recomp;
  static const testing::FuzzBoard board;
  static const std::string own = testing::ColourRomFile(board.made);
  if (size == 0) return 0;
  std::string bytes;
  if (data[0] % 3 == 0) {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else if (data[0] % 3 == 1) {
    bytes = own;
    if (size >= 4) {
      size_t at = (size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3]) % bytes.size();
      for (size_t k = 4; k < size && at < bytes.size(); k++) bytes[at++] = char(data[k]);
    }
  } else {
    bytes = own;
    const int change = size >= 2 ? int8_t(data[1]) : 1;
    bytes.resize(size_t(int(bytes.size()) + change), '\x5A');
  }
  const std::filesystem::path& path = kbx2test::FuzzFilePath("mt3j.10b");
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));

  colours::PutBackGameColours();
  std::string messages;
  colours::TakeRomFile(path.parent_path().string(), messages);
  // the stand-in's colours lie in one span
  if (!board.SameOutside(testing::kSetBlocksAt, testing::kColourDataEnd)) std::abort();
  return 0;
}
