// Attract mode and the stage viewer on the stand-in game, played through the
// game program's run (port::Port): the show steered and ended by start, the
// viewer reaching its round fast-forward with nobody on the stage, a changed
// stage starting again, and Infinite's next stage sliding in at Fast.
// KBX2RECOMP_TEST_PNG_DIR keeps the slide's pictures a person looks at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/board/input_word.h"
#include "game/modes.h"
#include "game/modes_record.h"
#include "game/services.h"
#include "port/outputs.h"
#include "port/port.h"
#include "recomp/game.h"
#include "recomp/ram_words.h"
#include "tests/file/file_test_support.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

constexpr uint32_t kMainMode = 0xFF8000, kTitleWord = 0xFF8004;
constexpr uint32_t kShownFights = 0xFF1E2A;
constexpr uint32_t kStageWord = 0xFF8100;
constexpr uint32_t kCameraX = 0xFF8290;
constexpr int kLimit = 3000;

// The show's and Infinite's long runs take the sanitizer build many times
// as long: the optimized build runs them; the viewer's start, the changed
// stage, modes_test and the viewer's run saved mid-slide cover the same code
// under the sanitizers. KBX2RECOMP_LONG_RUNS set runs them there too, by hand.
#if defined(__SANITIZE_ADDRESS__)
#define LONG_RUN()                           \
  if (!std::getenv("KBX2RECOMP_LONG_RUNS")) \
  GTEST_SKIP() << "a long run of the show or of Infinite: the optimized build runs it"
#else
#define LONG_RUN() (void)0
#endif

class ModesRun : public ::testing::Test {
 protected:
  ~ModesRun() override {
    EndModes();
    SetFastForward(false);
  }
  std::unique_ptr<port::Port> Run(const std::string& features) {
    auto run = std::make_unique<port::Port>();
    run->options.rom = kbx2test::TestPath(STAND_IN_GAME);
    run->options.eeprom = (folder.path / "eeprom.bin").string();
    run->options.features = features;
    std::string error;
    EXPECT_TRUE(run->Init(error)) << error;
    EndModes();
    SetFastForward(false);
    return run;
  }
  void Command(port::Port& run, const char* name) {
    const std::vector<kbx2recomp::Command>& commands = TheGame()->commands;
    for (size_t i = 0; i < commands.size(); i++)
      if (std::string(commands[i].name) == name) return run.RunCommand(unsigned(i));
    ADD_FAILURE() << "no command " << name;
  }
  void Frame(port::Port& run, uint16_t player1 = 0) {
    run.input[0] = player1;
    run.RunFrame();
    run.machine->audio.clear();
  }
  void Keep(port::Port& run, const std::string& name) {
    const char* kept = std::getenv("KBX2RECOMP_TEST_PNG_DIR");
    if (!kept) return;
    std::vector<uint32_t> pixels;
    run.Shown(pixels);
    port::WritePng(std::string(kept) + "/" + name + ".png", pixels.data(), run.machine->width, kPictureRows);
  }

  kbx2test::TempFolder folder{"modes_run"};
};

// Everything: the whole show at normal speed, the introduction, the title
// (its word rising past 15), the fights and back; start ends the mode.
TEST_F(ModesRun, AttractPlaysTheShowAndStartEndsIt) {
  LONG_RUN();
  auto run = Run("");
  Command(*run, "attract_start");
  ASSERT_TRUE(AttractMode());
  std::set<uint16_t> words;
  bool title_shown = false, again = false;
  for (int k = 0; k < 600; k++) {
    Frame(*run, kInputLightPunch);  // nothing but start and coin reaches the game
    const uint16_t w = RamWord(kMainMode);
    if (w == 24 && RamWord(kTitleWord) > 15) title_shown = true;
    if (w == 16 && words.count(64)) again = true;
    words.insert(w);
    EXPECT_FALSE(FastForward());
  }
  EXPECT_TRUE(title_shown);
  EXPECT_TRUE(again) << "the show begins again";
  for (uint16_t w = 16; w <= 64; w++)
    if (w != 25) {
      EXPECT_TRUE(words.count(w)) << w;
    }
  EXPECT_TRUE(AttractMode());
  Frame(*run, kInputStart);
  EXPECT_FALSE(AttractMode());
}

