// libFuzzer: any bytes as a saved set. Nothing may crash; only the set's
// lines may change, and only to colour words.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "game/colours.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kbx2recomp::colours;
  static const bool registered = [] {
    kbx2recomp::RegisterColours();
    return true;
  }();
  (void)registered;
  // a marker no colour word can be
  uint16_t colours[8][16];
  for (auto& row : colours)
    for (uint16_t& colour : row) colour = 0xF000;
  const bool read = ReadSavedSetText(std::string_view(reinterpret_cast<const char*>(data), size), colours);
  bool changed = false;
  for (int row = 0; row < 8; row++) {
    for (int index = 0; index < 16; index++) {
      const uint16_t colour = colours[row][index];
      if (colour == 0xF000) continue;
      changed = true;
      if (colour > 0xFFF || row >= TheDescription().lines) std::abort();
    }
  }
  if (changed && !read) std::abort();
  return 0;
}
