// The camera, plane and floor-row rewrites against the stand-in game's
// routines, in the runtime's rewrite check, without a margin: from the
// cases worked out by hand and from seeded random states that cross the
// signed and unsigned edges of every test, the end stops, a speed of 0, the
// lock, a chosen spot on the other axis, the redraw bit crossed or not and
// every stage's rows.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/game/rewrite_check.h"
#include "tests/game/rewrite_tables.h"

namespace kbx2recomp::testing {
namespace {


// random states each rewrite is checked from (the seeds 1 to this): a few
// thousand for the camera's six, the planes' 27 and the floor's one
constexpr int kCameraStates = 500;
constexpr int kPlaneStates = 100;
constexpr int kRowStates = 500;

using Random = std::mt19937;

// A word near the values the routines test (0, 96, 192, 288, the end
// stops, the sign bit), a small one, or any.
uint16_t Edgy(Random& random) {
  static constexpr uint16_t kEdges[] = {0,     1,     2,     0x5F,  0x60,  0x61,  0xBF,   0xC0,
                                        0xC1,  0x11F, 0x120, 0x121, 0xA0,  0xE0,  0x100,  0x140,
                                        0x240, 0x280, 0x2A0, 0x2E0, 0x7FFF, 0x8000, 0x8001, 0xFFFF};
  switch (random() % 4) {
    case 0: return kEdges[random() % std::size(kEdges)];
    case 1: return uint16_t(random());
    default: return uint16_t(random() % 1200 - 100);
  }
}

uint8_t OneIn(Random& random, uint32_t n) { return random() % n == 0; }

void RandomRegisters(Rig& rig, Random& random) {
  M68K& m = rig.cpu();
  for (int k = 0; k < 8; k++) m.d[k] = random() << 16 | Edgy(random);
  for (int k = 0; k < 5; k++) m.a[k] = random();
}

// A plane record of any words, redrawing or not, its redraw bytes the
// layer's bit, 0 or any.
void RandomPlane(Rig& rig, Random& random, uint32_t plane, uint8_t bit) {
  for (uint32_t k = 0; k < 0x80; k += 2) rig.PutWord(plane + k, Edgy(random));
  rig.PutByte(plane + 0x03, OneIn(random, 4) ? 0 : uint8_t(1 + random() % 255));
  for (uint32_t redraw : {0x38u, 0x39u}) {
    const uint8_t choices[3] = {0, bit, uint8_t(random())};
    rig.PutByte(plane + redraw, choices[random() % 3]);
  }
}

// The game's values the planes read: the camera, the stage's offsets, a
// row table in video RAM and the entry followed.
void RandomStage(Rig& rig, Random& random) {
  RandomPlane(rig, random, kCamera, 0x10);
  rig.PutWord(kStageWord, uint16_t(random() % 24));
  rig.PutWord(kGameVariables + 0x398, Edgy(random));
  rig.PutWord(kGameVariables + 0x13E, Edgy(random));
  const uint32_t table = 0x900000 + 2 * (random() % 0x18000);
  rig.PutLong(kGameVariables + 0x380, table);
  rig.PutWord(kGameVariables + 0x3A0, uint16_t(random() % 0x800 - 0x400));
  for (int k = -64; k < 64; k += 2) rig.PutWord(table + uint32_t(int16_t(rig.Word(kGameVariables + 0x3A0)) + k), Edgy(random));
}

// ---- the camera

// A player: any place, half width, down or out now and then.
void RandomPlayer(Rig& rig, Random& random, uint32_t player) {
  rig.PutWord(player + 0x10, Edgy(random));
  rig.PutWord(player + 0x14, Edgy(random));
  rig.PutWord(player + 0x132, OneIn(random, 4) ? Edgy(random) : uint16_t(random() % 48));
  const uint8_t down[4] = {0, 0x80, 0x7F, uint8_t(random())};
  rig.PutByte(player + 0x134, OneIn(random, 3) ? down[random() % 4] : 0);
  rig.PutByte(player + 0x19A, OneIn(random, 2) ? 0 : uint8_t(random()));
}

// The camera somewhere on a stage: the stage's end stops or its own (never
// those a margin narrowed, which the rewrite puts back), a speed of 0 now
// and then, locked now and then, and a chosen spot on the other axis.
void RandomCamera(Rig& rig, Random& random, bool across) {
  RandomRegisters(rig, random);
  RandomStage(rig, random);
  RandomPlayer(rig, random, kOne);
  RandomPlayer(rig, random, kTwo);
  const CameraRange board = StageCameraRange();
  const int left = OneIn(random, 3) ? int16_t(Edgy(random)) : board.low;
  const int right = OneIn(random, 3) ? int16_t(Edgy(random)) : board.high;
  rig.PutWord(kCamera + 0x44, uint16_t(left == board.low + 64 ? board.low : left));
  rig.PutWord(kCamera + 0x46, uint16_t(right == board.high - 64 ? board.high : right));
  for (uint32_t speed : {0x5Cu, 0x5Eu})
    rig.PutWord(kCamera + speed, OneIn(random, 5) ? 0 : OneIn(random, 2) ? uint16_t(random() % 16) : Edgy(random));
  rig.PutByte(kCamera + 0x60, OneIn(random, 8) ? uint8_t(1 + random() % 255) : 0);
  *CameraAt() = CameraPlace{};
  if (OneIn(random, 4)) (across ? CameraAt()->y : CameraAt()->x) = int(random() % 1024);
  rig.cpu().a[6] = kCamera;
}

// A fight's camera: the board's end stops, the players on the stage.
void Fight(Rig& rig, uint16_t stage, uint16_t camera_x, uint16_t x1, uint16_t x2) {
  rig.PutWord(kStageWord, stage);
  const CameraRange board = StageCameraRange();
  rig.PutWord(kCamera + 0x44, uint16_t(board.low));
  rig.PutWord(kCamera + 0x46, uint16_t(board.high));
  rig.PutWord(kCamera + 0x20, camera_x);
  rig.PutWord(kCamera + 0x24, 40);
  rig.PutWord(kCamera + 0x40, 120);
  rig.PutWord(kCamera + 0x5C, 8);
  rig.PutWord(kCamera + 0x5E, 4);
  rig.PutByte(kCamera + 0x03, 1);
  for (uint32_t player : {kOne, kTwo}) {
    rig.PutWord(player + 0x10, player == kOne ? x1 : x2);
    rig.PutWord(player + 0x14, 180);
    rig.PutWord(player + 0x132, 20);
  }
  *CameraAt() = CameraPlace{};
  rig.cpu().a[6] = kCamera;
}

const std::vector<CheckState> kFights = {
    {"100 apart, the left one 50 in", [](Rig& rig) { Fight(rig, 0, 400, 470, 570); }},
    {"at the left end stop", [](Rig& rig) { Fight(rig, 2, 256, 270, 350); }},
    {"at the right end stop", [](Rig& rig) { Fight(rig, 4, 640, 900, 1000); }},
    {"stage 12's left end", [](Rig& rig) { Fight(rig, 22, 160, 170, 260); }},
    {"stage 12's right end", [](Rig& rig) { Fight(rig, 23, 736, 1000, 1100); }},
    {"far apart", [](Rig& rig) { Fight(rig, 6, 400, 300, 800); }},
    {"a stage's own end stops", [](Rig& rig) {
       Fight(rig, 8, 400, 300, 800);
       rig.PutWord(kCamera + 0x44, 300);
     }},
    {"speed 0", [](Rig& rig) {
       Fight(rig, 0, 400, 300, 800);
       rig.PutWord(kCamera + 0x5C, 0);
       rig.PutWord(kCamera + 0x5E, 0);
     }},
    {"locked", [](Rig& rig) {
       Fight(rig, 0, 400, 300, 800);
       rig.PutByte(kCamera + 0x60, 1);
     }},
    {"player 1 out", [](Rig& rig) {
       Fight(rig, 0, 400, 300, 800);
       rig.PutByte(kOne + 0x134, 0x80);
     }},
};

struct Rewrite {
  uint32_t address;
  const char* name;
};

TEST_F(RewriteTable, CameraAsTheGamesRoutines) {
  const Rewrite rewrites[] = {{0x1E8F4, "PlayersAcross"}, {0x1E962, "PlayersUp"},
                              {0x1E450, "CameraSetAcross"}, {0x1E4A0, "CameraSetUp"},
                              {0x1E36E, "CameraAcross"},   {0x1E3F2, "CameraUp"}};
  for (const Rewrite& rewrite : rewrites) {
    const bool across = rewrite.address != 0x1E3F2 && rewrite.address != 0x1E4A0 && rewrite.address != 0x1E962;
    EXPECT_TRUE(SameAsTheGame(rig, rewrite.address, kFights,
                              [across](Rig& r, Random& random) { RandomCamera(r, random, across); }, kCameraStates))
        << rewrite.name;
  }
  *CameraAt() = CameraPlace{};
}

// ---- the planes

struct PlaneRewrite {
  uint32_t address;
  uint32_t plane;
  uint8_t bit;
};

void RandomPlaneState(Rig& rig, Random& random, const PlaneRewrite& rewrite) {
  RandomRegisters(rig, random);
  RandomStage(rig, random);
  if (rewrite.plane != kCamera) RandomPlane(rig, random, rewrite.plane, rewrite.bit);
  rig.cpu().a[6] = rewrite.plane;
}

TEST_F(RewriteTable, PlanesAsTheGamesRoutines) {
  const PlaneRewrite rewrites[] = {
      {0x1DE40, kBack, 0x20}, {0x1DE56, kBack, 0x20}, {0x1DE6E, kBack, 0x20}, {0x1DE86, kBack, 0x20},
      {0x1DE9E, kBack, 0x20}, {0x1DEB0, kBack, 0x20}, {0x1DECE, kBack, 0x20}, {0x1DEEA, kBack, 0x20},
      {0x1DF3A, kBack, 0x20}, {0x1DF40, kBack, 0x20}, {0x1DF50, kBack, 0x20}, {0x1DF64, kBack, 0x20},
      {0x1DF70, kBack, 0x20}, {0x1DFC0, kBack, 0x20}, {0x1E4F0, kCamera, 0x10}, {0x1E75E, kFar, 0x20},
      {0x1E77A, kFar, 0x20},  {0x1E792, kFar, 0x20},  {0x1E7AA, kFar, 0x20},  {0x1E7BC, kFar, 0x20},
      {0x1E7DA, kFar, 0x20},  {0x1E7F6, kFar, 0x20},  {0x1E846, kFar, 0x20},  {0x1E856, kFar, 0x20},
      {0x1E86A, kFar, 0x20},  {0x1E876, kFar, 0x20},  {0x1E8C6, kFar, 0x20},
  };
  for (const PlaneRewrite& rewrite : rewrites) {
    // the plane at rest, and about to cross its bit with a redraw
    const std::vector<CheckState> states = {
        {"at rest", [&](Rig& rig) { rig.cpu().a[6] = rewrite.plane; }},
        {"crossing", [&](Rig& rig) {
           rig.cpu().a[6] = rewrite.plane;
           rig.PutByte(rewrite.plane + 0x03, 1);
           rig.PutByte(rewrite.plane + 0x38, rewrite.bit);
           rig.PutByte(rewrite.plane + 0x39, rewrite.bit);
           rig.cpu().d[0] = 0xD0D000FF;
           rig.PutWord(kCamera + 0x20, 0x3F);
           rig.PutWord(kCamera + 0x24, 0x3F);
         }},
    };
    EXPECT_TRUE(SameAsTheGame(rig, rewrite.address, states,
                              [&](Rig& r, Random& random) { RandomPlaneState(r, random, rewrite); }, kPlaneStates))
        << std::hex << rewrite.address;
  }
}

// ---- the floor's rows

void RandomRows(Rig& rig, Random& random) {
  RandomRegisters(rig, random);
  for (uint32_t k = 0; k < 0x40; k += 2) rig.PutWord(kRows + k, uint16_t(random()));
  rig.PutByte(kRows + 0x04, OneIn(random, 4) ? 0 : 2);
  rig.PutWord(kRows + 0x20, OneIn(random, 2) ? 0x7B0 : uint16_t(random() & 0xFFFE));
  rig.PutWord(kGameVariables + 0x1E, uint16_t(random()));
  rig.PutByte(kGameVariables + 0x133, OneIn(random, 3) ? 1 : 0);
  rig.PutWord(kGameVariables + 0x13E, Edgy(random));
  rig.PutWord(kStageWord, uint16_t(random() % 24));
  rig.PutLong(kCameraXNow, random());
  rig.PutLong(kCameraYNow, random());
  rig.PutLong(kCameraBaseX, OneIn(random, 2) ? random() : rig.Long(kCameraXNow) + (random() % 0x4000000 - 0x2000000));
}

void Stage(Rig& rig, uint16_t stage) {
  rig.PutWord(kStageWord, stage);
  rig.PutLong(kCameraBaseX, 0x01000000);
  rig.PutLong(kCameraXNow, 0x01A08000);
  rig.PutLong(kCameraYNow, 0x00400000);
  rig.PutWord(kGameVariables + 0x1E, 0x90F8);
}

TEST_F(RewriteTable, RowsAsTheGamesRoutine) {
  std::vector<CheckState> states;
  static const char* const kStages[12] = {"stage 1", "stage 2", "stage 3",  "stage 4",  "stage 5",  "stage 6",
                                          "stage 7", "stage 8", "stage 9", "stage 10", "stage 11", "stage 12"};
  for (uint16_t stage = 0; stage < 12; stage++)
    states.push_back({kStages[stage], [stage](Rig& rig) { Stage(rig, uint16_t(2 * stage)); }});
  states.push_back({"wavy, set up", [](Rig& rig) {
                      Stage(rig, 20);
                      rig.PutByte(kGameVariables + 0x133, 1);
                      rig.PutByte(kRows + 0x04, 2);
                      rig.PutByte(kRows + 0x31, 0);
                      rig.PutByte(kRows + 0x30, 0x7C);
                    }});
  states.push_back({"leftwards", [](Rig& rig) {
                      Stage(rig, 0);
                      rig.PutLong(kCameraXNow, 0x00A00001);
                    }});
  EXPECT_TRUE(SameAsTheGame(rig, 0x1FDFE, states, RandomRows, kRowStates));
}

}  // namespace
}  // namespace kbx2recomp::testing
