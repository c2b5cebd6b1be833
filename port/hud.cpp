/*
 * Draws the current boxes and text lines into a 32-bit picture with red in the lowest byte and the
 * top byte set to 0xFF. DrawHud blends the boxes in first and then copies the panels over them, so
 * text covers a box. HudPanels does the layout: it renders each line into a pixel buffer of its
 * own and never touches the picture. Lines are placed by fractions of the picture, boxes by its
 * pixels.
 */
#include "port/hud.h"

#include <algorithm>
#include <cstddef>

#include "core/video/video.h"
#include "recomp/hud.h"
#include "recomp/menu.h"

namespace port {

namespace {

// the integer part of a fraction of the picture; far-off values are held
// where the limits below still apply
int64_t Fraction(float fraction, int size) {
  const float at = fraction * float(size);
  // Only a NaN differs from itself; converting one to an integer would be undefined.
  if (!(at == at)) return 0;
  return int64_t(std::clamp(at, -1e12f, 1e12f));
}

// Opacity 0 keeps the pixel and 255 gives the box's colour; the division rounds down. Opacity 128
// with box 200 over pixel 100 gives 38300 / 255 = 150.
uint32_t BlendChannel(uint32_t pixel, uint32_t box, uint32_t opacity) {
  return (opacity * box + (255 - opacity) * pixel) / 255;
}

void DrawBox(uint32_t* pixels, int width, int height, const kbx2recomp::HudBox& box) {
  // The edges are summed in 64 bits, so a far-off box cannot wrap round into the picture.
  const int64_t left = box.x, top = box.y, right = left + box.width, bottom = top + box.height;
  // a box without area has nothing inside and no border
  if (box.width <= 0 || box.height <= 0) return;
  // Past this test the clipped ranges hold at least one pixel, which the std::fill of the border
  // rows relies on.
  if (top >= height || left >= width || right <= 0 || bottom <= 0) return;
  const int x0 = int(std::max<int64_t>(0, left)), x1 = int(std::min<int64_t>(width, right));
  const int y0 = int(std::max<int64_t>(0, top)), y1 = int(std::min<int64_t>(height, bottom));
  const uint32_t colour = 0xFF000000u | uint32_t(box.blue) << 16 | uint32_t(box.green) << 8 | box.red;
  const uint32_t opacity = box.opacity;
  for (int y = y0; y < y1; y++) {
    uint32_t* row = pixels + size_t(y) * width;
    for (int x = x0; x < x1; x++) {
      const uint32_t pixel = row[x];
      row[x] = 0xFF000000u | BlendChannel(pixel >> 16 & 0xFF, box.blue, opacity) << 16 |
               BlendChannel(pixel >> 8 & 0xFF, box.green, opacity) << 8 | BlendChannel(pixel & 0xFF, box.red, opacity);
    }
  }
  // At full opacity the blend has already given every pixel the border's colour.
  if (box.opacity == 255) return;
  // the border: its two rows and two columns, where they lie in the picture
  for (const int64_t y : {top, bottom - 1})
    if (y >= 0 && y < height) std::fill(pixels + size_t(y) * width + x0, pixels + size_t(y) * width + x1, colour);
  // The edges tested are the unclipped ones: a box starting at x = -5 shows no left border, rather
  // than a false one at column 0.
  for (const int64_t x : {left, right - 1})
    if (x >= 0 && x < width)
      for (int y = y0; y < y1; y++) pixels[size_t(y) * width + x] = colour;
}

}  // namespace

std::vector<HudPanel> HudPanels(int width, int height) {
  std::vector<HudPanel> panels;
  const std::vector<kbx2recomp::HudLine>& lines = kbx2recomp::Hud();
  if (lines.empty() || width <= 0 || height <= 0) return panels;
  // 1 at the board's lines, 2 from one and a half times them, 3 from two and a half
  const int s = std::max(1, (height + kbx2recomp::kPictureRows / 2) / kbx2recomp::kPictureRows);
  const int margin = 3 * s;
  // At s = 3 the margin is 9 and a panel is 24 + 18 = 42 rows high.
  const int panel_height = 8 * s + 2 * margin;
  for (const kbx2recomp::HudLine& line : lines) {
    if (line.text.empty()) continue;
    // A character takes six cells, five of glyph and one of gap: five characters at s = 1 make 30
    // + 6 = 36 pixels.
    const int64_t panel_width = 6 * int64_t(line.text.size()) * s + 2 * margin;
    if (height < panel_height || width < panel_width) continue;  // larger than the picture: not shown
    // The line's x is the panel's left edge for a negative align, its middle for 0 and its right
    // edge for a positive one. A 36 pixel panel centred at 0.5 of 320 starts at 160 - 18 = 142.
    int64_t x = Fraction(line.x, width);
    if (line.align == 0)
      x -= panel_width / 2;
    else if (line.align > 0)
      x -= panel_width;
    x = std::clamp<int64_t>(x, 0, std::max<int64_t>(0, width - panel_width));
    const int64_t y = std::clamp<int64_t>(Fraction(line.y, height), 0, std::max(0, height - panel_height));

    HudPanel panel;
    panel.x = int(x);
    panel.y = int(y);
    panel.width = int(panel_width);
    panel.height = panel_height;
    panel.pixels.assign(size_t(panel.width) * panel_height, kHudBackground);
    for (size_t i = 0; i < line.text.size(); i++) {
      const uint8_t* glyph = recomp::MenuGlyph(static_cast<unsigned char>(line.text[i]));
      for (int c = 0; c < 5; c++) {
        const int column = margin + (6 * int(i) + c) * s;
        for (int r = 0; r < 8; r++) {
          // A glyph is five bytes, one a column, with bit 0 as the top row.
          if (!(glyph[c] >> r & 1)) continue;
          const int top = margin + r * s;
          for (int py = top; py < top + s && py < panel.height; py++)
            for (int px = column; px < column + s && px < panel.width; px++)
              panel.pixels[size_t(py) * panel.width + px] = kHudText;
        }
      }
    }
    panels.push_back(std::move(panel));
  }
  return panels;
}

void DrawHud(uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  for (const kbx2recomp::HudBox& box : kbx2recomp::Boxes()) DrawBox(pixels, width, height, box);
  for (const HudPanel& panel : HudPanels(width, height)) {
    // panels lie inside the picture by construction; clip all the same
    const int x0 = std::max(0, panel.x), x1 = std::min(width, panel.x + panel.width);
    if (x0 >= x1) continue;
    for (int y = std::max(0, panel.y); y < std::min(height, panel.y + panel.height); y++) {
      // Skips the rows and columns of the panel that were clipped away above and to the left.
      const uint32_t* from = panel.pixels.data() + size_t(y - panel.y) * panel.width + (x0 - panel.x);
      std::copy(from, from + (x1 - x0), pixels + size_t(y) * width + x0);
    }
  }
}

}  // namespace port
