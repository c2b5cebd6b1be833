#include "port/movie.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file/read_file.h"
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

bool Movie::Load(const std::string& path, std::string* why) {
  std::string text, reason;
  const kbx2recomp::FileRead read = kbx2recomp::ReadWholeFile(path, kMaxSize, text, reason);
  if (read != kbx2recomp::FileRead::kRead) {
    if (why) *why = read == kbx2recomp::FileRead::kMissing ? std::string() : reason;
    return false;
  }
  // lines of at most 255 characters; a longer one reads on as further lines
  char line[256];
  for (size_t at = 0; at < text.size();) {
    size_t take = std::min(sizeof line - 1, text.size() - at);
    const size_t newline = text.find('\n', at);
    if (newline != std::string::npos && newline - at + 1 < take) take = newline - at + 1;
    std::memcpy(line, text.data() + at, take);
    line[take] = 0;
    at += take;
    if (line[0] == '#') continue;
    const char* p = line;
    unsigned long long frame, first, second;
    if (!Number(p, 10, frame) || !Number(p, 16, first) || !Number(p, 16, second)) continue;
    entries[frame] = {uint16_t(first), uint16_t(second)};
  }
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
