// The services of the enhancements that are not built yet. Each does
// nothing: it registers nothing, writes no section and answers false, so the
// game runs as the board alone. An enhancement that is built takes its own
// out of this file.
//
// An operation one enhancement asks of another is declared in its owner's
// header in game/ (game/widescreen.h: WideMargin, WideStage, ...). While the
// owner is not built, a placeholder here answers as the owner does when its
// mode is off; the owner removes it when it lands.
#include "game/colour_editor.h"
#include "game/services.h"
#include "recomp/game.h"

namespace kbx2recomp {

void RegisterModel() {}

void ModelBeforeFrame(Machine&) {}

void ModelFrame(Machine&) {}

bool ModelViewer() { return false; }

void ModelState(Archive&) {}

// the colour editor: its page alone, and no check
namespace colours {
void RegisterEditor() {
  TheGame()->pages.push_back({"Colour editor", "Alternative modes",
                              "The characters' colours changed while you watch: any set, the character's own "
                              "colours or its effects', 16 levels of red, green and blue.",
                              0});
}
void EditorCheck() {}
}  // namespace colours

}  // namespace kbx2recomp
