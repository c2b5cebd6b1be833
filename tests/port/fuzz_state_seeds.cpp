// Writes the state fuzzer's seeds into the folder given: whole states of the
// stand-in set at power-on, after 30 frames and after 300 with the controls
// held (the sound side is up by then).
#include <cstdio>
#include <string>

#include "core/board/machine.h"
#include "port/state_file.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_state_seeds FOLDER\n", stderr);
    return 2;
  }
  kbx2recomp::RomSet set;
  std::string error;
  if (!kbx2recomp::LoadRomSet(kbx2test::TestPath(STAND_IN_SET), kbx2recomp::GameRomList(), set, error)) {
    std::fprintf(stderr, "fuzz_state_seeds: %s\n", error.c_str());
    return 1;
  }
  kbx2recomp::RegisterGame();
  kbx2recomp::Machine machine(set);
  for (int frames : {0, 30, 270}) {
    for (int i = 0; i < frames; i++) {
      machine.players[0] = uint16_t(i % 16 < 8 ? 0x0811 : 0x0204);
      machine.RunFrame();
      machine.audio.clear();
    }
    const std::string path = std::string(argv[1]) + "/state" + std::to_string(machine.frame) + ".bin";
    if (!port::SaveStateFile(machine, kbx2recomp::TheGame()->state, path, error)) {
      std::fprintf(stderr, "fuzz_state_seeds: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
