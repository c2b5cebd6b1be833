// What the other enhancements ask of attract mode and the stage viewer
// (AttractMode and StageViewer, asked by the game record's mode test, are in
// game/services.h).
#pragma once

namespace kbx2recomp {

// modes.cpp
// Ends attract mode or the stage viewer, whichever runs; nothing when
// neither does.
void EndModes();
// The stage the viewer shows (1 to 12) while it runs, else 0.
int StageViewerStage();

}  // namespace kbx2recomp
