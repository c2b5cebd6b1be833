// Spare machines on the board's test program packaged as this game's set:
// the live game comes back byte for byte, the spare's frame is taken out
// alone, and the keeping hooks carry the steering settings across.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "recomp/game.h"
#include "tests/board/test_set.h"
#include "tests/file/test_paths.h"
#include "tests/game_record/steering.h"

namespace kbx2recomp {
namespace {

constexpr uint32_t kVblanks = 0xFF0000;  // long: the test program's frame count

RomSet ProgramSet() {
  RomSet set;
  std::string error;
  EXPECT_TRUE(testing::BuildTestSet(kbx2test::TestPath(BOARD_PROGRAM), kbx2test::TestPath(SOUND_PROGRAM), set, error))
      << error;
  return set;
}

std::vector<uint8_t> Saved(Machine& board) {
  std::vector<uint8_t> bytes;
  Archive archive{&bytes, 0, 1, 1};
  board.Serialize(archive);
  return bytes;
}

bool HideNothing(uint32_t, uint16_t) { return false; }
void FilterNothing(uint16_t*, int32_t*) {}
int32_t ShiftNothing(uint32_t, uint16_t, uint32_t) { return 0; }
bool NoWideTile(int32_t, int32_t, int32_t, int32_t, uint16_t*, uint16_t*) { return false; }

// Everything of the live game that a spare's frame must leave as it was.
struct Live {
  std::vector<uint8_t> state;
  std::vector<uint32_t> picture;
  std::vector<int16_t> audio;
  uint16_t players[2];
  uint32_t layers;
  Video::ObjectTest hide;
  uint8_t mark;
  Video::ObjectFilter filter;
  int32_t side;
  int32_t layer_shift[3];
  Video::ObjectShift object_shift;
  Video::WideTile wide_tile;
  int width;

  explicit Live(Machine& board)
      : state(Saved(board)),
        picture(board.picture),
        audio(board.audio),
        players{board.players[0], board.players[1]},
        layers(board.video.layers),
        hide(board.video.hide),
        mark(board.video.mark),
        filter(board.video.filter),
        side(board.video.side),
        layer_shift{board.video.layer_shift[0], board.video.layer_shift[1], board.video.layer_shift[2]},
        object_shift(board.video.object_shift),
        wide_tile(board.video.wide_tile),
        width(board.width) {}

