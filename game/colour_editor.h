// The colour editor, which runs inside the model viewer: what the colour
// feature asks of it.
#pragma once

#include <cstdint>

#include "core/board/machine.h"

namespace kbx2recomp::colours {

// Adds the editor's page, commands and feature; the colour feature's
// registration calls it.
void RegisterEditor();
// First of the colour feature's step before each frame: ends the editor once
// the model viewer has stopped, and keeps custom_colours on while it runs.
void EditorCheck();
// Before colours_reload reads the files again: a set on trial is put back
// and a change not yet saved is written, so the reload keeps it.
void SettleEditor();

// What the model viewer, in which the editor runs, asks of it.
// "colours_animation" while the editor is open: the viewer shows the
// animation that feature chooses instead of its own; null while closed.
const char* EditorAnimation();
// 72 while the editor is open, else 0: the viewer moves its character that
// far left, clear of the panel.
int32_t EditorShift();
// Closes the editor; the viewer's own start command calls it first.
void EndEditor();
// The editor's controls, from the viewer's step before each frame: while
// open it takes player 1's input word and leaves 0 there.
void EditorBeforeFrame(Machine& machine);
// The editor's panel, painted over the viewer's finished picture.
void EditorFrame(Machine& machine);

}  // namespace kbx2recomp::colours
