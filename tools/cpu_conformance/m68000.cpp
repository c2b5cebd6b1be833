#include "tools/cpu_conformance/conformance.h"

namespace conformance {

int RunM68000(const std::string& directory) {
  fprintf(stderr, "cpu_conformance: the 68000 runner is not built yet\n");
  return 1;
}

}  // namespace conformance
