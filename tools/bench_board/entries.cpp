// Prepares the board's test program for the translator, as a player's set
// is prepared: writes the 68000 program's instruction view and the Z80's
// fixed 32 KiB as the set reader gives them back, then runs the board on
// them (interpreted, recording) for the frames bench_board runs and writes
// the places reached by computed jumps, one hexadecimal address a line.
//   bench_board_entries M68K_IMAGE Z80_IMAGE ENTRIES Z80_ENTRIES [FRAMES]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "core/file/write_file.h"
#include "tests/board/test_set.h"
#include "tests/file/test_paths.h"

namespace {

// the z80 always sees the sound program's first 32 KiB; code in the bank
// window above stays with the interpreter
constexpr size_t kZ80FixedBytes = 0x8000;

template <typename T>
bool WriteEntries(const std::string& path, std::vector<T> places, const char* format, std::string& error) {
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  std::string text = "# places reached by computed jumps in bench_board's run\n";
  char line[32];
  for (T place : places) {
    std::snprintf(line, sizeof line, format, unsigned(place));
    text += line;
  }
  if (kbx2recomp::WriteFileWhole(path, text.data(), text.size())) return true;
  error = "cannot write " + path;
  return false;
}

bool WriteImage(const std::string& path, const uint8_t* bytes, size_t size, std::string& error) {
  if (kbx2recomp::WriteFileWhole(path, bytes, size)) return true;
  error = "cannot write " + path;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fputs("usage: bench_board_entries M68K_IMAGE Z80_IMAGE ENTRIES Z80_ENTRIES [FRAMES]\n", stderr);
    return 2;
  }
  const int frames = argc == 6 ? std::max(1, std::atoi(argv[5])) : 1200;
  kbx2recomp::RomSet set;
  std::string error;
  bool ok = kbx2recomp::testing::BuildTestSet(kbx2test::TestPath(BOARD_PROGRAM), kbx2test::TestPath(SOUND_PROGRAM), set,
                                              error) &&
            WriteImage(argv[1], set.instructions.data(), set.instructions.size(), error) &&
            WriteImage(argv[2], set.sound.data(), std::min(set.sound.size(), kZ80FixedBytes), error);
  if (ok) {
    kbx2recomp::Machine board(set);
    board.m68k.recording = 1;
    board.z80.recording = 1;
    for (int frame = 0; frame < frames; frame++) {
      board.RunFrame();
      board.audio.clear();
    }
    ok = WriteEntries(argv[3], board.m68k.recorded, "%06X\n", error) &&
         WriteEntries(argv[4], board.z80.recorded, "%04X\n", error);
  }
  if (!ok) {
    std::fprintf(stderr, "bench_board_entries: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
