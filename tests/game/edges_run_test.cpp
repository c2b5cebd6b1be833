// The game program on the stand-in game: a two-player round whose players
// walk apart until the stage's edges hold them, in wide play at the wide
// picture's edges, with invisible walls at the board's.
// KBX2RECOMP_TEST_PNG_DIR keeps the last picture of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/board/input_word.h"
#include "core/image/png.h"
#include "core/runtime/runtime.h"
#include "port/port.h"
#include "recomp/game.h"
#include "recomp/ram_words.h"
#include "tests/file/test_paths.h"

namespace kbx2recomp {
namespace {

constexpr uint32_t kCameraX = 0xFF8290;
constexpr uint32_t kX1 = 0xFF8410, kX2 = 0xFF8810;        // the players' x
constexpr uint32_t kEdge1 = 0xFF8516, kEdge2 = 0xFF8916;  // their edge bytes: bit 0 left, bit 1 right
constexpr int kHalfWidth = 20;

// The inputs from each frame on: a coin and a start for each player, both
// choosing with a punch; once the round is fought (from frame 121), player 1
// walks left and player 2 right, further than any picture is wide: about 75
// frames to the wide picture's edges.
struct Inputs {
  int from;
  uint16_t one, two;
};
constexpr Inputs kInputs[] = {
    {60, kInputCoin, kInputCoin},
    {62, 0, 0},
    {64, kInputStart, kInputStart},
    {66, 0, 0},
    {90, kInputLightPunch, kInputLightPunch},
    {92, 0, 0},
    {124, kInputLeft, kInputRight},
};
constexpr int kFrames = 230;

TEST(EdgesRun, PlayersWalkingApartStopAtThePicturesEdges) {
#if defined(__SANITIZE_ADDRESS__)
  // the edges' code runs under the sanitizers in the rewrite checks and the
  // hand-worked cases; a whole game's start and round is the optimized build's
  GTEST_SKIP() << "a whole game's run: the optimized build runs it";
#endif
  struct Case {
    const char* features;
    int margin;
  };
  for (const Case& c : {Case{"widescreen", 64}, Case{"widescreen,widescreen_walls", 0}}) {
    SCOPED_TRACE(c.features);
    port::Port port;
    port.options.rom = kbx2test::TestPath(STAND_IN_GAME);
    port.options.headless = true;
    port.options.features = c.features;
    std::string error;
    ASSERT_TRUE(port.Init(error)) << error;
    for (int frame = 1; frame <= kFrames; frame++) {
      for (const Inputs& at : kInputs)
        if (at.from == frame) port.input[0] = at.one, port.input[1] = at.two;
      port.RunFrame();
    }
    // each player's side on the picture's edge, the camera between them
    const int camera = RamWord(kCameraX);
    EXPECT_EQ(int16_t(RamWord(kX1)) - kHalfWidth, camera - c.margin);
    EXPECT_EQ(int16_t(RamWord(kX2)) + kHalfWidth, camera + 384 + c.margin);
    // player 1 kept in on the left; player 2 carries both players' edges
    // once they are kept in together
    EXPECT_EQ(*Ram(kEdge1), 1);
    EXPECT_EQ(*Ram(kEdge2), 3);
    EXPECT_EQ(port.machine->width, 384u + 2 * 64);
    if (const char* keep = std::getenv("KBX2RECOMP_TEST_PNG_DIR")) {
      const std::string path = std::string(keep) + "/edges_" + (c.margin ? "wide" : "walls") + ".png";
      std::string message;
      EXPECT_TRUE(WritePng(path, port.machine->width, kPictureRows, port.machine->picture.data(), message))
          << message;
    }
    SetRewrites(false, false);
  }
}

}  // namespace
}  // namespace kbx2recomp
