// The front end's own features: run-ahead and the three display features,
// added to the game record after the game's own, and the readers of the
// display features.
#include <algorithm>

#include "port/display.h"
#include "port/menu.h"
#include "recomp/game.h"

namespace port {

// The flag is set before the registrations run, so a later call returns at once and no feature is
// added twice.
void FillGameRecord() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  // The game's features go in first; the front end's are appended behind them, and the menu keeps
  // that order.
  kbx2recomp::RegisterGame();
  RegisterPortFeatures();
}

void RegisterPortFeatures() {
  std::vector<kbx2recomp::Feature>& features = kbx2recomp::TheGame()->features;
  features.push_back({"run_ahead", "Game", "Run-ahead",
                      "Shows the game a frame or two further on than it is, so that what you press is seen sooner "
                      "than on the board (input lag taken away). The game runs as it does without it; it takes two "
                      "or three times the processor. Off by itself in the game's own modes beyond fights and "
                      "training.",
                      0,
                      {"Off", "1 frame", "2 frames"}});
  // The order of the choices must match Scaling, because DisplayScaling casts the choice's number
  // straight to the enum.
  features.push_back({"display_scaling", "Display", "Scaling",
                      "Sharp: as large as fits, each pixel a crisp block. Whole pixels: every pixel the same whole "
                      "number of the screen's pixels tall (a border round it). Smooth: softened all over.",
                      0,
                      {"Sharp", "Whole pixels", "Smooth"}});
  // Tied in the same way to Shape: 4:3 is 0, square pixels 1 and fill 2.
  features.push_back({"display_shape", "Display", "Picture shape",
                      "4:3: as the arcade's monitor showed it. Square pixels: each pixel as wide as it is tall, a "
                      "little wider than 4:3. Fill: the whole window or screen, stretched to it.",
                      0,
                      {"4:3", "Square pixels", "Fill"}});
  // The labels run in the order of kScales in WindowSize; moving one without the other opens the
  // wrong size.
  features.push_back({"window_size", "Display", "Window size",
                      "How large the window opens, in times the board's 224 lines (it can be made any size by "
                      "dragging its edges; full screen is on the launcher's first page and F11).",
                      0,
                      {"3x", "2x", "4x", "5x", "6x"}});
}

// A value of 7 is held to 2 and reads as kSmooth, -1 as kSharp.
Scaling DisplayScaling() { return Scaling(std::clamp(kbx2recomp::FeatureValue("display_scaling"), 0, 2)); }

Shape DisplayShape() { return Shape(std::clamp(kbx2recomp::FeatureValue("display_shape"), 0, 2)); }

int WindowSize() {
  static const int kScales[5] = {3, 2, 4, 5, 6};  // in the order of the choices
  // The value is an index, not the scale: 1 gives 2 and 4 gives 6. The clamp keeps a value such as
  // 9 inside the table.
  return kScales[std::clamp(kbx2recomp::FeatureValue("window_size"), 0, 4)];
}

}  // namespace port
