#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "port/hud.h"
#include "recomp/hud.h"

namespace {

using kbx2recomp::HudBox;
using kbx2recomp::HudLine;

constexpr uint32_t kPicture = 0xFF204060;  // red 0x60, green 0x40, blue 0x20

// ---- the lists

TEST(HudLists, EqualListsKeepTheStoredVector) {
  kbx2recomp::SetHud({{0.5f, 0.1f, 0, "12"}, {0, 0, -1, "combo"}});
  const HudLine* stored = kbx2recomp::Hud().data();
  kbx2recomp::SetHud({{0.5f, 0.1f, 0, "12"}, {0, 0, -1, "combo"}});
  EXPECT_EQ(kbx2recomp::Hud().data(), stored);

  // any field that differs replaces the list
  const std::vector<HudLine> others[] = {
      {{0.5f, 0.1f, 0, "13"}, {0, 0, -1, "combo"}},
      {{0.5f, 0.2f, 0, "13"}, {0, 0, -1, "combo"}},
      {{0.6f, 0.2f, 0, "13"}, {0, 0, -1, "combo"}},
      {{0.6f, 0.2f, 1, "13"}, {0, 0, -1, "combo"}},
      {{0.6f, 0.2f, 1, "13"}},
  };
  for (const std::vector<HudLine>& lines : others) {
    kbx2recomp::SetHud(lines);
    ASSERT_EQ(kbx2recomp::Hud().size(), lines.size());
    EXPECT_EQ(kbx2recomp::Hud()[0].x, lines[0].x);
    EXPECT_EQ(kbx2recomp::Hud()[0].y, lines[0].y);
    EXPECT_EQ(kbx2recomp::Hud()[0].align, lines[0].align);
    EXPECT_EQ(kbx2recomp::Hud()[0].text, lines[0].text);
  }

  // a NaN never equals: the same list is moved in again
  const float nan = std::nanf("");
  kbx2recomp::SetHud({{nan, 0, 0, "a"}});
  stored = kbx2recomp::Hud().data();
  std::vector<HudLine> again = {{nan, 0, 0, "a"}};
  const HudLine* given = again.data();
  kbx2recomp::SetHud(std::move(again));
  EXPECT_EQ(kbx2recomp::Hud().data(), given);
  EXPECT_NE(kbx2recomp::Hud().data(), stored);

  kbx2recomp::SetHud({});
  EXPECT_TRUE(kbx2recomp::Hud().empty());
  EXPECT_TRUE(port::HudPanels(384, 224).empty());
}

TEST(HudLists, EqualBoxesKeepTheStoredVector) {
  EXPECT_TRUE(kbx2recomp::Boxes().empty());
  kbx2recomp::SetBoxes({{1, 2, 3, 4, 5, 6, 7, 8}});
  const HudBox* stored = kbx2recomp::Boxes().data();
  kbx2recomp::SetBoxes({{1, 2, 3, 4, 5, 6, 7, 8}});
  EXPECT_EQ(kbx2recomp::Boxes().data(), stored);
  kbx2recomp::SetBoxes({{1, 2, 3, 4, 5, 6, 7, 9}});
  EXPECT_EQ(kbx2recomp::Boxes()[0].opacity, 9);
  kbx2recomp::SetBoxes({});
  EXPECT_TRUE(kbx2recomp::Boxes().empty());
}

// ---- panels

TEST(HudPanels, SizeAndPlace) {
  kbx2recomp::SetHud({
      {0.5f, 0.5f, 0, "12"},      // centred
      {1, 0, 1, "ab"},            // right edge at the right edge
      {0, 0, 0, "ab"},            // centred on 0: pushed right to column 0
      {0.25f, 1, -1, "ab"},       // left edge at x; pushed up from the bottom
      {0, 0, 0, ""},              // no text, no panel
      {-3, -2, 1, "ab"},          // far off: held inside
      {0, 0, -1, std::string(64, 'w')},  // wider than the picture: not shown
  });
  const struct {
    int height, s;
  } scales[] = {{224, 1}, {335, 1}, {336, 2}, {559, 2}, {560, 3}, {1080, 5}};
  for (const auto& scale : scales) {
    SCOPED_TRACE(scale.height);
    const int width = 384, s = scale.s, m = 3 * s;
    const int pw = 12 * s + 2 * m, ph = 8 * s + 2 * m;
    const std::vector<port::HudPanel> panels = port::HudPanels(width, scale.height);
    ASSERT_EQ(panels.size(), 5u);
    for (const port::HudPanel& panel : panels) {
      EXPECT_EQ(panel.width, pw);
      EXPECT_EQ(panel.height, ph);
      EXPECT_EQ(panel.pixels.size(), size_t(pw) * ph);
    }
    EXPECT_EQ(panels[0].x, 192 - pw / 2);
    EXPECT_EQ(panels[0].y, scale.height / 2);
    EXPECT_EQ(panels[1].x, width - pw);
    EXPECT_EQ(panels[1].y, 0);
    EXPECT_EQ(panels[2].x, 0);
    EXPECT_EQ(panels[3].x, 96);
    EXPECT_EQ(panels[3].y, scale.height - ph);
    EXPECT_EQ(panels[4].x, 0);
    EXPECT_EQ(panels[4].y, 0);
  }
  // at the board's 224 lines two characters make 18 x 14
  EXPECT_EQ(port::HudPanels(384, 224)[0].width, 18);
  EXPECT_EQ(port::HudPanels(384, 224)[0].height, 14);
  // a picture lower than a panel shows none
  EXPECT_TRUE(port::HudPanels(384, 13).empty());
  EXPECT_EQ(port::HudPanels(18, 14).size(), 5u);
  EXPECT_EQ(port::HudPanels(17, 14).size(), 0u);
}

TEST(HudPanels, GlyphsInWhiteOnTheBackground) {
  // "A" is columns 7E 11 11 11 7E; a byte above 126 draws "?" (02 01 51 09 06)
  const uint8_t a[5] = {0x7E, 0x11, 0x11, 0x11, 0x7E}, question[5] = {0x02, 0x01, 0x51, 0x09, 0x06};
  kbx2recomp::SetHud({{0, 0, -1, "A\xC3"}});
  for (const int height : {224, 448}) {
    const int s = height / 224, m = 3 * s;
    const std::vector<port::HudPanel> panels = port::HudPanels(384, height);
    ASSERT_EQ(panels.size(), 1u);
    const port::HudPanel& panel = panels[0];
    for (int y = 0; y < panel.height; y++) {
      for (int x = 0; x < panel.width; x++) {
        const int cx = (x - m) / s, row = (y - m) / s;
        const int character = cx / 6, column = cx % 6;
        const bool inside = x >= m && y >= m && character < 2 && column < 5 && row < 8;
        const uint8_t* glyph = character == 0 ? a : question;
        const bool lit = inside && (glyph[column] >> row & 1);
        ASSERT_EQ(panel.pixels[size_t(y) * panel.width + x], lit ? port::kHudText : port::kHudBackground)
            << x << ", " << y << " at " << height;
      }
    }
  }
}

// ---- DrawHud

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, kPicture) {}
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  int Changed() const {
    int n = 0;
    for (uint32_t pixel : pixels) n += pixel != kPicture;
    return n;
  }
};

