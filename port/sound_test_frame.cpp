// The sound test's step after the board's frame: a made-up command put
// into the shared RAM once the sound program takes commands.
#include "port/port.h"
#include "port/sound_test_commands.h"

namespace port {

namespace {

// the shared RAM's mailbox with the sound program
constexpr int kSlotFlag = 0x00F;      // 0xFF once the sound program took the command
constexpr int kCommandsOffered = 0xFFD;  // 0x88 while the 68000 offers commands
constexpr int kSoundReady = 0xFFF;       // 0xFF once both sides are up
constexpr uint64_t kSoundTestFirstFrame = 400;

}  // namespace

void Port::SoundTest() {
  kbx2recomp::Machine& board = *machine;
  const uint64_t seed = options.sound_test_seed;
  // the sound program then reads 0 at 0xCFFE
  board.sound_test = seed % 4 == 0 ? 1 : 0;
  const uint8_t* shared = board.z80_shared;
  const uint64_t every = options.sound_test_every == 0 ? 1 : options.sound_test_every;
  if (shared[kCommandsOffered] != 0x88 || shared[kSoundReady] != 0xFF) return;
  if (board.frame < kSoundTestFirstFrame || board.frame % every != 0) return;
  if (shared[kSlotFlag] != 0xFF) return;
  if (sound_test_state == 0) {
    // first time: the records go into the image the board and the driver
    // read in place
    sound_test_state = seed;
    WriteSoundTestRecords(roms.sound, sound_test_state);
  }
  WriteSoundTestCommand(board.z80_shared, sound_test_state, sound_test_count);
}

}  // namespace port
