// The colour editor's panel over a hand-made picture, at 384 and 512
// columns: pixel checks of its place, a swatch frame and a glyph, and
// pictures of its states for a person to look at (pictures/ in the test's
// folder).
#include <filesystem>

#include "core/image/png.h"
#include "core/video/video.h"
#include "recomp/menu.h"
#include "tests/colours/editor_rig.h"

namespace kbx2recomp::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0xFF00C000u;  // the hand-made picture's ground

class EditorPanel : public ColourEditor {
 protected:
  void Draw(int width) {
    machine->width = width;
    machine->picture.assign(size_t(width) * kPictureRows, kGreen);
    EditorFrame(*machine);
  }
  uint32_t At(int x, int y) const { return machine->picture[size_t(y) * size_t(machine->width) + size_t(x)]; }
  // every glyph pixel of the text at (x, y) in the colour
  bool Shows(int x, int y, const std::string& text, uint32_t colour) const {
    for (size_t n = 0; n < text.size(); n++) {
      const uint8_t* glyph = recomp::MenuGlyph(static_cast<unsigned char>(text[n]));
      for (int column = 0; column < 5; column++)
        for (int row = 0; row < 8; row++)
          if ((glyph[column] >> row & 1) && At(x + 6 * int(n) + column, y + row) != colour) return false;
    }
    return true;
  }
  bool ShowsValue(int32_t row, const std::string& text, uint32_t colour) const {
    return Shows(machine->width - 10 - 6 * int(text.size()), 19 + 10 * row, text, colour);
  }
  void Save(const std::string& name) {
    std::filesystem::create_directories("pictures");
    std::string message;
    ASSERT_TRUE(WritePng("pictures/editor_" + name + "_" + std::to_string(machine->width) + ".png", machine->width,
                         kPictureRows, machine->picture.data(), message))
        << message;
  }
};

TEST_F(EditorPanel, CoversItsColumnsFromTheRightEdge) {
  // the green ground darkened: (20 * 192 + 235 * 20) / 255 = 33
  const uint32_t dark = 0xFF000000u | 30 * 235 / 255 << 16 | (20 * 192 + 235 * 20) / 255 << 8 | 18 * 235 / 255;
  for (int width : {384, 512}) {
    Draw(width);
    const int left = width - 144;
    EXPECT_EQ(At(left - 1, 100), kGreen) << width;
    EXPECT_EQ(At(left, 100), dark) << width;
    EXPECT_EQ(At(width - 5, 100), dark) << width;
    EXPECT_EQ(At(width - 4, 100), kGreen) << width;
    EXPECT_EQ(At(left + 1, 3), kGreen) << width;
    EXPECT_EQ(At(left + 1, 4), dark) << width;
    EXPECT_EQ(At(left + 1, 219), dark) << width;
    EXPECT_EQ(At(left + 1, 220), kGreen) << width;
  }
  EXPECT_EQ(384 - 144, 240);  // columns 240 to 379 at the board's width
}

TEST_F(EditorPanel, TheSelectedSwatchIsFramedAndTheTitleIsInTheMenusFont) {
  Draw(384);
  // colour 1 of line 0 chosen: its frame starts one column left of x = 254
  const int x = 384 - 138 + 8;
  EXPECT_EQ(At(x - 1, 151), kWhite);
  EXPECT_EQ(At(x + 7, 160), kWhite);
  EXPECT_EQ(At(x, 152), 0xFF000000u);
  const uint16_t c = Colour(0, 0, 0, 1);
  EXPECT_EQ(At(x + 1, 153), 0xFF000000u | (c & 0xF) * 17 << 16 | (c >> 4 & 0xF) * 17 << 8 | (c >> 8 & 0xF) * 17);
  // "C" of the title at (246, 8): glyph pixels white, the others dark
  const uint8_t* glyph = recomp::MenuGlyph('C');
  for (int column = 0; column < 5; column++)
    for (int row = 0; row < 8; row++)
      EXPECT_EQ(At(246 + column, 8 + row) == kWhite, bool(glyph[column] >> row & 1)) << column << "," << row;
}

TEST_F(EditorPanel, ValuesAndTheLastLine) {
  constexpr uint32_t kGrey = 0xFFAA9696u;
  const std::vector<const char*>& animations = EditorAnimationChoices();
  ASSERT_GT(animations.size(), 1u);
  const struct {
    int32_t value;
    std::string text;
  } cases[] = {{0, "Standing"}, {1, animations[1]}, {int32_t(animations.size()), "Standing"}, {-1, "Standing"}};
  for (const auto& c : cases) {
    SetFeatureValue("colours_animation", c.value);
    Draw(384);
    EXPECT_TRUE(ShowsValue(kRowAnimation, c.text, kGrey)) << c.value;
  }
  // no line names: "Body", then "Effect " and the number
  for (int32_t line : {0, 1, 3}) {
    Editor().line = line;
    Draw(512);
    EXPECT_TRUE(ShowsValue(kRowLine, line == 0 ? "Body" : "Effect " + std::to_string(line), kGrey)) << line;
  }
  Editor().line = 0;
  // the cursor's row in white, the colour number from 1
  EXPECT_TRUE(ShowsValue(kRowColour, "2", kWhite));
  EXPECT_TRUE(Shows(512 - 138, 206, "HP game's colour", kGrey));
  Editor().save_countdown = 3;
  Draw(384);
  EXPECT_TRUE(Shows(384 - 138, 206, "Saving...", kGrey));
  ShowStatus("Copied");
  Draw(384);
  EXPECT_TRUE(Shows(384 - 138, 206, "Copied", kWhite));
  EXPECT_FALSE(Shows(384 - 138, 206, "Saving...", kGrey)) << "the status text alone";
  Editor().row = kRowRandom;
  Editor().status_timer = 0;
  Editor().save_countdown = -1;
  Draw(384);
  EXPECT_TRUE(Shows(384 - 138, 206, "LK twice: random", kGrey));
  EXPECT_TRUE(ShowsValue(kRowRandom, "< >", kWhite));
}

TEST_F(EditorPanel, NothingWithoutACharacterOrClosed) {
  Editor().character = -1;
  Draw(384);
  EXPECT_EQ(At(300, 100), kGreen);
  EndEditor();
  Draw(384);
  EXPECT_EQ(At(300, 100), kGreen);
}

TEST_F(EditorPanel, Pictures) {
  for (int width : {384, 512}) {
    Editor() = EditorState();
    Run("colours_edit");
    Frame(0);
    Draw(width);
    Save("colour_row");
    Press(D);
    Press(R);  // a change: "Saving..."
    Draw(width);
    Save("red_row_saving");
    Press(LP);  // copied, with its status text
    Draw(width);
    Save("copied_status");
    std::string name;
    SetColour(0, 0, 0, 1, 0xF0F);
    ASSERT_TRUE(SaveSet(0, 0, name));
    Hold(0, 130);
    Editor().row = kRowSaveSet;
    Press(D);
    Press(R);
    Hold(0, 120);
    Draw(width);
    Save("load_trial");
  }
}

}  // namespace
}  // namespace kbx2recomp::testing