  void ExpectSame(Machine& board) const {
    EXPECT_TRUE(Saved(board) == state);
    EXPECT_TRUE(board.picture == picture);
    EXPECT_EQ(board.audio, audio);
    EXPECT_EQ(board.players[0], players[0]);
    EXPECT_EQ(board.players[1], players[1]);
    EXPECT_EQ(board.video.layers, layers);
    EXPECT_EQ(board.video.hide, hide);
    EXPECT_EQ(board.video.mark, mark);
    EXPECT_EQ(board.video.filter, filter);
    EXPECT_EQ(board.video.side, side);
    for (int k = 0; k < 3; k++) EXPECT_EQ(board.video.layer_shift[k], layer_shift[k]);
    EXPECT_EQ(board.video.object_shift, object_shift);
    EXPECT_EQ(board.video.wide_tile, wide_tile);
    EXPECT_EQ(board.width, width);
  }
};

class Spares : public ::testing::Test {
 protected:
  Spares() : set(ProgramSet()), board(std::make_unique<Machine>(set)) {
    SetRam(board->work_ram.data());
    for (int frame = 0; frame < 30; frame++) {
      board->audio.clear();
      board->RunFrame();
    }
  }
  // live options unlike a spare's, so that a leak shows
  void SetLiveOptions() {
    board->players[0] = 0x1234;
    board->players[1] = 0x0042;
    board->video.layers = 0x7;
    board->video.hide = HideNothing;
    board->video.mark = 1;
    board->video.filter = FilterNothing;
    board->video.layer_shift[1] = 5;
    board->video.object_shift = ShiftNothing;
    board->video.wide_tile = NoWideTile;
  }
  RomSet set;
  std::unique_ptr<Machine> board;
};

TEST_F(Spares, LiveGameComesBackByteForByte) {
  SetLiveOptions();
  const Live live(*board);
  Spare spare;
  int befores = 0, afters = 0;
  for (int frame = 1; frame <= 3; frame++) {
    RunSpare(
        *board, spare,
        [&](Machine& m) {
          befores++;
          // the spare starts with no input, everything drawn, no marking
          EXPECT_EQ(m.players[0], 0);
          EXPECT_EQ(m.players[1], 0);
          EXPECT_EQ(m.video.layers, 0xFu);
          EXPECT_EQ(m.video.hide, nullptr);
          EXPECT_EQ(m.video.mark, 0);
          m.players[0] = 0xFFFF;
          m.video.layers = 0x2;
          m.video.hide = HideNothing;
          m.video.side = 64;
        },
        nullptr,
        [&](Machine& m) {
          afters++;
          // still the spare: its own count of vertical blanks, which
          // start at the end of its first frame
          EXPECT_EQ(m.Read16(kVblanks + 2), frame - 1);
        });
    live.ExpectSame(*board);
    EXPECT_FALSE(spare.state.empty());
  }
  EXPECT_EQ(befores, 3);
  EXPECT_EQ(afters, 3);
}

TEST_F(Spares, MadeHoldsTheSparesFrameAloneAndAFreshSpareStartsAtPowerOn) {
  Machine fresh(set);
  const std::vector<int16_t> live_audio = board->audio;
  ASSERT_FALSE(live_audio.empty());
  Spare spare;
  spare.ready = true;
  spare.frames = 7;
  for (int frame = 1; frame <= 3; frame++) {
    fresh.audio.clear();
    fresh.RunFrame();
    Made made;
    RunSpare(*board, spare, [](Machine&) {}, &made, nullptr);
    if (frame == 1) {
      EXPECT_FALSE(spare.ready);
      EXPECT_EQ(spare.frames, 0);
    }
    const std::vector<uint32_t> picture(fresh.picture.begin(), fresh.picture.begin() + fresh.width * 224);
    EXPECT_TRUE(made.picture == picture) << frame;
    EXPECT_EQ(made.sound, fresh.audio) << frame;
    EXPECT_EQ(board->audio, live_audio) << frame;
  }
  // the spare's state is the fresh board's, but for the EEPROM the live game wrote
  Promote(*board, spare);
  EXPECT_EQ(board->work_ram, fresh.work_ram);
  EXPECT_EQ(board->frame, fresh.frame);
}

// Frames of a spare that nobody looks at are not drawn (no capture, or the
// before step clears the draw flag): the spare goes on exactly as one drawn
// every frame, makes the same sound, and its next drawn frame is the same.
TEST_F(Spares, FramesNotDrawnLeaveTheSpareAsDrawnOnes) {
  SetLiveOptions();
  const Live live(*board);
  Spare drawn, undrawn;
  Made a, b;
  for (int frame = 1; frame <= 40; frame++) {
    SCOPED_TRACE(frame);
    RunSpare(*board, drawn, [](Machine& m) { EXPECT_TRUE(m.draw); }, &a, nullptr);
    // the first ten frames with no capture, then captured but not drawn,
    // every tenth drawn
    const bool draw = frame > 10 && frame % 10 == 0;
    if (frame <= 10) {
      RunSpare(*board, undrawn, [](Machine& m) { EXPECT_FALSE(m.draw); }, nullptr, nullptr);
    } else {
      RunSpare(*board, undrawn, [draw](Machine& m) { m.draw = draw; }, &b, nullptr);
      EXPECT_EQ(b.sound, a.sound);
      if (draw) {
        EXPECT_TRUE(b.picture == a.picture);
      }
    }
    EXPECT_TRUE(undrawn.state == drawn.state);
    EXPECT_TRUE(board->draw);
    live.ExpectSame(*board);
  }
}

// In a row the machine holds a spare's game between spares: Take, Give and
// Promote work on the live game all the same.
TEST_F(Spares, TakeGiveAndPromoteInARowWorkOnTheLiveGame) {
  SetLiveOptions();
  const Live live(*board);
  Spare a, b;
  Made taken;
  {
    SparesInARow row(*board);
    RunSpare(*board, a, [](Machine&) {}, nullptr, nullptr);
    Take(*board, 0, taken);  // the live picture and all its samples
    EXPECT_TRUE(Saved(*board) == live.state);
    EXPECT_TRUE(std::equal(taken.picture.begin(), taken.picture.end(), live.picture.begin()));
    EXPECT_EQ(taken.sound, live.audio);
    RunSpare(*board, b, [](Machine&) {}, nullptr, nullptr);
    Give(*board, taken);
    live.ExpectSame(*board);
    RunSpare(*board, b, [](Machine&) {}, nullptr, nullptr);
  }
  live.ExpectSame(*board);
  const std::vector<uint8_t> spare_game = b.state;
  {
    SparesInARow row(*board);
    RunSpare(*board, a, [](Machine&) {}, nullptr, nullptr);
    Promote(*board, b);
  }
  EXPECT_TRUE(Saved(*board) == spare_game);
}

TEST_F(Spares, SpareRanIsSetByASpareFrame) {
  ClearSpareRan();
  EXPECT_FALSE(SpareRan());
  Spare spare;
  RunSpare(*board, spare, [](Machine&) {}, nullptr, nullptr);
  EXPECT_TRUE(SpareRan());
  ClearSpareRan();
  EXPECT_FALSE(SpareRan());
}

TEST_F(Spares, ASpareInsideASpareDoesNothing) {
  Spare spare, inner;
  const Live live(*board);
  ::testing::internal::CaptureStderr();
  RunSpare(*board, spare, [&](Machine& m) { RunSpare(m, inner, [](Machine&) {}, nullptr, nullptr); }, nullptr,
           nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "RunSpare: a spare cannot run inside another spare's frame\n");
  EXPECT_TRUE(inner.state.empty());
  EXPECT_FALSE(spare.state.empty());
  live.ExpectSame(*board);
}

struct TakeCase {
  uint64_t n;
  size_t kept;  // samples left in audio
};

TEST_F(Spares, TakeCutsAtTheCountAndNeverPads) {
  const TakeCase cases[] = {{0, 0}, {40, 40}, {100, 100}, {500, 100}};
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.n);
    board->audio.resize(100);
    for (int k = 0; k < 100; k++) board->audio[k] = int16_t(k);
    Made made;
    made.sound = {1, 2, 3};
    Take(*board, c.n, made);
    EXPECT_EQ(made.picture.size(), size_t(board->width) * 224);
    EXPECT_TRUE(std::equal(made.picture.begin(), made.picture.end(), board->picture.begin()));
    ASSERT_EQ(board->audio.size(), c.kept);
    ASSERT_EQ(made.sound.size(), 100 - c.kept);
    for (size_t k = 0; k < made.sound.size(); k++) EXPECT_EQ(made.sound[k], int16_t(c.kept + k));
  }
}

