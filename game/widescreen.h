// The widescreen: fights drawn 512 columns wide, with either a wider play
// area or the board's play area behind invisible walls. What the rewrites
// and the other enhancements ask of it; its registration, its step before
// each frame and its part in a spare machine's swap are in game/services.h.
// Process-wide, main thread only; nothing of it is saved.
#pragma once

#include <cstdint>

#include "core/video/video.h"

namespace kbx2recomp {

// Columns a wide picture adds on each side, and how far wide play moves the
// camera's end stops and the edges in.
constexpr int kWideColumns = kMaxSide;

// The camera x range of the stage now playing (stage word 0xFF8100): the
// board's end stops, between which a frame can be drawn wide.
struct CameraRange {
  int32_t low;
  int32_t high;
};
CameraRange StageCameraRange();

// Wide play: widescreen on, invisible walls off (set before every frame).
bool WidePlay();
// 64 in wide play, else 0: how far the rewrites widen the play area.
int WideMargin();
// 64 when this frame is drawn wide, else 0.
int WideSide();
// Where the board's picture column 0 lands in the wide picture.
int WideStage();
// 512 while widescreen is on, else 384: the picture the window is laid out for.
int WidescreenWidth();

// The video's object shift: 0 for the panel's objects, else the view shift.
int32_t WideObjectShift(uint32_t code, uint16_t attribute, uint32_t number);
// The video's tile source: the 8x8 layer's tiles beyond the board's columns,
// from the stage plan in the program; false for the other layers and before
// the first frame.
bool WideTile(int32_t layer, int32_t column, int32_t row, int32_t x, uint16_t* code, uint16_t* attribute);

}  // namespace kbx2recomp
