// The colour editor's panel, painted over the right side of the picture.
#include "game/colour_editor.h"
#include "game/colour_editor_state.h"

namespace kbx2recomp::colours {

void EditorFrame(Machine&) {}

}  // namespace kbx2recomp::colours
