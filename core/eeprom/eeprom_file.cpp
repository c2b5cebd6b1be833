#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/eeprom/eeprom.h"
#include "core/file/write_file.h"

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
  if (!WriteFileWhole(path, eeprom.words, Eeprom::kFileSize)) {
    message = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace kbx2recomp
