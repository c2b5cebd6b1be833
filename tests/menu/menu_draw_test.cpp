#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "recomp/menu.h"
#include "tests/menu/menu_fixture.h"

namespace {

using menutest::Board;
using recomp::DrawMenuText;
using recomp::kMenuGreen;
using recomp::kMenuGrey;
using recomp::kMenuPanel;
using recomp::kMenuWhite;
using recomp::Menu;
using recomp::MenuItem;
using recomp::MenuRow;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kPicture = 0xFF40C0FF;   // the picture under the menu
constexpr uint32_t kDarkened = 0xFF1A4F69;  // each byte * 105 / 255
constexpr uint32_t kHighlight = 0xFF413A38;  // the panel toward white at 40: 56, 58, 65
constexpr uint32_t kSeparator = 0xFF5B5554;  // the panel toward white at 70: 84, 85, 91

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, uint32_t fill = kBlack) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The text is at this place in this colour when drawing it there again
// changes nothing (every colour used is opaque) and it lit some pixel.
testing::AssertionResult TextAt(const Picture& picture, const std::string& text, uint32_t colour, float x, float y,
                                float scale) {
  Picture again = picture;
  DrawMenuText(again.pixels.data(), again.width, again.height, text.data(), text.size(), colour, x, y, scale);
  if (again.pixels != picture.pixels) {
    for (size_t i = 0; i < again.pixels.size(); i++) {
      if (again.pixels[i] != picture.pixels[i])
        return testing::AssertionFailure() << "\"" << text << "\" not at (" << x << ", " << y << "): pixel ("
                                           << i % picture.width << ", " << i / picture.width << ") is " << std::hex
                                           << picture.pixels[i];
    }
  }
  Picture blank(picture.width, picture.height, 0);
  DrawMenuText(blank.pixels.data(), blank.width, blank.height, text.data(), text.size(), colour, x, y, scale);
  for (uint32_t pixel : blank.pixels)
    if (pixel) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << text << "\" lights nothing at (" << x << ", " << y << ")";
}

// ---- the font and DrawMenuText

// a few glyphs as the table gives them, column bytes left to right
const struct {
  char c;
  uint8_t columns[5];
} kGlyphs[] = {
    {'A', {0x7E, 0x11, 0x11, 0x11, 0x7E}}, {'g', {0x18, 0xA4, 0xA4, 0xA4, 0x7C}},
    {'j', {0x40, 0x80, 0x88, 0x7A, 0x00}}, {'0', {0x3E, 0x51, 0x49, 0x45, 0x3E}},
    {'~', {0x08, 0x04, 0x08, 0x10, 0x08}}, {'?', {0x02, 0x01, 0x51, 0x09, 0x06}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00}}, {'%', {0x23, 0x13, 0x08, 0x64, 0x62}},
};

TEST(MenuFont, GlyphsPixelByPixel) {
  for (int scale = 1; scale <= 3; scale++) {
    for (const auto& glyph : kGlyphs) {
      SCOPED_TRACE(std::string("glyph ") + glyph.c + " scale " + std::to_string(scale));
      // two of the character: the second cell starts 6 * scale further right
      Picture picture(12 * scale + 2, 8 * scale + 2);
      const char text[2] = {glyph.c, glyph.c};
      DrawMenuText(picture.pixels.data(), picture.width, picture.height, text, 2, kMenuWhite, 1, 1, float(scale));
      for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
          const int cx = (x - 1) / scale % 6, row = (y - 1) / scale;
          const bool lit = x >= 1 && y >= 1 && x < 12 * scale + 1 && row < 8 && cx < 5 &&
                           (glyph.columns[cx] >> row & 1);
          ASSERT_EQ(picture.At(x, y), lit ? kMenuWhite : kBlack) << "pixel " << x << ", " << y;
        }
      }
    }
  }
}

TEST(MenuFont, OutsideTheTableDrawsAQuestionMark) {
  Picture odd(40, 8), question(40, 8);
  const char text[] = "\x01\xC3\xA9\x7F\x1F";
  DrawMenuText(odd.pixels.data(), 40, 8, text, 5, kMenuWhite, 0, 0, 1);
  DrawMenuText(question.pixels.data(), 40, 8, "?????", 5, kMenuWhite, 0, 0, 1);
  EXPECT_EQ(odd.pixels, question.pixels);
  EXPECT_EQ(recomp::MenuGlyph(0x80), recomp::MenuGlyph('?'));
  EXPECT_EQ(recomp::MenuGlyph(' '), recomp::MenuFont[0]);
  EXPECT_EQ(recomp::MenuGlyph('~'), recomp::MenuFont[94]);
}

