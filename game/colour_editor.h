// The colour editor, which runs inside the model viewer: what the colour
// feature asks of it.
#pragma once

namespace kbx2recomp::colours {

// Adds the editor's page, commands and feature; the colour feature's
// registration calls it.
void RegisterEditor();
// First of the colour feature's step before each frame: ends the editor once
// the model viewer has stopped, and keeps custom_colours on while it runs.
void EditorCheck();

}  // namespace kbx2recomp::colours
