/*
 * Gives the ROM tests both their inputs and their expected results. Pattern makes repeatable file
 * contents, Crc and ListText describe them, and TempFolder puts them on disk. EndRecord and
 * DirectoryRecord find the records of a finished zip, so that Put16At and Put32At can overwrite
 * single fields there. ReferenceImages joins the files of each role into whole images for
 * comparison with a loaded set.
 */
#include "tests/rom/rom_test_support.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace kbx2recomp::test {

TempFolder::TempFolder() {
  // mkdtemp replaces the six X's in this very string, so path_ can take it only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "rom_test_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const Bytes& bytes) const {
  std::filesystem::path path = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file ||
      (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())) {
    throw std::runtime_error("cannot write " + path.string());
  }
  std::fclose(file);
  return path.string();
}

uint32_t Crc(const Bytes& bytes) { return uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))); }

Bytes Pattern(size_t size, uint32_t seed) {
  // The C++ standard fixes the output of mt19937, so a seed gives the same bytes on every
  // platform.
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

uint32_t Le32At(const Bytes& bytes, size_t at) {
  // Each byte is widened before its shift, as 0x80 or more shifted by 24 would not fit an int.
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

void Put16At(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = uint8_t(value);
  bytes[at + 1] = uint8_t(value >> 8);
}

void Put32At(Bytes& bytes, size_t at, uint32_t value) {
  Put16At(bytes, at, uint16_t(value));
  Put16At(bytes, at + 2, uint16_t(value >> 16));
}

std::string ListText(const std::vector<NamedBytes>& files) {
  std::string text;
  for (const NamedBytes& file : files) {
    char crc[16];
    std::snprintf(crc, sizeof crc, ":%08x", Crc(file.bytes));
    text += (text.empty() ? "" : " ") + file.name + crc;
  }
  return text;
}

size_t EndRecord(const Bytes& zip) { return zip.size() - 22; }

size_t DirectoryRecord(const Bytes& zip, size_t index) {
  size_t at = Le32At(zip, EndRecord(zip) + 16);
  for (size_t i = 0; i < index; i++) {
    // A record has 46 fixed bytes, then its name, extra field and comment; with a 17-byte name
    // alone the next one starts 63 bytes on. The index is not checked against the record count.
    at += 46 + (zip[at + 28] | zip[at + 29] << 8) + (zip[at + 30] | zip[at + 31] << 8) +
          (zip[at + 32] | zip[at + 33] << 8);
  }
  return at;
}

namespace {

void AppendSwapped(Bytes& image, const Bytes& file) {
  // The last byte of a file of odd length has no partner and is dropped.
  for (size_t k = 0; k + 1 < file.size(); k += 2) {
    image.push_back(file[k + 1]);
    image.push_back(file[k]);
  }
}

// Reorder both halves, then exchange the second and third quarters.
void ShuffleReference(uint8_t* units, size_t count) {
  if (count <= 2) return;
  ShuffleReference(units, count / 2);
  ShuffleReference(units + count / 2 * 8, count / 2);
  uint8_t* second = units + count / 4 * 8;
  uint8_t* third = units + count / 2 * 8;
  for (size_t i = 0; i < count / 4 * 8; i++) std::swap(second[i], third[i]);
}

}  // namespace

RomSet ReferenceImages(const RoleFiles& files) {
  RomSet set;
  for (const Bytes& file : files.program) AppendSwapped(set.program, file);
  set.instructions = set.program;
  set.graphics.assign(files.graphics_start, 0);
  for (size_t g = 0; g + 3 < files.graphics.size(); g += 4) {
    size_t size = files.graphics[g].size();
    for (size_t e = 0; e + 1 < size; e += 2) {
      // Two bytes from each of the four files make one 8-byte unit, the size ShuffleReference
      // moves.
      for (size_t k = 0; k < 4; k++) {
        set.graphics.push_back(files.graphics[g + k][e]);
        set.graphics.push_back(files.graphics[g + k][e + 1]);
      }
    }
    if (size % 2) set.graphics.insert(set.graphics.end(), 4, 0);  // 4 x size in all
  }
  // Only whole 2 MiB blocks are reordered, counted from the image's start with its leading zeros;
  // a shorter tail stays as it was joined.
  for (size_t at = 0; at + 0x200000 <= set.graphics.size(); at += 0x200000) {
    ShuffleReference(&set.graphics[at], 0x200000 / 8);
  }
  for (const Bytes& file : files.sound) set.sound.insert(set.sound.end(), file.begin(), file.end());
  for (const Bytes& file : files.samples) AppendSwapped(set.samples, file);
  return set;
}

}  // namespace kbx2recomp::test
