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

// the colour editor: its page alone, and no check
namespace colours {
void RegisterEditor() {
  TheGame()->pages.push_back({"Colour editor", "Alternative modes",
                              "The characters' colours changed while you watch: any set, the character's own "
                              "colours or its effects', 16 levels of red, green and blue.",
                              0});
}
void EditorCheck() {}
// closed: the viewer shows its own animation, unshifted, and nothing is drawn
const char* EditorAnimation() { return nullptr; }
int32_t EditorShift() { return 0; }
void EndEditor() {}
void EditorBeforeFrame(Machine&) {}
void EditorFrame(Machine&) {}
}  // namespace colours

}  // namespace kbx2recomp