TEST(MenuFont, SpansAreTruncatedAndClipped) {
  // at (0.5, 1.5) and scale 2: column i covers x trunc(0.5 + 2i) to
  // trunc(2.5 + 2i), row k y trunc(1.5 + 2k) to trunc(3.5 + 2k)
  Picture picture(12, 18);
  DrawMenuText(picture.pixels.data(), 12, 18, "|", 1, kMenuWhite, 0.5f, 1.5f, 2);
  for (int y = 0; y < 18; y++)
    for (int x = 0; x < 12; x++)
      EXPECT_EQ(picture.At(x, y), (x == 4 || x == 5) && y >= 1 && y < 15 ? kMenuWhite : kBlack) << x << ", " << y;

  // half off the top left corner, the rest of a larger buffer untouched
  std::vector<uint32_t> buffer(8 * 8 + 16, 0x12345678);
  DrawMenuText(buffer.data() + 8, 6, 6, "A", 1, kMenuWhite, -4, -6, 2);
  for (int i = 0; i < 8; i++) EXPECT_EQ(buffer[i], 0x12345678u);
  for (size_t i = 8 + 36; i < buffer.size(); i++) EXPECT_EQ(buffer[i], 0x12345678u);
  // column 2 of A (0x11: rows 0 and 4) lands on x 0-1; row 4 on y 2-3
  EXPECT_EQ(buffer[8 + 2 * 6 + 0], kMenuWhite);
  EXPECT_EQ(buffer[8 + 3 * 6 + 1], kMenuWhite);
  EXPECT_EQ(buffer[8 + 0 * 6 + 0], 0x12345678u);
  // wholly outside, far away, and an absurd scale: nothing
  DrawMenuText(buffer.data() + 8, 6, 6, "AAAA", 4, kMenuWhite, 1e30f, -1e30f, 1e30f);
  DrawMenuText(buffer.data() + 8, 6, 6, "AAAA", 4, kMenuWhite, 7, 0, 1);
  for (size_t i = 8 + 36; i < buffer.size(); i++) EXPECT_EQ(buffer[i], 0x12345678u);
}

TEST(MenuFont, TranslucentColoursBlend) {
  Picture picture(6, 8, 0x00000010);
  // blue at opacity 128 over red 16: (16 * 127) / 255 red, 255 * 128 / 255 blue
  DrawMenuText(picture.pixels.data(), 6, 8, "|", 1, 0x80FF0000, 0, 0, 1);
  EXPECT_EQ(picture.At(2, 0), 0xFF800007u);
  EXPECT_EQ(picture.At(0, 0), 0x00000010u);
}

// ---- the row texts

MenuRow Row(uint32_t kind, uint64_t index, const char* label = "") { return {kind, index, label, false}; }

