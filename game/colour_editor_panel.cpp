// The colour editor's panel, painted straight into the machine's picture over
// its right side, so that screenshots show it: the thirteen rows, the line's
// colours, the chosen colour large with its value, the game's colour and a
// copied one, two help lines and the status line.
#include <algorithm>
#include <cstdio>

#include "core/video/video.h"
#include "game/colour_editor.h"
#include "game/colour_editor_state.h"
#include "game/colours.h"
#include "recomp/menu.h"

namespace kbx2recomp::colours {

namespace {

// pixels: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | b << 16 | g << 8 | r; }
constexpr uint32_t kWhite = Rgb(255, 255, 255);
constexpr uint32_t kGrey = Rgb(150, 150, 170);
constexpr uint32_t kHighlight = Rgb(64, 70, 110);
constexpr uint32_t kBarGround = Rgb(50, 52, 64);
constexpr uint32_t kBars[3] = {Rgb(230, 60, 60), Rgb(60, 200, 80), Rgb(70, 110, 240)};
constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kGround[3] = {18, 20, 30};  // the panel's ground is darkened towards it

// In the order of EditorRow, which indexes it. A row added there without a label here would leave
// a null pointer at the end.
constexpr const char* kLabels[kEditorRows] = {"Character", "Background", "Size",           "Animation", "Set",
                                              "Line",      "Colour",     "Red",            "Green",     "Blue",
                                              "Random colours", "Save set", "Load"};

// 17 spreads a 4-bit level over the whole byte: 0 gives 0, 10 gives 170, 15 gives 255.
uint32_t Swatch(uint16_t colour) { return Rgb((colour >> 8 & 0xF) * 17, (colour >> 4 & 0xF) * 17, (colour & 0xF) * 17); }

// A view of the machine's picture, which it does not own: kPictureRows rows of width pixels, one
// after another. Columns are mostly negative, so the panel stays at the right edge whatever the
// width.
struct Panel {
  uint32_t* pixels;
  int width;
  int right;  // columns are given from the picture's right edge

