// Picture placement and the stage's edges: each rewrite against the
// stand-in game's routine in the rewrite check (the board's play area, on
// hand-made and random states), and wide play's widened tests worked out
// by hand: the picture's edges at -64 and 704, a piece by the camera's
// position, the players kept in 64 further out.
#include "game/picture.h"

#include <gtest/gtest.h>

#include "tests/game/placement_fixture.h"

namespace kbx2recomp {
namespace {

using namespace testing;

constexpr uint32_t kPlaceOfPlayers = 0x1BBC2, kPlaceOfPieces = 0x1BC3A, kPlaceOfPanel = 0x1BC88;
constexpr uint32_t kPlaneOf = 0x1559E, kPlaneAndRow = 0x15572, kPieceDrawn = 0x15696, kDrawn = 0x15546;
constexpr uint32_t kDrawnIfInWide = 0x154FE, kDrawnIfInPicture = 0x1551A, kThrownGone = 0x1549A;
constexpr uint32_t kPieceByCamera = 0x154CC;
constexpr uint32_t kKeepIn = 0x28192, kKeepBothIn = 0x2824C;

// a state for the check: an object drawn from a seed, then a change
CheckState Object(const char* name, uint32_t object, uint32_t seed, void (*change)(Rig&) = nullptr) {
  // The seed is captured by value and a new generator made on each call, so a named state comes
  // out the same however often it is built. The change runs last, so its writes win over the
  // random ones.
  return {name, [=](Rig& r) {
            std::mt19937 random{seed};
            Placement::RandomStage(r, random);
            Placement::RandomObject(r, random, object);
            if (change) change(r);
          }};
}

// Unlike Object, this draws from the caller's generator, so successive calls give different
// states.
RandomState AnyObject(uint32_t object) {
  return [=](Rig& r, std::mt19937& random) {
    Placement::RandomStage(r, random);
    Placement::RandomObject(r, random, object);
  };
}

class PictureCheck : public Placement {};

TEST_F(PictureCheck, EveryPlacementRewriteDoesWhatTheGamesRoutineDoes) {
  const std::vector<CheckState> objects = {
      Object("a thrown thing", kThrownSlot, 1),
      Object("a piece", kFirstPiece + 0x280, 2),
      Object("a player", kPlayerOne, 3),
      Object("on the camera plane at depth 40", kThrownSlot, 4,
             [](Rig& r) {
               // Selector 8 goes with the camera plane, where depth matters: a depth other than 0
               // brings in the floor's row table, as the across test further down works out.
               r.PutByte(r.cpu().a[6] + 0x0C, 8);
               r.PutWord(r.cpu().a[6] + 0x24, 40);
             }),
      Object("the plane the program keeps", kThrownSlot, 5, [](Rig& r) { r.PutByte(r.cpu().a[6] + 0x0C, 0); }),
      Object("far left", kThrownSlot, 6, [](Rig& r) { r.PutWord(r.cpu().a[6] + 0x10, 0x8000); }),
  };
  for (uint32_t address : {kPlaceOfPlayers, kPlaceOfPieces, kPlaceOfPanel, kPlaneOf, kPlaneAndRow, kPieceDrawn, kDrawn,
                           kDrawnIfInWide, kDrawnIfInPicture, kThrownGone, kPieceByCamera})
    EXPECT_TRUE(SameAsTheGame(rig, address, objects, AnyObject(kThrownSlot), 40));
  // a piece's camera range, each way round: +0x28, +0x2A, the camera
  const struct {
    const char* name;
    uint16_t from, to, camera;
  } cases[] = {{"from 300, camera 300", 300, 0, 300},
               {"from 300, camera 301", 300, 0, 301},
               {"below 500, camera 500", 0xFFFF, 500, 500},
               {"below 500, camera 501", 0xFFFF, 500, 501},
               {"always", 0xFFFF, 0x8000, 900}};
  std::vector<CheckState> ranges;
  for (const auto& c : cases)
    ranges.push_back({c.name, [c](Rig& r) {
                        // The same seed for all the cases keeps stage and piece alike, so they
                        // differ only in the three words written last.
                        std::mt19937 random{7};
                        Placement::RandomStage(r, random);
                        Placement::RandomObject(r, random, kFirstPiece);
                        r.PutByte(kFirstPiece, 1);
                        // RandomStage sets this byte one time in six; it is cleared so that it
                        // cannot vary with the seed.
                        r.PutByte(kGameVariables + 0x118, 0);
                        r.PutWord(kFirstPiece + 0x28, c.from);
                        r.PutWord(kFirstPiece + 0x2A, c.to);
                        r.PutWord(kCameraXWord, c.camera);
                      }});
  EXPECT_TRUE(SameAsTheGame(rig, kPieceByCamera, ranges));
}

// both players facing each other, fields of the edges drawn at random
void RandomPlayers(Rig& r, std::mt19937& random) {
  Placement::RandomStage(r, random);
  // Flipping 0xC00 turns one player's address into the other's: 0xFF8400 becomes 0xFF8800, and
  // back.
  const uint32_t p = Now(random, 2) ? kPlayerOne : kPlayerTwo, o = p ^ 0xC00;
  r.cpu().a[6] = p;
  for (uint32_t player : {p, o}) {
    r.PutWord(player + 0x04, Now(random, 2) ? 0x0202 : uint16_t(Draw(random, 0, 0x300)));
    r.PutByte(player + 0x0C, uint8_t(4 * Draw(random, 0, 3)));
    // A player's link to the opponent is only the low word of the address, 0x8800 in player one's
    // slot.
    r.PutWord(player + 0x32, uint16_t((player ^ 0xC00) & 0xFFFF));
    // Either the back plane or the camera plane, drawn apart from the selector above, so the place
    // may be measured from a plane the player is not on.
    const uint32_t plane = r.Word(0xFF8200 + 0x80 * Draw(random, 0, 1) + 0x10);
    // The board's picture is 384 across, so -40 to 430 gives places inside it and past both edges.
    r.PutWord(player + 0x10, uint16_t(plane + Draw(random, -40, 430)));
    r.PutWord(player + 0x132, uint16_t(Draw(random, 8, 40)));
    for (uint32_t field : {0x38, 0x17B, 0x186, 0x193, 0x1A2}) r.PutByte(player + field, Now(random, 4));
    for (uint32_t field : {0x134, 0x150}) r.PutByte(player + field, Now(random, 8));
    r.PutByte(player + 0x50, uint8_t(Draw(random, 0, 255)));
    r.PutByte(player + 0xA0, uint8_t(Draw(random, 0, 255)));
    r.PutByte(player + 0x116, uint8_t(Draw(random, 0, 3)));
  }
  // Comes after RandomStage, which sets this byte; one time in five the edges are tried with the
  // back plane not in use.
  if (Now(random, 5)) r.PutByte(kBackPlane, 0);
}

TEST_F(PictureCheck, TheEdgesDoWhatTheGamesRoutinesDo) {
  // Distances are from the board's edges, 300 and 684: near(20, 100) puts player one at 320 and
  // player two at 584, and with half width 20 player one just touches the left. The inner lambda
  // must capture by value, as it runs after near has returned.
  auto near = [](int from_left, int from_right) {
    return [=](Rig& r) {
      std::mt19937 random{11};
      RandomPlayers(r, random);
      for (uint32_t player : {kPlayerOne, kPlayerTwo}) {
        r.PutByte(player + 0x0C, 4);
        // RandomPlayers may have set any of these, so they are cleared to leave the distances as
        // what tells the named states apart.
        for (uint32_t field : {0x38, 0x134, 0x150, 0x17B, 0x186, 0x193, 0x1A2}) r.PutByte(player + field, 0);
        r.PutWord(player + 0x04, 0x0202);
        r.PutWord(player + 0x132, 20);
      }
      r.PutByte(kBackPlane, 1);
      r.PutWord(kBackPlane + 0x10, 300);
      r.PutWord(kPlayerOne + 0x10, uint16_t(300 + from_left));
      r.PutWord(kPlayerTwo + 0x10, uint16_t(300 + 384 - from_right));
      r.cpu().a[6] = kPlayerOne;
    };
  };
  const std::vector<CheckState> states = {
      {"inside", near(30, 30)},
      {"touching the left edge", near(20, 100)},
      {"past the left edge", near(5, 90)},
      {"past the right edge", near(300, 10)},
      {"both past", near(-10, -10)},
  };
  EXPECT_TRUE(SameAsTheGame(rig, kKeepIn, states, RandomPlayers, 60));
  EXPECT_TRUE(SameAsTheGame(rig, kKeepBothIn, states, RandomPlayers, 60));
}

// ---- wide play, worked out by hand

class WidePicture : public Placement {
 protected:
  // The base constructor has already cleared the rig and chosen the board's play area, so wide
  // play and the plane must be set here, after it. With the plane at 0, an object's x is also its
  // place on the plane.
  WidePicture() {
    Play("widescreen");
    Lists(rig);
    Plane(rig, kBackPlane, 0, 0);
  }
  // an object on the back plane in use, drawn in the camera's list
  void Thing(int16_t x) {
    m.a[6] = kThrownSlot;
    rig.PutByte(kThrownSlot, 1);
    // Starts at 0, so a 1 read after the run was put there by the run.
    rig.PutByte(kThrownSlot + 0x01, 0);
    rig.PutByte(kThrownSlot + 0x08, 8);
    rig.PutByte(kThrownSlot + 0x0C, 4);
    rig.PutWord(kThrownSlot + 0x10, uint16_t(x));
    rig.PutWord(kThrownSlot + 0x14, 100);
  }
};

TEST_F(WidePicture, DrawnIfInWideReachesTheWidePicturesEdges) {
  // the picture's x is the object's plus 64
  const struct {
    int x;
    bool drawn;
  } cases[] = {{-64, true}, {-65, false}, {704, true}, {705, false}, {300, true}};
  for (const auto& c : cases) {
    // Empties the lists for each case; otherwise the count read below would still hold the entries
    // of earlier cases.
    Lists(rig);
    Thing(int16_t(c.x - 64));
    rig.Run(kDrawnIfInWide);
    EXPECT_EQ(rig.Byte(kThrownSlot + 0x01), c.drawn ? 1 : 0) << c.x;
    // Offset 0x79C8 is the fourth of the list counts, which start at 0x79C5.
    EXPECT_EQ(rig.Byte(kGameVariables + 0x79C8), c.drawn ? 1 : 0) << c.x;
  }
  Play("widescreen,widescreen_walls");
  Lists(rig);
  // The same place as the first case, x -64 in the picture, which was drawn without the walls.
  Thing(-64 - 64);
  rig.Run(kDrawnIfInWide);
  EXPECT_EQ(rig.Byte(kThrownSlot + 0x01), 0) << "the board's edges with invisible walls";
}

TEST_F(WidePicture, PieceByCameraWidensTheRangeOutwards) {
  // from 300: in range while 300 >= camera - 64, as the test is written;
  // past that only while its place on its plane lies in -192..575
  const struct {
    int camera;
    int x;
    bool wide, drawn;
  } cases[] = {
      {280, 2000, true, true},  {230, 2000, true, true},   {364, 2000, true, true},  {365, 2000, true, false},
      {365, 575, true, true},   {365, 576, true, false},   {365, -192, true, true},  {365, -193, true, false},
      {280, 2000, false, true}, {301, 2000, false, false}, {301, 100, false, false},
  };
  for (const auto& c : cases) {
    // The last three cases use the board's play area: camera 301 is already out of range there,
    // and a place of 100 does not bring the piece back.
    Play(c.wide ? "widescreen" : "");
    Lists(rig);
    m.a[6] = kFirstPiece;
    rig.PutByte(kFirstPiece, 1);
    rig.PutByte(kFirstPiece + 0x09, 2);
    rig.PutByte(kFirstPiece + 0x0C, 4);
    rig.PutWord(kFirstPiece + 0x10, uint16_t(c.x));
    // Worked through: at camera 364, 364 - 64 = 300 is still in range, so even x 2000 is drawn; at
    // 365 it is 301, and the place decides.
    rig.PutWord(kFirstPiece + 0x28, 300);
    rig.PutWord(kFirstPiece + 0x2A, 0);
    rig.PutWord(kCameraXWord, uint16_t(c.camera));
    rig.Run(kPieceByCamera);
    EXPECT_EQ(rig.Byte(kGameVariables + 0x79D1), c.drawn ? 1 : 0) << c.camera << " " << c.x << " " << c.wide;
    // List 12 starts at the top of its own 0x80 bytes, and an entry moves its pointer down by one
    // word.
    EXPECT_EQ(rig.Long(kListPointers + 0x2C + 4), kDrawListsAt + 0x80 * 13 - (c.drawn ? 2 : 0));
  }
}

TEST_F(WidePicture, AcrossInPictureOnlyForTheThreePlanes) {
  Plane(rig, kCameraPlane, 100, 0);
  Plane(rig, kFarPlane, 50, 0);
  // The row for depth 3 holds 7 more than 192, so on the camera plane at 100 the result is 400 -
  // 100 - 7 = 293. The far plane at 50 gives 350 with the same depth, so the row is not used
  // there.
  rig.PutWord(kRowTableAt + 0x7B0 - 2 * 3, 192 + 7);
  const struct {
    uint8_t selector;
    uint16_t depth;
    bool known;
    int across;
  } cases[] = {{4, 0, true, 400},  {8, 0, true, 300}, {8, 3, true, 293},
               {12, 3, true, 350}, {0, 0, false, -1}, {16, 0, false, -1}};
  for (const auto& c : cases) {
    rig.PutByte(kThrownSlot + 0x0C, c.selector);
    rig.PutWord(kThrownSlot + 0x10, 400);
    rig.PutWord(kThrownSlot + 0x24, c.depth);
    // An unknown selector must leave the caller's value alone, so -1 has to survive the call.
    int across = -1;
    EXPECT_EQ(AcrossInPicture(m, kThrownSlot, across), c.known) << int(c.selector);
    EXPECT_EQ(across, c.across) << int(c.selector);
  }
}

// The players on the back plane placed at 300, half width 20.
class Edges : public Placement {
 protected:
  Edges() {
    Lists(rig);
    Plane(rig, kBackPlane, 300, 0);
    for (uint32_t player : {kPlayerOne, kPlayerTwo}) {
      rig.PutByte(player + 0x0C, 4);
      rig.PutWord(player + 0x32, uint16_t((player ^ 0xC00) & 0xFFFF));
      rig.PutWord(player + 0x132, 20);
    }
    rig.PutWord(kPlayerTwo + 0x10, 500);
    m.a[6] = kPlayerOne;
  }
  // Moves player one only; player two's place and the touch bytes carry over from call to call.
  // The word is read back signed, so a place left of 0 would come out negative.
  int KeepIn(int x) {
    rig.PutWord(kPlayerOne + 0x10, uint16_t(x));
    rig.Run(kKeepIn);
    return int16_t(rig.Word(kPlayerOne + 0x10));
  }
};

TEST_F(Edges, KeepInHoldsThePlayersAtTheWidePicturesEdges) {
  Play("widescreen");  // the left edge at 236
  EXPECT_EQ(KeepIn(257), 257);
  EXPECT_EQ(rig.Byte(kPlayerOne + 0x116), 0);
  // The edge at 236 plus half width 20 is 256: the place stays as it is, yet the touch byte must
  // change from 0 to 1.
  EXPECT_EQ(KeepIn(256), 256);
  EXPECT_EQ(rig.Byte(kPlayerOne + 0x116), 1) << "touching the left edge";
  EXPECT_EQ(KeepIn(250), 256);
  EXPECT_EQ(rig.Byte(kPlayerOne + 0x116), 1);
  EXPECT_EQ(KeepIn(300 + 384 + 64 - 20), 300 + 384 + 64 - 20);
  EXPECT_EQ(rig.Byte(kPlayerOne + 0x116), 2) << "touching the right edge at 748";
  EXPECT_EQ(KeepIn(800), 728);
  Play("widescreen,widescreen_walls");
  // Without the margin the left edge is 300, so the nearest place is 300 + 20 = 320.
  EXPECT_EQ(KeepIn(250), 320) << "invisible walls: the board's edge";
  Play("");
  EXPECT_EQ(KeepIn(250), 320);
}

TEST_F(Edges, KeepInPushesTheOpponentAlong) {
  Play("widescreen");
  rig.PutWord(kPlayerOne + 0x04, 0x0202);
  rig.PutWord(kPlayerTwo + 0x10, 240);
  EXPECT_EQ(KeepIn(700 + 64), 728);
  EXPECT_EQ(rig.Word(kPlayerTwo + 0x10), 240) << "too far apart to push";
  rig.PutWord(kPlayerTwo + 0x10, 700);
  // Player one is cut back from 764 to 728, and the opponent, now only 28 away, moves by the same
  // 36 to 664. In the first try it stood 488 away and stayed.
  EXPECT_EQ(KeepIn(700 + 64), 728);
  EXPECT_EQ(rig.Word(kPlayerTwo + 0x10), 700 - 36);
}

TEST_F(Edges, KeepBothInMovesBothByOneAmount) {
  Play("widescreen");
  rig.PutWord(kPlayerOne + 0x10, 230);
  rig.PutWord(kPlayerTwo + 0x10, 250);
  rig.Run(kKeepBothIn);
  // The further left needs 256 - 230 = 26, and player two gets the same 26 although 250 needed
  // only 6, which keeps them 20 apart.
  EXPECT_EQ(rig.Word(kPlayerOne + 0x10), 256) << "the further left at the edge";
  EXPECT_EQ(rig.Word(kPlayerTwo + 0x10), 276);
  // Player two is marked as touching although 276 is 20 short of the edge's own 256, because the
  // pair was stopped there.
  EXPECT_EQ(rig.Byte(kPlayerTwo + 0x116), 1);
  rig.PutWord(kPlayerOne + 0x10, 760);
  rig.PutWord(kPlayerTwo + 0x10, 700);
  rig.Run(kKeepBothIn);
  EXPECT_EQ(rig.Word(kPlayerOne + 0x10), 728) << "the further right at the edge";
  // Player one goes back by 760 - 728 = 32, so player two goes from 700 to 668 though it was
  // within the edge.
  EXPECT_EQ(rig.Word(kPlayerTwo + 0x10), 668);
  EXPECT_EQ(rig.Byte(kPlayerTwo + 0x116), 2);
}

}  // namespace
}  // namespace kbx2recomp
