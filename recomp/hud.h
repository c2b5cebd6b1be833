// The readouts the enhancements show over the picture without drawing into
// it: text lines and boxes handed to the front end after each frame, which
// draws them over the picture it shows. Not part of any saved state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp {

// A text line: its panel's top at y and its anchor at x, both fractions of
// the picture's height and width.
struct HudLine {
  float x = 0;
  float y = 0;
  int align = 0;  // negative: left edge at x; 0: centred on x; positive: right edge at x
  std::string text;  // outside 32..126 drawn as "?"; empty draws nothing
};

// A box in picture pixels (widescreen margins included), anywhere, even
// partly or wholly outside the picture.
struct HudBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t opacity = 0;  // 0 an outline only, 255 solid; below 255 with a border of the full colour
};

// hud.cpp: the current lists, process-wide, empty at start. Handing over
// lists equal to the current ones keeps the stored vectors in place.
void SetHud(std::vector<HudLine> lines);
void SetBoxes(std::vector<HudBox> boxes);
const std::vector<HudLine>& Hud();
const std::vector<HudBox>& Boxes();

}  // namespace kbx2recomp
