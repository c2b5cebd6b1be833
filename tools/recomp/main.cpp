// recomp: translates a 68000 program image (and a Z80 sound program) into
// C++ routines and the code tables the run loops dispatch through.
//
//   recomp --out FOLDER [--m68k IMAGE] [--z80 IMAGE] [--entries FILE]...
//          [--z80-entries FILE]... [--hooks FILE] [--hook ADDRESS]...
//          [--files N] [--z80-bus CLASS --z80-bus-header HEADER]
//
// Entry and hook files hold one hexadecimal address a line; lines starting
// with '#' are comments (the header of the files --record-entries writes).
// --z80-bus names the Z80 bus class of the program the code is built for
// (HEADER defines it, as an #include finds it): the routines call its Read
// and Write directly when the record's bus is of that class.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/recomp/translation.h"

namespace {

using kbx2recomp::recomp::Image;

bool ReadImage(const std::string& path, Image& image, std::string& message) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    message = "cannot read " + path;
    return false;
  }
  image.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (image.bytes.size() > 0x1000000) {
    message = path + " is larger than the 68000's 16 MiB";
    return false;
  }
  return true;
}

// one address a line below the limit; comments and blank lines skipped
bool ReadAddresses(const std::string& path, uint32_t limit, std::vector<uint32_t>& addresses, std::string& message) {
  std::ifstream file(path);
  if (!file) {
    message = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    number++;
    if (line.empty() || line[0] == '#' || line == "\r") continue;
    char* end = nullptr;
    unsigned long value = std::strtoul(line.c_str(), &end, 16);
    if (end == line.c_str() || value >= limit) {
      message = path + ":" + std::to_string(number) + ": not an address: " + line;
      return false;
    }
    addresses.push_back(uint32_t(value));
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: recomp --out FOLDER [--m68k IMAGE] [--z80 IMAGE] [--entries FILE]... "
               "[--z80-entries FILE]... [--hooks FILE] [--hook ADDRESS]... [--files N] "
               "[--z80-bus CLASS --z80-bus-header HEADER]\n");
  return 2;
}

// a C++ class name, possibly qualified, and a header path that can stand
// between the quotes of an #include
bool ValidBus(const kbx2recomp::recomp::Z80BusClass& bus) {
  if (bus.name.empty() != bus.header.empty()) return false;
  for (size_t i = 0; i < bus.name.size(); i++) {
    const char c = bus.name[i];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':')) return false;
  }
  return bus.header.find_first_of("\"\n\r") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kbx2recomp::recomp;
  std::string out, m68k_path, z80_path;
  std::vector<std::string> entry_files, z80_entry_files, hook_files;
  std::vector<uint32_t> hooks;
  int files = 1;
  Z80BusClass bus;
  for (int i = 1; i < argc; i++) {
    std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (option == "--out") out = value;
    else if (option == "--m68k") m68k_path = value;
    else if (option == "--z80") z80_path = value;
    else if (option == "--entries") entry_files.push_back(value);
    else if (option == "--z80-entries") z80_entry_files.push_back(value);
    else if (option == "--hooks") hook_files.push_back(value);
    else if (option == "--hook") hooks.push_back(uint32_t(std::strtoul(value.c_str(), nullptr, 16)) & 0xFFFFFF);
    else if (option == "--files") files = std::atoi(value.c_str());
    else if (option == "--z80-bus") bus.name = value;
    else if (option == "--z80-bus-header") bus.header = value;
    else return Usage();
  }
  if (out.empty() || files < 1 || files > 1000) return Usage();
  if (!ValidBus(bus)) {
    std::fprintf(stderr, "recomp: --z80-bus takes a C++ class name, and --z80-bus-header the header that defines it\n");
    return 2;
  }

  std::string message;
  Image m68k, z80;
  std::vector<uint32_t> entries, z80_entries;
  bool ok = (m68k_path.empty() || ReadImage(m68k_path, m68k, message)) && (z80_path.empty() || ReadImage(z80_path, z80, message));
  for (const std::string& path : entry_files) ok = ok && ReadAddresses(path, 0x1000000, entries, message);
  for (const std::string& path : hook_files) ok = ok && ReadAddresses(path, 0x1000000, hooks, message);
  for (const std::string& path : z80_entry_files) ok = ok && ReadAddresses(path, 0x10000, z80_entries, message);
  if (ok && z80.bytes.size() > 0x10000) {
    message = z80_path + " is larger than the Z80's 64 KiB";
    ok = false;
  }
  if (!ok) {
    std::fprintf(stderr, "recomp: %s\n", message.c_str());
    return 1;
  }

  std::error_code made;
  std::filesystem::create_directories(out, made);
  if (made) {
    std::fprintf(stderr, "recomp: cannot create %s: %s\n", out.c_str(), made.message().c_str());
    return 1;
  }

  Translation main_code = TranslateM68K(m68k, entries, hooks);
  Translation sound_code = TranslateZ80(z80, z80_entries);
  if (!WriteM68K(main_code, out, files, message) || !WriteZ80(sound_code, bus, out, files, message)) {
    std::fprintf(stderr, "recomp: %s\n", message.c_str());
    return 1;
  }
  std::fprintf(stderr, "recomp: 68000 %zu routines, %u instructions (%u interpreted); Z80 %zu routines, %u instructions (%u interpreted)\n",
               main_code.routines.size(), main_code.instructions, main_code.interpreted, sound_code.routines.size(),
               sound_code.instructions, sound_code.interpreted);
  return 0;
}
