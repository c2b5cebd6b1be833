// The model viewer's picture after a frame, on a hand-made frame: the
// character alone laid over the stage drawn without the fighters, the
// stage's foreground in front of it only at its own size, every size about
// its anchor, white and black, the animation's name, the anchors and the
// viewer's ends. Pictures for a person to look at go into pictures/ of the
// test's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/image/png.h"
#include "game/colour_editor_state.h"
#include "game/model_viewer.h"
#include "game/model_viewer_state.h"
#include "game/services.h"
#include "port/hud.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/game/model_scene.h"

namespace kbx2recomp {
namespace {

using testing::ModelScene;
using testing::ObjectColour;

// Runs the model viewer's step after a frame on a small made-up scene and compares single pixels
// with the colours of the scene's objects. A test sets the viewer's choices, has the scene draw
// what the board would, and calls ModelFrame, which lays the scaled character over that picture
// and leaves the video settings ready for the next frame. Choices, HUD lines and the viewer itself
// are global, so the fixture resets them around each test. Two plain tests check the scaling sums
// and the object filters by themselves.
constexpr uint32_t kWhitePixel = 0x00FFFFFF;

class ModelPicture : public ::testing::Test {
 protected:
  ModelPicture() {
    // Features are appended to the game's list, so this runs once per process; doing it for each
    // test would add duplicates.
    static const bool registered = [] {
      RegisterModel();
      TheGame()->features.push_back({"training_mode", "Training mode", "Training", "", 0x8, {}});
      return true;
    }();
    (void)registered;
    LoadFeatures("", "");
    SetHud({});
  }
  ~ModelPicture() override { EndModel(); }

  // The choices are set before the scene is shown and ModelFrame runs, so that the frame is made
  // with them.
  void Frame(int background, int size, int foreground = 0) {
    SetFeatureValue("model_size", size);
    SetFeatureValue("model_foreground", foreground);
    scene.Show(background);
    ModelFrame(scene.rig.machine);
  }

  // Works on a copy, so neither the opaque top byte nor the HUD text gets into the picture that a
  // test goes on to check. The picture's own top byte is 0, which would make the PNG fully
  // transparent. A failed write ends only this function, and the test carries on, marked as
  // failed.
  void Save(const std::string& name, bool hud = false) {
    Machine& m = scene.rig.machine;
    std::vector<uint32_t> pixels = m.picture;
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    if (hud) port::DrawHud(pixels.data(), m.width, kPictureRows);
    std::filesystem::create_directories("pictures");
    std::string message;
    ASSERT_TRUE(WritePng("pictures/model_" + name + ".png", m.width, kPictureRows, pixels.data(), message))
        << message;
  }

