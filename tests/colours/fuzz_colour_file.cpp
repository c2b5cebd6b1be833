// libFuzzer: any bytes as a character's colour file (the first byte chooses
// the character). Nothing may crash, and no program byte outside that
// character's colour sets may change.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/colours/fuzz_board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kbx2recomp;
  static const testing::FuzzBoard board;
  if (size == 0) return 0;
  const colours::Description& d = colours::TheDescription();
  const int32_t id = d.characters[data[0] % d.characters.size()].id;
  colours::PutBackGameColours();
  const std::string path = "palettes/fuzz.txt";
  std::string messages;
  colours::ReadColourText(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), path, id, messages);

  // the character's ten sets lie one after the other
  const uint32_t first = colours::SetAddress(id, 0);
  const uint32_t end = colours::SetAddress(id, int32_t(d.sets.size()) - 1) + 32 * uint32_t(d.lines);
  if (!board.SameOutside(first, end)) std::abort();
  // every message is a line about the file
  for (size_t start = 0; start < messages.size();) {
    if (messages.compare(start, path.size() + 7, path + ", line ") != 0) std::abort();
    start = messages.find('\n', start) + 1;
    if (start == 0) std::abort();
  }
  return 0;
}
