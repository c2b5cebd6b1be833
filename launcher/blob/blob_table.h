// The table the build writes (embedded.cpp in the build folder): one entry
// per embedded file.
#pragma once

#include <cstddef>

namespace launcher {

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedFile kEmbedded[];
extern const std::size_t kEmbeddedCount;

}  // namespace launcher
