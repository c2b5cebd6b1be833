// make_forms: writes a form program and its entry file for the translator.
//
//   make_forms m68k all|representative FIRST COUNT IMAGE ENTRIES
//   make_forms z80 IMAGE ENTRIES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/recomp_forms/forms.h"

using namespace kbx2recomp::recompforms;

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  FormProgram program;
  std::string image, entries;
  if (kind == "m68k" && argc == 7) {
    // Only the exact word "all" selects every opcode; whatever else stands here selects the
    // representative ones.
    const Selection selection = std::string(argv[2]) == "all" ? Selection::kAll : Selection::kRepresentative;
    // Base 0 lets the prefix choose: 0x100 is 256, 0100 is octal and gives 64, 100 is decimal.
    program = M68KForms(selection, uint32_t(std::strtoul(argv[3], nullptr, 0)), uint32_t(std::strtoul(argv[4], nullptr, 0)));
    image = argv[5], entries = argv[6];
  } else if (kind == "z80" && argc == 4) {
    program = Z80Forms();
    image = argv[2], entries = argv[3];
  } else {
    std::fprintf(stderr, "usage: make_forms m68k all|representative FIRST COUNT IMAGE ENTRIES | z80 IMAGE ENTRIES\n");
    return 2;
  }
  FILE* file = std::fopen(image.c_str(), "wb");
  // The tests run left to right: a short count stops first, then fclose, which flushes buffered
  // bytes and can still fail, and the entry file is begun only once the image is closed.
  if (!file || std::fwrite(program.image.data(), 1, program.image.size(), file) != program.image.size() ||
      std::fclose(file) != 0 || !WriteEntries(program, entries)) {
    std::fprintf(stderr, "make_forms: cannot write %s\n", image.c_str());
    return 1;
  }
  return 0;
}
