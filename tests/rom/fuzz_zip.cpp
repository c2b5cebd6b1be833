// libFuzzer target for the zip reader: any bytes as a zip's central
// directory and members, then as a whole set given as a zip file. Built and
// run by scripts/fuzz.sh SECONDS zip.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/rom/rom_set.h"
#include "core/rom/zip.h"

namespace {

using namespace kbx2recomp;

// The set's path: one file in a folder of this process.
const std::string& SetPath() {
  static const std::string path = [] {
    static char folder[] = "/tmp/fuzz_zip_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    std::atexit([] {
      std::remove((std::string(folder) + "/set.zip").c_str());
      rmdir(folder);
    });
    return std::string(folder) + "/set.zip";
  }();
  return path;
}

// A list that finds the first members by CRC-32 (graphics in one group of
// four) and the rest by name.
RomList ListOf(const std::vector<ZipMember>& members) {
  RomList list = ParseRomList("", "", "", "", "set", "parent");
  for (size_t i = 0; i < members.size() && i < 8; i++) {
    RomFile file{members[i].name, i < 6 ? members[i].crc : 0};
    std::vector<RomFile>& role = i < 4 ? list.graphics : i < 6 ? list.program : list.samples;
    role.push_back(file);
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  std::vector<ZipMember> members;
  if (ReadZipDirectory(file, members)) {
    std::vector<uint8_t> out, packed;
    for (size_t i = 0; i < members.size() && i < 16; i++) {
      out.clear();
      UnpackZipMember(file, members[i], members[i].crc, out, packed);
      UnpackZipMember(file, members[i], 0, out, packed);
    }
  }
  std::fclose(file);

  std::FILE* set_file = std::fopen(SetPath().c_str(), "wb");
  if (!set_file) return 0;
  std::fwrite(data, 1, size, set_file);
  std::fclose(set_file);
  RomSet set;
  std::string error;
  LoadRomSet(SetPath(), ListOf(members), set, error);
  return 0;
}
