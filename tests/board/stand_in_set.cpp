// stand_in_set: writes the board test program's set as this game's zip, the
// stand-in set the game program's tests and its demo run on.
//   stand_in_set BOARD_PROGRAM SOUND_PROGRAM FOLDER [--driver]
// --driver marks the sound program as the one the native driver stands in
// for, so that the driver and the sound check can be chosen.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/board/test_set.h"

int main(int argc, char** argv) {
  bool driver = argc == 5 && std::strcmp(argv[4], "--driver") == 0;
  if (argc != 4 && !driver) {
    std::fputs("usage: stand_in_set BOARD_PROGRAM SOUND_PROGRAM FOLDER [--driver]\n", stderr);
    return 2;
  }
  std::vector<uint8_t> sound;
  std::string error;
  std::string rom_path;
  bool ok = kbx2recomp::testing::ReadImage(argv[2], sound, error);
  if (ok && driver) kbx2recomp::testing::MarkForDriver(sound);
  if (!ok || !kbx2recomp::testing::WriteTestSet(argv[1], std::move(sound), argv[3], rom_path, error)) {
    std::fprintf(stderr, "stand_in_set: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", rom_path.c_str());
  return 0;
}
