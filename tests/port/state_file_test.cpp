// Save-state files on the stand-in set: a save and a load carry the run on
// exactly; a refused file resets the board and keeps the game's sections;
// the state hash follows what it covers.
#include <gtest/gtest.h>

#include <memory>

#include "core/archive.h"
#include "core/board/machine.h"
#include "port/state_file.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"

namespace port {
namespace {

using kbx2recomp::Archive;
using kbx2recomp::Machine;
using kbx2test::ReadWhole;
using kbx2test::TempFolder;
using kbx2test::WriteWhole;

// the game's own state: one tagged counter
uint32_t game_counter = 0;
// Serves saving and loading alike: the archive decides whether the counter is written or read
// back.
void GameCounter(Archive& archive) {
  kbx2recomp::SerializeTag(archive, kbx2recomp::MakeTag("TEST"));
  kbx2recomp::SerializeField(archive, game_counter);
}

// Gives a test its own board and temporary folder. The counter is a global outside the fixture, so
// SetUp has to zero it or a count from an earlier test would carry over.
class StateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(kbx2recomp::LoadRomSet(kbx2test::TestPath(STAND_IN_SET), kbx2recomp::GameRomList(), set, error))
        << error;
    board = std::make_unique<Machine>(set);
    game_counter = 0;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; i++) {
      // The input follows the board's own frame number, not i: 0x1 for eight frames, then 0x14 for
      // eight. A run resumed from a loaded state therefore gets the same input as the run it is
      // compared with, however the frames are split into calls.
      board->players[0] = uint16_t(board->frame % 16 < 8 ? 0x1 : 0x14);
      board->RunFrame();
      board->audio.clear();
      game_counter++;
    }
  }
  // With both flags false the hash has its widest cover; HashCoversWhatItSays tries the narrower
  // ones.
  uint32_t Hash() { return StateHash(*board, false, false); }

  // Declared before the board, so it is destroyed after it.
  kbx2recomp::RomSet set;
  std::unique_ptr<Machine> board;
  TempFolder folder{"state_file"};
};

TEST_F(StateFileTest, SavedAndLoadedTheRunGoesOnTheSame) {
  Run(100);
  const std::string path = (folder.path / "state1.bin").string();
  std::string error;
  ASSERT_TRUE(SaveStateFile(*board, GameCounter, path, error)) << error;
  const std::string bytes = ReadWhole(path);
  // The explicit length 8 keeps the zero bytes, at the first of which a plain literal would end.
  // Byte 4 is the version, 5 here.
  EXPECT_EQ(bytes.substr(0, 8), std::string("2XBK\5\0\0\0", 8));
  std::vector<uint32_t> hashes;
  for (int i = 0; i < 50; i++) {
    Run(1);
    // Hashing after each frame lets the second loop name the first frame that differs.
    hashes.push_back(Hash());
  }
  // By now the counter is 150; a value that is neither 150 nor 100 shows that the load itself
  // brings back 100.
  game_counter = 7;
  ASSERT_TRUE(LoadStateFile(*board, GameCounter, path, error)) << error;
  EXPECT_EQ(game_counter, 100u);
  for (int i = 0; i < 50; i++) {
    Run(1);
    EXPECT_EQ(Hash(), hashes[i]) << i;
  }
}

TEST_F(StateFileTest, RefusedFilesResetTheBoardAndKeepTheGamesSections) {
  Run(30);
  const std::string good = (folder.path / "good.bin").string();
  std::string error;
  ASSERT_TRUE(SaveStateFile(*board, GameCounter, good, error));
  const std::string whole = ReadWhole(good);
  std::string version4 = whole;
  version4[4] = 4;
  std::string magic = whole;
  magic[0] = 'X';
  std::string damaged = whole;
  damaged[8] ^= 0x5A;  // the board's first section tag
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"seven bytes", whole.substr(0, 7)},
      {"header only", whole.substr(0, 8)},
      {"other magic", magic},
      {"version 4", version4},
      {"damaged tag", damaged},
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"game section cut", whole.substr(0, whole.size() - 2)},
  };
  // Never run, so it stands for the state a reset must return the board to.
  Machine fresh(set);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves the board off its reset state again, so that each case has to cause a reset of its
    // own. The counter is set afterwards because Run adds to it.
    Run(3);
    game_counter = 1234;
    const std::string path = (folder.path / "bad.bin").string();
    WriteWhole(path, c.bytes);
    EXPECT_FALSE(LoadStateFile(*board, GameCounter, path, error));
    EXPECT_EQ(error, path + " is not a state this build wrote");
    EXPECT_EQ(game_counter, 1234u);  // as before the load, not half-read
    EXPECT_EQ(board->m68k.cycles, fresh.m68k.cycles);
    EXPECT_EQ(board->work_ram, fresh.work_ram);
    EXPECT_EQ(board->frame, 0u);
  }
}

// Unlike a refused file, one that cannot be opened must not reset the board, so the hash has to
// stay as it was.
TEST_F(StateFileTest, MissingAndUnwritableFilesLeaveTheGameAlone) {
  Run(20);
  const uint32_t before = Hash();
  game_counter = 55;
  std::string error;
  const std::string missing = (folder.path / "state4.bin").string();
  EXPECT_FALSE(LoadStateFile(*board, GameCounter, missing, error));
  EXPECT_EQ(error, "cannot read " + missing);
  // The folder "no" is never created, so the file cannot be opened for writing.
  const std::string unwritable = (folder.path / "no" / "state1.bin").string();
  EXPECT_FALSE(SaveStateFile(*board, GameCounter, unwritable, error));
  EXPECT_EQ(error, "cannot write " + unwritable);
  EXPECT_EQ(Hash(), before);
  EXPECT_EQ(game_counter, 55u);
}

// Flips single bits and checks which of the three hashes notice. A second XOR with 1 restores the
// byte, so the next check again starts from the state the reference hashes were taken in.
TEST_F(StateFileTest, HashCoversWhatItSays) {
  Run(40);
  const uint32_t full = Hash(), picture = StateHash(*board, true, false), game = StateHash(*board, false, true);
  EXPECT_NE(full, picture);
  EXPECT_NE(full, game);
  // the Z80's own memory counts only in the full hash
  board->z80_ram[0x100] ^= 1;
  EXPECT_NE(Hash(), full);
  EXPECT_EQ(StateHash(*board, false, true), game);
  EXPECT_EQ(StateHash(*board, true, false), picture);
  board->z80_ram[0x100] ^= 1;
  // byte 5 of the shared memory is left out with the Z80
  board->z80_shared[5] ^= 1;
  EXPECT_EQ(StateHash(*board, false, true), game);
  board->z80_shared[5] ^= 1;
  // The neighbouring byte must still count, which shows that the exclusion stops at byte 5.
  board->z80_shared[6] ^= 1;
  EXPECT_NE(StateHash(*board, false, true), game);
  board->z80_shared[6] ^= 1;
  // work RAM counts but for the picture alone
  board->work_ram[0x20] ^= 1;
  EXPECT_NE(Hash(), full);
  EXPECT_EQ(StateHash(*board, true, false), picture);
  board->work_ram[0x20] ^= 1;
  // The first pixel of row 223, counting from 0. Nothing is compared after it, so the bit stays
  // flipped.
  board->picture[223 * board->width] ^= 1;
  EXPECT_NE(StateHash(*board, true, false), picture);
}

}  // namespace
}  // namespace port
