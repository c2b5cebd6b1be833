// Helpers for the ROM-set tests: a temporary folder, files with their CRC,
// small zips to patch, and a reference model of the images a set gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/rom/rom_set.h"

namespace kbx2recomp::test {

using Bytes = std::vector<uint8_t>;

// A folder under the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  // writes bytes at path()/name (folders of name made) and gives that path
  std::string Write(const std::string& name, const Bytes& bytes) const;

 private:
  std::string path_;
};

uint32_t Crc(const Bytes& bytes);
Bytes Pattern(size_t size, uint32_t seed);
uint32_t Le32At(const Bytes& bytes, size_t at);
void Put32At(Bytes& bytes, size_t at, uint32_t value);
void Put16At(Bytes& bytes, size_t at, uint16_t value);

struct NamedBytes {
  std::string name;
  Bytes bytes;
};

// "name:crc" tokens of the files, separated by blanks.
std::string ListText(const std::vector<NamedBytes>& files);

// Offsets in a zip made by BuildZip without a comment.
size_t EndRecord(const Bytes& zip);
size_t DirectoryRecord(const Bytes& zip, size_t index);

// What LoadRomSet should make of the files of each role, built the plain
// way: byte pair swaps, the groups of four, and the 2 MiB reordering by its
// recursive exchange of quarters.
struct RoleFiles {
  std::vector<Bytes> program, graphics, sound, samples;
  uint64_t graphics_start = 0;
};
RomSet ReferenceImages(const RoleFiles& files);

}  // namespace kbx2recomp::test
