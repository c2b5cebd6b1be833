// The display features as the presentation uses them: how the picture is
// scaled, what shape it is shown at, and how large the window opens.
#pragma once

namespace port {

enum class Scaling {
  kSharp = 0,  // as large as fits, each pixel a crisp block
  kWhole = 1,  // a whole number of the screen's pixels a pixel, a border round it
  kSmooth = 2,
};

enum class Shape {
  kFourThree = 0,  // as the arcade's monitor showed it
  kSquare = 1,     // square pixels
  kFill = 2,       // stretched to the whole window or screen
};

// features.cpp: the features' values limited to their choices, so that a
// --features value beyond them (never range-checked) still means something.
Scaling DisplayScaling();
Shape DisplayShape();
// The window's scale in times the board's picture lines: 3, 2, 4, 5 or 6.
int WindowSize();

}  // namespace port
