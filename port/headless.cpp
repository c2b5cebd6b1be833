/*
 * Runs the game with no window and prints the figures of a run to stderr. RunHeadless calls Tick
 * until the frame limit or a quit; whenever Tick reports frames run, the audio left in the machine
 * goes to the dump if one is wanted and is then cleared. PrintStats only reads counters from the
 * port and its machine.
 */
#include <cstdio>

#include "port/outputs.h"
#include "port/port.h"

namespace port {

int RunHeadless(Port& port) {
  const Options& options = port.options;
  int status = 0;
  WavDump wav;
  // A limit of 0 runs on until quit is set.
  while (options.frames == 0 || port.frame < options.frames) {
    if (port.Tick()) {
      if (!options.audio_dump.empty()) wav.Add(port.machine->audio);
      port.machine->audio.clear();
    }
    if (port.quit) break;
  }
  // --present-test follows in the program, which has SDL (port/window.h)
  if (!options.audio_dump.empty()) wav.Write(options.audio_dump);
  return status;
}

void PrintStats(const Port& port, double seconds) {
  const kbx2recomp::Machine& board = *port.machine;
  std::fprintf(stderr, "%llu frames in %.2f s: %.0f a second (cpu: %s)\n",
               static_cast<unsigned long long>(port.frame), seconds, double(port.frame) / seconds,
               port.options.cpu.c_str());
  if (port.options.cpu == "native") {
    std::fprintf(stderr, "sound driver: %llu instructions had no translation\n",
                 static_cast<unsigned long long>(board.z80.interpreted));
    // twelve cycles an interpreted instruction
    const uint64_t cycles = board.m68k.cycles ? board.m68k.cycles : 1;
    // With 1,000 interpreted instructions in 1,200,000 cycles this prints 1.000%. A cycle count of
    // 0 is taken as 1, which keeps the division defined.
    std::fprintf(stderr, "%llu instructions had no translation and ran in the interpreter (about %.3f%% of the run)\n",
                 static_cast<unsigned long long>(board.m68k.interpreted),
                 double(board.m68k.interpreted) * 100.0 * 12.0 / double(cycles));
  }
  if (board.sound_mode == kbx2recomp::kSoundCheck) {
    std::fprintf(stderr, "%llu writes to the sound chip the same from the driver and the Z80\n",
                 static_cast<unsigned long long>(board.writes_compared));
    board.ReportSoundTimes();
  }
}

}  // namespace port
