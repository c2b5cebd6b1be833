// The model viewer: one character by itself, on a stage or on white or
// black, at any of thirteen sizes, standing under player 1's control or
// going through its animations from the game's own animation data. What the
// other enhancements (the colour editor above all) ask of it; ModelViewer,
// its registration and its frame and state steps are in game/services.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/board/machine.h"

namespace kbx2recomp {

// ---- model_viewer.cpp
// Resets the board and boots it, fast-forward, into a round with the chosen
// character alone on the chosen stage; a viewer that runs starts afresh.
void StartModelViewer(Machine& machine);
// Stops the viewer when it runs; nothing otherwise.
void EndModel();
// The character id of the character choice in force.
int32_t ModelCharacter();
// The character id of a model_character choice; -1 outside 0 to 14.
int32_t ModelCharacterNumber(int32_t choice);

// ---- animations.cpp
// The next animation of the viewer's character from current, step +1 or -1;
// 0 (standing) past either end.
int32_t ModelAnimationStep(Machine& machine, int32_t current, int32_t step);
// "Standing (you control it)", then A0 to A255, B0 to B255, C0 to C255.
const std::vector<std::string>& ModelAnimationNames();
// An animation that shows the viewer's character's colour line: 0 for line
// 0 (seen standing), -2 while the line scan has not finished with this
// character, -1 for a line above 3 or one no animation shows.
int32_t ModelAnimationForLine(Machine& machine, int32_t line);

}  // namespace kbx2recomp
