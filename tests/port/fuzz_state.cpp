// libFuzzer target for save states: any bytes loaded as a state into a
// fresh board on the stand-in set (with the game's own sections), then a
// frame run from there. Built and run by scripts/fuzz.sh SECONDS state.
#include <cstdint>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "port/state_file.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"

namespace {

const kbx2recomp::RomSet& StandIn() {
  static const kbx2recomp::RomSet set = [] {
    kbx2recomp::RomSet loaded;
    std::string error;
    if (!kbx2recomp::LoadRomSet(kbx2test::TestPath(STAND_IN_SET), kbx2recomp::GameRomList(), loaded, error))
      std::abort();
    kbx2recomp::RegisterGame();
    return loaded;
  }();
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kbx2recomp::RomSet& set = StandIn();
  kbx2recomp::Machine machine(set);
  std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  port::LoadStateBytes(machine, kbx2recomp::TheGame()->state, bytes, "state", error);
  machine.RunFrame();
  return 0;
}
