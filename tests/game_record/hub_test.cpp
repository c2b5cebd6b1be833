// The registration hub over recording stand-ins of the game's services:
// the order of the registrations, the training aids and hook, the chains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recomp/features.h"
#include "recomp/game.h"
#include "tests/board/board_fixture.h"
#include "tests/game_record/recording_services.h"

namespace kbx2recomp {
namespace {

using testing::Calls;

std::vector<std::string> TakeCalls() {
  std::vector<std::string> calls;
  calls.swap(Calls());
  return calls;
}

// Every registration starts from an empty record and leaves one behind, so
// that the tests hold in any order and when the program runs whole.
class Hub : public ::testing::Test {
 protected:
  void SetUp() override { Empty(); }
  void TearDown() override { Empty(); }
  // The record is cleared before LoadFeatures so that no old rows are given values, and the list
  // is emptied last to drop whatever the reset itself recorded.
  static void Empty() {
    *TheGame() = Game{};
    LoadFeatures("", "");
    TakeCalls();
  }
};

TEST(Record, StartsEmptyWithEveryHookNull) {
  const Game* game = TheGame();
  EXPECT_TRUE(game->features.empty());
  EXPECT_TRUE(game->commands.empty());
  EXPECT_TRUE(game->pages.empty());
  EXPECT_EQ(game->before_frame, nullptr);
  EXPECT_EQ(game->after_frame, nullptr);
  EXPECT_EQ(game->state, nullptr);
  EXPECT_EQ(game->picture_width, nullptr);
  EXPECT_EQ(game->mode_active, nullptr);
  EXPECT_EQ(game->training_on, nullptr);
}

// Compares addresses, not bytes: Ram and Program point into the caller's buffers, which must
// therefore outlive their use. 0xFF8290 and 0x12348290 both reduce to 0x8290.
TEST(Record, RamViewTakesTheLow16Bits) {
  std::vector<uint8_t> ram(0x10000, 0);
  ram[0x8290] = 0x5A;
  SetRam(ram.data());
  EXPECT_EQ(Ram(0xFF8290), &ram[0x8290]);
  EXPECT_EQ(Ram(0x8290), &ram[0x8290]);
  EXPECT_EQ(Ram(0x12348290), &ram[0x8290]);
  std::vector<uint8_t> program(0x100, 0);
  SetProgram(program.data(), 0x100);
  EXPECT_EQ(Program(0x80), &program[0x80]);
  EXPECT_EQ(ProgramSize(), 0x100u);
}

TEST_F(Hub, RegistrationsInOrderWithTheKeepingHooksFourth) {
  RomSet set = testing::MakeSet(testing::LoopingProgram());
  Machine board(set);
  testing::probe = &board;
  RegisterGame();
  testing::probe = nullptr;
  // The last entry records more than a name: its ending shows that the training hook was already
  // set when the colours registered.
  const std::vector<std::string> expected = {
      "RegisterModes", "RegisterBattle", "RegisterModel",
      // the probe's spare frame finds the keeping hooks from here on
      "RegisterBoard", "WideForSpare", "WideForPort",
      "RegisterCheats", "RegisterTraining", "RegisterCollision", "RegisterFight", "RegisterInput",
      "RegisterChoosing", "RegisterCamera", "RegisterPlanes", "RegisterRows", "RegisterPicture", "RegisterEdges",
      "RegisterPieces", "RegisterFrames", "RegisterWidescreen", "RegisterTitle",
      "RegisterColours after the training hook"};
  EXPECT_EQ(TakeCalls(), expected);
  // the picture width is the widescreen registration's to set
  const Game* game = TheGame();
  EXPECT_EQ(game->picture_width, nullptr);
  EXPECT_NE(game->before_frame, nullptr);
  EXPECT_NE(game->after_frame, nullptr);
  EXPECT_NE(game->state, nullptr);
  EXPECT_NE(game->mode_active, nullptr);
}

// Marking happens once, between the other registrations and the colours, so a row added later
// keeps its flags as given. training_mode itself stays at 0x8 without the 0x20 of the aids, since
// it is the switch they depend on.
TEST_F(Hub, TrainingAidsAreTheRowsPresentBeforeTheColours) {
  RegisterGame();
  std::vector<std::pair<std::string, uint32_t>> flags;
  for (const Feature& feature : TheGame()->features) flags.emplace_back(feature.name, feature.flags);
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"training_mode", 0x8}, {"hit_boxes", 0x20}, {"frame_data", 0x20}, {"damage_readout", 0x20},
      {"frame_log", 0x20},    {"input_display", 0}};
  EXPECT_EQ(flags, expected);
}