// The fights only: past the boot (fast-forward) only the fights' words show,
// and each return from a fight's end counts two more fights.
TEST_F(ModesRun, AttractShowsTheFightsOnly) {
  LONG_RUN();
  auto run = Run("attract_show=2");
  Command(*run, "attract_start");
  std::string speeds;
  int skips = 0;
  uint8_t counter = 0;
  for (int k = 0; k < 500; k++) {
    Frame(*run);
    const char speed = FastForward() ? 'F' : 'N';
    if (speeds.empty() || speeds.back() != speed) speeds += speed;
    const uint16_t w = RamWord(kMainMode);
    if (w >= 16) {
      EXPECT_TRUE((w >= 26 && w <= 33) || (w >= 56 && w <= 63)) << w << " at " << k;
    }
    if (*Ram(kShownFights) != counter) {
      EXPECT_EQ(uint8_t(*Ram(kShownFights) - counter), 2);
      counter = *Ram(kShownFights);
      skips++;
    }
  }
  EXPECT_EQ(speeds, "FN");
  EXPECT_GE(skips, 4);
}

// The viewer runs fast-forward to its round on the stage chosen, then shows
// the stage alone: only the stage's own objects are drawn.
TEST_F(ModesRun, ViewerReachesItsRoundAndShowsTheStageAlone) {
  auto run = Run("viewer_stage=4,viewer_scroll=2");
  Command(*run, "viewer_start");
  ASSERT_TRUE(StageViewer());
  EXPECT_EQ(run->machine->frame, 0u) << "the board was reset";
  std::string speeds;
  int k = 0;
  for (; k < kLimit && TheModes().record.starting; k++) {
    Frame(*run);
    speeds += FastForward() ? 'F' : 'N';
  }
  ASSERT_FALSE(TheModes().record.starting);
  EXPECT_EQ(speeds, std::string(size_t(k - 1), 'F') + "N");
  EXPECT_EQ(RamWord(kStageWord), 8) << "stage 5, Ashmanor";
  Frame(*run);
  EXPECT_EQ(run->machine->video.hide, NotTheStage);
  // no fighter's colour (objects' palettes 10 and 16, pen 1) in the picture
  const uint32_t fighters[2] = {run->machine->video.palette_cache[10 * 16 + 1],
                                run->machine->video.palette_cache[16 * 16 + 1]};
  for (int frames = 0; frames < 30; frames++) Frame(*run);
  for (size_t i = 0; i < size_t(run->machine->width) * kPictureRows; i++)
    ASSERT_TRUE(run->machine->picture[i] != fighters[0] && run->machine->picture[i] != fighters[1]) << i;
  Keep(*run, "viewer_stage_5");
  // a board reset ends it
  run->machine->Reset();
  Frame(*run);
  EXPECT_FALSE(StageViewer());
}

TEST_F(ModesRun, AChangedStageStartsTheViewerAgain) {
  auto run = Run("viewer_stage=0");
  Command(*run, "viewer_start");
  for (int k = 0; k < kLimit && TheModes().record.starting; k++) Frame(*run);
  ASSERT_FALSE(TheModes().record.starting);
  for (int k = 0; k < 10; k++) Frame(*run);
  EXPECT_EQ(RamWord(kStageWord), 0);
  SetFeatureValue("viewer_stage", 6);
  Frame(*run);
  EXPECT_TRUE(TheModes().record.starting);
  EXPECT_EQ(TheModes().record.stage, 7);
  EXPECT_LE(run->machine->frame, 1u) << "the board was reset";
  for (int k = 0; k < kLimit && TheModes().record.starting; k++) Frame(*run);
  EXPECT_EQ(RamWord(kStageWord), 12) << "stage 7, Gildmere";
}

// Infinite at Fast, margin 0: the next stage shows once the view reaches
// 640 pixels, fills the picture 384 frames later and takes over.
TEST_F(ModesRun, InfiniteSlidesTheNextStageIn) {
  LONG_RUN();
  auto run = Run("viewer_stage=12,viewer_scroll=3");
  Command(*run, "viewer_start");
  const ModesRecord& r = TheModes().record;
  int shown = -1, full = -1, k = 0;
  for (; k < kLimit && full < 0; k++) {
    Frame(*run);
    if (shown < 0 && r.position == 640 * 256) {
      shown = k;
      EXPECT_EQ(r.amount, 0) << "the view reached 640 pixels";
    }
    if (shown >= 0 && k == shown + 1) {
      EXPECT_EQ(r.amount, 256) << "a pixel of the next stage";
      EXPECT_EQ(RamWord(kCameraX), 640);
    }
    if (shown >= 0 && (k - shown) % 64 == 0) Keep(*run, "infinite_" + std::to_string(k - shown));
    if (r.stage == 2) full = k;
  }
  ASSERT_GE(shown, 0);
  EXPECT_EQ(full - shown, 384);
  EXPECT_EQ(r.next_stage, 3);
  EXPECT_EQ(r.position, 256 * 256);
  EXPECT_TRUE(TheModes().next_state.empty());
  Frame(*run);
  EXPECT_EQ(RamWord(kStageWord), 2) << "stage 2 is the live game";
  Keep(*run, "infinite_taken_over");
}

}  // namespace
}  // namespace kbx2recomp
