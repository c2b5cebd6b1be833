// Attract mode's and the stage viewer's record and what lives beside it:
// one process-wide instance behind TheModes(), main thread only. The record
// is plain data saved raw as the body of the modes section; the rest lives
// for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/board/machine.h"

namespace kbx2recomp {

enum ModeKind : int32_t { kNoMode = 0, kAttract = 1, kStageViewer = 2 };

// Host byte order, saved and loaded as it lies in memory: the offsets are
// the saved body's. A loaded body may hold any value.
struct ModesRecord {
  int32_t mode = kNoMode;
  uint8_t starting = 0;  // until the show (attract) or the stage's round (viewer) is reached
  uint8_t padding0[3] = {0, 0, 0};
  int32_t round_frames = 0;  // ToRound's counter while the viewer starts
  int32_t stage = 0;         // viewer: the stage shown, 1 to 12
  int32_t position = 0;      // viewer: scroll position, 1/256 pixel
  int32_t direction = 1;     // viewer: 1 or -1, the automatic scroll's way
  int32_t music = 0;         // viewer: viewer_music as last applied
  uint8_t infinite = 0;      // viewer: every stage in turn
  uint8_t padding1[3] = {0, 0, 0};
  int32_t next_stage = 0;   // Infinite: the stage that scrolls in next
  uint8_t next_ready = 0;   // Infinite: the next-stage game is at its round
  uint8_t padding2[3] = {0, 0, 0};
  int32_t next_frames = 0;  // Infinite: ToRound's counter of the next-stage game
  int32_t amount = 0;       // Infinite: of the next stage shown, 1/256 pixel
};
static_assert(sizeof(ModesRecord) == 48);
static_assert(offsetof(ModesRecord, starting) == 4 && offsetof(ModesRecord, round_frames) == 8);
static_assert(offsetof(ModesRecord, stage) == 12 && offsetof(ModesRecord, position) == 16);
static_assert(offsetof(ModesRecord, direction) == 20 && offsetof(ModesRecord, music) == 24);
static_assert(offsetof(ModesRecord, infinite) == 28 && offsetof(ModesRecord, next_stage) == 32);
static_assert(offsetof(ModesRecord, next_ready) == 36 && offsetof(ModesRecord, next_frames) == 40);
static_assert(offsetof(ModesRecord, amount) == 44);

struct Modes {
  ModesRecord record;
  int32_t stage_choice = -1;           // viewer_stage as the running viewer was started with; -1 none
  std::vector<uint8_t> next_state;     // the next-stage game's board; empty: not started
  std::vector<uint8_t> live_state;     // scratch: the live board while the next stage runs
  std::vector<int16_t> next_sound;     // the next-stage game's samples not yet mixed in
  std::vector<int16_t> pending_sound;  // to go into the coming live frame's sound
  std::vector<uint32_t> live_picture;  // the live frame's picture, set aside
  std::vector<int16_t> live_sound;     // the live frame's samples, set aside
  uint64_t samples_before = 0;         // in the machine's sound buffer as the frame began
  bool fast_forward_asked = false;
  bool video_set = false;  // the modes' object test is in force
};

// ---- scroll positions, 1/256 pixel; m = WideMargin()
constexpr int32_t kViewerMiddle = 0x1C000;  // 448 pixels
inline int32_t ViewerLeftEnd(int32_t margin) { return margin * 256 + 0x10000; }
inline int32_t ViewerRightEnd(int32_t margin) { return 0x28000 - margin * 256; }
// a stage's frames to its round, and the next stage's, before giving up
constexpr int32_t kRoundFramesMost = 9000;
// samples the next-stage sound starts with
constexpr size_t kNextSoundStart = 32;

// modes.cpp
Modes& TheModes();
void WishModesFastForward(bool wish);

// stage_viewer.cpp
void StartStageViewer(Machine& machine);
void ViewerBeforeFrame(Machine& machine);
void ViewerFrame(Machine& machine);
// Infinite: the next-stage game's step after the live frame.
void NextStageStep(Machine& machine);

}  // namespace kbx2recomp
