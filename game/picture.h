// Where on the picture the game's objects go: whether an object stands
// within the picture, its screen place, and its entry in the draw lists
// from which the objects are later written to object RAM. In wide play the
// test of whether an object lies within the picture is widened by the
// margin on each side, so objects and stage pieces stay in play out to the
// wide picture's edges.
#pragma once

#include <cstdint>

#include "core/m68k/m68k.h"

namespace kbx2recomp {

// An object's record (players, pieces, things thrown; A6-relative).
inline constexpr uint32_t kObjectInUse = 0x00;  // byte
inline constexpr uint32_t kObjectDrawn = 0x01;  // byte: entered in a draw list this frame
inline constexpr uint32_t kObjectState = 0x04;  // byte
inline constexpr uint32_t kObjectPlane = 0x0C;  // byte: plane selector 4 back, 8 camera, 12 far
inline constexpr uint32_t kObjectX = 0x10;      // word (a long with its fraction)
inline constexpr uint32_t kObjectY = 0x14;
inline constexpr uint32_t kObjectDepth = 0x24;  // word: rows from the floor's start row

// ---- picture.cpp

// The plane selected by an object's selector byte (0, 4, 8 or 12): a plane
// record's address (0 gives the one the game keeps in its program).
uint32_t PlaneRecord(uint8_t selector);

// The object's x relative to its plane's placed x (less its floor row
// offset on the camera plane), for plane selector 4, 8 or 12; false, and
// the output untouched, for any other selector.
bool AcrossInPicture(M68K& m, uint32_t object, int& across);

// Whether the piece in A6 is seen in the wide picture: its place on its
// plane lies in -192..575. In wide play a piece out of the board's camera
// range (or behind a closed camera gate) acts and is drawn while it is.
bool SeenInWidePicture(M68K& m);

}  // namespace kbx2recomp
