// Writes the EEPROM file fuzzer's seeds into the folder given: an erased
// chip's 128 bytes, a chip with settings written, and files a byte short
// and a byte long.
#include <cstdio>
#include <string>

#include "core/eeprom/eeprom.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_eeprom_file_seeds FOLDER\n", stderr);
    return 2;
  }
  kbx2recomp::Eeprom eeprom;
  std::string written(reinterpret_cast<const char*>(eeprom.words), kbx2recomp::Eeprom::kFileSize);
  for (size_t i = 0; i < 24; i++) written[i] = char(i * 37 + 1);
  const struct {
    const char* name;
    std::string bytes;
  } seeds[] = {
      {"erased.bin", std::string(kbx2recomp::Eeprom::kFileSize, '\xFF')},
      {"written.bin", written},
      {"short.bin", written.substr(1)},
      {"long.bin", written + '\0'},
  };
  for (const auto& seed : seeds) {
    const std::string path = std::string(argv[1]) + "/" + seed.name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), file) != seed.bytes.size() ||
        std::fclose(file) != 0) {
      std::fprintf(stderr, "fuzz_eeprom_file_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
