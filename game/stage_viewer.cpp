// The stage viewer: a fight on the chosen stage reached fast-forward, then
// the fighters hidden and placed where the camera should look, so that the
// stage scrolls with the stick or by itself; Infinite brings in the next
// stage from a second game held as a saved board state, sliding it in from
// the right with its own tune, and hands over to it.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/board/input_word.h"
#include "game/battle.h"
#include "game/modes.h"
#include "game/modes_record.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kMainMode = kModeWords[0];  // 0 after a board reset
constexpr uint32_t kPlayer2X = kPlayerX + kPlayerStride;

// viewer_stage: the 12 stages, then Infinite
constexpr int32_t kInfiniteChoice = 12;
// viewer_scroll: "With the stick", then three speeds a frame
constexpr int32_t kScrollSpeeds[] = {0, 64, 128, 256};
constexpr int32_t kStickSpeed = 384;  // 1.5 pixels a frame
// viewer_music: 0 the stage's own, 1 to 12 a stage's, 13 the character choice's
constexpr uint16_t kSoundStop = 0xFF05;
constexpr int32_t kTunes = 13;
constexpr int32_t kStageTuneBase = 8;
constexpr uint16_t kChoiceTune = 2;

// the hidden fighters: the camera centres between them, 192 pixels right
// of its x
constexpr int32_t kPlayer1Offset = 96, kPlayer2Offset = 288;
// the next-stage game's fighters, put where its camera is at its left end
constexpr int32_t kNextPlayer1 = 352, kNextPlayer2 = 544;
constexpr int kNextFramesPerFrame = 3;
// the next stage fills the picture at this amount, plus the wide sides
constexpr int32_t kFullAmount = 0x18000;
constexpr int kWeights = 256;  // the sound's mix is out of 256

int32_t Clamp32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A player's x in whole pixels, the fraction 0.
void PutX(uint32_t address, int64_t pixels) { PutRamLong(address, uint32_t(uint64_t(pixels) << 16)); }

// ToRound with a counter that a loaded body may have at any value: it stops
// short of the largest int rather than wrap.
bool Round(Machine& machine, int32_t& counter) {
  int c = std::min(counter, INT32_MAX - 1);
  const bool there = ToRound(machine, c, false);
  counter = c;
  return there;
}

int32_t FullAmount() { return WideSide() * 512 + kFullAmount; }

void Scroll(Machine& machine) {
  ModesRecord& r = TheModes().record;
  const int32_t m = WideMargin();
  const int32_t left = ViewerLeftEnd(m), right = ViewerRightEnd(m);
  const uint16_t d = (machine.players[0] | machine.players[1]) & (kInputRight | kInputLeft);
  int64_t c = d == kInputRight ? kStickSpeed : d == kInputLeft ? -kStickSpeed : 0;
  machine.players[0] = machine.players[1] = 0;
  const int s = std::clamp(FeatureValue("viewer_scroll"), 0, 3);
  const int64_t speed = kScrollSpeeds[s];
  if (r.infinite) {
    if (s > 0) c = speed;
    if (r.amount < 1 && !(c > 0 && r.position + c >= right)) {
      r.position = Clamp32(std::max<int64_t>(r.position + c, left));
    } else {
      const int64_t old = r.position;
      r.position = right;
      r.amount = r.next_ready ? Clamp32(std::clamp<int64_t>(r.amount + c + old - right, 0, FullAmount())) : 0;
    }
  } else {
    if (s > 0) c = speed * r.direction;
    const int64_t p = r.position + c;
    if (p >= right) {
      r.position = right;
      r.direction = -1;
    } else if (p <= left) {
      r.position = left;
      r.direction = 1;
    } else {
      r.position = int32_t(p);
    }
  }
}

void Tune(int32_t stage, int32_t music) {
  const int32_t t = music != 0 ? music : stage;
  PlaySound(kSoundStop);
  PlaySound(t < kTunes ? uint16_t(t + kStageTuneBase) : kChoiceTune);
}

}  // namespace

// ---- the command

