// make_synthetic_set: writes this game's ROM set, made from the given images
// (or zeros), for tests without the real set.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/make_synthetic_set/synthetic_set.h"

namespace {

const char kUsage[] =
    "usage: make_synthetic_set --out FOLDER [options]\n"
    "  --form zip|split|folder  one zip (default), the set's and the parent's zips, or loose "
    "files\n"
    "  --program FILE           68000 program in its own byte order (at most 4 MiB)\n"
    "  --z80 FILE               Z80 sound program\n"
    "  --graphics FILE          graphics image as the video reads it\n"
    "  --samples FILE           sample image as the sample chip reads it\n"
    "  --graphics-size N        bytes per graphics file (default 65536)\n"
    "  --sound-size N           bytes per sound program file (default 131072)\n"
    "  --samples-size N         bytes per sample file (default 65536)\n"
    "Prints the path to give the game program as its ROM set.\n";

// Reads in 64 KiB pieces. fread returns 0 both at the end and on an error, so ferror tells the two
// apart after the loop. An empty file succeeds with no bytes.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bytes.clear();
  uint8_t buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// Base 0 lets 65536 and 0x10000 mean the same, while a leading 0 means octal, so 010 is 8. Empty
// text, trailing characters as in 64K, and values above 1 GiB fail and leave size as it was. Zero
// and odd sizes pass here; MakeSyntheticSet refuses them.
bool ParseSize(const char* text, uint32_t& size) {
  char* end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 0);
  if (end == text || *end || value > 0x40000000ull) return false;
  size = uint32_t(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kbx2recomp;
  std::string out;
  SyntheticForm form = SyntheticForm::Zip;
  SyntheticImages images;
  SyntheticSizes sizes;
  for (int i = 1; i < argc; i += 2) {  // each option takes a value
    std::string option = argv[i];
    // A last option without its value gives null here, which fails every branch below and ends in
    // the usage text.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    if (ok && option == "--out") {
      out = value;
    } else if (ok && option == "--form") {
      std::string name = value;
      form = name == "split"    ? SyntheticForm::Split
             : name == "folder" ? SyntheticForm::Folder
                                : SyntheticForm::Zip;
      // An unknown name has already fallen to Zip above, so this check is what rejects it.
      ok = name == "zip" || name == "split" || name == "folder";
    } else if (ok && (option == "--program" || option == "--z80" || option == "--graphics" ||
                      option == "--samples")) {
      // The reference lets one ReadFile call serve four options. ReadFile clears the vector first,
      // so repeating an option replaces the earlier image.
      std::vector<uint8_t>& image = option == "--program"    ? images.program
                                    : option == "--z80"      ? images.sound
                                    : option == "--graphics" ? images.graphics
                                                             : images.samples;
      if (!ReadFile(value, image)) {
        std::fprintf(stderr, "make_synthetic_set: cannot read %s\n", value);
        return 1;
      }
    } else if (ok && option == "--graphics-size") {
      ok = ParseSize(value, sizes.graphics_file);
    } else if (ok && option == "--sound-size") {
      ok = ParseSize(value, sizes.sound_file);
    } else if (ok && option == "--samples-size") {
      ok = ParseSize(value, sizes.sample_file);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // A missing --out counts as a usage error and exits with 2, like a bad option; failures to read,
  // build or write exit with 1.
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  RomList list = GameRomList();
  SyntheticSet set;
  std::string error;
  std::string rom_path;
  // The write runs only once the set is built, and error holds the message of whichever step
  // failed.
  if (!MakeSyntheticSet(list, images, sizes, set, error) ||
      !WriteSyntheticSet(set, list, form, out, rom_path, error)) {
    std::fprintf(stderr, "make_synthetic_set: %s\n", error.c_str());
    return 1;
  }
  // Standard output carries the path alone, since messages go to stderr, so a script can capture
  // it directly.
  std::printf("%s\n", rom_path.c_str());
  return 0;
}
