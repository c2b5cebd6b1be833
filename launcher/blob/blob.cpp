#include "launcher/blob/blob.h"

#include "launcher/blob/blob_table.h"

namespace launcher {

Blob blob(std::string_view name) {
  for (std::size_t i = 0; i < kEmbeddedCount; i++) {
    if (name == kEmbedded[i].name) return {kEmbedded[i].data, kEmbedded[i].size};
  }
  return {};
}

}  // namespace launcher
