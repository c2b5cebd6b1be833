// The model viewer on the stand-in game through the game program's run
// (port::Port): started by its command key, it boots fast-forward to the
// round and shows the character alone; an animation's frame records hold
// player 1 and draw its effects; the line scan names the animation that
// shows each colour line most; a menu reset, a changed background and a
// loaded state end or restart it. KBX2RECOMP_TEST_PNG_DIR keeps the
// pictures a person looks at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/colour_editor.h"
#include "game/colours.h"
#include "game/model_viewer.h"
#include "game/model_viewer_state.h"
#include "game/services.h"
#include "port/outputs.h"
#include "port/port.h"
#include "recomp/game.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

using kbx2test::TempFolder;

constexpr int kBootLimit = 9000;

void Frame(port::Port& run, uint16_t player1 = 0) {
  run.input[0] = player1;
  run.RunFrame();
  run.machine->audio.clear();
}

// The objects the video shows in a palette.
int ObjectsIn(const Machine& machine, int palette) {
  const uint8_t* entry = machine.object_ram.data() + 0x2000 * size_t(machine.object_bank & 1);
  int count = 0;
  for (int k = 0; k < 1024; k++, entry += 8) {
    if ((entry[2] & 0x80) || entry[6] == 0xFF) break;
    if ((entry[7] & 0x1F) == palette) count++;
  }
  return count;
}

class ModelRun : public ::testing::Test {
 protected:
  ~ModelRun() override { EndModel(); }

  // The stand-in game started with the viewer's command (or the colour
  // editor's) at frame 10, run
  // until the viewer shows its round.
  std::unique_ptr<port::Port> Shown(const std::string& features = "", const std::string& command = "cmodel_start") {
    auto run = std::make_unique<port::Port>();
    run->options.rom = kbx2test::TestPath(STAND_IN_GAME);
    run->options.eeprom = (folder.path / "eeprom.bin").string();
    run->options.headless = true;
    run->options.features = features;
    run->options.settings = (folder.path / "settings.ini").string();
    run->options.keys = "10:" + command;
    std::string error;
    EXPECT_TRUE(run->Init(error)) << error;
    EndModel();
    SetFastForward(false);
    for (int k = 0; k <= 10; k++) run->Tick();  // the command at tick 10, then its first frame
    EXPECT_TRUE(ModelViewer()) << "started by its command";
    EXPECT_TRUE(FastForward());
    // bursts of fast-forward frames, unheard, until the round
    const uint64_t start = run->frame;
    int slow = 0;
    while (TheModelViewer().booting && run->frame - start < kBootLimit + 200) {
      const uint64_t before = run->frame;
      run->Tick();
      run->machine->audio.clear();
      if (TheModelViewer().booting && run->frame - before < 120) slow++;
    }
    EXPECT_FALSE(TheModelViewer().booting);
    EXPECT_EQ(slow, 0) << "every tick of the boot a burst of 120 frames";
    EXPECT_FALSE(FastForward());
    Frame(*run);
    return run;
  }

  void Keep(port::Port& run, const std::string& name) {
    const char* kept = std::getenv("KBX2RECOMP_TEST_PNG_DIR");
    if (!kept) return;
    std::vector<uint32_t> pixels;
    run.Shown(pixels);
    port::WritePng(std::string(kept) + "/model_" + name + ".png", pixels.data(), run.machine->width, kPictureRows);
  }

  TempFolder folder{"model_run"};
};

