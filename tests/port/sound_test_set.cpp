// sound_test_set: the stand-in set with the sound test's images as its sound
// program, one set a folder.
//   sound_test_set BOARD_PROGRAM FOLDER
// writes FOLDER/roomy/mtovj.zip and FOLDER/anywhere/mtovj.zip.
#include <cstdio>
#include <string>

#include "tests/board/test_set.h"
#include "tests/port/sound_test_support.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: sound_test_set BOARD_PROGRAM FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[2];
  std::string error, rom_path;
  if (!kbx2recomp::testing::WriteTestSet(argv[1], port::test::SoundTestImage(), folder + "/roomy", rom_path,
                                         error) ||
      !kbx2recomp::testing::WriteTestSet(argv[1], port::test::SoundTestImageAnywhere(), folder + "/anywhere",
                                         rom_path, error)) {
    std::fprintf(stderr, "sound_test_set: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