  ModelScene scene;
};

TEST(ModelSizes, ScaledForEverySize) {
  struct Case {
    int32_t e, d, scaled;
  };
  // (4d + 2) div e from 0 up; -((4|d| - 3 + e) div e) below
  const Case cases[] = {{4, 0, 0},    {4, 7, 7},     {4, -1, -1},   {4, -9, -9},  {6, 1, 1},    {6, 2, 1},
                        {6, -1, -1},  {6, -3, -2},   {8, 3, 1},     {8, -3, -2},  {12, 5, 1},   {12, -5, -2},
                        {16, 4, 1},   {16, -4, -1},  {16, -5, -2},  {24, 11, 1},  {24, -6, -1}, {32, 16, 2},
                        {32, -8, -1}, {48, 12, 1},   {48, -12, -1}, {64, 15, 0},  {64, 16, 1},  {64, -16, -1},
                        {64, -17, -2}, {100, 24, 0}, {100, 25, 1},  {100, -25, -1}, {100, -26, -2}, {1, 3, 14},
                        {1, -3, -10}, {2, 3, 7},     {2, -3, -5},   {3, 3, 4},    {3, -3, -4}};
  for (const Case& c : cases) EXPECT_EQ(Scaled(c.d, c.e), c.scaled) << "e " << c.e << " d " << c.d;
  for (int32_t e : kSizeDivisors)
    for (int32_t d = -200; d <= 200; d++) {
      // The range crosses zero, where the two formulas meet. A step back there would show
      // character pixels out of order.
      ASSERT_LE(Scaled(d, e), Scaled(d + 1, e)) << "never goes back, e " << e << " d " << d;
      if (e == 4) {
        ASSERT_EQ(Scaled(d, e), d);
      }
    }
}

TEST(ModelTests, WhichObjectsEachPassDraws) {
  struct Case {
    uint32_t code;
    uint16_t attribute;
    bool character_hides, foreground_hides;
  };
  // True means that the pass leaves the object out. The low five bits of the attribute decide
  // first, so 0x1F16 acts like 22; for 10 and 22 the code matters as well, and the rows stand at
  // both edges of those code ranges. In these rows, whatever the character pass draws is drawn by
  // the foreground pass too.
  const Case cases[] = {
      {0x100, 0, true, true},        {0x100, 4, true, true},       {0x100, 5, false, false},
      {0x100, 15, false, false},     {0x13800, 10, true, true},    {0x143FF, 10, true, true},
      {0x14400, 10, false, false},   {0x100, 16, true, true},      {0x100, 21, true, true},
      {0xF8E0, 22, false, false},    {0xF91F, 22, false, false},   {0xF920, 22, true, false},
      {0x100, 22, true, false},      {0x100, 23, true, false},     {0x100, 31, true, false},
      {0xF8E0, 0x1F16, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterAlone(c.code, c.attribute), c.character_hides) << std::hex << c.code << " " << c.attribute;
    EXPECT_EQ(StageInFront(c.code, c.attribute), c.foreground_hides) << std::hex << c.code << " " << c.attribute;
  }
}

TEST_F(ModelPicture, AtItsOwnSizeTheForegroundCoversTheCharacterOnlyInFront) {
  const int x = testing::kFrontX + 9, y = testing::kFrontY + 8;  // the front object over the body, pen 2
  const int body_x = testing::kCharacterX + 24, body_y = testing::kCharacterY + 30;
  // Read before the viewer has run, to prove further down that the body was added by ModelFrame
  // and was not in the scene's picture already.
  const uint32_t body = scene.Pixel(body_x, body_y);
  Frame(0, 0, 0);
  Save("1x_in_front");
  const uint32_t front = scene.Pixel(x, y);
  EXPECT_EQ(front, ObjectColour(testing::kInFront, 2));
  // The body is painted in bands of 8 rows with rising pens, so the pen tells which row a pixel
  // came from: row 30 has pen 1 + 30 / 8 = 4.
  EXPECT_EQ(scene.Pixel(body_x, body_y) & 0xFFFFFF, ObjectColour(testing::kBody, 1 + 30 / 8));
  EXPECT_NE(body, scene.Pixel(body_x, body_y)) << "the body is not in the board's picture without the fighters";
  EXPECT_EQ(scene.Pixel(testing::kCharacterX + 20, testing::kCharacterY + 5) & 0xFFFFFF,
            ObjectColour(testing::kBody, 1)) << "the object behind stays behind";
  EXPECT_EQ(scene.Pixel(testing::kCharacterX - 2, testing::kFeetY), ObjectColour(testing::kShadowPalette, 1))
      << "player 1's shadow is drawn with it";
  for (uint32_t p : scene.rig.machine.picture)
    for (int pen = 0; pen < 15; pen++) {
      ASSERT_NE(p, ObjectColour(testing::kPlayer2, pen)) << "player 2 is left out";
      ASSERT_NE(p, ObjectColour(testing::kPanel, pen)) << "the panel is left out";
    }
  EXPECT_EQ(scene.Pixel(testing::kCharacterX + 48, testing::kCharacterY + 38), ObjectColour(testing::kEffect, 2))
      << "its effect line";
  // Marks use the top byte while the picture is put together, and have to be gone once it is done.
  for (uint32_t p : scene.rig.machine.picture) ASSERT_EQ(p >> 24, 0u) << "no marks left in the picture";
  // The board draws its next frame before ModelFrame is called again, so the filter for the stage
  // must already be in place, with all four layers on and marking off.
  EXPECT_EQ(scene.rig.machine.video.hide, NotTheStage) << "the next frame is drawn without the fighters";
  EXPECT_EQ(scene.rig.machine.video.layers, 15u);
  EXPECT_EQ(scene.rig.machine.video.mark, 0);

  struct Case {
    int size, foreground;
    const char* name;
  };
  // The first case turns the foreground off at the character's own size; the second leaves it on
  // but changes the size. At the second size this pixel comes from another row, so it is only
  // checked for not being the front object.
  for (const Case c : {Case{0, 1, "1x_behind"}, Case{1, 0, nullptr}}) {
    Frame(0, c.size, c.foreground);
    if (c.name) Save(c.name);
    if (c.size == 0) {
      EXPECT_EQ(scene.Pixel(x, y) & 0xFFFFFF, ObjectColour(testing::kBody, 1 + (y - 100) / 8));
    }
    EXPECT_NE(scene.Pixel(x, y), front) << "size " << c.size << ": the character is in front";
  }
  Frame(kWhite, 0, 0);
  EXPECT_EQ(scene.Pixel(x, y) & 0xFFFFFF, ObjectColour(testing::kBody, 1 + (y - 100) / 8))
      << "on white there is no stage in front";
}

// With the colour editor open the character moves 72 columns left, clear of
// the panel (the panel itself waits for the editor's character).
TEST_F(ModelPicture, TheColourEditorMovesTheCharacterLeft) {
  const int body_x = testing::kCharacterX + 24, body_y = testing::kCharacterY + 30;
  colours::Editor().open = true;
  Frame(kWhite, 0, 0);
  // The editor's state is global and would shift the character in later tests. It can be reset
  // before the checks because the picture is already finished.
  colours::Editor() = colours::EditorState();
  EXPECT_EQ(scene.Pixel(body_x - 72, body_y) & 0xFFFFFF, ObjectColour(testing::kBody, 1 + 30 / 8));
  EXPECT_EQ(scene.Pixel(body_x, body_y) & 0xFFFFFF, 0xFFFFFFu) << "white where the body was";
}

TEST_F(ModelPicture, EverySizeGrowsOrShrinksAboutItsPoint) {
  const int x = testing::kFeetX, y = testing::kFeetY;
  struct Case {
    int size;
    const char* name;
  };
  for (const Case c : {Case{4, "4x"}, Case{9, "25x"}, Case{10, "0.25x"}, Case{2, nullptr}, Case{12, nullptr}}) {
    SCOPED_TRACE(c.size);
    Frame(0, c.size);
    if (c.name) Save(c.name);
    const int e = kSizeDivisors[c.size];
    // Small sizes keep the feet where they are. Large ones put the point 56 rows above the feet at
    // the middle of the picture, column 192 and row 112, since the feet would otherwise push most
    // of the body out of view.
    const bool large = c.size >= kLargeFirst && c.size <= kLargeLast;
    // a picture pixel shows the character pixel it is scaled from
    int matched = 0;
    // Goes backwards from a picture pixel to the character pixel it should show, on a coarse grid
    // to keep the test quick. Only the plain inside of the body is compared, because there the
    // expected pen follows from the row alone.
    for (int r = 0; r < kPictureRows; r += 7)
      for (int col = 0; col < 384; col += 5) {
        const int sy = Scaled(r - (large ? 112 : y), e) + (large ? y - 56 : y);
        const int sx = Scaled(col - (large ? 192 : x), e) + x;
        const bool body = sx >= testing::kCharacterX + 4 && sx < testing::kCharacterX + 44 &&
                          sy >= testing::kCharacterY + 20 && sy < testing::kCharacterY + 95 &&
                          !(sx == testing::kCharacterX + 4 || sx == testing::kCharacterX + 43);
        if (!body || (sx >= testing::kCharacterX + 40 && sy >= testing::kCharacterY + 30 &&
                      sy < testing::kCharacterY + 46))
          continue;  // the outline and the effect over it
        ASSERT_EQ(scene.Pixel(col, r), ObjectColour(testing::kBody, 1 + (sy - testing::kCharacterY) / 8))
            << col << "," << r << " from " << sx << "," << sy;
        matched++;
      }
    // Guards against a loop that skips every pixel and so passes without checking. The limit is
    // low because at 0.25x the body is only about 10 columns by 19 rows, and the grid meets few of
    // its pixels.
    EXPECT_GT(matched, 5);
  }
  Frame(0, 9);
  // At 25x the 384 columns show just 16 columns of the character, from Scaled(-192, 100) = -8 to
  // Scaled(191, 100) = 7. No background may be left anywhere, so here no pixel is skipped.
  for (int r = 0; r < kPictureRows; r += 11)
    for (int col = 0; col < 384; col += 13) {
      const int sy = Scaled(r - 112, 100) + y - 56;  // 129 to 136: the body's pens 4 and 5
      ASSERT_EQ(scene.Pixel(col, r) & 0xFFFFFF, ObjectColour(testing::kBody, 1 + (sy - testing::kCharacterY) / 8))
          << "25x: the body around the point 56 rows above the feet fills the picture";
    }
}

TEST_F(ModelPicture, WhiteAndBlack) {
  for (int background : {kWhite, kBlack}) {
    Frame(background, 0);
    Save(background == kWhite ? "white" : "black");
    const uint32_t plain = background == kWhite ? kWhitePixel : 0;
    // Counts the pixels that differ from the plain colour. Too few would mean that the character
    // is missing, too many that parts of the stage are still there.
    int character = 0;
    for (uint32_t p : scene.rig.machine.picture) {
      if (p != plain) character++;
    }
    EXPECT_GT(character, 3000);
    EXPECT_LT(character, 6000) << "everything but the character is painted";
    EXPECT_EQ(scene.Pixel(0, 0), plain);
    EXPECT_EQ(scene.Pixel(testing::kFrontX + 8, testing::kFrontY + 8) & 0xFFFFFF,
              ObjectColour(testing::kBody, 1 + (testing::kFrontY + 8 - 100) / 8));
  }
}

TEST_F(ModelPicture, TheNameIsShownForTwoSecondsAfterAnAnimationStarts) {
  SetFeatureValue("model_size", 3);
  scene.Show(0);
  ModelViewerState& v = TheModelViewer();
  v.shown_list = 1;
  v.shown_index = 34;
  v.name_timer = 120;
  ModelFrame(scene.rig.machine);
  ASSERT_EQ(Hud().size(), 1u);
  EXPECT_EQ(Hud()[0].text, "A34");
  EXPECT_FLOAT_EQ(Hud()[0].x, 0.5f);
  EXPECT_FLOAT_EQ(Hud()[0].y, 0.04f);
  EXPECT_EQ(Hud()[0].align, 0);
  Save("name", true);
  // The call above was the first frame with the name and this loop adds 119, which makes 120; the
  // call after it is the first without. The board's picture is drawn anew each time, as ModelFrame
  // has already changed the last one.
  for (int frame = 1; frame < 120; frame++) {
    scene.DrawBoardPicture();
    ModelFrame(scene.rig.machine);
  }
  EXPECT_EQ(Hud().size(), 1u) << "120 frames";
  ModelFrame(scene.rig.machine);
  EXPECT_TRUE(Hud().empty());
  // List 1 is written as A and list 3 as C, followed by the index in decimal. A timer of 1 is
  // enough for one frame.
  v.shown_list = 3;
  v.shown_index = 255;
  v.name_timer = 1;
  ModelFrame(scene.rig.machine);
  ASSERT_EQ(Hud().size(), 1u);
  EXPECT_EQ(Hud()[0].text, "C255");
}

TEST_F(ModelPicture, TheAnchorsFollowPlayerOneAFrameLate) {
  Frame(0, 0);
  // The words are signed and the anchor is the player's place less the camera's: -20 - (-300) =
  // 280. Rows count downwards, so y is turned round: 239 + 40 - (-5) = 284.
  PutRamWord(0xFF8410, uint16_t(-20));
  PutRamWord(0xFF8290, uint16_t(-300));
  PutRamWord(0xFF8414, uint16_t(-5));
  PutRamWord(0xFF8294, 40);
  EXPECT_EQ(TheModelViewer().anchor_x, testing::kFeetX) << "set after the picture";
  ModelFrame(scene.rig.machine);
  EXPECT_EQ(TheModelViewer().anchor_x, 280);
  EXPECT_EQ(TheModelViewer().anchor_y, 40 + 5 + 239);
}

TEST_F(ModelPicture, AResetEndsTheViewerAndAChangedChoiceStartsItAfresh) {
  Frame(0, 0);
  // A zero in this word is how the viewer learns that the board was reset. The first ModelFrame
  // ends the viewer, and the object filter is checked after one more.
  PutRamWord(0xFF8000, 0);
  ModelFrame(scene.rig.machine);
  EXPECT_FALSE(ModelViewer());
  ModelFrame(scene.rig.machine);
  EXPECT_EQ(scene.rig.machine.video.hide, nullptr) << "the viewer's object test goes with it";

  Frame(3, 0);
  // Unlike a reset, a new choice keeps the viewer on: it goes back to booting with the new
  // background and clears the board's word itself.
  SetFeatureValue("model_background", 5);
  ModelFrame(scene.rig.machine);
  EXPECT_TRUE(ModelViewer());
  EXPECT_TRUE(TheModelViewer().booting);
  EXPECT_EQ(TheModelViewer().background_choice, 5);
  EXPECT_EQ(Wanted()->stage, 6);
  EXPECT_EQ(RamWord(0xFF8000), 0) << "the board starts afresh";

  scene.Show(0);
  // A choice of 20 is taken as 14, and it restarts the viewer just as a new background does.
  SetFeatureValue("model_character", 20);
  ModelFrame(scene.rig.machine);
  EXPECT_EQ(TheModelViewer().character_choice, 14);
  EXPECT_TRUE(TheModelViewer().booting);
}

}  // namespace
}  // namespace kbx2recomp
