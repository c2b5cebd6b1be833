// The stage pieces: every piece rewrite against the stand-in game's routine
// in the rewrite check (the board's play area, slots drawn at random), and
// wide play worked out by hand: the loop's kinds, an animation's end, the
// report of pieces in the wide picture, the two-place pieces' copies, a
// piece behind its camera gate, a parallax piece at the camera's base, and
// a kind without a rewrite running the game's own routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/game/placement_fixture.h"

namespace kbx2recomp {
namespace {

using namespace testing;

const bool kReportOn = setenv("MTOV_PIECES", "1", 1) == 0;

constexpr uint32_t kAnimate = 0x15030, kSetAnimation = 0x15084, kSetStageAnimation = 0x7D372;
constexpr uint32_t kGiveBack = 0x170A6, kAllPieces = 0x7D240, kTakeLeg = 0x7E672, kFlyLeg = 0x7E77E;
constexpr uint32_t kScript8 = 0x7DE32, kScript10 = 0x7DF1E, kScript43 = 0x7FFDE, kScript46 = 0x80378;
constexpr uint32_t kStageAnimations = 0x2776B0;
constexpr uint32_t kFreeStack = 0xFF7400;      // the stand-in's free-slot stack
constexpr uint32_t kScript7Frames = 0xFF01F4;  // the stand-in's Script7 counts its frames here
constexpr uint32_t kStageWord = 0xFF8100;

// the kinds the rewrites cover, and two that run the stand-in's own (7) or
// nothing (42)
constexpr uint8_t kKinds[] = {0, 1, 2, 3, 4, 8, 10, 43, 46, 47, 56, 57, 58, 7, 42};

// The first frame of the stage's piece animation n, as the stand-in lays
// them out.
uint32_t FrameOf(Rig& r, int n) {
  const uint32_t table = kStageAnimations + int16_t(r.Word(kStageAnimations + r.Word(kStageWord)));
  return table + int16_t(r.Word(table + 2 * n));
}

void Slot(Rig& r, std::mt19937& random, uint32_t slot) {
  static constexpr uint8_t kStates[] = {0, 2, 2, 2, 4, 6};
  r.PutByte(slot + 0x00, !Now(random, 6));
  r.PutByte(slot + 0x02, kKinds[Draw(random, 0, int(std::size(kKinds)) - 1)]);
  r.PutByte(slot + 0x03, uint8_t(Draw(random, 0, 31)));
  r.PutByte(slot + 0x04, kStates[Draw(random, 0, 5)]);
  r.PutByte(slot + 0x08, 16);
  r.PutByte(slot + 0x09, uint8_t(Draw(random, 0, 7)));
  r.PutByte(slot + 0x0A, uint8_t(Draw(random, 0, 1)));
  r.PutByte(slot + 0x0B, uint8_t(Draw(random, 0, 1)));
  r.PutByte(slot + 0x0C, uint8_t(4 * Draw(random, 0, 3)));
  r.PutLong(slot + 0x10, uint32_t(Draw(random, -100, 1100)) << 16 | uint16_t(random()));
  r.PutLong(slot + 0x14, uint32_t(Draw(random, -50, 250)) << 16);
  r.PutLong(slot + 0x18, uint32_t(random()));
  const uint32_t frame = FrameOf(r, Draw(random, 0, 31)) + 8 * Draw(random, 0, 1);
  r.PutLong(slot + 0x1C, frame);
  r.PutLong(slot + 0x20, r.Long(frame));
  r.PutByte(slot + 0x20, uint8_t(Draw(random, 1, 3)));
  r.PutByte(slot + 0x21, Now(random, 3) ? 0xFF : r.Byte(slot + 0x21));
  r.PutByte(slot + 0x23, Now(random, 3) ? uint8_t(Draw(random, 1, 12)) : 0);
  r.PutWord(slot + 0x24, uint16_t(Now(random, 2) ? 0 : Draw(random, 1, 100)));
  r.PutByte(slot + 0x26, uint8_t(Draw(random, 0, 7)));
  r.PutByte(slot + 0x27, uint8_t(Draw(random, 0, 2)));
  r.PutWord(slot + 0x28, uint16_t(Draw(random, -300, 900)));
  r.PutWord(slot + 0x2A, uint16_t(Draw(random, -300, 900)));
  r.PutLong(slot + 0x40, FrameOf(r, Draw(random, 0, 31)));
  r.PutLong(slot + 0x44, FrameOf(r, Draw(random, 0, 31)));
}

// The pieces' world: the stage, the camera and its base, the players, the
// free-slot stack with a few slots on it, every slot drawn at random; A6
// one of them.
void Pieces(Rig& r, std::mt19937& random) {
  Placement::RandomStage(r, random);
  r.PutWord(kStageWord, uint16_t(2 * Draw(random, 0, 11)));
  r.PutWord(0xFF8288, uint16_t(Draw(random, 200, 500)));
  r.PutWord(0xFF828C, uint16_t(Draw(random, -20, 20)));
  r.PutWord(0xFF8294, uint16_t(Draw(random, -20, 20)));
  r.PutWord(0xFF82C6, uint16_t(r.Word(0xFF8288) + 384));
  r.PutWord(0xFF8452, uint16_t(Draw(random, 0, 100)));
  r.PutWord(0xFF8852, uint16_t(Draw(random, 0, 100)));
  r.PutByte(kGameVariables + 0x134, Now(random, 5));
  r.PutByte(kGameVariables + 0x10E, Now(random, 3));
  r.PutWord(kGameVariables + 0x140, uint16_t(4 * Draw(random, 0, 8)));
  r.PutWord(kGameVariables + 0x90, uint16_t(Now(random, 2) ? 8 : 3));
  for (uint32_t k = 0; k < 24; k++) Slot(r, random, kFirstPiece + 0x80 * k);
  const int free = Draw(random, 0, 3);
  r.PutLong(kGameVariables + 0x7972, kFreeStack + 8);
  r.PutByte(kGameVariables + 0x79C1, uint8_t(free));
  for (int k = 0; k < 4; k++) r.PutWord(kFreeStack + 8 + 2 * k, uint16_t(0xD000 + 0x80 * k));
  const uint32_t slot = kFirstPiece + 0x80 * Draw(random, 0, 23);
  r.cpu().a[6] = slot;
  r.cpu().a[0] = FrameOf(r, 0) - 2 * Draw(random, 0, 8);  // a table of offsets, or a leg
  r.cpu().d[0] = uint32_t(random());
}

// Every slot state with a slot of the given kind in A6.
RandomState Kind(int kind) {
  return [=](Rig& r, std::mt19937& random) {
    Pieces(r, random);
    r.PutByte(r.cpu().a[6], 1);
    r.PutByte(r.cpu().a[6] + 0x02, uint8_t(kind));
  };
}

class PieceCheck : public Placement {};

TEST_F(PieceCheck, EveryPieceRewriteDoesWhatTheGamesRoutineDoes) {
  for (uint32_t address : {kAnimate, kSetAnimation, kSetStageAnimation, kGiveBack, kTakeLeg, kFlyLeg, kAllPieces})
    EXPECT_TRUE(SameAsTheGame(rig, address, {}, Pieces, 40));
  const struct {
    uint32_t address;
    int kind;
  } scripts[] = {
    {0x7D354, 0},  {0x7D3A2, 1},    {0x7D3F6, 2},  {0x7D4BA, 3},  {0x7D534, 4},  {kScript8, 8},
    {kScript10, 10}, {0x80970, 56}, {0x809E4, 57},
    {kScript43, 43}, {kScript46, 46}, {0x803E8, 47},
  };
  for (const auto& script : scripts) EXPECT_TRUE(SameAsTheGame(rig, script.address, {}, Kind(script.kind), 40));
}

// ---- by hand

class PiecesByHand : public Placement {
 protected:
  PiecesByHand() {
    Lists(rig);
    Plane(rig, kBackPlane, 0, 0);
    rig.PutWord(kStageWord, 0);
    rig.PutWord(kCameraXWord, 300);
    rig.PutWord(0xFF8288, 300);
    rig.PutWord(0xFF82C6, 300 + 384);
    // two free slots: 22 and 23
    rig.PutLong(kGameVariables + 0x7972, kFreeStack);
    rig.PutByte(kGameVariables + 0x79C1, 2);
    rig.PutWord(kFreeStack, uint16_t(kFirstPiece + 0x80 * 22));
    rig.PutWord(kFreeStack + 2, uint16_t(kFirstPiece + 0x80 * 23));
  }
  // a slot in use of that kind, new, on the back plane
  uint32_t Piece(int number, uint8_t kind, int16_t x = 0, int16_t y = 0) {
    const uint32_t slot = kFirstPiece + 0x80 * number;
    rig.PutByte(slot, 1);
    rig.PutByte(slot + 0x02, kind);
    rig.PutByte(slot + 0x08, 16);
    rig.PutByte(slot + 0x0C, 4);
    rig.PutWord(slot + 0x10, uint16_t(x));
    rig.PutWord(slot + 0x14, uint16_t(y));
    rig.PutWord(slot + 0x28, 0xFFFF);
    rig.PutWord(slot + 0x2A, 0xFFFF);
    return slot;
  }
  void AllPieces() {
    Lists(rig);
    rig.Run(kAllPieces);
  }
  int16_t X(uint32_t slot) { return int16_t(rig.Word(slot + 0x10)); }
  int Entries() { return rig.Byte(kGameVariables + 0x79D0); }
};

TEST_F(PiecesByHand, TheKindIsTakenModulo58) {
  const uint32_t plain = Piece(0, 0), past = Piece(1, 58);
  rig.PutByte(plain + 0x03, 12);
  rig.PutByte(past + 0x03, 12);
  AllPieces();
  EXPECT_EQ(rig.Byte(past + 0x04), 2) << "set up as the plain piece";
  EXPECT_EQ(rig.Long(past + 0x1C), FrameOf(rig, 12));
  EXPECT_EQ(rig.Long(past + 0x1C), rig.Long(plain + 0x1C));
}

TEST_F(PiecesByHand, AnimateMarksTheEndAndKeepsTheFrame) {
  const uint32_t slot = Piece(0, 0);
  const uint32_t last = FrameOf(rig, 3) + 8;  // animation 3 ends at its second frame
  ASSERT_EQ(rig.Byte(last + 1) & 0x40, 0x40);
  rig.PutLong(slot + 0x1C, last);
  rig.PutLong(slot + 0x20, rig.Long(last));
  rig.PutByte(slot + 0x20, 1);
  m.a[6] = slot;
  rig.Run(kAnimate);
  EXPECT_EQ(rig.Byte(slot + 0x21), 0xFF);
  EXPECT_EQ(rig.Long(slot + 0x1C), last);
  // a frame that goes on at the one its next long names
  const uint32_t looping = FrameOf(rig, 12) + 16;
  rig.PutLong(slot + 0x1C, looping);
  rig.PutByte(slot + 0x20, 1);
  rig.Run(kAnimate);
  EXPECT_EQ(rig.Long(slot + 0x1C), FrameOf(rig, 12));
}

TEST_F(PiecesByHand, TheReportNamesPiecesInTheWidePictureOnlyInWidePlay) {
  const uint32_t slot = Piece(5, 0, 400, 40);
  rig.PutByte(slot + 0x04, 2);
  rig.PutLong(slot + 0x1C, FrameOf(rig, 12));
  rig.PutByte(slot + 0x20, 3);
  for (const char* features : {"", "widescreen,widescreen_walls"}) {
    Play(features);
    ::testing::internal::CaptureStderr();
    AllPieces();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << features;
  }
  Play("widescreen");
  ::testing::internal::CaptureStderr();
  AllPieces();
  // stage 1, slot 5, kind 0, camera 300, x 400, 400 on its plane, entered
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "piece 1 5 0 300 400 400 1\n");
  rig.PutWord(slot + 0x10, 448);
  ::testing::internal::CaptureStderr();
  AllPieces();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "past the wide picture's right edge (447)";
}

TEST_F(PiecesByHand, TwoPlacePiecesShowBothPlacesInWidePlay) {
  Play("widescreen");
  const uint32_t piece = Piece(0, 8);
  AllPieces();  // set up at place 1
  AllPieces();  // the copy made
  const uint32_t copy = kFirstPiece + 0x80 * 22;
  EXPECT_EQ(rig.Byte(piece + 0x27), 1);
  EXPECT_EQ(rig.Byte(copy + 0x27), 2);
  EXPECT_EQ(X(piece), 336);
  EXPECT_EQ(X(copy), 812);
  EXPECT_EQ(rig.Byte(copy + 0x02), 8);
  EXPECT_EQ(rig.Byte(kGameVariables + 0x79C1), 1);
  EXPECT_EQ(Entries(), 2) << "both drawn";
  Play("");
  AllPieces();
  EXPECT_EQ(rig.Byte(copy), 0) << "the copy's slot given back";
  EXPECT_EQ(rig.Byte(kGameVariables + 0x79C1), 2);
  EXPECT_EQ(rig.Byte(piece + 0x27), 0);
  EXPECT_EQ(X(piece), 336) << "camera 300: place 0";
}

TEST_F(PiecesByHand, WithNoFreeSlotATwoPlacePieceIsAsOnTheBoard) {
  Play("widescreen");
  rig.PutByte(kGameVariables + 0x79C1, 0);
  const uint32_t script8 = Piece(0, 8), dancers = Piece(1, 2);
  AllPieces();
  AllPieces();
  EXPECT_EQ(rig.Byte(script8 + 0x27), 0);
  EXPECT_EQ(rig.Byte(dancers + 0x27), 0);
  EXPECT_EQ(X(script8), 336);
  EXPECT_EQ(X(dancers), 384);
  rig.PutWord(kCameraXWord, 500);
  AllPieces();
  EXPECT_EQ(X(script8), 812);
  EXPECT_EQ(X(dancers), 920);
  EXPECT_EQ(rig.Byte(kFirstPiece + 0x80 * 22), 0) << "no slot taken";
}

TEST_F(PiecesByHand, TheDancersAndTheirCopyInWidePlay) {
  Play("widescreen");
  const uint32_t dancers = Piece(0, 2);
  AllPieces();
  AllPieces();
  const uint32_t copy = kFirstPiece + 0x80 * 22;
  EXPECT_EQ(X(dancers), 384);
  EXPECT_EQ(rig.Word(dancers + 0x14), 48);
  EXPECT_EQ(X(copy), 920);
  EXPECT_EQ(rig.Word(copy + 0x14), 112);
  EXPECT_EQ(rig.Long(copy + 0x1C), rig.Long(dancers + 0x40)) << "the still piece's animation";
}

TEST_F(PiecesByHand, Script10BehindItsGateWaitsAt392) {
  const uint32_t slot = Piece(0, 10, 500, 100);
  AllPieces();  // set up
  const uint32_t start = rig.Long(slot + 0x1C);
  rig.PutWord(kCameraXWord, 447);
  rig.PutWord(slot + 0x10, 300);
  rig.PutLong(slot + 0x1C, start + 8);
  AllPieces();
  EXPECT_EQ(X(slot), 392);
  EXPECT_EQ(rig.Long(slot + 0x1C), start);
  EXPECT_EQ(Entries(), 0);
  // in wide play its gate opens at 447 + 64
  Play("widescreen");
  rig.PutWord(kCameraXWord, 510);
  AllPieces();
  EXPECT_EQ(Entries(), 1);
}

TEST_F(PiecesByHand, AParallaxPieceOnSelector0AtTheCamerasBase) {
  for (const char* features : {"", "widescreen"}) {
    Play(features);
    const uint32_t slot = Piece(0, 46, 260, 20);
    rig.PutByte(slot + 0x04, 0);
    rig.PutByte(slot + 0x0C, 0);
    AllPieces();  // set up
    AllPieces();
    EXPECT_EQ(X(slot), 260) << features;
  }
  // off its base, wide play stretches the lag: d = -100, span 384:
  // L = -100 x 448 / 384 = -116; on selector 4, x = 260 + (L >> 2)
  Play("widescreen");
  const uint32_t slot = Piece(1, 46, 260, 20);
  rig.PutByte(slot + 0x0C, 4);
  AllPieces();
  rig.PutWord(kCameraXWord, 400);
  AllPieces();
  EXPECT_EQ(X(slot), 260 + (-116 >> 2));
}


TEST_F(PiecesByHand, AKindWithoutARewriteRunsTheGamesRoutine) {
  Piece(0, 7);
  const uint16_t before = rig.Word(kScript7Frames);
  AllPieces();
  AllPieces();
  EXPECT_EQ(rig.Word(kScript7Frames), uint16_t(before + 1)) << "set up, then one frame run";
}

}  // namespace
}  // namespace kbx2recomp