TEST_F(ModelRun, TheCharacterAloneOnItsStage) {
  auto run = Shown("model_background=3");
  Machine& m = *run->machine;
  EXPECT_EQ(RamWord(0xFF8100), 3 * 2) << "the fourth stage";
  EXPECT_EQ(*Ram(0xFF8782), 0) << "Pellory";
  EXPECT_EQ(*Ram(0xFF8B82), 1) << "and the next for player 2";
  for (int k = 0; k < 30; k++) Frame(*run, k < 20 ? 0x1 : 0);  // player 1 walks right
  EXPECT_EQ(*Ram(0xFF8109), 99);
  ModelBeforeFrame(m);  // as the next frame begins (the stand-in then keeps player 2 on its stage)
  EXPECT_EQ(RamWord(0xFF8810), uint16_t(RamWord(0xFF8410) + 0x300));
  EXPECT_EQ(m.video.hide, NotTheStage);
  EXPECT_GT(ObjectsIn(m, 16), 0) << "player 2 is in the game's list, far off to the right";
  Keep(*run, "stage");
  // player 1 as the game draws it, marked, against the picture: there
  std::vector<uint32_t> alone(m.picture.size());
  const Video::ObjectTest hide = m.video.hide;
  m.video.hide = CharacterAlone;
  m.video.layers = 1;
  m.video.mark = 1;
  for (int row = 0; row < kPictureRows; row++)
    m.video.RenderLine(row, alone.data() + size_t(row) * size_t(m.width));
  m.video.hide = hide;
  m.video.layers = 15;
  m.video.mark = 0;
  int player1 = 0;
  for (size_t i = 0; i < alone.size(); i++)
    if ((alone[i] >> 24) == (0x80 | 10) && m.picture[i] == (alone[i] & 0xFFFFFF)) player1++;
  EXPECT_GT(player1, 500) << "player 1 is in the picture";
}

TEST_F(ModelRun, OnWhiteOnlyTheCharacterAndAnAnimationItsRecordsDraw) {
  auto run = Shown("model_background=12,model_animation=1");
  Machine& m = *run->machine;
  EXPECT_EQ(RamWord(0xFF8100), 0) << "white is drawn over the first stage";
  int effects = 0;
  for (int k = 0; k < 8; k++) {
    Frame(*run);
    EXPECT_EQ(*Ram(0xFF8420), 0x7F);
    effects += ObjectsIn(m, 13);
  }
  EXPECT_EQ(effects, 8) << "A0 draws one object of line 3 a frame";
  EXPECT_EQ(Hud().size(), 1u);
  EXPECT_EQ(Hud()[0].text, "A0");
  const int pixels = m.width * kPictureRows;
  int white = 0;
  for (int i = 0; i < pixels; i++) white += m.picture[size_t(i)] == 0x00FFFFFF;
  EXPECT_GT(white, pixels * 9 / 10);
  EXPECT_LT(white, pixels);
  Keep(*run, "white_a0");
  SetFeatureValue("model_size", 4);
  SetFeatureValue("model_animation", 513);
  for (int k = 0; k < 3; k++) Frame(*run);
  EXPECT_EQ(Hud()[0].text, "C0");
  Keep(*run, "white_c0_4x");
}

TEST_F(ModelRun, TheScanNamesTheAnimationThatShowsEachLineMost) {
  auto run = Shown();
  Machine& m = *run->machine;
  const uint64_t frame = m.frame;
  int turns = 0;
  for (; turns < 20 && !TheLineScan().finished; turns++) {
    Scan(m);
    Frame(*run);
  }
  ASSERT_TRUE(TheLineScan().finished);
  EXPECT_EQ(m.frame - frame, uint64_t(turns)) << "the spare's frames leave the live game's count alone";
  EXPECT_EQ(turns, 1) << "six frames of four animations: one turn";
  EXPECT_EQ(ModelAnimationForLine(m, 1), 2) << "A1: two objects of line 1";
  EXPECT_EQ(ModelAnimationForLine(m, 2), 513) << "C0: two of line 2";
  EXPECT_EQ(ModelAnimationForLine(m, 3), 1) << "A0 and C0 one each: the earlier";
  EXPECT_EQ(TheLineScan().best_count[1], 2);
  EXPECT_EQ(TheLineScan().best_count[2], 3) << "and the stand-in's panel object in palette 12";
  EXPECT_EQ(TheLineScan().best_count[3], 1);
}

