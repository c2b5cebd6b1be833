// Writes the state fuzzer's seeds into the folder given: whole states of the
// stand-in set at power-on, after 30 frames and after 300 with the controls
// held (the sound side is up by then), and one of a training session under
// way, its section in use: a round kept, the aids' records filled, the
// dummy's slot recorded; one of survival waiting for its next fight; and
// one of the stage viewer's Infinite with its next stage booting.
#include <cstdio>
#include <string>

#include "core/board/machine.h"
#include "game/battle.h"
#include "game/modes_record.h"
#include "port/state_file.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"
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
  kbx2recomp::SetRam(machine.work_ram.data());
  kbx2recomp::SetProgram(set.program.data(), uint32_t(set.program.size()));
  kbx2recomp::SetEeprom(&machine.eeprom);
  auto save = [&](const std::string& name) {
    const std::string path = std::string(argv[1]) + "/" + name + ".bin";
    if (port::SaveStateFile(machine, kbx2recomp::TheGame()->state, path, error)) return true;
    std::fprintf(stderr, "fuzz_state_seeds: %s\n", error.c_str());
    return false;
  };
  for (int frames : {0, 30, 270}) {
    for (int i = 0; i < frames; i++) {
      machine.players[0] = uint16_t(i % 16 < 8 ? 0x0811 : 0x0204);
      machine.RunFrame();
      machine.audio.clear();
    }
    if (!save("state" + std::to_string(machine.frame))) return 1;
  }

  // a round as the game keeps it in work RAM, fought in a training session
  kbx2recomp::LoadFeatures("", "training_mode,dummy_record,input_display,damage_readout,frame_meter");
  const kbx2recomp::Game& game = *kbx2recomp::TheGame();
  for (int i = 0; i < 90; i++) {
    const uint16_t modes[4] = {2, 4, 4, 6};
    for (int k = 0; k < 4; k++) kbx2recomp::PutRamWord(kbx2recomp::kModeWords[k], modes[k]);
    for (uint32_t player : {kbx2recomp::kPlayer1, kbx2recomp::kPlayer2}) {
      kbx2recomp::PutRamWord(player + 0x50, 288);
      kbx2recomp::PutRamWord(player + 0x52, 200);
    }
    *kbx2recomp::Ram(kbx2recomp::kClock) = 99;
    machine.players[0] = uint16_t(i % 16 < 8 ? 0x0011 : 0x0006);
    game.before_frame(machine);
    machine.RunFrame();
    game.after_frame(machine);
    machine.audio.clear();
  }
  if (!save("training")) return 1;

  // survival a little after the opponent went down: its section in use, the
  // next fight's spare some frames into a boot that never reaches its round
  kbx2recomp::LoadFeatures("", "");
  kbx2recomp::SetBattleSeed(1);
  for (const kbx2recomp::Command& command : game.commands)
    if (std::string(command.name) == "survival_start") command.action(machine);
  for (int i = 0; i < 30; i++) {
    for (int k = 0; k < 4; k++) kbx2recomp::PutRamWord(kbx2recomp::kModeWords[k], kbx2recomp::kFighting[k]);
    game.before_frame(machine);
    machine.RunFrame();
    *kbx2recomp::Ram(0xFF810C) = i == 10 ? 1 : 0;  // the knock-down byte
    game.after_frame(machine);
    machine.audio.clear();
  }
  if (!save("battle")) return 1;

  // the stage viewer's Infinite at the right end of its stage, the next
  // stage some frames into its boot: the modes section with its next-stage
  // board in use
  kbx2recomp::EndBattle();
  kbx2recomp::LoadFeatures("", "viewer_stage=12,viewer_scroll=3");
  for (const kbx2recomp::Command& command : game.commands)
    if (std::string(command.name) == "viewer_start") command.action(machine);
  kbx2recomp::ModesRecord& modes = kbx2recomp::TheModes().record;
  modes.starting = 0;
  modes.position = kbx2recomp::ViewerRightEnd(0);
  for (int i = 0; i < 10; i++) {
    for (int k = 0; k < 4; k++) kbx2recomp::PutRamWord(kbx2recomp::kModeWords[k], kbx2recomp::kFighting[k]);
    game.before_frame(machine);
    machine.RunFrame();
    game.after_frame(machine);
    machine.audio.clear();
  }
  return save("viewer") ? 0 : 1;
}
