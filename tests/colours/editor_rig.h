// The colour editor on the colour board: player 1's input word frame by
// frame, with the model viewer's answers stood in for, the player's palette
// found through hand-built work RAM, and the palettes folder a temporary one.
#pragma once

#include <cstring>

#include "core/board/input_word.h"
#include "game/colour_editor.h"
#include "game/colour_editor_state.h"
#include "game/colours_internal.h"
#include "tests/colours/colour_rig.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp::testing {

using namespace colours;

constexpr uint32_t kPaletteRam = 0xFF4000;  // where the hand-built base points
constexpr uint32_t kPlayerLines = 3;        // player 1 uses palettes 3..6
constexpr uint16_t R = kInputRight, L = kInputLeft, U = kInputUp, D = kInputDown;
constexpr uint16_t LP = kInputLightPunch, MP = kInputMediumPunch, HP = kInputHardPunch;
constexpr uint16_t LK = kInputLightKick, MK = kInputMediumKick, HK = kInputHardKick;

// what the model viewer answers
struct Viewer {
  bool running = true;
  int32_t character = 0;
  int32_t line_answer = 5;
  int32_t line_asks = 0;
};
inline Viewer viewer;

class ColourEditor : public ColourRig {
 protected:
  ColourEditor() {
    Description& d = KeptDescription();
    d.start_viewer = [](Machine&) {};
    d.viewer_running = [] { return viewer.running; };
    d.viewer_character = [] { return viewer.character; };
    d.choice_character = [](int32_t choice) { return choice < 3 ? int32_t(choice * 2) : -1; };
    d.animation_for_line = [](Machine&, int32_t) {
      viewer.line_asks++;
      return viewer.line_answer;
    };
    viewer = Viewer();
    Editor() = EditorState();
    SeedRandomColoursForTesting(5489);
    LoadColours();
    // player 1's palettes: the long at 0xFF80D0 is palette RAM's base, the
    // byte at 0xFF858B the first of the player's palettes
    for (uint32_t k = 0; k < 4; k++) *Ram(0xFF80D0 + k) = uint8_t(kPaletteRam >> (24 - 8 * k));
    *Ram(0xFF858B) = kPlayerLines;
    for (uint32_t at = 0; at < 0x400; at += 2) machine->Write16(kPaletteRam + at, 0xA000);
    Run("colours_edit");
    Frames({0});  // the editor takes the viewer's character
  }
  ~ColourEditor() override { Editor() = EditorState(); }

  void Run(const char* command) {
    for (const Command& c : TheGame()->commands)
      if (std::strcmp(c.name, command) == 0) c.action(*machine);
  }
  // one frame each, with player 1's word
  void Frames(std::initializer_list<uint16_t> words) {
    for (uint16_t word : words) Frame(word);
  }
  void Frame(uint16_t word) {
    machine->players[0] = word;
    BeforeFrame(*machine);
    EditorBeforeFrame(*machine);
    EXPECT_EQ(machine->players[0], 0);
  }
  void Hold(uint16_t word, int frames) {
    for (int n = 0; n < frames; n++) Frame(word);
  }
  void Press(uint16_t word) { Frames({word, 0}); }
  void ToRow(int32_t row) {
    while (Editor().row != row) Press(D);
  }
  uint16_t Current() const { return Colour(Editor().character, Editor().set, Editor().line, Editor().colour); }
  uint16_t PaletteWord(int32_t line, int32_t index) const {
    return machine->Read16(kPaletteRam + 32 * (kPlayerLines + uint32_t(line)) + 2 * uint32_t(index));
  }
  std::string CharacterFile() const {
    const fs::path path = fs::path(palettes) / "Pellory.txt";
    return fs::exists(path) ? kbx2test::ReadWhole(path) : "";
  }
  // the set's colours 0..14 of every line as one text, for comparing
  std::string SetText(int32_t set) const {
    std::string text;
    for (int32_t line = 0; line < 4; line++)
      for (int32_t index = 0; index < 16; index++) text += ColourText(Colour(0, set, line, index));
    return text;
  }
};

}  // namespace kbx2recomp::testing
