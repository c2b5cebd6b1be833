// The alternative modes' pages and the queries the other enhancements ask of
// attract mode and the stage viewer (AttractMode and StageViewer, asked by
// the game record's mode test, are in game/services.h).
#pragma once

namespace kbx2recomp {

// Ends attract mode or the stage viewer, whichever runs; nothing when
// neither does.
void EndModes();

}  // namespace kbx2recomp