TEST(MenuRowText, EveryKind) {
  Board board;
  board.values = {2, 0, 1, 1, 0, 0, 1, 0};
  Menu menu;
  menu.Configure(menutest::TreeConfig(board));
  menu.Open();
  menu.slot = 7;
  menu.speed = 2;

  struct Want {
    MenuRow row;
    const char* label;
    const char* value;
    uint32_t colour;
    const char* help;
  };
  const Want first_page[] = {
      {Row(MenuRow::SaveState, 3), "Save state", "", kMenuWhite, "Keeps the game as it is now in the slot."},
      {Row(MenuRow::LoadState, 4), "Load state", "", kMenuWhite, "Goes back to the game kept in the slot."},
      {Row(MenuRow::Slot, 5), "Slot", "7", kMenuWhite, "Left/Right: the slot (1-9) that Save state and Load state use."},
      {Row(MenuRow::Speed, 9), "Speed", "1/4", kMenuGreen, "Slow motion."},
      {Row(MenuRow::BoardAction, 11), "Insert coin", "", kMenuWhite, "Puts a coin in."},
      {Row(MenuRow::Quit, 12), "Quit game", "", kMenuWhite, "Closes the game."},
      {Row(MenuRow::Resume, 13), "Resume", "", kMenuWhite, "Back to the game."},
      {Row(MenuRow::Command, 1), "Record dummy", "", kMenuWhite, "Records."},
      // a page without a record counts its features that are on
      {Row(MenuRow::PageLink, 0, "Game"), "Game", "2 on  >", kMenuGreen, "The page of Game choices."},
      {Row(MenuRow::PageLink, 0, "Display"), "Display", ">", kMenuGrey, "The page of Display choices."},
      // a record without show_count never counts; its help is the links'
      {Row(MenuRow::PageLink, 0, "Training"), "Training", ">", kMenuGrey, "Aids for practice."},
      // with show_count and an empty help
      {Row(MenuRow::PageLink, 0, "Frame data"), "Frame data", "1 on  >", kMenuGreen, "The page of Frame data choices."},
      {Row(MenuRow::Feature, 0), "Run-ahead", "2 frames", kMenuGreen, "Less lag."},
      {Row(MenuRow::Feature, 1), "Scaling", "Sharp", kMenuGrey, "How it scales."},
      {Row(MenuRow::Feature, 2), "Hit boxes", "On", kMenuGreen, "Shows hit boxes."},
      {Row(MenuRow::Feature, 4), "Deep thing", "Off", kMenuGrey, "Deep down."},
      {Row(MenuRow::Back, 0), "Back", "", kMenuWhite, "To the first page (Left does the same)."},
      {Row(MenuRow::Mute, 10), "Sound", "On", kMenuGrey, "Switches the game's sound off and on."},
      {Row(99, 0), "Resume", "", kMenuWhite, "Back to the game."},
  };
  std::string label, value, help;
  uint32_t colour;
  for (const Want& want : first_page) {
    SCOPED_TRACE(want.label);
    recomp::MenuRowText(menu, want.row, label, value, colour, help);
    EXPECT_EQ(label, want.label);
    EXPECT_EQ(value, want.value);
    EXPECT_EQ(colour, want.colour);
    EXPECT_EQ(help, want.help);
  }

  board.muted = true;
  board.values[1] = 7;  // beyond the choices: the last one, still green
  menu.speed = 0;
  const Want changed[] = {
      {Row(MenuRow::Mute, 10), "Sound", "Muted", kMenuGreen, "Switches the game's sound off and on."},
      {Row(MenuRow::Feature, 1), "Scaling", "Smooth", kMenuGreen, "How it scales."},
      {Row(MenuRow::Speed, 9), "Speed", "Full", kMenuGrey, "Slow motion."},
  };
  for (const Want& want : changed) {
    SCOPED_TRACE(want.label);
    recomp::MenuRowText(menu, want.row, label, value, colour, help);
    EXPECT_EQ(value, want.value);
    EXPECT_EQ(colour, want.colour);
  }
  board.values[1] = -3;
  recomp::MenuRowText(menu, Row(MenuRow::Feature, 1), label, value, colour, help);
  EXPECT_EQ(value, "Sharp");

  menu.Enter("Deep");
  recomp::MenuRowText(menu, Row(MenuRow::Back, 0), label, value, colour, help);
  EXPECT_EQ(help, "To the Frame data page (Left does the same).");
}

// ---- Draw

class MenuDrawTest : public testing::Test {
 protected:
  MenuDrawTest() {
    menu.Configure(menutest::TreeConfig(board));
    menu.Open();
  }
  Picture Drawn(int width, int height) const {
    Picture picture(width, height, kPicture);
    menu.Draw(picture.pixels.data(), width, height);
    return picture;
  }
  Board board;
  Menu menu;
};