void StartStageViewer(Machine& machine) {
  EndModes();
  EndBattle();
  SetFeature("training_mode", false);
  Modes& modes = TheModes();
  ModesRecord& r = modes.record;
  r.mode = kStageViewer;
  r.starting = 1;
  const int v = FeatureValue("viewer_stage");
  modes.stage_choice = v;
  r.infinite = v == kInfiniteChoice;
  if (r.infinite) {
    r.stage = 1;
    r.next_stage = 2;
    r.position = ViewerLeftEnd(WideMargin());
  } else {
    r.stage = v < 0 ? 1 : v <= 10 ? v + 1 : 12;
    r.next_stage = r.stage % 12 + 1;
    r.position = kViewerMiddle;
  }
  Wanted()->stage = r.stage;
  machine.Reset();
}

// ---- before each frame

void ViewerBeforeFrame(Machine& machine) {
  Modes& modes = TheModes();
  ModesRecord& r = modes.record;
  modes.samples_before = machine.audio.size();
  Wanted()->stage = r.stage;
  if (r.starting) {
    WishModesFastForward(true);
    if (Round(machine, r.round_frames)) {
      r.starting = 0;
      WishModesFastForward(false);
    } else if (r.round_frames > kRoundFramesMost) {
      EndModes();
    }
    return;
  }
  Scroll(machine);
  const int64_t x = r.position / 256;
  PutX(kPlayerX, x + kPlayer1Offset);
  PutX(kPlayer2X, x + kPlayer2Offset);
}

// ---- after each frame

void ViewerFrame(Machine& machine) {
  Modes& modes = TheModes();
  ModesRecord& r = modes.record;
  if (!r.starting) {
    if (RamWord(kMainMode) == 0) {
      EndModes();  // the board was reset
      machine.video.hide = nullptr;
      return;
    }
    const int v = FeatureValue("viewer_stage");
    if (modes.stage_choice != -1 && v != modes.stage_choice) {
      StartStageViewer(machine);
      machine.video.hide = nullptr;
      return;
    }
    modes.stage_choice = v;
    if (!r.infinite) {
      const int music = FeatureValue("viewer_music");
      if (music != r.music) {
        r.music = music;
        Tune(r.stage, music);
      }
    } else {
      NextStageStep(machine);
    }
    SetHud({});
    SetBoxes({});
  }
  machine.video.hide = StageViewer() && !r.starting ? NotTheStage : nullptr;
}

// ---- Infinite: the next-stage game, a frame or up to three after the live one

namespace {

// Back to the samples the live frame began with: cut, or padded with zeros.
void SoundAsBefore(Machine& machine) { machine.audio.resize(size_t(TheModes().samples_before)); }

// The next-stage game's board in the machine: its saved state, or a fresh
// power-on when it has none or its bytes do not load (the half load undone
// from the live board first).
void BringInNext(Machine& machine) {
  Modes& modes = TheModes();
  ModesRecord& r = modes.record;
  if (!modes.next_state.empty()) {
    if (LoadBoard(machine, modes.next_state)) return;
    LoadBoard(machine, modes.live_state);
    modes.next_state.clear();
  }
  // the reset empties the sound buffer, which holds the live game's samples
  std::vector<int16_t> samples = std::move(machine.audio);
  machine.Reset();
  machine.audio = std::move(samples);
  r.next_ready = 0;
  r.next_frames = 0;
  modes.next_sound.assign(kNextSoundStart, 0);
}

void RunNext(Machine& machine) {
  Modes& modes = TheModes();
  ModesRecord& r = modes.record;
  const int64_t m = WideMargin();
  for (int k = 0; k < kNextFramesPerFrame; k++) {
    if (r.next_ready || Round(machine, r.next_frames)) {
      r.next_ready = 1;
      machine.players[0] = machine.players[1] = 0;
      PutX(kPlayerX, m + kNextPlayer1);
      PutX(kPlayer2X, m + kNextPlayer2);
    }
    machine.RunFrame();
    if (r.next_ready || r.next_frames > kRoundFramesMost) break;
    SoundAsBefore(machine);
  }
  if (r.next_ready) {
    const size_t from = std::min(size_t(modes.samples_before), machine.audio.size());
    modes.next_sound.insert(modes.next_sound.end(), machine.audio.begin() + from, machine.audio.end());
  }
  SoundAsBefore(machine);
}

// The set-aside picture slides n pixels left, the next stage's picture
// coming in at its right.
void Slide(Machine& machine, int width, int n) {
  Modes& modes = TheModes();
  if (n <= 0 || machine.width != width) return;
  uint32_t* live = modes.live_picture.data();
  const uint32_t* next = machine.picture.data();
  for (int y = 0; y < kPictureRows; y++) {
    uint32_t* row = live + size_t(y) * size_t(width);
    std::copy(row + n, row + width, row);
    std::copy(next + size_t(y) * size_t(width), next + size_t(y) * size_t(width) + n, row + width - n);
  }
}

// The live samples faded by the next stage's share G of the picture, the
// next stage's samples mixed in by it once that game is at its round.
void Mix(int width, int n) {
  Modes& modes = TheModes();
  const size_t k = modes.live_sound.size();
  if (modes.next_sound.size() < k) modes.next_sound.resize(k, 0);
  const int64_t g = int64_t(n) * kWeights / width;
  const bool ready = modes.record.next_ready != 0;
  for (size_t i = 0; i < k; i++) {
    int64_t mixed = int64_t(modes.live_sound[i]) * (kWeights - g);
    if (ready) mixed += int64_t(modes.next_sound[i]) * g;
    modes.live_sound[i] = int16_t(std::clamp<int64_t>(mixed / kWeights, INT16_MIN, INT16_MAX));
  }
  modes.next_sound.erase(modes.next_sound.begin(), modes.next_sound.begin() + ptrdiff_t(k));
}

}  // namespace

