// compare_forms: runs the form programs this build translated, each form
// from every starting state, in run modes interp, blocks and native, and
// prints every form whose runs differ, then the figures. Exits 1 when any
// differs.
//
//   compare_forms [m68k all|representative FIRST COUNT IMAGE] [z80 IMAGE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/recomp/harness.h"
#include "tools/recomp_forms/forms.h"

using namespace kbx2recomp::recompforms;

namespace {

// the program as this build made it, checked against the image it translated
bool Check(const FormProgram& program, const char* path) {
  if (kbx2recomp::recomptest::ReadFile(path) == program.image) return true;
  std::fprintf(stderr, "compare_forms: %s is not the program these arguments make\n", path);
  return false;
}

int Print(const char* what, const Report& report) {
  for (const std::string& line : report.differences) std::printf("%s %s\n", what, line.c_str());
  std::printf("%s: %llu forms, %llu runs (%llu ran to the budget), %zu differ\n", what, (unsigned long long)report.forms,
              (unsigned long long)report.runs, (unsigned long long)report.unfinished, report.differences.size());
  return report.differences.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc;) {
    const std::string kind = argv[i];
    if (kind == "m68k" && i + 4 < argc) {
      const Selection selection = std::string(argv[i + 1]) == "all" ? Selection::kAll : Selection::kRepresentative;
      const FormProgram program =
          M68KForms(selection, uint32_t(std::strtoul(argv[i + 2], nullptr, 0)), uint32_t(std::strtoul(argv[i + 3], nullptr, 0)));
      if (!Check(program, argv[i + 4])) return 1;
      status |= Print("68000", CompareM68K(program));
      i += 5;
    } else if (kind == "z80" && i + 1 < argc) {
      const FormProgram program = Z80Forms();
      if (!Check(program, argv[i + 1])) return 1;
      status |= Print("Z80", CompareZ80(program));
      i += 2;
    } else {
      std::fprintf(stderr, "usage: compare_forms [m68k all|representative FIRST COUNT IMAGE] [z80 IMAGE]\n");
      return 2;
    }
  }
  return status;
}
