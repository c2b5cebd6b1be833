// The page pieces: rows and their control's place, cards, dividers, titles.
#include "tests/launcher_ui/kit_screen.h"

namespace {

using ui_screen::opaque;

// Draws cards, rows, dividers and titles in real frames and checks where the cursor lands and
// which colours reach the pixels. Row tests go through MeasureRow, which returns the positions
// together with text heights measured in the same frame, so expectations follow the font instead
// of fixed numbers. The other tests store their drawing in the fixture's draw, run it with Frames,
// then read the captured values or the surface. Each calls Open before any frame, since the scale
// and palette come from there.
class KitPage : public KitScreen {};

struct RowLayout {
  float top = 0, bottom = 0;  // the row's extent
  ImVec2 control;             // where the control was asked to draw
  float line14 = 0, line125 = 0, title_height = 0;
};

// one row in a card 500 pixels wide, measured
RowLayout MeasureRow(ui_screen::Screen& screen, const std::string& title, const std::string& second,
                     float r, float h) {
  RowLayout layout;
  // Both passes write the same layout, so the numbers returned are the second frame's.
  for (int i = 0; i < 2; i++) {
    screen.frame([&] {
      ImGui::SetCursorScreenPos(ImVec2(20, 20));
      ui::begin_card(500);
      layout.top = ImGui::GetCursorScreenPos().y;
      ui::row(title, second, r, h, [&] { layout.control = ImGui::GetCursorScreenPos(); });
      layout.bottom = ImGui::GetCursorScreenPos().y;
      ui::end_card();
      layout.line14 = ui::text_size("X", ui::Font::regular, 14).y;
      layout.line125 = ui::text_size("X", ui::Font::regular, 12.5f).y;
      // The width left for text: the card less 18 pt on each side, the control and a 24 pt gap. At
      // scale 1 with a control of 190 that is 500 - 36 - 190 - 24 = 250.
      const float wrap = 500 - 2 * ui::px(18) - ui::px(r) - ui::px(24);
      layout.title_height = ui::text_size(title, ui::Font::regular, 14, wrap).y;
    });
  }
  return layout;
}

TEST_F(KitPage, ThreeLineTitleIsThreeLinesPlusTwentyEightAndCentresTheControl) {
  Open();
  const std::string title =
      "A title long enough to wrap onto more than one line of a setting row, and then onto a third line of it";
  const RowLayout row = MeasureRow(screen, title, "", 190, 36);
  // The heights below assume three lines, so a font that wraps differently stops the test here.
  ASSERT_FLOAT_EQ(row.title_height, 3 * row.line14);  // the text wraps to three lines here
  EXPECT_FLOAT_EQ(row.bottom - row.top, 3 * row.line14 + 28);
  // the control: right edge 18 in, centred on the block
  EXPECT_FLOAT_EQ(row.control.x, 20 + 500 - 18 - 190);
  // Half the height left over, rounded to a whole pixel: with lines of 17 the row is 79, and (79 -
  // 36) / 2 = 21.5 becomes 22.
  EXPECT_FLOAT_EQ(row.control.y, row.top + std::round((3 * row.line14 + 28 - 36) / 2));
}

TEST_F(KitPage, SecondLineAddsItsGapOnlyWhenGiven) {
  Open(1.5f);
  const RowLayout single = MeasureRow(screen, "Muted", "", 42, 24);
  EXPECT_FLOAT_EQ(single.bottom - single.top, single.line14 + ui::px(28));
  const RowLayout two = MeasureRow(screen, "Muted", "No sound while playing.", 42, 24);
  // Each measure is rounded by itself: at 1.5 the 3 pt gap is 4.5, so 5 pixels, and 28 pt is 42.
  EXPECT_FLOAT_EQ(two.bottom - two.top, two.line14 + ui::px(3) + two.line125 + ui::px(28));
  // a control taller than the text leaves the row's height alone
  const RowLayout tall = MeasureRow(screen, "Muted", "", 130, 80);
  EXPECT_FLOAT_EQ(tall.bottom - tall.top, single.bottom - single.top);
  // Centring gives a negative offset here: 80 pt is 120 pixels, more than one line plus 42, so the
  // control starts above its row.
  EXPECT_LT(tall.control.y, tall.top);
}

TEST_F(KitPage, EmptyCardIsNothingAndACardWithARowHasItsBackground) {
  Open();
  float empty_height = -1;
  ImRect card;
  // The lambda holds references to this test's locals, so its frames must run before the test
  // returns.
  draw = [&] {
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    ui::begin_card(400);
    ui::end_card();
    empty_height = ImGui::GetCursorScreenPos().y - 20;
    ImGui::SetCursorScreenPos(ImVec2(20, 200));
    ui::begin_card(400);
    ui::row("Full screen", "F11 switches while playing.", 42, 24, [] { ui::toggle("##full", true); });
    ui::divider();
    ui::row("Widescreen", "", 42, 24, [] { ui::toggle("##wide", false); });
    ui::end_card();
    // The width is the 400 given to begin_card; the bottom is wherever end_card left the cursor.
    card = ImRect(ImVec2(20, 200), ImVec2(420, ImGui::GetCursorScreenPos().y));
  };
  // Keeps the pointer off the toggles, so the colours read below do not depend on it.
  screen.mouse_away();
  Frames(2);
  EXPECT_FLOAT_EQ(empty_height, 0);
  const ui::Palette& p = ui::palette();
  // Row 20 is where the empty card began, and 419 would be its last column.
  for (int x : {20, 100, 419}) EXPECT_EQ(opaque(screen.pixel(x, 20)), opaque(p.background)) << x;
  // the background lies behind the content: card colour between the rows' text and the toggle
  EXPECT_EQ(opaque(screen.pixel(int(card.Min.x) + 10, int(card.GetCenter().y))), opaque(p.card));
  // Five pixels in from the right edge lies within the 18 pixel margin, clear of the toggles.
  EXPECT_EQ(opaque(screen.pixel(int(card.Max.x) - 5, int(card.GetCenter().y))), opaque(p.card));
  EXPECT_EQ(opaque(screen.pixel(int(card.Max.x) + 2, int(card.GetCenter().y))), opaque(p.background));
  // the toggle that is on is drawn over the background, not under it
  EXPECT_EQ(opaque(screen.pixel(int(card.Max.x) - 18 - 36, int(card.Min.y) + 14 + 16)), opaque(p.primary_fill));
}

TEST_F(KitPage, DividersAreWholePixelsOfTheScaleRoundedDown) {
  // Scale, then pixels expected: 1.5 drops to 1, while 0.5 would drop to 0 but is held at 1.
  const float cases[][2] = {{2.0f, 2}, {1.5f, 1}, {1.0f, 1}, {0.5f, 1}};
  for (const auto& c : cases) {
    Open(c[0], true);
    float advance = 0;
    draw = [&] {
      ImGui::SetCursorScreenPos(ImVec2(10, 10));
      ui::begin_card(300);
      ui::divider();
      advance = ImGui::GetCursorScreenPos().y - 10;
      ui::end_card();
    };
    Frames(2);
    EXPECT_FLOAT_EQ(advance, c[1]) << c[0];
    int rows = 0;
    // Counts border-coloured pixels down one column mid-card, from above the divider at 10 to well
    // below it.
    for (int y = 5; y < 20; y++) rows += opaque(screen.pixel(150, y)) == opaque(ui::palette().border);
    EXPECT_EQ(rows, int(c[1])) << c[0];
    // 18 pt in from each side
    EXPECT_NE(opaque(screen.pixel(10 + int(ui::px(18)) - 1, 10)), opaque(ui::palette().border));
    // At 1.5 the inset is 27, so column 36 is bare and 37 is the first of the line.
    EXPECT_EQ(opaque(screen.pixel(10 + int(ui::px(18)), 10)), opaque(ui::palette().border));
    screen.close();
  }
}

TEST_F(KitPage, TitleAndHeadingSpacing) {
  Open();
  float after_title = 0, after_intro = 0, after_heading = 0;
  float title = 0, intro = 0, heading = 0;
  const std::string long_intro(400, 'w');
  draw = [&] {
    // Starting each piece from y 0 makes the cursor's y its full height; that they overlap does
    // not matter.
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    ui::page_title("Features", "", 600);
    after_title = ImGui::GetCursorScreenPos().y;
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    ui::page_title("Features", "Choose what the game does.", 600);
    after_intro = ImGui::GetCursorScreenPos().y;
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    ui::heading("DISPLAY");
    after_heading = ImGui::GetCursorScreenPos().y;
    title = ui::text_size("Features", ui::Font::semibold, 28).y;
    intro = ui::text_size("Choose what the game does.", ui::Font::regular, 15, 600).y;
    heading = ui::text_size("DISPLAY", ui::Font::semibold, 12.5f).y;
  };
  Frames(2);
  EXPECT_FLOAT_EQ(after_title, title + 26);
  // An intro adds its own height and a gap of 8, while the 26 below the block is counted once.
  EXPECT_FLOAT_EQ(after_intro, title + 8 + intro + 26);
  EXPECT_FLOAT_EQ(after_heading, heading + 10);
}

}  // namespace
