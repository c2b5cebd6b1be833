// The running program's path on Linux: the link /proc/self/exe.
#include <unistd.h>

#include "launcher/app.h"

namespace launcher {

std::filesystem::path executable_path() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || size_t(length) >= sizeof buffer) return std::filesystem::path();
  return std::filesystem::path(std::string(buffer, size_t(length)));
}

}  // namespace launcher
