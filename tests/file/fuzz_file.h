// For fuzz targets that hand their input to a reader of files: one file of
// this process, in memory-backed storage where there is some (every run of a
// target writes it, and saves flush to the disk), removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kbx2test {

inline const std::filesystem::path& FuzzFilePath(const char* name) {
  static const std::filesystem::path path = [name] {
    static std::string folder = (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/fuzz_XXXXXX");
    if (!mkdtemp(folder.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(folder); });
    return std::filesystem::path(folder) / name;
  }();
  return path;
}

}  // namespace kbx2test