TEST_F(Spares, GiveCopiesThePictureAndAppendsTheSound) {
  board->audio = {9, 9};
  const std::vector<uint32_t> before = board->picture;
  Made made;
  made.picture.assign(384 * 224, 0x00ABCDEF);
  made.sound = {1, -1, 2, -2};
  Give(*board, made);
  EXPECT_TRUE(std::all_of(board->picture.begin(), board->picture.begin() + 384 * 224,
                          [](uint32_t p) { return p == 0x00ABCDEF; }));
  EXPECT_TRUE(std::equal(board->picture.begin() + 384 * 224, board->picture.end(), before.begin() + 384 * 224));
  EXPECT_EQ(board->audio, (std::vector<int16_t>{9, 9, 1, -1, 2, -2}));
  // a picture larger than the board's buffer fills it and stops
  made.picture.assign(board->picture.size() + 1000, 7);
  Give(*board, made);
  EXPECT_EQ(board->picture.size(), size_t(Machine::kPictureCapacity));
  EXPECT_EQ(board->picture.back(), 7u);
}

TEST_F(Spares, PromoteOfAnEmptySpareOnlyClearsIt) {
  const Live live(*board);
  Spare spare;
  spare.ready = true;
  spare.frames = 12;
  Promote(*board, spare);
  live.ExpectSame(*board);
  EXPECT_TRUE(spare.state.empty());
  EXPECT_FALSE(spare.ready);
  EXPECT_EQ(spare.frames, 0);
}

TEST_F(Spares, PromoteMakesTheSparesGameTheLiveOne) {
  Spare spare;
  for (int frame = 0; frame < 4; frame++) RunSpare(*board, spare, [](Machine&) {}, nullptr, nullptr);
  const std::vector<uint8_t> state = spare.state;
  spare.ready = true;
  spare.frames = 4;
  Promote(*board, spare);
  EXPECT_TRUE(Saved(*board) == state);
  EXPECT_EQ(board->Read16(kVblanks + 2), 3);
  EXPECT_TRUE(spare.state.empty());
  EXPECT_FALSE(spare.ready);
  EXPECT_EQ(spare.frames, 0);
}

