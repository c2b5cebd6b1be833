// The running program's path on macOS, from the loader.
#include <mach-o/dyld.h>

#include <cstdint>

#include "launcher/app.h"

namespace launcher {

std::filesystem::path executable_path() {
  char buffer[4096];
  uint32_t size = sizeof buffer;
  if (_NSGetExecutablePath(buffer, &size) != 0) return std::filesystem::path();
  return std::filesystem::path(buffer);
}

}  // namespace launcher
