// libFuzzer target for the EEPROM file: any bytes as eeprom.bin. The words
// are taken from a file of exactly 128 bytes and from no other; a file taken
// is written back and reads as the same words.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/eeprom/eeprom.h"
#include "tests/file/file_test_support.h"
#include "tests/file/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& path = kbx2test::FuzzFilePath("eeprom.bin");
  kbx2test::WriteWhole(path, std::string(reinterpret_cast<const char*>(data), size));
  kbx2recomp::Eeprom eeprom, again;
  const kbx2recomp::Eeprom erased;
  std::string message;
  bool unreadable = true;
  const bool read = kbx2recomp::ReadEepromFile(eeprom, path.string(), message, &unreadable);
  if (read != (size == size_t(kbx2recomp::Eeprom::kFileSize)) || unreadable) std::abort();
  if (!read) {
    // the chip is left as it was, and the message names the file
    if (std::memcmp(eeprom.words, erased.words, sizeof eeprom.words) != 0) std::abort();
    if (message.find(path.string()) == std::string::npos) std::abort();
    return 0;
  }
  if (std::memcmp(eeprom.words, data, size) != 0) std::abort();
  eeprom.words[size % kbx2recomp::Eeprom::kWords] ^= 0x5A5A;
  if (!kbx2recomp::WriteEepromFile(eeprom, path.string(), message)) std::abort();
  if (!kbx2recomp::ReadEepromFile(again, path.string(), message)) std::abort();
  if (std::memcmp(again.words, eeprom.words, sizeof eeprom.words) != 0) std::abort();
  return 0;
}
