// The main of a fuzz target in the normal builds: runs the target once on
// each file named, or on each file in each folder named, and says how many
// ran. A crash or a sanitizer report fails the run as it would the fuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::vector<uint8_t> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(data.data(), data.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int ran = 0, failed = 0;
  for (int i = 1; i < argc; i++) {
    std::error_code error;
    if (std::filesystem::is_directory(argv[i], error)) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
        if (!entry.is_regular_file()) continue;
        RunFile(entry.path()) ? ran++ : failed++;
      }
    } else {
      RunFile(argv[i]) ? ran++ : failed++;
    }
  }
  std::printf("%d inputs run, %d unreadable\n", ran, failed);
  return failed == 0 ? 0 : 1;
}