TEST(DrawHud, BoxesByOpacity) {
  kbx2recomp::SetHud({});
  const struct {
    uint8_t opacity;
    uint32_t inside;
    uint32_t border;
  } cases[] = {
      // an outline only
      {0, kPicture, 0xFFF0F0F0},
      // (128 * box + 127 * pixel) / 255 for red 0x60, green 0x40, blue 0x20
      {128, 0xFF8898A8, 0xFFF0F0F0},
      // solid, the border the same colour
      {255, 0xFFF0F0F0, 0xFFF0F0F0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.opacity));
    kbx2recomp::SetBoxes({{10, 20, 30, 40, 0xF0, 0xF0, 0xF0, c.opacity}});
    Picture picture(100, 100);
    port::DrawHud(picture.pixels.data(), 100, 100);
    for (const auto& [x, y] : {std::pair{10, 20}, {39, 20}, {10, 59}, {39, 59}, {25, 20}, {10, 40}})
      EXPECT_EQ(picture.At(x, y), c.border) << x << ", " << y;
    EXPECT_EQ(picture.At(11, 21), c.inside);
    EXPECT_EQ(picture.At(38, 58), c.inside);
    EXPECT_EQ(picture.At(9, 20), kPicture);
    EXPECT_EQ(picture.At(40, 20), kPicture);
    EXPECT_EQ(picture.At(10, 60), kPicture);
    EXPECT_EQ(picture.At(10, 19), kPicture);
  }
}

