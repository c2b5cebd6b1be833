// What the sound test's tests share: the sound images they run on (the
// driver's synthetic image grown to the real program's 256 KiB with a code
// table of 200 entries, 1 to 4 taken, and one whose header words point far)
// and the second working's golden files (sound_test_derivation.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace port::test {

constexpr uint64_t kSoundHeader = 0x4000;  // where the test image's header lies
constexpr int kSoundCodes = 200;

std::vector<uint8_t> SoundTestImage(size_t size = 0x40000);
// Header words pointing far: every code-table entry taken, the table running
// on past the image's end.
std::vector<uint8_t> SoundTestImageAnywhere();

// A golden file: the instrument bytes, the records placed and the commands.
struct Golden {
  struct Byte {
    uint64_t at;
    uint8_t value;
  };
  struct Record {
    uint64_t entry;
    uint64_t address;
    std::vector<uint8_t> bytes;
  };
  std::vector<Byte> instruments;
  std::vector<Record> records;
  std::vector<std::vector<uint8_t>> commands;
};

// Empty when the file cannot be read.
Golden ReadGolden(const std::string& path);
// The image as the golden file says the records leave it (entries filled
// with the records' addresses in the test image's code table).
std::vector<uint8_t> AfterRecords(std::vector<uint8_t> image, const Golden& golden);

}  // namespace port::test
