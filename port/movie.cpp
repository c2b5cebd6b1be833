#include "port/movie.h"

#include <cstdio>
#include <cstdlib>

#include "core/file/write_file.h"

namespace port {

namespace {

const char kHeader[] = "# kbx2recomp input movie: frame player1 player2 (pressed bits, hex)\n";

// One number in the given base after any blanks, as the C library reads it;
// false when there are no digits.
bool Number(const char*& p, int base, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(p, &end, base);
  if (end == p) return false;
  p = end;
  return true;
}

}  // namespace

bool Movie::Load(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  // lines of at most 255 characters; a longer one reads on as further lines
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    if (line[0] == '#') continue;
    const char* p = line;
    unsigned long long frame, first, second;
    if (!Number(p, 10, frame) || !Number(p, 16, first) || !Number(p, 16, second)) continue;
    entries[frame] = {uint16_t(first), uint16_t(second)};
  }
  std::fclose(file);
  return true;
}

bool Movie::Save(const std::string& path) const {
  std::string text = kHeader;
  char line[64];
  for (const auto& [frame, words] : entries) {
    std::snprintf(line, sizeof line, "%llu %04x %04x\n", static_cast<unsigned long long>(frame),
                  unsigned(words.first), unsigned(words.second));
    text += line;
  }
  return kbx2recomp::WriteFileWhole(path, text.data(), text.size());
}

}  // namespace port
