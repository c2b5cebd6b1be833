// libFuzzer target for save states: any bytes loaded as a state into a
// fresh board on the stand-in set (with the game's own sections), then a
// frame run from there with the game's steps before and after it, on the
// game record's views of the board's memories as the game program sets
// them. Built and run by scripts/fuzz.sh SECONDS state.
#include <cstdint>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "port/state_file.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"

namespace {

kbx2recomp::RomSet& StandIn() {
  static kbx2recomp::RomSet set = [] {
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
  kbx2recomp::RomSet& set = StandIn();
  kbx2recomp::Machine machine(set);
  kbx2recomp::SetRam(machine.work_ram.data());
  kbx2recomp::SetProgram(set.program.data(), uint32_t(set.program.size()));
  kbx2recomp::SetEeprom(&machine.eeprom);
  std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  const kbx2recomp::Game& game = *kbx2recomp::TheGame();
  port::LoadStateBytes(machine, game.state, bytes, "state", error);
  game.before_frame(machine);
  machine.RunFrame();
  game.after_frame(machine);
  return 0;
}