TEST(DrawHud, ClippedBoxes) {
  kbx2recomp::SetHud({});
  const uint32_t red = 0xFF0000FF;
  const struct {
    HudBox box;
    int changed;  // pixels changed in a 50 x 40 picture
  } cases[] = {
      {{5, 5, 1, 6, 0xFF, 0, 0, 0}, 6},             // width 1: left and right border in one column
      {{-10, -10, 20, 20, 0xFF, 0, 0, 0}, 10 + 9},  // its right and bottom border inside
      {{45, 35, 20, 20, 0xFF, 0, 0, 0}, 5 + 4},     // its top and left border inside
      {{-10, -10, 80, 80, 0xFF, 0, 0, 0}, 0},       // only the inside, which it leaves
      {{-10, -10, 80, 80, 0xFF, 0, 0, 255}, 2000},  // all of it
      {{50, 0, 5, 5, 0xFF, 0, 0, 255}, 0},          // wholly outside, each way
      {{0, 40, 5, 5, 0xFF, 0, 0, 255}, 0},
      {{-5, 0, 5, 5, 0xFF, 0, 0, 255}, 0},
      {{0, -5, 5, 5, 0xFF, 0, 0, 255}, 0},
      {{5, 5, 0, 5, 0xFF, 0, 0, 0}, 0},             // no width: nothing
      {{5, 5, -3, 5, 0xFF, 0, 0, 0}, 0},
      {{2147483000, 5, 2000, 5, 0xFF, 0, 0, 0}, 0},  // no overflow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.x) + ", " + std::to_string(c.box.y) + " " + std::to_string(c.box.width));
    kbx2recomp::SetBoxes({c.box});
    Picture picture(50, 40);
    port::DrawHud(picture.pixels.data(), 50, 40);
    EXPECT_EQ(picture.Changed(), c.changed);
    for (uint32_t pixel : picture.pixels) EXPECT_TRUE(pixel == kPicture || pixel == red);
  }
}

TEST(DrawHud, PanelsOverBoxes) {
  kbx2recomp::SetBoxes({{0, 0, 384, 224, 0, 0xFF, 0, 255}});
  kbx2recomp::SetHud({{0, 0, -1, "ab"}, {1, 1, 1, "c"}});
  Picture picture(384, 224);
  port::DrawHud(picture.pixels.data(), 384, 224);
  EXPECT_EQ(picture.At(0, 0), port::kHudBackground);
  EXPECT_EQ(picture.At(17, 13), port::kHudBackground);
  EXPECT_EQ(picture.At(18, 13), 0xFF00FF00u);
  EXPECT_EQ(picture.At(383, 223), port::kHudBackground);
  EXPECT_EQ(picture.At(383 - 12, 223 - 14), 0xFF00FF00u);
  // 'a' column 4 is 0x78: rows 3-6 lit at panel column 3 + 4
  EXPECT_EQ(picture.At(7, 6), port::kHudText);
  EXPECT_EQ(picture.At(7, 5), port::kHudBackground);
}

}  // namespace
