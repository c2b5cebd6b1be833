// Drawing the HUD lines and boxes over a copy of the board's picture each
// time a picture is shown: boxes blended in with a solid border, each line a
// small opaque panel with white text in the menu font, scaled with the
// picture's height so it stays readable at any size.
#pragma once

#include <cstdint>
#include <vector>

namespace port {

// One laid-out HUD line.
struct HudPanel {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width x height, row by row
};

constexpr uint32_t kHudBackground = 0xFF1E1614;  // (20, 22, 30)
constexpr uint32_t kHudText = 0xFFFFFFFF;

// hud.cpp: a panel for every current line with text that fits in a picture
// of width x height, in the lines' order.
std::vector<HudPanel> HudPanels(int width, int height);

// The current boxes, then the panels, drawn into the picture.
void DrawHud(uint32_t* pixels, int width, int height);

}  // namespace port
