// The colour editor's controls, files and mends, by scripts of player 1's
// input word. After each script: the editor's state, the program's colours, palette RAM
// and the files.
#include "tests/colours/editor_rig.h"

namespace kbx2recomp::testing {
namespace {

TEST_F(ColourEditor, RegistersItsPageCommandsAndFeature) {
  const Game& game = *TheGame();
  std::vector<std::string> names;
  for (const Command& c : game.commands)
    if (std::strcmp(c.page, "Colour editor") == 0) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"colours_edit", "colours_reset_set", "colours_random",
                                             "colours_reset_character", "colours_reload", "colours_write"}));
  for (const Command& c : game.commands) {
    if (std::strcmp(c.name, "colours_random") != 0) continue;
    EXPECT_STREQ(c.help,
                   "While editing: every colour of the set being edited at random (the panel's Random row does it "
                   "too, pressed twice: LK, left or right). HK puts back the colours from before, until the next "
                   "change; \"Game's colours for this set\" puts back the game's.");
  }
  const Feature* animation = FeatureRow("colours_animation");
  ASSERT_NE(animation, nullptr);
  ASSERT_FALSE(animation->choices.empty());
  EXPECT_STREQ(animation->choices[0], "Standing");
  EXPECT_EQ(FeatureRow("no_such_feature"), nullptr);
  bool page = false;
  for (const Page& p : game.pages) page |= std::strcmp(p.title, "Colour editor") == 0 && !std::strcmp(p.parent, "Alternative modes");
  EXPECT_TRUE(page);
}

TEST(ColourEditorTexts, FitTextAndSavedSetLabels) {
  EXPECT_EQ(FitText("twenty-one characters", 21), "twenty-one characters");
  EXPECT_EQ(FitText("twenty-two characters!", 21), "twenty-two characte..");
  EXPECT_EQ(FitText("", 3), "");
}

TEST_F(ColourEditor, SavedSetLabelsLoseTheCharactersName) {
  const struct {
    const char* name;
    int32_t width;
    const char* label;
  } cases[] = {
      {"Pellory 3", 12, "3"},
      {"Pellory ", 12, "Pellory "},          // the prefix alone is shown whole
      {"Pellory", 12, "Pellory"},
      {"Haldrune 2", 12, "Haldrune 2"},      // another's name
      {"Pellory sunset evening", 12, "sunset eve.."},
      {"Pellorysun", 12, "Pellorysun"},
  };
  for (const auto& c : cases) EXPECT_EQ(SavedSetLabel(c.name, c.width), c.label) << c.name;
  ShowStatus("A status text of 22 ch");
  EXPECT_EQ(Editor().status, "A status text of 22..");
  EXPECT_EQ(Editor().status_timer, 120);
}

TEST_F(ColourEditor, OpensOnTheColourRowAndClosesToTheResetValues) {
  EXPECT_TRUE(Editor().open);
  EXPECT_EQ(Editor().character, 0);
  EXPECT_EQ(Editor().row, kRowColour);
  EXPECT_EQ(Editor().colour, 1);
  EXPECT_STREQ(EditorAnimation(), "colours_animation");
  EXPECT_EQ(EditorShift(), 72);
  Press(D);
  Press(R);  // red of colour 1 changes: a save is pending
  Run("colours_edit");  // started again: saved, and from the start
  EXPECT_NE(CharacterFile(), "");
  EXPECT_EQ(Editor().row, kRowColour);
  EXPECT_EQ(Editor().save_countdown, -1);
  EndEditor();
  EXPECT_FALSE(Editor().open);
  EXPECT_EQ(EditorAnimation(), nullptr);
  EXPECT_EQ(EditorShift(), 0);
}

