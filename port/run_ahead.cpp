// Run-ahead: once a frame is done, the game runs one or two frames further
// on, unheard, the picture of the last is the one shown, and the state is
// put back.
#include <vector>

#include "port/port.h"
#include "recomp/game.h"

namespace port {

namespace {

// The whole game as run-ahead saves it, kept for the process so that a
// steady run reuses its storage.
std::vector<uint8_t>& Snapshot() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

// What the sound check keeps outside the board's sections: the writes of
// each side not yet compared, the last ones compared and their count. The
// extra frames must not leave theirs behind for the real ones to be
// compared with.
struct SoundCheckLogs {
  std::vector<kbx2recomp::ChipWrite> z80_log, driver_log, history;
  uint64_t last_logged = 0;
  uint64_t writes_compared = 0;
  uint8_t data_latch[2] = {0, 0};

  void Keep(const kbx2recomp::Machine& board) {
    z80_log = board.z80_log;
    driver_log = board.driver_log;
    history = board.history;
    last_logged = board.last_logged;
    writes_compared = board.writes_compared;
    data_latch[0] = board.data_latch[0];
    data_latch[1] = board.data_latch[1];
  }
  void PutBack(kbx2recomp::Machine& board) const {
    board.z80_log = z80_log;
    board.driver_log = driver_log;
    board.history = history;
    board.last_logged = last_logged;
    board.writes_compared = writes_compared;
    board.data_latch[0] = data_latch[0];
    board.data_latch[1] = data_latch[1];
  }
};

SoundCheckLogs& KeptLogs() {
  static SoundCheckLogs logs;
  return logs;
}

}  // namespace

const std::vector<uint8_t>& RunAheadSnapshot() { return Snapshot(); }

void Port::RunAhead() {
  const int frames = kbx2recomp::FeatureValue("run_ahead");
  const kbx2recomp::Game& game = *kbx2recomp::TheGame();
  if (frames <= 0 || kbx2recomp::FastForward() || kbx2recomp::SpareRan() || paused || menu.SlowBy() > 1 ||
      kbx2recomp::SlowMotion() > 1 || (game.mode_active && game.mode_active())) {
    return;
  }
  kbx2recomp::Machine& board = *machine;
  std::vector<uint8_t>& snapshot = Snapshot();
  snapshot.clear();
  kbx2recomp::Archive saving{&snapshot, 0, 1, 1};
  board.Serialize(saving);
  if (game.state) game.state(saving);
  const bool checking = board.sound_mode == kbx2recomp::kSoundCheck;
  if (checking) KeptLogs().Keep(board);

  const uint16_t players[2] = {board.players[0], board.players[1]};
  const size_t samples = board.audio.size();
  kbx2recomp::SetRunningAhead(true);
  for (int n = 0; n < frames; n++) {
    board.players[0] = players[0];
    board.players[1] = players[1];
    if (game.before_frame) game.before_frame(board);
    board.RunFrame();
    if (game.after_frame) game.after_frame(board);
  }
  // the sections read back are those just written: the ok flag is not looked at
  kbx2recomp::Archive loading{&snapshot, 0, 0, 1};
  board.Serialize(loading);
  if (game.state) game.state(loading);
  if (checking) KeptLogs().PutBack(board);
  kbx2recomp::SetRunningAhead(false);

  // the extra frames are not heard; their picture stays to be shown
  if (board.audio.size() > samples) board.audio.resize(samples);
  board.players[0] = players[0];
  board.players[1] = players[1];
}

}  // namespace port
