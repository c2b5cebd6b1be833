// The launcher's embedded files, built into the program from data files of
// the build machine (no copy is kept in the source tree).
#pragma once

#include <cstddef>
#include <string_view>

namespace launcher {

struct Blob {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// "font_regular": the Inter typeface's Regular face; "font_semibold": its
// SemiBold face. Any other name gives null and 0.
Blob blob(std::string_view name);

}  // namespace launcher
