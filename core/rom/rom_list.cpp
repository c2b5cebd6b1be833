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

// the set mtovj; graphics, sound and samples are shared with its parent mtov
RomList GameRomList() {
  return ParseRomList(
      "mt3j.03d:2a2e74a4 mt3j.04d:1c2427bc mt3j.05a:95ce88d5 mt3j.06b:2c4297e0 "
      "mt3j.07b:a38aaae7 mt3j.08a:5773e5c9 mt3j.09b:d064f8b9 mt3j.10b:434518e9",
      "mt3.13m:fd8a11eb mt3.15m:dd1e7d4e mt3.17m:6b89445e mt3.19m:3830fdc7 "
      "mt3.14m:c1a28e6c mt3.16m:194a7304 mt3.18m:df9a9f47 mt3.20m:c22fc3d9",
      "mt3.01:f778769b mt3.02:cc09faa1", "mt3.11m:e80e956e mt3.12m:9cd71557", kGameSetName, "mtov");
}

}  // namespace kbx2recomp
