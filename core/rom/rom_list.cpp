// The ROM list from its literal texts: "name:crc32hex" tokens.
#include <cctype>
#include <cstdlib>

#include "core/rom/rom_set.h"

namespace kbx2recomp {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One file text to its files; a token without ":" or without a readable
// number gets CRC 0 (found by name, not checked).
std::vector<RomFile> ParseRomNames(const char* text) {
  std::vector<RomFile> files;
  const char* p = text;
  while (*p) {
    while (*p && IsSpace(*p)) p++;
    const char* start = p;
    while (*p && !IsSpace(*p)) p++;
    if (p == start) break;
    std::string token(start, p);
    RomFile file{token, 0};
    size_t colon = token.find(':');
    if (colon != std::string::npos) {
      file.name = token.substr(0, colon);
      file.crc = uint32_t(std::strtoull(token.c_str() + colon + 1, nullptr, 16));
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

RomList ParseRomList(const char* program, const char* graphics, const char* sound,
                     const char* samples, const char* name, const char* parent) {
  RomList list;
  list.graphics_start = 0;
  if (graphics[0] == '@') {
    char* rest = nullptr;
    list.graphics_start = std::strtoull(graphics + 1, &rest, 16);
    graphics = rest;
  }
  list.program = ParseRomNames(program);
  list.graphics = ParseRomNames(graphics);
  list.sound = ParseRomNames(sound);
  list.samples = ParseRomNames(samples);
  list.name = name;
  list.parent = parent;
  return list;
}

}  // namespace kbx2recomp
