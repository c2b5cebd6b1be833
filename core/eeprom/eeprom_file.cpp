/*
 * Moves the chip's words between an Eeprom and a file of exactly 128 bytes, leaving size bounds,
 * refusals and safe replacement to ReadWholeFile and WriteFileWhole. The bytes go over as they lie
 * in memory, so the file has the host's byte order.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/eeprom/eeprom.h"
#include "core/file/read_file.h"
#include "core/file/write_file.h"

namespace kbx2recomp {

bool ReadEepromFile(Eeprom& eeprom, const std::string& path, std::string& message, bool* unreadable) {
  std::vector<uint8_t> bytes;
  std::string why;
  const FileRead read = ReadWholeFile(path, Eeprom::kFileSize, bytes, why);
  if (unreadable) *unreadable = read == FileRead::kRefused;
  if (read == FileRead::kMissing) {
    message = "cannot open " + path;
    return false;
  }
  if (read == FileRead::kRefused) {
    message = "cannot read " + path + ": " + why;
    return false;
  }
  // A file past the bound comes here too, as kTooLarge with bytes emptied.
  if (bytes.size() != size_t(Eeprom::kFileSize)) {
    message = path + " is not " + std::to_string(Eeprom::kFileSize) + " bytes long";
    return false;
  }
  // Only the words change; dirty and the protocol state stay.
  std::memcpy(eeprom.words, bytes.data(), Eeprom::kFileSize);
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
