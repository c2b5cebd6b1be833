// A small zip writer for test sets: stored or deflated members, an optional
// archive comment, sizes and CRC-32 in both the local headers and the
// central directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp {

struct ZipEntry {
  std::string name;           // folders included, "/" separated
  std::vector<uint8_t> data;  // unpacked
  uint16_t method;            // 0 stored, 8 deflated
};

std::vector<uint8_t> BuildZip(const std::vector<ZipEntry>& entries,
                              const std::string& comment = std::string());

// Raw deflate (no zlib header) of data, as zip members hold it.
std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& data);

}  // namespace kbx2recomp