TEST_F(Hub, TrainingHookIsTheTrainingModeFeature) {
  RegisterGame();
  // Both features are turned on in the same way, so the different values below come from the 0x20
  // mark alone: hit_boxes has it and reads 0, input_display lacks it and reads 1.
  LoadFeatures("", "hit_boxes,input_display");
  Game* game = TheGame();
  ASSERT_NE(game->training_on, nullptr);
  EXPECT_FALSE(game->training_on());
  EXPECT_EQ(FeatureValue("hit_boxes"), 0);
  EXPECT_EQ(FeatureValue("input_display"), 1);  // registered after the marking
  // The hook asks for the current value at each call, so it follows the change without a new
  // registration.
  SetFeatureValue("training_mode", 1);
  EXPECT_TRUE(game->training_on());
  EXPECT_EQ(FeatureValue("hit_boxes"), 1);
}

TEST_F(Hub, FrameChainsCallEveryStepInOrder) {
  RegisterGame();
  // Drops the calls made by the registration, which would otherwise stand before the frame steps.
  TakeCalls();
  RomSet set = testing::MakeSet(testing::LoopingProgram());
  Machine board(set);
  TheGame()->before_frame(board);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"BoardBeforeFrame", "colours::BeforeFrame",
                                                    "WidescreenBeforeFrame", "TrainingBeforeFrame",
                                                    "ModesBeforeFrame", "BattleBeforeFrame", "ModelBeforeFrame"}));
  // The order is not that of before_frame: training moves from fourth to first, and the title and
  // cheats steps run only here.
  TheGame()->after_frame(board);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"TrainingFrame", "ModesFrame", "BattleFrame", "ModelFrame",
                                                    "TitleFrame", "CheatsFrame"}));
}

struct ModeCase {
  bool answers[4];
  bool active;
  std::vector<std::string> asked;
};

// The list of questions asked matters as much as the answer: with {false, true, true, false} the
// stage viewer says yes, so the battle mode is not asked even though it would agree.
TEST_F(Hub, ModeTestStopsAtTheFirstTrue) {
  RegisterGame();
  const ModeCase cases[] = {
      {{false, false, false, false}, false, {"AttractMode", "StageViewer", "BattleMode", "ModelViewer"}},
      {{true, true, true, true}, true, {"AttractMode"}},
      {{false, true, true, false}, true, {"AttractMode", "StageViewer"}},
      {{false, false, true, true}, true, {"AttractMode", "StageViewer", "BattleMode"}},
      {{false, false, false, true}, true, {"AttractMode", "StageViewer", "BattleMode", "ModelViewer"}},
  };
  TakeCalls();
  for (const ModeCase& c : cases) {
    std::copy(c.answers, c.answers + 4, testing::mode_answers);
    EXPECT_EQ(TheGame()->mode_active(), c.active);
    EXPECT_EQ(TakeCalls(), c.asked);
  }
}

// Loading must visit the steps in the order of saving, because the sections lie one after another
// in the bytes and are read from a moving position.
TEST_F(Hub, StateStepsRunInOrderOnSaveAndLoad) {
  RegisterGame();
  TakeCalls();
  std::vector<uint8_t> bytes;
  Archive save{&bytes, 0, 1, 1};
  TheGame()->state(save);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"TrainingState save", "ModesState save", "BattleState save",
                                                    "ModelState save"}));
  EXPECT_EQ(bytes.size(), 12u);  // three tagged sections; the model viewer writes nothing
  // Starts again at position 0 of the bytes just saved; only the third value differs from the
  // saving archive. Ending at 12 shows that loading consumed exactly what saving wrote.
  Archive load{&bytes, 0, 0, 1};
  TheGame()->state(load);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"TrainingState load", "ModesState load", "BattleState load",
                                                    "ModelState load"}));
  EXPECT_TRUE(load.ok);
  EXPECT_EQ(load.pos, 12u);
}

}  // namespace
}  // namespace kbx2recomp
