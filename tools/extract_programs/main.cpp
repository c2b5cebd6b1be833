// extract_programs: reads the player's ROM set and writes the two programs
// the translator takes: the 68000 program's instruction view and the part of
// the Z80 sound program the Z80 always sees.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/rom/rom_set.h"

namespace {

// the z80 sees the sound program's first 32 KiB at 0x0000-0x7fff; 0x8000-
// 0xbfff is a bank window whose contents change at run time, so code there
// is left to the interpreter
constexpr size_t kZ80FixedBytes = 0x8000;

bool WriteImage(const std::string& path, const uint8_t* bytes, size_t size, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && std::fwrite(bytes, 1, size, file) == size;
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) error = "cannot write " + path;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kbx2recomp;
  if (argc != 4) {
    std::fputs("usage: extract_programs ROM_SET M68K_IMAGE Z80_IMAGE\n"
               "  ROM_SET is the set's zip (its parent's zip beside it) or a folder of its files\n",
               stderr);
    return 2;
  }
  RomSet set;
  std::string error;
  bool ok = LoadRomSet(argv[1], GameRomList(), set, error) &&
            WriteImage(argv[2], set.instructions.data(), set.instructions.size(), error) &&
            WriteImage(argv[3], set.sound.data(), std::min(set.sound.size(), kZ80FixedBytes), error);
  if (!ok) {
    std::fprintf(stderr, "extract_programs: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
