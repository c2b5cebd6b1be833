// Free play and the full gauges after a frame, on work RAM written by hand;
// the cheats' features on their pages.
#include <gtest/gtest.h>

#include <string>

#include "tests/fresh_process.h"
#include "tests/game/board_rig.h"

namespace kbx2recomp {
namespace {

using testing::Features;
using testing::Rig;
using testing::StandInRig;

// Each test turns features on by name, writes credits, health, clock and gauges straight into the
// rig's work RAM, calls CheatsFrame once for each frame wanted and reads the bytes back. No game
// code is run in between, so a changed byte is the cheats' own doing. Features comes before
// CheatsFrame in every case, and a case's own values go in after Round, which would overwrite
// them. The first test reads only the feature list, and the last also steps the attract mode.
constexpr uint32_t kCredits = 0xFF8076;
// Two words for each fighter, the second pair 0x400 above the first, as the gauges are.
constexpr uint32_t kHealthWords[4] = {0xFF8450, 0xFF8452, 0xFF8850, 0xFF8852};
constexpr uint32_t kClock = 0xFF8109;
constexpr uint32_t kGauge1 = 0xFF8509, kGauge2 = 0xFF8909;

// A round under way: both fighters at full health, 60 seconds left, the
// gauges nearly empty.
Rig& Round() {
  Rig& rig = StandInRig();
  for (const uint32_t health : kHealthWords) rig.PutWord(health, 288);
  // The two gauges start unequal, so a fill that reached the wrong player or copied one gauge to
  // the other would show.
  rig.PutByte(kClock, 60);
  rig.PutByte(kGauge1, 5);
  rig.PutByte(kGauge2, 6);
  return rig;
}

TEST(Cheats, FeaturesOnTheirPages) {
  Features("");
  const char* expected[][2] = {{"free_play", "Game"},    {"no_damage", "Cheats"},    {"no_damage_2", "Cheats"},
                               {"one_hit", "Cheats"},    {"full_gauge", "Cheats"},   {"full_gauge_2", "Cheats"},
                               {"infinite_time", "Cheats"}};
  const std::vector<Feature>& features = TheGame()->features;
  size_t at = 0;
  while (at < features.size() && std::string(features[at].name) != "free_play") at++;
  // If free_play is not found, at equals the list's size and this stops the test before the loop
  // reads past the end. The seven features must also stand next to each other in this order.
  ASSERT_LE(at + std::size(expected), features.size());
  for (const auto& row : expected) {
    EXPECT_STREQ(features[at].name, row[0]);
    EXPECT_STREQ(features[at].page, row[1]);
    EXPECT_TRUE(features[at].choices.empty());
    EXPECT_EQ(features[at].flags, std::string(row[0]) == "free_play" ? 0x2u : 0u) << row[0];
    at++;
  }
}

TEST(Cheats, GaugesFilledOnlyWhileARoundIsUnderWay) {
  // A round counts as under way with health words from 0 to 288 and a clock from 1 to 99. The bad
  // values sit in different health words, so checking only the first would fail. 0xFFFF would pass
  // as -1 if the upper limit were tested signed.
  const struct {
    const char* name;
    const char* features;
    uint32_t health;  // a word set to this
    uint16_t value;
    uint8_t clock;
    uint8_t gauge1, gauge2;
  } cases[] = {
      {"both gauges", "full_gauge,full_gauge_2", kHealthWords[0], 288, 60, 99, 99},
      {"player 1's only", "full_gauge", kHealthWords[0], 288, 60, 99, 6},
      {"player 2's only", "full_gauge_2", kHealthWords[0], 288, 60, 5, 99},
      {"off", "", kHealthWords[0], 288, 60, 5, 6},
      {"health 289", "full_gauge,full_gauge_2", kHealthWords[3], 289, 60, 5, 6},
      {"health 0xFFFF", "full_gauge,full_gauge_2", kHealthWords[1], 0xFFFF, 60, 5, 6},
      {"health 0", "full_gauge,full_gauge_2", kHealthWords[2], 0, 60, 99, 99},
      {"clock 0", "full_gauge,full_gauge_2", kHealthWords[0], 288, 0, 5, 6},
      {"clock 1", "full_gauge,full_gauge_2", kHealthWords[0], 288, 1, 99, 99},
      {"clock 99", "full_gauge,full_gauge_2", kHealthWords[0], 288, 99, 99, 99},
      {"clock 100", "full_gauge,full_gauge_2", kHealthWords[0], 288, 100, 5, 6},
  };
  for (const auto& c : cases) {
    Features(c.features);
    Rig& rig = Round();
    rig.PutWord(c.health, c.value);
    rig.PutByte(kClock, c.clock);
    CheatsFrame(rig.machine);
    EXPECT_EQ(rig.Byte(kGauge1), c.gauge1) << c.name;
    EXPECT_EQ(rig.Byte(kGauge2), c.gauge2) << c.name;
  }
}

TEST(Cheats, FullGaugeEveryFrameAtTheLongestClock) {
  Features("full_gauge");
  Rig& rig = Round();
  rig.PutByte(kClock, 99);
  for (int frame = 0; frame < 5; frame++) {
    // The gauge starts the frames at 0, 20, 40, 60 and 80, and each must end at 99, so one fill at
    // the start is not enough.
    rig.PutByte(kGauge1, uint8_t(frame * 20));  // spent in the frame
    CheatsFrame(rig.machine);
    EXPECT_EQ(rig.Byte(kGauge1), 99) << frame;
  }
}

TEST(Cheats, FreePlayKeepsTwoCredits) {
  const struct {
    const char* features;
    uint8_t credits, after;
  } cases[] = {{"free_play", 0, 2}, {"free_play", 1, 2}, {"free_play", 2, 2},
               {"free_play", 9, 9}, {"", 0, 0},          {"", 1, 1}};
  for (const auto& c : cases) {
    Features(c.features);
    Rig& rig = StandInRig();
    rig.PutByte(kCredits, c.credits);
    CheatsFrame(rig.machine);
    EXPECT_EQ(rig.Byte(kCredits), c.after) << c.features << " " << int(c.credits);
  }
}

// The attract mode's show plays with no coin in: free play waits for it to
// end, and the frame after it ends has two credits.
TEST(Cheats, FreePlayWaitsForTheAttractModesShow) {
  Features("free_play");
  const Command* start = nullptr;
  for (const Command& command : testing::Registered().commands)
    if (std::string(command.name) == "attract_start") start = &command;
  if (!start) GTEST_SKIP() << "attract mode is not built yet: nothing can start its show";
  // The show's state outlives a single rig, so a process of its own keeps it from the other tests.
  kbx2test::InAFreshProcess([&] {
    Rig& rig = StandInRig();
    start->action(rig.machine);
    ASSERT_TRUE(AttractMode());
    CheatsFrame(rig.machine);
    EXPECT_EQ(rig.Byte(kCredits), 0);
    rig.machine.players[0] = 0x400;  // start ends the show
    // The show ends here, before the cheats run, so the same frame's CheatsFrame already gives the
    // credits.
    ModesBeforeFrame(rig.machine);
    ASSERT_FALSE(AttractMode());
    CheatsFrame(rig.machine);
    EXPECT_EQ(rig.Byte(kCredits), 2);
  });
}

}  // namespace
}  // namespace kbx2recomp
