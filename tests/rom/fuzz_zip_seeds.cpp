// Writes the fuzzer's seed zips into the folder given: stored and deflated
// members, folders in names, a comment, an empty zip and a small set.
#include <cstdio>
#include <string>

#include "tools/make_synthetic_set/zip_writer.h"

int main(int argc, char** argv) {
  using namespace kbx2recomp;
  if (argc != 2) {
    std::fputs("usage: fuzz_zip_seeds FOLDER\n", stderr);
    return 2;
  }
  std::vector<uint8_t> text(300, 'a'), counting(64);
  for (size_t i = 0; i < counting.size(); i++) counting[i] = uint8_t(i * 7);
  const std::vector<uint8_t> seeds[] = {
      BuildZip({}),
      BuildZip({{"one.bin", text, 8}}),
      BuildZip({{"dir/two.bin", counting, 0}, {"three", text, 8}}, "a comment"),
      BuildZip({{"g0", counting, 8},
                {"g1", counting, 0},
                {"g2", text, 8},
                {"g3", text, 0},
                {"p0", counting, 8},
                {"p1", {1, 2, 3}, 0},
                {"s0", {}, 8}}),
  };
  int n = 0;
  for (const std::vector<uint8_t>& seed : seeds) {
    std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++) + ".zip";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(seed.data(), 1, seed.size(), file) != seed.size()) {
      std::fprintf(stderr, "fuzz_zip_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
    std::fclose(file);
  }
  return 0;
}