void NextStageStep(Machine& machine) {
  Modes& modes = TheModes();
  ModesRecord& r = modes.record;
  const size_t before = size_t(modes.samples_before);
  // 1. what the last takeover left to be heard
  if (!modes.pending_sound.empty()) {
    const size_t at = std::min(before, machine.audio.size());
    machine.audio.insert(machine.audio.begin() + ptrdiff_t(at), modes.pending_sound.begin(),
                         modes.pending_sound.end());
    modes.pending_sound.clear();
  }
  // 2. the live frame set aside
  const int width = machine.width;
  // the live picture kept aside whole, the next stage drawing into a buffer
  // of its own: swapped, not copied
  modes.live_picture.resize(machine.picture.size());
  std::swap(machine.picture, modes.live_picture);
  const size_t from = std::min(before, machine.audio.size());
  modes.live_sound.assign(machine.audio.begin() + ptrdiff_t(from), machine.audio.end());
  machine.audio.resize(from);
  const uint16_t players[2] = {machine.players[0], machine.players[1]};
  const VideoOptions options = TakeVideoOptions(machine.video);
  SaveBoard(machine, modes.live_state);
  // 3, 4. the next-stage game
  BringInNext(machine);
  Wanted()->stage = r.next_stage;
  machine.video.hide = NotTheStage;
  WideForSpare(machine);
  SoundAsBefore(machine);
  // 5
  RunNext(machine);
  // 6, 7. the picture and the sound of both
  const int n = std::clamp(r.amount / 256, 0, width);
  Slide(machine, width, n);
  Mix(width, n);
  // 8. the next stage kept for the coming frame, or taking over
  if (r.amount < FullAmount()) {
    SaveBoard(machine, modes.next_state);
    LoadBoard(machine, modes.live_state);
  } else {
    r.stage = r.next_stage;
    r.next_stage = ((r.stage % 12) + 12) % 12 + 1;
    r.position = ViewerLeftEnd(WideMargin());
    r.next_ready = 0;
    r.next_frames = 0;
    r.amount = 0;
    modes.next_state.clear();
    modes.pending_sound = std::move(modes.next_sound);
    modes.next_sound.clear();
  }
  // 9. the live frame's inputs, video, picture and sound back
  Wanted()->stage = r.stage;
  machine.players[0] = players[0];
  machine.players[1] = players[1];
  PutVideoOptions(machine.video, options);
  machine.width = width;
  WideForPort(machine);
  std::swap(machine.picture, modes.live_picture);
  machine.audio.insert(machine.audio.end(), modes.live_sound.begin(), modes.live_sound.end());
}

}  // namespace kbx2recomp
