// Pictures for a person to look at, written into pictures/ of the test's
// folder: the font at three scales, the board's menu over a test picture at
// two window shapes, and HUD panels and boxes at three opacities and two
// sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/image/png.h"
#include "port/hud.h"
#include "port/menu.h"
#include "recomp/hud.h"
#include "recomp/menu.h"
#include "tests/menu/board_fixture.h"

namespace {

// The folder is made on demand at each call, which changes nothing when it already exists, so the
// tests can run alone or in any order. The path is relative to the working directory.
std::string Place(const std::string& name) {
  std::filesystem::create_directories("pictures");
  return "pictures/" + name;
}

// A failed ASSERT_TRUE returns from this helper only, not from the calling test, so the later
// pictures are still tried; it also keeps file_size from throwing on a file that was never made.
void Write(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) {
  std::string message;
  ASSERT_TRUE(kbx2recomp::WritePng(Place(name), width, height, pixels.data(), message)) << message;
  EXPECT_GT(std::filesystem::file_size(Place(name)), 0u);
}

// colour bands with a checker over them, like a busy game picture
std::vector<uint32_t> TestPicture(int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // Since x stays below width, red ends at 254 at most: at width 896, x = 448 gives 127.
      const uint32_t red = uint32_t(x * 255 / width), green = uint32_t(y * 255 / height);
      const uint32_t blue = ((x / 32 + y / 32) & 1) ? 220 : 60;
      pixels[size_t(y) * width + x] = 0xFF000000u | blue << 16 | green << 8 | red;
    }
  }
  return pixels;
}

TEST(MenuPictures, Font) {
  // the 95 characters in rows of 16, at scales 1, 2 and 3, one block below the other
  const int width = 16 * 6 * 3 + 8, height = (6 * 10) * (1 + 2 + 3) + 8;
  // Six rows of 10 pixels at scales 1, 2 and 3 take 60, 120 and 180 pixels, so the blocks start at
  // y = 4, 64 and 184 and end at 364, 4 short of the height of 368.
  std::vector<uint32_t> pixels(size_t(width) * height, recomp::kMenuPanel);
  float y = 4;
  for (int scale = 1; scale <= 3; scale++) {
    for (int first = 0x20; first <= 0x7E; first += 16, y += 10.f * scale) {
      std::string line;
      for (int c = first; c < first + 16 && c <= 0x7E; c++) line += char(c);
      recomp::DrawMenuText(pixels.data(), width, height, line.data(), line.size(), recomp::kMenuWhite, 4, y,
                           float(scale));
    }
  }
  Write("menu_font.png", width, height, pixels);
}

TEST(MenuPictures, BoardMenuOverAPicture) {
  boardtest::RegisterStandIn();
  kbx2recomp::LoadFeatures("", "run_ahead=1,dummy=2");
  port::Menu menu;
  menu.Open(true);
  menu.engine.cursor = 6;  // the Game page's link
  for (const int width : {896, 1194}) {
    // Draw paints into the picture itself, so each width needs a fresh one.
    std::vector<uint32_t> pixels = TestPicture(width, 672);
    menu.engine.Draw(pixels.data(), width, 672);
    Write("board_first_page_" + std::to_string(width) + "x672.png", width, 672, pixels);
  }
  // Confirm acts on the row under the cursor, so the cursor is placed first; the 3 set afterwards
  // is a row of the page just opened.
  menu.engine.cursor = 5;
  menu.Press(recomp::Menu::kConfirm);  // Training
  menu.engine.cursor = 3;
  for (const int width : {896, 1194}) {
    std::vector<uint32_t> pixels = TestPicture(width, 672);
    menu.engine.Draw(pixels.data(), width, 672);
    Write("board_training_page_" + std::to_string(width) + "x672.png", width, 672, pixels);
  }
  menu.engine.status = "Nothing is kept in slot 4.";
  std::vector<uint32_t> pixels = TestPicture(896, 672);
  menu.engine.Draw(pixels.data(), 896, 672);
  Write("board_training_page_status_896x672.png", 896, 672, pixels);
}

TEST(MenuPictures, HudPanelsAndBoxes) {
  for (const int height : {224, 672}) {
    // Multiplying before dividing keeps the width exact: 672 * 384 / 224 is 1152, three times 384,
    // and s is then 3.
    const int width = height * 384 / 224;
    const int s = height / 224;
    for (const int opacity : {0, 128, 255}) {
      // The third box stays 1 pixel wide at both sizes. The fourth starts 30 * s before the right
      // and bottom edges but is 60 * s large, so it runs out of the picture.
      kbx2recomp::SetBoxes({
          {20 * s, 40 * s, 80 * s, 120 * s, 255, 60, 60, uint8_t(opacity)},
          {110 * s, 60 * s, 60 * s, 60 * s, 60, 255, 60, uint8_t(opacity)},
          {180 * s, 80 * s, 1, 40 * s, 255, 255, 60, uint8_t(opacity)},
          {width - 30 * s, height - 30 * s, 60 * s, 60 * s, 60, 60, 255, uint8_t(opacity)},
      });
      // The last text sits in the very corner and ends in a two-byte UTF-8 character, outside the
      // 0x20 to 0x7E range of the font picture.
      kbx2recomp::SetHud({
          {0.5f, 0.05f, 0, "ROUND 1  99"},
          {0.02f, 0.2f, -1, "Startup 5  Active 3  Recovery 12"},
          {0.98f, 0.2f, 1, "+4 on block"},
          {0.5f, 0.9f, 0, "3 hits  42 damage"},
          {1, 1, 1, "caf\xC3\xA9"},
      });
      std::vector<uint32_t> pixels = TestPicture(width, height);
      port::DrawHud(pixels.data(), width, height);
      Write("hud_" + std::to_string(height) + "_opacity_" + std::to_string(opacity) + ".png", width, height, pixels);
    }
  }
}

}  // namespace
