/*
 * Picks one of three runners by the first argument, hands it the path in the second and returns
 * its result as the process status; anything else prints the usage and returns 2.
 */
#include <cstdio>
#include <cstring>

#include "tools/cpu_conformance/conformance.h"

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "m68000") == 0) return conformance::RunM68000(argv[2]);
  if (argc == 3 && strcmp(argv[1], "z80") == 0) return conformance::RunZ80(argv[2]);
  if (argc == 3 && strcmp(argv[1], "zex") == 0) return conformance::RunZex(argv[2]);
  fprintf(stderr,
          "usage: cpu_conformance m68000 DIR   run the 68000 single-step tests in DIR\n"
          "       cpu_conformance z80 DIR      run the Z80 single-step tests in DIR\n"
          "       cpu_conformance zex FILE.com run a CP/M Z80 exerciser\n");
  return 2;
}
