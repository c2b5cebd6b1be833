// The files of the build and of the source tree that a test program or a
// benchmark reads (assembled programs, the stand-in set, golden files, other
// programs). Its CMake target names each one with kbx2_test_paths, as a
// path from the top of the build: the compiled objects then hold no path of
// the checkout, so a clone in another folder builds them from the compiler
// cache, and a library of test helpers is compiled once for programs in
// several folders.
#pragma once

#include <filesystem>
#include <string>

namespace kbx2test {

// The top of the build the running program belongs to: the nearest folder
// above it that holds CMakeCache.txt (the program's own folder if none does,
// so that a missing file is reported under a path a person can follow).
inline const std::filesystem::path& BuildFolder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (std::filesystem::path at = program; !at.empty(); at = at.parent_path()) {
      if (std::filesystem::exists(at / "CMakeCache.txt")) return at;
      if (at == at.root_path()) break;
    }
    return program;
  }();
  return folder;
}

// The whole path of a file named from the top of the build.
inline std::string TestPath(const char* from_build_folder) {
  return (BuildFolder() / from_build_folder).lexically_normal().string();
}

}  // namespace kbx2test