// Damaged spare states, as a state file can hold them: each fails the
// board's load part of the way through, after some sections were taken.
struct Damage {
  const char* what;
  void (*apply)(std::vector<uint8_t>& state);
};

const Damage kDamages[] = {
    {"cut in half", [](std::vector<uint8_t>& state) { state.resize(state.size() / 2); }},
    {"last byte missing", [](std::vector<uint8_t>& state) { state.pop_back(); }},
    {"wrong tag", [](std::vector<uint8_t>& state) { state[0] ^= 0xFF; }},
};

// A spare four frames on, then damaged.
Spare DamagedSpare(Machine& board, const Damage& damage) {
  Spare spare;
  for (int frame = 0; frame < 4; frame++) RunSpare(board, spare, [](Machine&) {}, nullptr, nullptr);
  damage.apply(spare.state);
  spare.ready = true;
  spare.frames = 4;
  return spare;
}

TEST_F(Spares, ADamagedSpareBootsAfreshAndTheLiveGameComesBack) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    Spare spare = DamagedSpare(*board, damage);
    SetLiveOptions();
    const Live live(*board);
    Machine fresh(set);
    fresh.RunFrame();
    Made made;
    RunSpare(*board, spare, [](Machine&) {}, &made, nullptr);
    EXPECT_FALSE(spare.ready);
    EXPECT_EQ(spare.frames, 0);
    // the board's first frame after power-on, not the half-loaded game's
    const std::vector<uint32_t> picture(fresh.picture.begin(), fresh.picture.begin() + fresh.width * 224);
    EXPECT_TRUE(made.picture == picture);
    EXPECT_EQ(made.sound, fresh.audio);
    live.ExpectSame(*board);
    // and it goes on from there as a spare that was never started
    Promote(*board, spare);
    EXPECT_EQ(board->work_ram, fresh.work_ram);
    EXPECT_EQ(board->frame, 1u);
  }
}

TEST_F(Spares, PromoteOfADamagedSpareKeepsTheLiveGameAndDropsTheSpare) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    Spare spare = DamagedSpare(*board, damage);
    const Live live(*board);
    Promote(*board, spare);
    live.ExpectSame(*board);
    EXPECT_TRUE(spare.state.empty());
    EXPECT_FALSE(spare.ready);
    EXPECT_EQ(spare.frames, 0);
  }
}

TEST_F(Spares, KeepingHooksClearTheSteeringForTheSpareAndPutItBack) {
  RegisterMachines();
  *Wanted() = WantedFight{3, 1, 2, 0, 1};
  *CameraAt() = CameraPlace{100, 50};
  NoShadow(*board, 1);
  const Video::ObjectFilter no_shadow = board->video.filter;
  ASSERT_NE(no_shadow, nullptr);
  Spare spare;
  bool seen = false;
  RunSpare(
      *board, spare,
      [&](Machine& m) {
        seen = true;
        testing::ExpectNoSteering();
        EXPECT_EQ(m.video.filter, nullptr);
        // what the spare's owner sets for it stays with the spare
        *Wanted() = WantedFight{7, 4, 4, 1, 1};
        CameraAt()->x = 9;
        NoShadow(m, 0);
      },
      nullptr, nullptr);
  EXPECT_TRUE(seen);
  const WantedFight* wanted = Wanted();
  EXPECT_EQ(wanted->stage, 3);
  EXPECT_EQ(wanted->character1, 1);
  EXPECT_EQ(wanted->character2, 2);
  EXPECT_EQ(wanted->colour1, 0);
  EXPECT_EQ(wanted->colour2, 1);
  EXPECT_EQ(CameraAt()->x, 100);
  EXPECT_EQ(CameraAt()->y, 50);
  EXPECT_EQ(NoShadowPlayer(), 1);
  EXPECT_EQ(board->video.filter, no_shadow);

  // with no shadow hidden the live game gets no filter back
  NoShadow(*board, -1);
  board->video.filter = FilterNothing;
  RunSpare(*board, spare, [](Machine&) {}, nullptr, nullptr);
  EXPECT_EQ(NoShadowPlayer(), -1);
  EXPECT_EQ(board->video.filter, nullptr);
}

}  // namespace
}  // namespace kbx2recomp
