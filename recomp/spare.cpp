// Spare machines: a second game kept as the board's saved sections and run a
// frame at a time inside the one machine, the live game's picture, inputs,
// video options and sound kept aside and put back around it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp {

namespace {

SpareKeeping keeping;
bool spare_ran = false;
bool spare_running = false;
// reused by every spare frame
std::vector<uint8_t> live_state;
std::vector<uint32_t> live_picture;

// The live game while spares run: what is kept of it beside its saved
// state, and whether it is aside now (the machine holding a spare's game).
struct LiveAside {
  bool aside = false;
  uint16_t players[2] = {0, 0};
  VideoOptions options{};
  int width = 0;
  uint64_t samples = 0;  // in the machine's sound buffer
};
LiveAside live;
int rows_open = 0;  // SparesInARow alive

// The frame's samples from index n on, cut from audio.
void TakeSound(Machine& machine, uint64_t n, Made& made) {
  const size_t from = size_t(std::min<uint64_t>(n, machine.audio.size()));
  made.sound.assign(machine.audio.begin() + from, machine.audio.end());
  machine.audio.resize(from);
}

// the live game's settings that would steer the spare too
struct Kept {
  WantedFight wanted;
  CameraPlace camera;
  int no_shadow = -1;
};
Kept kept;

void KeepLive(Machine&) {
  kept.wanted = *Wanted();
  kept.camera = *CameraAt();
  kept.no_shadow = NoShadowPlayer();
}

void ClearForSpare(Machine& machine) {
  *Wanted() = WantedFight{};
  *CameraAt() = CameraPlace{};
  NoShadow(machine, -1);
  WideForSpare(machine);
}

void RestoreLive(Machine& machine) {
  WideForPort(machine);
  *Wanted() = kept.wanted;
  *CameraAt() = kept.camera;
  NoShadow(machine, kept.no_shadow);
}

}  // namespace

VideoOptions TakeVideoOptions(const Video& video) {
  return {video.layers,
          video.hide,
          video.mark,
          video.filter,
          video.side,
          {video.layer_shift[0], video.layer_shift[1], video.layer_shift[2]},
          video.object_shift,
          video.wide_tile};
}

void PutVideoOptions(Video& video, const VideoOptions& options) {
  video.layers = options.layers;
  video.hide = options.hide;
  video.mark = options.mark;
  video.filter = options.filter;
  video.side = options.side;
  std::copy(options.layer_shift, options.layer_shift + 3, video.layer_shift);
  video.object_shift = options.object_shift;
  video.wide_tile = options.wide_tile;
}

void SaveBoard(Machine& machine, std::vector<uint8_t>& bytes) {
  bytes.clear();
  Archive archive{&bytes, 0, 1, 1};
  machine.Serialize(archive);
}

bool LoadBoard(Machine& machine, std::vector<uint8_t>& bytes) {
  Archive archive{&bytes, 0, 0, 1};
  machine.Serialize(archive);
  return archive.ok;
}

void SetSpareKeeping(const SpareKeeping& hooks) { keeping = hooks; }

namespace {

// The live game put aside: its state saved, its picture swapped out whole
// (the spare draws into a buffer of its own), what steers the video kept.
void PutLiveAside(Machine& machine) {
  live.aside = true;
  live.players[0] = machine.players[0];
  live.players[1] = machine.players[1];
  live.options = TakeVideoOptions(machine.video);
  live.width = machine.width;
  live.samples = machine.audio.size();
  live_picture.resize(machine.picture.size());
  std::swap(machine.picture, live_picture);
  if (keeping.keep) keeping.keep(machine);
  SaveBoard(machine, live_state);
}

void BringLiveBack(Machine& machine) {
  LoadBoard(machine, live_state);
  std::swap(machine.picture, live_picture);
  machine.players[0] = live.players[0];
  machine.players[1] = live.players[1];
  PutVideoOptions(machine.video, live.options);
  machine.width = live.width;
  live.aside = false;
  if (keeping.restore) keeping.restore(machine);
}

// What works on the live game's frame or state brings it back first when
// a row has put it aside (the row goes on: its next spare puts it aside
// again).
void LiveBack(Machine& machine) {
  if (live.aside && !spare_running) BringLiveBack(machine);
}

}  // namespace

