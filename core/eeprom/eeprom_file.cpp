#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/eeprom/eeprom.h"

namespace kbx2recomp {

bool ReadEepromFile(Eeprom& eeprom, const std::string& path, std::string& message) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    message = "cannot open " + path;
    return false;
  }
  // one byte more than the image, to tell a longer file from an exact one
  uint8_t bytes[Eeprom::kFileSize + 1];
  size_t got = std::fread(bytes, 1, sizeof(bytes), file);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    message = "cannot read " + path;
    return false;
  }
  if (got != size_t(Eeprom::kFileSize)) {
    message = path + " is not " + std::to_string(Eeprom::kFileSize) + " bytes long";
    return false;
  }
  std::memcpy(eeprom.words, bytes, Eeprom::kFileSize);
  return true;
}

bool WriteEepromFile(const Eeprom& eeprom, const std::string& path, std::string& message) {
  // a failed write must leave the previous file whole: write beside it, then rename
  std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    message = "cannot create " + temporary;
    return false;
  }
  bool written = std::fwrite(eeprom.words, 1, Eeprom::kFileSize, file) == size_t(Eeprom::kFileSize);
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written) {
    std::remove(temporary.c_str());
    message = "cannot write " + temporary;
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    message = "cannot replace " + path;
    return false;
  }
  return true;
}

}  // namespace kbx2recomp