TEST_F(ModelRun, AMenuResetEndsItAfterTheNextFrame) {
  auto run = Shown();
  run->MenuAct(port::Menu::Reset);
  EXPECT_TRUE(ModelViewer());
  Frame(*run);
  EXPECT_FALSE(ModelViewer());
  EXPECT_EQ(Wanted()->stage, 0);
  Frame(*run);
  EXPECT_EQ(run->machine->video.hide, nullptr) << "the game drawn whole again";
}

TEST_F(ModelRun, AChangedBackgroundStartsItAfresh) {
  auto run = Shown();
  SetFeatureValue("model_background", 6);
  Frame(*run);
  EXPECT_TRUE(ModelViewer());
  EXPECT_TRUE(TheModelViewer().booting);
  EXPECT_EQ(TheModelViewer().background_choice, 6);
  for (int k = 0; k < kBootLimit && TheModelViewer().booting; k++) Frame(*run);
  EXPECT_EQ(RamWord(0xFF8100), 6 * 2) << "the seventh stage";
}

TEST_F(ModelRun, ALoadedStateEndsItButARunAheadRestoreDoesNot) {
  auto run = Shown();
  const std::string path = (folder.path / "state.bin").string();
  std::string error;
  ASSERT_TRUE(run->SaveState(path, error)) << error;
  EXPECT_TRUE(ModelViewer()) << "saving keeps it";
  SetRunningAhead(true);
  ASSERT_TRUE(run->LoadState(path, error)) << error;
  SetRunningAhead(false);
  EXPECT_TRUE(ModelViewer());
  run->options.state_load = std::to_string(run->frame) + ":" + path;  // --state-load FRAME:FILE
  Frame(*run);
  EXPECT_FALSE(ModelViewer());
  EXPECT_EQ(SlowMotion(), 1);
}

// The colour editor opened by its command: the character 72 columns left of
// the viewer's, takes a changed colour at once through player 1's palettes
// (0xFF80D0, 0xFF858B), blinks the chosen one, and its file is written 44
// frames after the change.
TEST_F(ModelRun, TheColourEditorRecoloursTheCharacterAndSavesItsFile) {
  auto run = Shown("model_background=12", "ccolours_edit");
  Machine& m = *run->machine;
  ASSERT_EQ(colours::EditorShift(), 72);
  EXPECT_EQ(m.Read16(0xFF80D0 + 2), 0x0000) << "the objects' palettes: 0x920000";
  const uint32_t body = 0x920000 + 32 * 10;  // player 1's first line
  Frame(*run);
  EXPECT_EQ(m.Read16(body + 2) & 0xFFF, colours::Colour(0, 0, 0, 1));
  const std::vector<uint32_t> before = m.picture;
  Keep(*run, "editor");
  // down to Red, then red up twice: the character takes it at once
  for (uint16_t word : {0x4, 0, 0x1, 0, 0x1, 0}) Frame(*run, word);
  const uint16_t changed = colours::Colour(0, 0, 0, 1);
  EXPECT_NE(changed, colours::GameColour(0, 0, 0, 1));
  EXPECT_EQ(m.Read16(body + 2) & 0xFFF, changed);
  EXPECT_NE(m.picture, before);
  const std::string file = (folder.path / "palettes" / "Pellory.txt").string();
  EXPECT_FALSE(std::filesystem::exists(file));
  for (int k = 0; k < 44; k++) Frame(*run);
  EXPECT_TRUE(std::filesystem::exists(file)) << "written 44 frames after the change";
  // up to Colour and left: colour 0 chosen, inverted while it blinks
  for (uint16_t word : {0x8, 0, 0x2}) Frame(*run, word);
  for (int k = 0; k < 4; k++) Frame(*run);
  EXPECT_EQ(m.Read16(body) & 0xFFF, colours::Colour(0, 0, 0, 0) ^ 0xFFF);
  Keep(*run, "editor_blink");
  colours::EndEditor();
}

}  // namespace
}  // namespace kbx2recomp
