// libFuzzer target for the translator's entry files: any bytes as an entry
// file (up to the first zero byte), the rest as 24-bit addresses recorded
// in the run. After the merge every recorded address is in the file, and a
// second merge of the same addresses leaves the file as it is.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "port/outputs.h"
#include "tests/file/file_test_support.h"
#include "tests/file/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = data;
  while (split < data + size && *split != 0) split++;
  std::vector<uint32_t> recorded;
  for (const uint8_t* at = split + 1; at + 3 <= data + size; at += 3) {
    recorded.push_back(uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2]);
  }
  const std::filesystem::path& path = kbx2test::FuzzFilePath("entries");
  kbx2test::WriteWhole(path, std::string(reinterpret_cast<const char*>(data), size_t(split - data)));
  port::MergeEntries(path.string(), recorded, "%06X\n");
  const std::string merged = kbx2test::ReadWhole(path);
  std::set<uint32_t> places;
  for (size_t start = 0; start < merged.size();) {
    size_t end = merged.find('\n', start);
    if (end == std::string::npos) end = merged.size();
    if (end > start && merged[start] != '#') places.insert(uint32_t(std::strtoul(merged.c_str() + start, nullptr, 16)));
    start = end + 1;
  }
  for (uint32_t place : recorded) {
    if (!places.count(place)) std::abort();
  }
  port::MergeEntries(path.string(), recorded, "%06X\n");
  if (kbx2test::ReadWhole(path) != merged) std::abort();
  return 0;
}