SparesInARow::SparesInARow(Machine& machine) : machine_(machine) { rows_open++; }

SparesInARow::~SparesInARow() {
  if (--rows_open == 0 && live.aside) BringLiveBack(machine_);
}

void RunSpare(Machine& machine, Spare& spare, const std::function<void(Machine&)>& before, Made* made,
              const std::function<void(Machine&)>& after) {
  // the live state and picture are kept in one place: a spare run from
  // inside another would overwrite them
  if (spare_running) {
    std::fprintf(stderr, "RunSpare: a spare cannot run inside another spare's frame\n");
    return;
  }
  spare_running = true;
  spare_ran = true;
  // in a row, the live game is already aside and the machine holds the
  // previous spare's game
  const bool after_a_spare = live.aside;
  if (!live.aside) PutLiveAside(machine);
  const uint64_t n = live.samples;
  // the spare draws a whole picture, whatever buffer the last one left
  machine.picture.resize(live_picture.size());

  // a spare whose bytes do not load (a damaged state file) boots afresh,
  // from the live board again so that nothing of the half load (nor of the
  // spare before it) remains
  const bool loaded = !spare.state.empty() && LoadBoard(machine, spare.state);
  if (!loaded && (!spare.state.empty() || after_a_spare)) LoadBoard(machine, live_state);
  if (!loaded) {
    // a fresh power-on; the reset empties audio, which holds the live
    // frame's samples
    std::vector<int16_t> samples = std::move(machine.audio);
    machine.Reset();
    machine.audio = std::move(samples);
    spare.ready = false;
    spare.frames = 0;
  }
  machine.players[0] = machine.players[1] = 0;
  machine.video.hide = nullptr;
  machine.video.layers = 0xF;
  machine.video.mark = 0;
  // a frame that is not taken is not drawn; the before step may say the
  // same of one it does not look at
  machine.draw = made != nullptr;
  if (keeping.clear) keeping.clear(machine);
  if (before) before(machine);
  machine.RunFrame();
  machine.draw = true;
  if (after) after(machine);
  if (made) {
    // the spare's picture is not needed again: its buffer is handed over,
    // and the capture's old one becomes the next spare's to draw into
    std::swap(made->picture, machine.picture);
    made->picture.resize(size_t(machine.width) * kPictureRows);
    TakeSound(machine, n, *made);
  }
  machine.audio.resize(n);  // the live frame's sound as it was
  SaveBoard(machine, spare.state);
  machine.width = live.width;  // as the next spare in a row finds it
  spare_running = false;
  if (rows_open == 0) BringLiveBack(machine);
}

void Take(Machine& machine, uint64_t samples, Made& made) {
  LiveBack(machine);
  const size_t pixels = size_t(machine.width) * kPictureRows;
  made.picture.assign(machine.picture.begin(), machine.picture.begin() + pixels);
  TakeSound(machine, samples, made);
}

void Give(Machine& machine, const Made& made) {
  LiveBack(machine);
  const size_t pixels = std::min(made.picture.size(), machine.picture.size());
  std::copy(made.picture.begin(), made.picture.begin() + pixels, machine.picture.begin());
  machine.audio.insert(machine.audio.end(), made.sound.begin(), made.sound.end());
}

void Promote(Machine& machine, Spare& spare) {
  LiveBack(machine);
  // a spare whose bytes do not load leaves the live game as it was
  if (!spare.state.empty()) {
    SaveBoard(machine, live_state);
    if (!LoadBoard(machine, spare.state)) LoadBoard(machine, live_state);
  }
  spare.state.clear();
  spare.ready = false;
  spare.frames = 0;
}

bool SpareRan() { return spare_ran; }

void ClearSpareRan() { spare_ran = false; }

void RegisterMachines() { SetSpareKeeping(SpareKeeping{KeepLive, ClearForSpare, RestoreLive}); }

}  // namespace kbx2recomp
