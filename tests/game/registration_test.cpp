// What the game's registration leaves behind before the first frame: the
// widescreen's features and the picture width, its tile source with no
// machine yet, and the hook-site file that a translated build of the game is
// made with. Nothing in this program runs the widescreen's step.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "core/runtime/runtime.h"
#include "game/widescreen.h"
#include "recomp/features.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

void RegisterOnce() {
  static const bool registered = [] {
    RegisterGame();
    return true;
  }();
  (void)registered;
}

// The addresses of the file, as tools/recomp reads it: one hexadecimal
// address a line, # starts a comment line.
std::vector<uint32_t> HookSites() {
  std::ifstream file(kbx2test::TestPath(HOOK_SITES));
  std::vector<uint32_t> sites;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t used = 0;
    sites.push_back(uint32_t(std::stoul(line, &used, 16)));
    EXPECT_EQ(used, line.size()) << line;
  }
  return sites;
}

TEST(HookSites, ListEveryHookAndRewriteOnce) {
  const std::vector<uint32_t> sites = HookSites();
  const std::set<uint32_t> distinct(sites.begin(), sites.end());
  EXPECT_EQ(sites.size(), 132u);
  EXPECT_EQ(distinct.size(), sites.size());
  for (uint32_t site : sites) {
    EXPECT_EQ(site & 1, 0u) << std::hex << site;
    EXPECT_LT(site, 0x400000u) << std::hex << site;
  }
  RegisterOnce();
  for (const Hook& hook : Hooks()) EXPECT_EQ(distinct.count(hook.address), 1u) << hook.name << " is not a hook site";
}

TEST(WidescreenRegistration, FeaturesAndPictureWidth) {
  RegisterOnce();
  std::vector<recomp::FeatureInfo> display;
  for (const recomp::FeatureInfo& feature : FeatureList())
    if (feature.key.rfind("widescreen", 0) == 0) display.push_back(feature);
  ASSERT_EQ(display.size(), 2u);
  EXPECT_EQ(display[0].key, "widescreen");
  EXPECT_EQ(display[0].page, "Display");
  EXPECT_EQ(display[0].title, "Widescreen");
  EXPECT_EQ(display[0].flags, recomp::kFeatureLauncherVideo);
  EXPECT_EQ(display[0].help,
            "Fights are shown and played in 16:9, with more of the stage on each side: the players can go to the "
            "wide picture's edges, so they can stand further apart than on the board. Off unless switched on "
            "here, in every preset: it changes how the game plays.");
  EXPECT_TRUE(display[0].choices.empty());
  EXPECT_EQ(display[1].key, "widescreen_walls");
  EXPECT_EQ(display[1].page, "Display");
  EXPECT_EQ(display[1].title, "Invisible walls");
  EXPECT_EQ(display[1].flags, 0);
  EXPECT_EQ(display[1].help,
            "With widescreen: fights are still shown in 16:9, but played exactly as on the board. The players are "
            "stopped where the board's picture ends, by walls that are not seen, and the camera goes as far as "
            "the board's; near a stage's end the view stays on the stage, so the play area is then to one side "
            "of the picture. Nothing without widescreen.");

  ASSERT_EQ(TheGame()->picture_width, WidescreenWidth);
  LoadFeatures("", "widescreen_walls");
  EXPECT_EQ(TheGame()->picture_width(), 384);
  LoadFeatures("", "widescreen");
  EXPECT_EQ(TheGame()->picture_width(), 512);  // before any frame is wide
  LoadFeatures("", "");
  EXPECT_EQ(TheGame()->picture_width(), 384);  // not in any preset
  LoadFeatures("", "-widescreen");
  EXPECT_EQ(TheGame()->picture_width(), 384);
}

TEST(WidescreenRegistration, NothingWideBeforeTheFirstFrame) {
  RegisterOnce();
  LoadFeatures("", "widescreen");
  uint16_t code = 0x1111, attribute = 0x2222;
  EXPECT_FALSE(WideTile(0, 5, 5, 0, &code, &attribute));  // no machine yet
  EXPECT_EQ(code, 0x1111);
  EXPECT_EQ(attribute, 0x2222);
  EXPECT_FALSE(WidePlay());
  EXPECT_EQ(WideMargin(), 0);
  EXPECT_EQ(WideSide(), 0);
  EXPECT_EQ(WideStage(), 0);
}

}  // namespace
}  // namespace kbx2recomp
