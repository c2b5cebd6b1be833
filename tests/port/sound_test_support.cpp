/*
 * Builds the sound images the sound tests run on and turns golden files into data to compare with.
 * The far-pointing image is the ordinary one with its header words overwritten. ReadGolden parses
 * a golden file, and AfterRecords lays the result over an image, so a test can compare whole
 * images byte for byte.
 */
#include "tests/port/sound_test_support.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/driver/sound_image.h"

namespace port::test {

namespace {

// Two digits make a byte: "0aff" gives 0x0A, 0xFF. An odd last digit is dropped.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

std::vector<uint8_t> SoundTestImage(size_t size) {
  kbx2recomp::test::SoundImage image = kbx2recomp::test::StandardImage();
  image.bytes.resize(size, 0);
  image.Header(uint16_t(kSoundHeader), kSoundCodes, 0x10, 0x00);
  return image.bytes;
}

std::vector<uint8_t> SoundTestImageAnywhere() {
  std::vector<uint8_t> bytes = SoundTestImage();
  // header at 0xFFFE: 65,535 codes, every entry taken, the table running on
  // past the image's end; the first instrument table at 0xFFFF
  bytes[0x3FE0] = 0xFE;
  // Low byte first, 0xFE then 0xFF giving 0xFFFE.
  bytes[0x3FE1] = 0xFF;
  bytes[0x3FE4] = bytes[0x3FE5] = 0xFF;
  std::fill(bytes.begin() + 0xFFFE, bytes.end(), 0x01);
  // The count goes in after the fill, which would leave it at 0x0101.
  bytes[0xFFFE] = bytes[0xFFFF] = 0xFF;
  // the last four bytes of each of the two files are the set's own (their
  // CRC-32s); no entry lies wholly in them
  std::fill(bytes.begin() + 0x1FFFC, bytes.begin() + 0x20000, 0);
  // Entries start at 0x10003 + 4e, so the one at 0x3FFFB keeps its first 0x01 and still counts as
  // taken.
  std::fill(bytes.end() - 4, bytes.end(), 0);
  return bytes;
}

Golden ReadGolden(const std::string& path) {
  Golden golden;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string kind, hex;
    words >> kind;
    if (kind == "instrument") {
      std::string at;
      words >> at >> hex;
      golden.instruments.push_back({std::stoull(at, nullptr, 16), uint8_t(std::stoul(hex, nullptr, 16))});
    } else if (kind == "record") {
      int n;
      uint64_t entry;
      std::string address;
      // The entry is decimal, the address hexadecimal; n is read just to step past it.
      words >> n >> entry >> address >> hex;
      golden.records.push_back({entry, std::stoull(address, nullptr, 16), Hex(hex)});
    } else if (kind == "command") {
      int n;
      words >> n >> hex;
      golden.commands.push_back(Hex(hex));
    }
  }
  return golden;
}

// Records must fit the image: std::copy checks no bounds.
std::vector<uint8_t> AfterRecords(std::vector<uint8_t> image, const Golden& golden) {
  for (const auto& b : golden.instruments) image.at(b.at) = b.value;
  for (const auto& r : golden.records) {
    // Entry 4 lies at 0x4015, its address stored high byte first.
    const uint64_t at = kSoundHeader + 5 + 4 * r.entry;
    image.at(at) = uint8_t(r.address >> 16);
    image.at(at + 1) = uint8_t(r.address >> 8);
    image.at(at + 2) = uint8_t(r.address);
    std::copy(r.bytes.begin(), r.bytes.end(), image.begin() + long(r.address));
  }
  return image;
}

}  // namespace port::test