TEST_F(ColourEditor, DirectionsRepeatFromTwentyFrames) {
  // frames held -> steps: the press, then held 20, 24, 28 on a channel and
  // 20, 28, 36 elsewhere
  const struct {
    int32_t row;
    int frames;
    int steps;
  } cases[] = {
      {kRowRed, 20, 1}, {kRowRed, 21, 2}, {kRowRed, 24, 2}, {kRowRed, 25, 3}, {kRowRed, 29, 4},
      {kRowBlue, 29, 4}, {kRowSet, 21, 2}, {kRowSet, 28, 2}, {kRowSet, 29, 3}, {kRowSet, 37, 4},
  };
  for (const auto& c : cases) {
    SetColour(0, 0, 0, 1, 0x000);
    Editor().set = 0;
    Editor().row = c.row;
    Frame(0);
    Hold(R, c.frames);
    Frame(0);
    const int steps = c.row == kRowSet ? Editor().set : (Current() >> (c.row == kRowRed ? 8 : 0) & 0xF);
    EXPECT_EQ(steps, c.steps) << "row " << c.row << ", " << c.frames << " frames";
  }
}

TEST_F(ColourEditor, RowsColoursAndChannels) {
  Press(U | D);  // up wins
  EXPECT_EQ(Editor().row, kRowLine);
  Press(R);
  EXPECT_EQ(Editor().line, 1);
  EXPECT_EQ(Editor().pending_animation_line, -1);  // answered at once
  EXPECT_EQ(FeatureValue("colours_animation"), 5);
  Press(D);
  Press(L);
  Press(L);
  EXPECT_EQ(Editor().colour, 14);  // 1, 0, then round to 14
  Press(R);
  EXPECT_EQ(Editor().colour, 0);
  Press(U);
  Press(U);  // round from the top row
  Press(U);
  Press(U);
  Press(U);
  Press(U);
  Press(U);
  EXPECT_EQ(Editor().row, kRowLoad);

  // a channel at 15 stepped right: nothing to save
  Editor().row = kRowGreen;
  SetColour(0, 0, 1, 0, 0x0F0);
  Press(R);
  EXPECT_EQ(Current(), 0x0F0);
  EXPECT_EQ(Editor().save_countdown, -1);
  Press(L);
  EXPECT_EQ(Current(), 0x0E0);
  EXPECT_EQ(Editor().save_countdown, 2);  // the change's frame and the next
}

TEST_F(ColourEditor, AChangeIsWrittenFortyFourFramesLater) {
  Editor().row = kRowRed;
  Frame(R);  // frame t
  Hold(0, 42);
  EXPECT_EQ(CharacterFile(), "");
  Frame(R);  // a further change starts the count again
  Hold(0, 43);
  EXPECT_EQ(CharacterFile(), "");
  Frame(0);  // t' + 44
  EXPECT_NE(CharacterFile(), "");
  EXPECT_EQ(Editor().status, "Saved Pellory");
  EXPECT_EQ(Editor().save_countdown, -1);

  LoadFeatures("", "");  // no settings file: no palettes folder
  Frame(R);
  Hold(0, 44);
  EXPECT_EQ(Editor().status, "Not saved: no folder");
}

TEST_F(ColourEditor, CopyPasteAndTheGamesColour) {
  const uint16_t game = GameColour(0, 0, 0, 1);
  Press(LP);
  EXPECT_EQ(Editor().copied_colour, game);
  EXPECT_EQ(Editor().status, "Copied");
  Press(MP);  // equal: no change, no count
  EXPECT_EQ(Editor().save_countdown, -1);
  Press(R);
  Press(MP);  // colour 2 takes colour 1
  EXPECT_EQ(Current(), game);
  EXPECT_EQ(Editor().save_countdown, 2);  // 1 in the paste's frame, not counted
  SetColour(0, 0, 0, 2, 0x123);
  Editor().save_countdown = -1;
  Press(HP);
  EXPECT_EQ(Current(), GameColour(0, 0, 0, 2));
  EXPECT_EQ(Editor().save_countdown, 2);
}

TEST_F(ColourEditor, AnAnswerOfMinusTwoIsAskedAgain) {
  viewer.line_answer = -2;
  Editor().row = kRowLine;
  Press(R);
  const int asks = viewer.line_asks;
  Hold(0, 3);
  EXPECT_EQ(viewer.line_asks, asks + 3);
  EXPECT_EQ(Editor().pending_animation_line, 1);
  viewer.line_answer = -1;
  Hold(0, 2);
  EXPECT_EQ(viewer.line_asks, asks + 4);
  EXPECT_EQ(Editor().pending_animation_line, -1);
}