// The first page of the tree (13 rows, 3 gaps, helps of up to 2 lines) at
// several sizes. Expected figures worked out by hand from the layout rules.
TEST_F(MenuDrawTest, LayoutAtEachHeight) {
  const struct {
    int width, height, s;
    float y0;  // the panel's top, maybe above the picture
    int panel_left, panel_right, panel_top, panel_bottom;
    int highlight_top, highlight_bottom;
    bool position;  // not every row fits
  } cases[] = {
      // panel 0.9 of the width; 6 rows of 16.17 lines; the panel fills the height
      {400, 224, 1, 0, 20, 380, 0, 224, 30, 46, true},
      // panel 450 wide; 12 rows of 15.17
      {1000, 299, 1, 0, 275, 725, 0, 299, 30, 45, true},
      {400, 300, 1, 0, 20, 380, 0, 300, 30, 45, true},
      {800, 600, 2, 0, 40, 760, 0, 600, 60, 91, true},
      // s is still 2; every row fits at the most, 22 lines, so the panel is 806 high
      {1200, 899, 2, 46.5f, 150, 1050, 46, 852, 106, 150, false},
      {1920, 1080, 3, 0, 285, 1635, 0, 1080, 90, 146, false},
      // no room: one row, of 15 lines, and the panel overflows the picture
      {300, 120, 1, -11, 15, 285, 0, 120, 19, 34, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Picture picture = Drawn(c.width, c.height);
    const int s = c.s;
    // the panel: across a line above the title, down a column left of the highlight
    const int probe_y = c.panel_top + 2, probe_x = c.panel_left + 1;
    int left = -1, right = -1, top = -1, bottom = -1, lit_top = -1, lit_bottom = -1;
    for (int x = 0; x < c.width; x++) {
      if (picture.At(x, probe_y) != kMenuPanel) continue;
      if (left < 0) left = x;
      right = x + 1;
    }
    for (int y = 0; y < c.height; y++) {
      if (picture.At(probe_x, y) == kMenuPanel) {
        if (top < 0) top = y;
        bottom = y + 1;
      }
      if (picture.At(c.panel_left + 5 * s, y) == kHighlight) {
        if (lit_top < 0) lit_top = y;
        lit_bottom = y + 1;
      }
    }
    EXPECT_EQ(left, c.panel_left);
    EXPECT_EQ(right, c.panel_right);
    EXPECT_EQ(top, c.panel_top);
    EXPECT_EQ(bottom, c.panel_bottom);
    EXPECT_EQ(lit_top, c.highlight_top);
    EXPECT_EQ(lit_bottom, c.highlight_bottom);
    // the highlight runs from 4s inside the panel's left edge to 4s inside its right
    EXPECT_EQ(picture.At(c.panel_left + 4 * s, c.highlight_top), kHighlight);
    EXPECT_EQ(picture.At(c.panel_left + 4 * s - 1, c.highlight_top), kMenuPanel);
    EXPECT_EQ(picture.At(c.panel_right - 4 * s - 1, c.highlight_top), kHighlight);
    EXPECT_EQ(picture.At(c.panel_right - 4 * s, c.highlight_top), kMenuPanel);
    // darkened outside the panel
    EXPECT_EQ(picture.At(0, c.height - 1), kDarkened);
    // the title, and the position text when not every row fits
    EXPECT_TRUE(TextAt(picture, "Menu", kMenuWhite, float(c.panel_left + 8 * s), c.y0 + 8.f * s, 2.f * s));
    const float text_right = float(c.panel_right - 8 * s);
    EXPECT_EQ(TextAt(picture, "1 of 13", kMenuGrey, text_right - 42.f * s, c.y0 + 12.f * s, float(s)),
              c.position);
  }
}

// 13 rows of 16.17 lines at 400x224, six visible: the window is centred on
// the cursor and stops at both ends; gaps on the first visible row take no
// room.
TEST_F(MenuDrawTest, VisibleWindowFollowsTheCursor) {
  const float row = 97.f / 6;
  const struct {
    int cursor;
    const char* position;
    const char* first_label;  // the first visible row
    int highlighted;          // visible row of the cursor
    int gaps_above;           // drawn gaps above the cursor's row
  } cases[] = {
      {0, "1 of 13", "Modes", 0, 0},    {2, "3 of 13", "Modes", 2, 1},    {6, "7 of 13", "Slot", 3, 1},
      {7, "8 of 13", "Swap sides", 3, 0}, {12, "13 of 13", "Training", 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    menu.cursor = c.cursor;
    const Picture picture = Drawn(400, 224);
    const float position_x = 372.f - 6.f * float(std::strlen(c.position));
    EXPECT_TRUE(TextAt(picture, c.position, kMenuGrey, position_x, 12, 1));
    EXPECT_TRUE(TextAt(picture, c.first_label, kMenuWhite, 28, 30 + (row - 14) / 2, 2));
    const float top = 30 + row * float(c.highlighted) + 9.f * float(c.gaps_above);
    EXPECT_EQ(picture.At(25, int(top) + 1), kHighlight);
    EXPECT_EQ(picture.At(25, int(top) - 1), kMenuPanel);
  }
}

TEST_F(MenuDrawTest, SeparatorAndHighlightBlends) {
  // row 1 has a gap: its separator 4 lines below the end of row 0
  const Picture picture = Drawn(400, 224);
  const int line = int(30 + 97.f / 6 + 4);
  EXPECT_EQ(picture.At(28, line), kSeparator);
  EXPECT_EQ(picture.At(371, line), kSeparator);
  EXPECT_EQ(picture.At(27, line), kMenuPanel);
  EXPECT_EQ(picture.At(372, line), kMenuPanel);
  EXPECT_EQ(picture.At(100, line - 1), kMenuPanel);
  EXPECT_EQ(picture.At(100, line + 1), kMenuPanel);
  EXPECT_EQ(picture.At(25, 31), kHighlight);
}

// A page of six features and Back at 400x300: rows of 22 lines, the panel
// 254 high from line 23, so row i's label at 57 + 22i; the text area ends at
// 372.
class MenuValuesTest : public testing::Test {
 protected:
  MenuValuesTest() {
    const std::string l28(28, 'L');
    recomp::MenuConfig config;
    config.groups = {{menutest::Item(MenuItem::GameEntries)}};
    config.features = {
        {"V", "X", "a", {"abcdefghijklmnopqrstuvwxyz0"}},                    // 27: large
        {"V", "X", "a", {"abcdefghijklmnopqrstuvwxyz01"}},                   // 28: small
        {"V", "X", "a", {std::string(30, 'v') + std::string(30, 'w')}},      // cut
        {"V", l28, "a", {"abc"}},                                            // label fills the row
        {"V", l28, "a", {"Z"}},
        {"V", "\xC3\xA9", "a", {}},
    };
    config.value = [](unsigned long i) { return i == 5 ? 1 : 0; };
    menu.Configure(std::move(config));
    menu.page = "V";
    menu.Open();
  }
  Menu menu;
};

TEST_F(MenuValuesTest, LargeSmallAndCut) {
  ASSERT_EQ(menu.rows.size(), 7u);
  Picture picture(400, 300, kPicture);
  menu.Draw(picture.pixels.data(), 400, 300);
  auto label_y = [](int i) { return float(57 + 22 * i); };
  EXPECT_TRUE(TextAt(picture, "V", kMenuWhite, 28, 23 + 8, 2));
  EXPECT_TRUE(TextAt(picture, "abcdefghijklmnopqrstuvwxyz0", kMenuGrey, 372 - 27 * 12, label_y(0), 2));
  EXPECT_TRUE(TextAt(picture, "abcdefghijklmnopqrstuvwxyz01", kMenuGrey, 372 - 28 * 6, label_y(1) + 4, 1));
  // room 326: 52 characters and ".." in the small size
  EXPECT_TRUE(TextAt(picture, std::string(30, 'v') + std::string(22, 'w') + "..", kMenuGrey, 372 - 54 * 6,
                     label_y(2) + 4, 1));
  // room 2: the first character and "..", over the label's end
  EXPECT_TRUE(TextAt(picture, std::string(28, 'L'), kMenuWhite, 28, label_y(3), 2));
  EXPECT_TRUE(TextAt(picture, "a..", kMenuGrey, 372 - 18, label_y(3) + 4, 1));
  EXPECT_TRUE(TextAt(picture, "Z..", kMenuGrey, 372 - 18, label_y(4) + 4, 1));
  // both bytes of the UTF-8 character as "?"; on in green
  EXPECT_TRUE(TextAt(picture, "??", kMenuWhite, 28, label_y(5), 2));
  EXPECT_TRUE(TextAt(picture, "On", kMenuGreen, 372 - 24, label_y(5), 2));
  EXPECT_TRUE(TextAt(picture, "Back", kMenuWhite, 28, label_y(6), 2));
}

TEST_F(MenuValuesTest, HelpStatusAndKeyLines) {
  // help lines from 8 below the rows (23 + 30 + 7 * 22 + 8 = 215), 10 apart,
  // broken at 57 characters; the key line 34 lines further down
  const float help_y = 215, key_y = 215 + 30 + 4;
  menu.cursor = 6;
  Picture picture(400, 300, kPicture);
  menu.Draw(picture.pixels.data(), 400, 300);
  EXPECT_TRUE(TextAt(picture, "To the first page (Left does the same).", kMenuGrey, 28, help_y, 1));
  EXPECT_TRUE(TextAt(picture, "Up/Down: choose   Left/Right or a button: change   Esc:", kMenuGrey, 28, key_y, 1));
  EXPECT_TRUE(TextAt(picture, "close", kMenuGrey, 28, key_y + 10, 1));

  // a blank right after 57 characters ends the line there; a longer word is cut
  menu.status = std::string(57, 's') + "   " + std::string(70, 'x');
  picture = Picture(400, 300, kPicture);
  menu.Draw(picture.pixels.data(), 400, 300);
  EXPECT_TRUE(TextAt(picture, std::string(57, 's'), kMenuWhite, 28, help_y, 1));
  EXPECT_TRUE(TextAt(picture, std::string(57, 'x'), kMenuWhite, 28, help_y + 10, 1));
  EXPECT_TRUE(TextAt(picture, std::string(13, 'x'), kMenuWhite, 28, help_y + 20, 1));
  EXPECT_FALSE(TextAt(picture, "To the first page", kMenuGrey, 28, help_y, 1));
  // a fourth line makes the body taller: the panel grows by 10 lines (5 each way)
  menu.status += " " + std::string(57, 'y');
  Picture taller(400, 300, kPicture);
  menu.Draw(taller.pixels.data(), 400, 300);
  EXPECT_EQ(picture.At(21, 23), kMenuPanel);
  EXPECT_EQ(picture.At(21, 22), kDarkened);
  EXPECT_EQ(taller.At(21, 18), kMenuPanel);
  EXPECT_EQ(taller.At(21, 17), kDarkened);
  EXPECT_TRUE(TextAt(taller, std::string(57, 'y'), kMenuWhite, 28, help_y - 5 + 30, 1));
}

TEST_F(MenuDrawTest, LinkCountsInGreen) {
  board.values[0] = 2;  // Run-ahead on the Game page
  board.values[2] = 1;  // Hit boxes on Training, whose record hides the count
  menu.cursor = 0;
  const Picture picture = Drawn(1200, 899);
  // rows of 22 * 2 from 106.5, two gaps above row 5; the text from 166 to 1034
  const float label_y = 106.5f + 5 * 44 + 2 * 18 + (44 - 28) / 2.f;
  EXPECT_TRUE(TextAt(picture, "Game", kMenuWhite, 166, label_y, 4));
  EXPECT_TRUE(TextAt(picture, "1 on  >", kMenuGreen, 1034 - 7 * 24, label_y, 4));
  EXPECT_TRUE(TextAt(picture, "Training", kMenuWhite, 166, label_y + 2 * 44, 4));
  EXPECT_TRUE(TextAt(picture, ">", kMenuGrey, 1034 - 24, label_y + 2 * 44, 4));
}

TEST_F(MenuDrawTest, TinyPicturesStayInside) {
  for (const auto& size : {std::pair{10, 10}, std::pair{1, 1}, std::pair{1, 40}, std::pair{40, 1}}) {
    const int width = size.first, height = size.second;
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const size_t count = size_t(width) * height;
    std::vector<uint32_t> buffer(count + 64, 0x5A5A5A5A);
    std::fill(buffer.begin() + 32, buffer.begin() + 32 + count, kPicture);
    menu.status = "A status line that is far too long for any of these pictures.";
    menu.Draw(buffer.data() + 32, width, height);
    for (size_t i = 0; i < 32; i++) EXPECT_EQ(buffer[i], 0x5A5A5A5Au);
    for (size_t i = 32 + count; i < buffer.size(); i++) EXPECT_EQ(buffer[i], 0x5A5A5A5Au);
    // every pixel written with an opaque top byte
    for (size_t i = 32; i < 32 + count; i++) EXPECT_EQ(buffer[i] >> 24, 0xFFu);
  }
}

}  // namespace
