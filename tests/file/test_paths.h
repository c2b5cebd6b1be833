// The files of the build and of the source tree that a test program or a
// benchmark reads (assembled programs, the stand-in set, golden files, other
// programs). Its CMake target names each one with kbx2_test_paths, as a
// path from the program's own folder: the compiled objects then hold no path
// of the checkout, so a clone in another folder builds them from the
// compiler cache.
#pragma once

#include <filesystem>
#include <string>

namespace kbx2test {

// The whole path of a file named from the running program's folder.
inline std::string TestPath(const char* from_program_folder) {
  static const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return (folder / from_program_folder).lexically_normal().string();
}

}  // namespace kbx2test
