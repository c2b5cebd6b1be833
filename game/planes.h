// The game's three scroll planes, each kept by a plane record in work RAM:
// the back plane on the 8x8 layer (0xFF8200), the camera plane on the 16x16
// layer (0xFF8280) and the far plane on the 32x32 layer (0xFF8300). Placing a
// plane moves it and, each time its position crosses a boundary of its
// layer's bit, calls the game's routines that redraw the plane's tile map.
// In wide play the back and far planes trail the camera by a stretched
// distance (WideLag), so they keep pace over the wider picture.
#pragma once

#include <cstdint>

#include "core/m68k/m68k.h"

namespace kbx2recomp {

// The constants of one plane.
struct Layer {
  uint8_t bit;            // every change of this bit of the position redraws
  uint32_t routines[5];   // three on every redraw, then across or up
  uint16_t x_offset;      // A5-relative: where the scroll values are stored
  uint16_t y_offset;
  uint16_t wrap;          // of the scroll values
};

inline constexpr Layer kLayer8 = {0x20, {0x1EEFA, 0x1EE22, 0x1EE58, 0x1EF16, 0x1EFA0}, 0x22, 0x24, 0x1FF};
inline constexpr Layer kLayer16 = {0x10, {0x1F31E, 0x1F280, 0x1F2B6, 0x1F33A, 0x1F3C4}, 0x26, 0x28, 0x3FF};
inline constexpr Layer kLayer32 = {0x20, {0x1F71C, 0x1F64E, 0x1F682, 0x1F73A, 0x1F7C2}, 0x2A, 0x2C, 0x7FF};

// The camera record's fields the planes follow (the camera plane's record).
inline constexpr uint32_t kCameraBaseX = 0xFF8288;  // long with the word after it
inline constexpr uint32_t kCameraBaseY = 0xFF828C;
inline constexpr uint32_t kCameraXNow = 0xFF82A0;   // long with the word after it
inline constexpr uint32_t kCameraYNow = 0xFF82A4;
inline constexpr uint32_t kCameraRightStop = 0xFF82C6;

// A5-relative word: a stage's vertical offset, taken from vertical scrolls
inline constexpr uint32_t kVerticalShift = 0x13E;

// ---- planes.cpp

// Places the plane in A6 across (or up) at D0.w, redrawing through the
// game's routines when the layer's bit is crossed.
void PlaceLayerAcross(M68K& m, const Layer& layer);
void PlaceLayerUp(M68K& m, const Layer& layer);

// A distance by which something trails the camera, stretched in wide play
// by (margin + span) / span, span being the camera's right end stop less its
// base x; truncated towards zero. Unchanged with no margin, or when the end
// stop is not right of the base.
int64_t WideLag(int64_t distance);

}  // namespace kbx2recomp