TEST_F(ColourEditor, RandomColoursUndoAndTheResets) {
  const std::string before = SetText(0);
  Editor().row = kRowRandom;
  Press(R);
  EXPECT_EQ(Editor().status, "Again: random colours");
  Press(LK);
  EXPECT_EQ(Editor().status, "Random: HK undoes it");
  for (int32_t line = 0; line < 4; line++)
    EXPECT_EQ(Colour(0, 0, line, 15), MadeColour(0, 0, line, 15)) << line;  // colour 15 stays
  EXPECT_NE(SetText(0), before);
  Press(HK);
  EXPECT_EQ(Editor().status, "Random colours undone");
  EXPECT_EQ(SetText(0), before);

  // the seam gives the same colours from the same seed
  SeedRandomColoursForTesting(7);
  Run("colours_random");
  const std::string first = SetText(0);
  SeedRandomColoursForTesting(7);
  Run("colours_random");
  EXPECT_EQ(SetText(0), first);

  for (int32_t line = 0; line < 4; line++) SetColour(0, 0, line, 15, 0x000);
  SetColour(0, 1, 2, 15, 0x000);
  Run("colours_reset_set");
  EXPECT_EQ(Colour(0, 0, 3, 15), GameColour(0, 0, 3, 15));
  EXPECT_EQ(Colour(0, 1, 2, 15), 0);
  Run("colours_reset_character");
  EXPECT_EQ(Colour(0, 1, 2, 15), GameColour(0, 1, 2, 15));
}

TEST_F(ColourEditor, SavedSetsAreTriedTakenAndDeleted) {
  ToRow(kRowLoad);
  Press(L);
  EXPECT_EQ(Editor().status, "None saved yet");
  Press(MK);  // no choice: nothing
  Press(LP);  // no trial: nothing
  EXPECT_EQ(Editor().status, "None saved yet");
  Press(U);
  EXPECT_NE(Editor().status, "Put back");

  // three saved sets, each a colour 1 of its own
  for (uint16_t colour : {0x111, 0x222, 0x333}) {
    SetColour(0, 0, 0, 1, colour);
    std::string name;
    ASSERT_TRUE(SaveSet(0, 0, name));
  }
  Run("colours_reset_set");
  Hold(0, 45);
  const std::string own = SetText(0);
  Press(D);  // on the Load row again
  ASSERT_EQ(Editor().saved_sets.size(), 3u);
  const struct {
    uint16_t word;
    int32_t choice;
    uint16_t colour;
  } steps[] = {{L, 3, 0x333}, {R, 0, 0}, {R, 1, 0x111}, {R, 2, 0x222}, {R, 3, 0x333}, {R, 0, 0}};
  for (const auto& s : steps) {
    Press(s.word);
    EXPECT_EQ(Editor().saved_set_choice, s.choice);
    EXPECT_EQ(Editor().trying, s.choice != 0);
    if (s.choice) EXPECT_EQ(Colour(0, 0, 0, 1), s.colour);
    else EXPECT_EQ(SetText(0), own);
  }
  Press(R);
  Press(U);  // off the row during a trial
  EXPECT_EQ(Editor().status, "Put back");
  EXPECT_EQ(SetText(0), own);

  Press(D);
  Press(R);
  Press(R);
  Press(LP);
  EXPECT_EQ(Editor().status, "Loaded 2");
  EXPECT_FALSE(Editor().trying);
  EXPECT_EQ(Colour(0, 0, 0, 1), 0x222);
  Press(R);  // the third on trial
  Press(MK);
  EXPECT_EQ(Editor().status, "MK again: delete");
  Hold(0, 80);
  Press(MK);
  EXPECT_EQ(Editor().status, "Deleted 3");
  EXPECT_EQ(Editor().saved_sets, (std::vector<std::string>{"Pellory 1", "Pellory 2"}));
  EXPECT_EQ(Colour(0, 0, 0, 1), 0x222);  // put back to what was taken
}

