// The camera: the game's routines that follow the two players and place the
// camera plane (the 16x16 layer's plane record at 0xFF8280), done natively,
// with the end stops narrowed in wide play and an enhancement's chosen spot
// (CameraAt) followed instead of the players.
#pragma once

#include <cstdint>

namespace kbx2recomp {

// ---- camera.cpp

// The camera's end stops, when they are the board's for the stage (or those
// narrowed by a full margin), set narrowed by this frame's margin; others,
// which a stage sets for itself, are left alone.
void WideCameraEnds(uint32_t record);

}  // namespace kbx2recomp
