#include "tools/cpu_conformance/conformance.h"

namespace conformance {

int RunZ80(const std::string& directory) {
  fprintf(stderr, "cpu_conformance: the Z80 runner is not built yet\n");
  return 1;
}

}  // namespace conformance

namespace conformance {

int RunZex(const std::string& com_file) {
  fprintf(stderr, "cpu_conformance: the exerciser runner is not built yet\n");
  return 1;
}

}  // namespace conformance