  // [x0, x1) x [y0, y1), x from the right edge, clipped
  void Fill(int x0, int x1, int y0, int y1, uint32_t colour) const {
    // In a picture 320 wide, columns -142 to -6 become 178 to 314. A range wholly outside ends up
    // empty and paints nothing.
    x0 = std::max(x0 + right, 0), x1 = std::min(x1 + right, width);
    y0 = std::max(y0, 0), y1 = std::min(y1, kPictureRows);
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
  }
  // Mixes 20 parts of the picture with 235 of the ground. The weights add up to 255, so no channel
  // overflows: red 255 becomes (20 * 255 + 235 * 18) / 255 = 36. It reads what is already there,
  // so a second pass would darken further.
  void Darken(int x0, int x1, int y0, int y1) const {
    x0 = std::max(x0 + right, 0), x1 = std::min(x1 + right, width);
    for (int y = std::max(y0, 0); y < std::min(y1, kPictureRows); y++)
      for (int x = x0; x < x1; x++) {
        uint32_t& pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
        uint32_t out = 0xFF000000u;
        for (int c = 0; c < 3; c++) out |= ((20 * (pixel >> 8 * c & 0xFF) + 235 * kGround[c]) / 255) << 8 * c;
        pixel = out;
      }
  }
  void Text(int x, int y, const std::string& text, uint32_t colour) const {
    recomp::DrawMenuText(pixels, width, kPictureRows, text.data(), text.size(), colour, float(x + right), float(y),
                         1.0f);
  }
  // right-aligned: its last glyph's cell ends 4 pixels inside the ground
  void RightText(int y, const std::string& text, uint32_t colour) const {
    // Counts 6 pixels for each byte of the text, so "Body" starts at -34. Longer values grow
    // leftwards towards the label.
    Text(-10 - 6 * int(text.size()), y, text, colour);
  }
};

// a feature's choice text, or "" past its choices
std::string ChoiceText(const char* key, int32_t value) {
  const Feature* row = FeatureRow(key);
  return row && value >= 0 && size_t(value) < row->choices.size() ? row->choices[size_t(value)] : "";
}

// The text at the right of a row. The caller passes the colour under the cursor, from which the
// three channel rows take their levels.
std::string RowValue(int32_t row, uint16_t colour) {
  const EditorState& e = Editor();
  const Description& d = TheDescription();
  const bool here = e.row == row;
  int32_t choices;
  switch (row) {
    case kRowCharacter: return Name(e.character);
    case kRowBackground: {
      const int32_t v = HeldChoice("model_background", choices);
      // The description's own names come first; past their end the feature's choice text is used.
      return size_t(v) < d.backgrounds.size() ? d.backgrounds[size_t(v)] : ChoiceText("model_background", v);
    }
    case kRowSize: return ChoiceText("model_size", HeldChoice("model_size", choices));
    case kRowAnimation: {
      const std::vector<const char*>& names = EditorAnimationChoices();
      const int32_t v = FeatureValue("colours_animation");
      // Value 0, a negative one and one past the list all read as "Standing".
      return v > 0 && size_t(v) < names.size() ? names[size_t(v)] : "Standing";
    }
    case kRowSet: return size_t(e.set) < d.sets.size() ? d.sets[size_t(e.set)] : "";
    case kRowLine:
      if (size_t(e.line) < d.line_names.size()) return d.line_names[size_t(e.line)];
      return e.line == 0 ? "Body" : "Effect " + std::to_string(e.line);
    // Shown counting from 1, so indices 0 to 14 read as 1 to 15.
    case kRowColour: return std::to_string(e.colour + 1);
    case kRowRed: return std::to_string(colour >> 8 & 0xF);
    case kRowGreen: return std::to_string(colour >> 4 & 0xF);
    case kRowBlue: return std::to_string(colour & 0xF);
    case kRowRandom:
    // The arrows tell that left and right act here, and appear only under the cursor.
    case kRowSaveSet: return here ? "< >" : "";
    case kRowLoad:
      // Choice k is saved_sets[k - 1], since 0 stands for none. The name shows even when the file
      // could not be read, as the choice stays on it.
      if (e.saved_set_choice != 0) return SavedSetLabel(e.saved_sets[size_t(e.saved_set_choice - 1)], 15);
      if (!here) return "";
      return e.saved_sets.empty() ? "none saved" : "< >";
  }
  return "";
}

// The order matters: Buttons ignores HK on the Load row, so that row's hint comes before the undo.
// A waiting undo in turn hides the other two hints.
const char* LastHelp() {
  const EditorState& e = Editor();
  if (e.row == kRowLoad) return "Up/Down: put it back";
  if (e.random_undo) return "HK undo random";
  if (e.row == kRowRandom) return "LK twice: random";
  return "HP game's colour";
}

}  // namespace

void EditorFrame(Machine& machine) {
  const EditorState& e = Editor();
  // Without a character there are no colours to look up.
  if (!e.open || e.character < 0) return;
  const int width = machine.width;
  // The panel writes through a raw pointer and clips to width and kPictureRows, so the picture
  // must really hold that many pixels.
  if (width <= 0 || machine.picture.size() < size_t(width) * kPictureRows) return;
  const Panel panel{machine.picture.data(), width, width};
  const uint16_t colour = CurrentColour();

  // The ground goes first, since it blends with the picture and would dim anything painted before
  // it.
  panel.Darken(-144, -4, 4, 220);
  panel.Text(-138, 8, "COLOUR EDITOR", kWhite);
  for (int32_t row = 0; row < kEditorRows; row++) {
    // Rows are 10 pixels apart; the last, row 12, starts at 139 and its highlight ends at 148,
    // just above the line's colours.
    const int y = 19 + 10 * row;
    const bool here = row == e.row;
    if (here) panel.Fill(-142, -6, y - 1, y + 9, kHighlight);
    const uint32_t text = here ? kWhite : kGrey;
    panel.Text(-138, y, kLabels[row], text);
    if (row >= kRowRed && row <= kRowBlue) {
      // Red, green and blue rows give shifts of 8, 4 and 0.
      const int level = colour >> (8 - 4 * (row - kRowRed)) & 0xF;
      panel.Fill(-92, -28, y + 1, y + 7, kBarGround);
      // Level 0 still shows 4 pixels, and level 15 gives 64, the full length of the bar's ground.
      panel.Fill(-92, -92 + 4 * level + 4, y + 1, y + 7, kBars[row - kRowRed]);
    }
    panel.RightText(y, RowValue(row, colour), text);
  }

  for (int32_t index = 0; index < kEditableColours; index++) {
    // Swatches are 7 pixels wide with a gap of 1. The white frame of the chosen one takes up just
    // the gaps beside it, so its neighbours stay whole.
    const int x = -138 + 8 * index;
    // Read from the stored set and not from palette RAM, so the panel's swatches do not blink
    // along with the character.
    const uint32_t swatch = Swatch(Colour(e.character, e.set, e.line, index));
    if (index == e.colour) {
      panel.Fill(x - 1, x + 8, 151, 161, kWhite);
      panel.Fill(x, x + 7, 152, 160, kBlack);
      panel.Fill(x + 1, x + 6, 153, 159, swatch);
    } else {
      panel.Fill(x, x + 7, 152, 160, swatch);
    }
  }

  panel.Fill(-138, -112, 164, 182, Swatch(colour));
  // Exactly enough for '#', six digits and the closing zero: colour 0x5A3 gives #55AA33.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", (colour >> 8 & 0xF) * 17, (colour >> 4 & 0xF) * 17,
                (colour & 0xF) * 17);
  panel.Text(-106, 165, hex, kWhite);
  panel.Text(-106, 175, "game", kGrey);
  // The colour that HP would restore, for comparison with the large swatch.
  panel.Fill(-80, -70, 175, 183, Swatch(GameColour(e.character, e.set, e.line, e.colour)));
  // Tested against 0 because a copied black is 0; -1 means nothing has been copied.
  if (e.copied_colour >= 0) {
    panel.Text(-64, 175, "copy", kGrey);
    panel.Fill(-38, -28, 175, 183, Swatch(uint16_t(e.copied_colour)));
  }

  // The help changes with the row because Buttons gives LP and MK other meanings there.
  const bool load = e.row == kRowLoad;
  panel.Text(-138, 186, load ? "Left/Right: try one" : "Arrows: choose/change", kGrey);
  panel.Text(-138, 196, load ? "LP load it  MK delete" : "LP copy  MP paste", kGrey);
  // A message goes before "Saving...", which goes before the help. The countdown runs on behind a
  // message, so a save can pass without being shown.
  if (e.status_timer > 0)
    panel.Text(-138, 206, e.status, kWhite);
  else if (e.save_countdown >= 0)
    panel.Text(-138, 206, "Saving...", kGrey);
  else
    panel.Text(-138, 206, LastHelp(), kGrey);
}

}  // namespace kbx2recomp::colours