TEST_F(ColourEditor, LivePaletteKeepsTheTopBitsAndBlinks) {
  Frame(0);
  EXPECT_EQ(PaletteWord(0, 0), 0xA000 | Colour(0, 0, 0, 0));
  EXPECT_EQ(PaletteWord(3, 14), 0xA000 | Colour(0, 0, 3, 14));
  Press(R);  // colour 2 chosen: blink 48, then 47 after this frame...
  // the frame with blink 47 left after the step: 47 / 6 = 7, odd
  EXPECT_EQ(Editor().blink, 46);
  EXPECT_EQ(PaletteWord(0, 2), 0xA000 | (Colour(0, 0, 0, 2) ^ 0xFFF));
  Hold(0, 6);  // blink 40: 40 / 6 = 6, even
  EXPECT_EQ(PaletteWord(0, 2), 0xA000 | Colour(0, 0, 0, 2));

  // a character with one line in palette RAM: only line 0 written
  machine->Write16(kPaletteRam + 32 * (kPlayerLines + 1), 0xB123);
  viewer.character = 1;
  Frame(0);
  EXPECT_EQ(Editor().character, 1);
  EXPECT_EQ(PaletteWord(0, 0), 0xA000 | Colour(1, 0, 0, 0));
  EXPECT_EQ(PaletteWord(1, 0), 0xB123);
}

TEST_F(ColourEditor, CustomColoursStayOnAndTheEditorEndsWithTheViewer) {
  SetFeature("custom_colours", false);
  Frame(0);
  EXPECT_TRUE(FeatureOn("custom_colours"));
  Editor().row = kRowRed;
  Press(R);
  viewer.running = false;
  Frame(0);
  EXPECT_FALSE(Editor().open);
  EXPECT_NE(CharacterFile(), "");  // closing saves
}

// ---- the mends: each shown by the file holding what the player kept

TEST_F(ColourEditor, ASaveDuringATrialWritesTheSetFromBeforeIt) {
  std::string name;
  SetColour(0, 0, 0, 1, 0x111);
  ASSERT_TRUE(SaveSet(0, 0, name));
  Run("colours_reset_set");
  Editor().row = kRowRed;
  Press(R);  // a change, then the trial before it is saved
  const uint16_t kept = Colour(0, 0, 0, 1);
  Editor().row = kRowLoad - 1;
  Press(D);
  Press(R);
  ASSERT_TRUE(Editor().trying);
  Hold(0, 44);  // the count reaches 44 during the trial
  EXPECT_TRUE(Editor().trying);
  EXPECT_EQ(Colour(0, 0, 0, 1), 0x111);  // still on screen
  EXPECT_NE(CharacterFile().find(ColourText(kept)), std::string::npos);
  EXPECT_EQ(CharacterFile().find(ColourText(0x111)), std::string::npos);
}

TEST_F(ColourEditor, AChangeOfCharacterPutsTheTrialBackFirst) {
  std::string name;
  SetColour(0, 0, 0, 1, 0x111);
  ASSERT_TRUE(SaveSet(0, 0, name));
  Run("colours_reset_set");
  Hold(0, 45);
  const std::string own = SetText(0);
  const std::string theirs = [&] {
    std::string text;
    for (int32_t line = 0; line < 4; line++)
      for (int32_t index = 0; index < 16; index++) text += ColourText(Colour(2, 0, line, index));
    return text;
  }();
  Editor().row = kRowLoad - 1;
  Press(D);
  Press(R);
  ASSERT_TRUE(Editor().trying);
  viewer.character = 2;  // model_character changed from the menu
  Frame(0);
  EXPECT_FALSE(Editor().trying);
  EXPECT_EQ(SetText(0), own);
  Run("colours_reset_set");  // a put-back now would reach character 2's set
  std::string after;
  for (int32_t line = 0; line < 4; line++)
    for (int32_t index = 0; index < 16; index++) after += ColourText(Colour(2, 0, line, index));
  EXPECT_EQ(after, theirs);
  EXPECT_EQ(CharacterFile().find(ColourText(0x111)), std::string::npos);
}

TEST_F(ColourEditor, AReloadWhileEditingKeepsTheChange) {
  Editor().row = kRowRed;
  Press(R);
  const uint16_t changed = Colour(0, 0, 0, 1);
  Run("colours_reload");
  EXPECT_EQ(Colour(0, 0, 0, 1), changed);
  EXPECT_NE(CharacterFile().find(ColourText(changed)), std::string::npos);
  Hold(0, 50);
  EXPECT_EQ(Colour(0, 0, 0, 1), changed);
}

}  // namespace
}  // namespace kbx2recomp::testing
