// The rig on the stand-in game for the picture, edge and piece rewrites:
// the game registered once, the features of wide play or the board's play
// area, the draw lists and the floor's row table set up in work RAM, and
// objects, players and pieces drawn at random for the rewrite check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/runtime/runtime.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tests/game/rewrite_check.h"
#include "tests/game/rig.h"

namespace kbx2recomp::testing {

constexpr uint32_t kBackPlane = 0xFF8200, kCameraPlane = 0xFF8280, kFarPlane = 0xFF8300;
constexpr uint32_t kPlayerOne = 0xFF8400, kPlayerTwo = 0xFF8800;
constexpr uint32_t kThrownSlot = 0xFF9400;
constexpr uint32_t kFirstPiece = 0xFFC800;
constexpr uint32_t kCameraXWord = 0xFF8290;
constexpr uint32_t kRowTableAt = 0xFF6000;                   // the floor's row-scroll table the states use
constexpr uint32_t kDrawListsAt = 0xFF7000;                  // 16 lists of 0x80 bytes, entries moving down
constexpr uint32_t kListPointers = kGameVariables + 0x7982;  // 15 longs
constexpr uint32_t kListCounts = kGameVariables + 0x79C5;    // 15 bytes

inline int Draw(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}
// true one time in n
inline bool Now(std::mt19937& random, int n) { return Draw(random, 1, n) == 1; }

class Placement : public ::testing::Test {
 protected:
  Placement() : rig(StandIn()), m(rig.cpu()) {
    static const bool registered = [] {
      RegisterGame();
      return true;
    }();
    (void)registered;
    Play("");
    rig.Clear();
    SetRewrites(false, false);
  }
  ~Placement() override { Play(""); }

  // One rig on the stand-in game for the whole program.
  static Rig& StandIn() {
    static Rig rig(ReadBinary(kbx2test::TestPath(STAND_IN_GAME_PROGRAM)));
    return rig;
  }

  // "widescreen": wide play (margin 64); with "widescreen_walls" too, or
  // none: the board's play area (margin 0).
  void Play(const char* features) {
    LoadFeatures("", features);
    WidescreenBeforeFrame(StandIn().machine);
  }

  // ---- states, for the rewrite check's tables too
 public:
  // The draw lists empty, each pointer at the top of its own 0x80 bytes,
  // and the floor's row table in work RAM.
  static void Lists(Rig& r) {
    for (uint32_t k = 0; k < 15; k++) r.PutLong(kListPointers + 4 * k, kDrawListsAt + 0x80 * (k + 1));
    for (uint32_t k = 0; k < 15; k++) r.PutByte(kListCounts + k, 0);
    r.PutLong(kGameVariables + 0x380, kRowTableAt);
  }

  // A plane placed at (x, y), its first byte set.
  static void Plane(Rig& r, uint32_t plane, uint16_t x, uint16_t y) {
    r.PutByte(plane, 1);
    r.PutWord(plane + 0x10, x);
    r.PutWord(plane + 0x14, y);
  }

  // The three planes and the row table drawn at random, the lists empty,
  // the camera somewhere on the stage.
  static void RandomStage(Rig& r, std::mt19937& random) {
    Lists(r);
    for (uint32_t plane : {kBackPlane, kCameraPlane, kFarPlane})
      Plane(r, plane, uint16_t(Draw(random, 0, 900)), uint16_t(Draw(random, -40, 200)));
    for (uint32_t k = 0; k < 0x1000; k += 2) r.PutWord(kRowTableAt + k, uint16_t(Draw(random, 100, 300)));
    r.PutWord(kGameVariables + 0x3A0, uint16_t(0x7B0 + 2 * Draw(random, -16, 16)));
    r.PutWord(kGameVariables + 0x13E, uint16_t(Draw(random, -16, 16)));
    r.PutByte(kGameVariables + 0x118, Now(random, 6));
    r.PutWord(kCameraXWord, uint16_t(Draw(random, 100, 900)));
  }

  // An object (A6) near its plane's picture: any draw kind and list,
  // plane selector, depth and camera range.
  static void RandomObject(Rig& r, std::mt19937& random, uint32_t object) {
    static constexpr uint8_t kKinds[] = {0, 4, 8, 12, 16, 20};
    static constexpr uint8_t kSelectors[] = {0, 4, 8, 8, 12};
    r.cpu().a[6] = object;
    r.PutByte(object + 0x00, !Now(random, 5));
    r.PutByte(object + 0x01, uint8_t(Draw(random, 0, 1)));
    r.PutByte(object + 0x04, uint8_t(2 * Draw(random, 0, 3)));
    r.PutByte(object + 0x08, kKinds[Draw(random, 0, 5)]);
    r.PutByte(object + 0x09, uint8_t(Draw(random, 0, 7)));
    const uint8_t selector = kSelectors[Draw(random, 0, 4)];
    r.PutByte(object + 0x0C, selector);
    r.PutByte(object + 0x0D, uint8_t(Draw(random, 0, 1)));
    const uint32_t plane = selector == 4 ? kBackPlane : selector == 8 ? kCameraPlane : kFarPlane;
    r.PutWord(object + 0x10, uint16_t(r.Word(plane + 0x10) + Draw(random, -200, 800)));
    r.PutWord(object + 0x14, uint16_t(r.Word(plane + 0x14) + Draw(random, -100, 400)));
    r.PutWord(object + 0x24, uint16_t(Now(random, 3) ? 0 : Draw(random, 1, 200)));
    r.PutWord(object + 0x28, uint16_t(Draw(random, -400, 900)));
    r.PutWord(object + 0x2A, uint16_t(Draw(random, -400, 900)));
    r.PutWord(object + 0x10C, uint16_t(Draw(random, -20, 20)));
    r.PutWord(object + 0x10E, uint16_t(Draw(random, -20, 20)));
    r.cpu().d[2] = uint32_t(random());
  }

 protected:
  Rig& rig;
  M68K& m;
};

}  // namespace kbx2recomp::testing
