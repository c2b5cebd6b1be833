/*
 * Builds the picture as the player sees it from the machine's last one. The machine's pixels are
 * copied and the HUD and, when stopped or slowed, a banner are drawn on the copy, so the machine's
 * own picture stays unmarked. The menu's larger picture starts from that same result and only
 * rescales it.
 */
#include <cstdio>

#include "port/hud.h"
#include "port/port.h"
#include "recomp/menu.h"

namespace port {

namespace {

constexpr int kLines = kbx2recomp::kPictureRows;
// the banner's box: lines 211 to 222, the text from line 213
constexpr int kBannerTop = 211;
constexpr int kBannerBottom = 222;
constexpr int kBannerText = 213;

// The stopped or slow-motion banner over the bottom of the picture.
void DrawBanner(std::vector<uint32_t>& pixels, int width, const char* text, int length) {
  // Characters are 6 pixels apart, and the box reaches 3 pixels past the text on both sides. For
  // "SPEED 1/2" (9 characters) at width 384, x0 is 165 and the box runs from 162 up to, but not
  // including, 222.
  const float x0 = float(width - 6 * length) / 2;
  int left = int(x0 - 3);
  int right = int(x0 - 3 + 6 * length + 6);
  if (left < 0) left = 0;
  if (right > width) right = width;
  // (20, 22, 30) over the picture at 220/255
  const uint32_t tint[3] = {20, 22, 30};
  for (int y = kBannerTop; y <= kBannerBottom; y++) {
    for (int x = left; x < right; x++) {
      uint32_t& p = pixels[size_t(y) * size_t(width) + size_t(x)];
      uint32_t out = 0xFF000000;
      for (int channel = 0; channel < 3; channel++) {
        const uint32_t c = (p >> (8 * channel)) & 0xFF;
        // 220/255 is 44/51, leaving 7/51 for the picture. A channel of 255 under tint 20 gives
        // (1785 + 880) / 51 = 52. The weights add up to 51, so a result never spills into the next
        // channel.
        out |= ((7 * c + 44 * tint[channel]) / 51) << (8 * channel);
      }
      p = out;
    }
  }
  for (int i = 0; i < length; i++) {
    const uint8_t* glyph = recomp::MenuGlyph(static_cast<unsigned char>(text[i]));
    for (int c = 0; c < 5; c++) {
      const int x = int(x0 + float(6 * i + c));
      if (x < 0 || x >= width) continue;
      for (int r = 0; r < 8; r++) {
        // A glyph is five column bytes with bit 0 as the top row.
        if (glyph[c] >> r & 1) pixels[size_t(kBannerText + r) * size_t(width) + size_t(x)] = 0xFFFFFFFF;
      }
    }
  }
}

}  // namespace

void Port::Shown(std::vector<uint32_t>& pixels) const {
  const int width = machine->width;
  pixels.assign(machine->picture.begin(), machine->picture.begin() + size_t(width) * kLines);
  DrawHud(pixels.data(), width, kLines);
  char text[64];
  int length;
  if (paused) {
    length = std::snprintf(text, sizeof text, "STOPPED  frame %llu", static_cast<unsigned long long>(frame));
  } else if (menu.SlowBy() >= 2) {
    length = std::snprintf(text, sizeof text, "SPEED 1/%d", menu.SlowBy());
  } else {
    return;
  }
  // snprintf returns the length the full text would need, while the buffer holds at most 63
  // characters and the terminator.
  if (length > 63) length = 63;
  DrawBanner(pixels, width, text, length);
}

void Port::MenuPicture(std::vector<uint32_t>& pixels, unsigned& width, unsigned& height) const {
  std::vector<uint32_t> shown;
  Shown(shown);
  const unsigned picture_width = unsigned(machine->width);
  // each line three times and the columns stretched: 4:3 at 384 columns
  height = 672;
  // 384 columns become 896, and 320 become 746, rounded down.
  width = picture_width * 896 / 384;
  pixels.resize(size_t(width) * height);
  for (unsigned y = 0; y < height; y++) {
    for (unsigned x = 0; x < width; x++) {
      // Nearest sampling in whole numbers: at 384 columns the last x, 895, reads column 383, and
      // the last y, 671, reads row 223.
      pixels[size_t(y) * width + x] = shown[size_t(y / 3) * picture_width + x * picture_width / width];
    }
  }
}

}  // namespace port
