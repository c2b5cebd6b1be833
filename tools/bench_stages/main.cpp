// Times a live frame of the battle modes with each kind of stage drawn from
// spare machines, against a plain frame of the same board with no mode (goal:
// at most 1.25 x (1 + the spare frames it runs) plain frames): the stage
// spare alone; a next stage booting at 3 and at 6 frames a live frame; ring
// out's jump with the next fight's and the next stage's spares, before the
// next stage is seen and after. Then the per-pixel work on a 512 x 224
// picture: the fighters laid over a stage and the shuffle's cross-fade
// (goal: each under 0.2 ms), and the drop step's picture and sound work a
// frame. The live board and the spares are put
// back before each timed frame, so that every one does the same work.
//   bench_stages [frames]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/battle.h"
#include "game/battle_record.h"
#include "game/services.h"
#include "recomp/game.h"
#include "tests/file/test_paths.h"
#include "tests/game/rig.h"
#include "tools/bench_time.h"

namespace {

using namespace kbx2recomp;

// the best of five rounds, in microseconds per call
template <typename Work>
double Time(int repeats, Work&& work) {
  return bench::BestOfFive(repeats, [&](int) { work(); });
}

void Frame(Machine& machine) {
  BattleBeforeFrame(machine);
  machine.RunFrame();
  BattleFrame(machine);
  machine.audio.clear();
}

std::vector<uint8_t> Saved(Machine& machine) {
  std::vector<uint8_t> bytes;
  Archive archive{&bytes, 0, 1, 1};
  machine.Serialize(archive);
  return bytes;
}

// ring out's jump with the next fight's and the next stage's spares, this
// many frames into state 5: before frame 48 the next stage is heard, from
// frame 48 on it is the picture
void Jump(Battle& b, const std::vector<uint8_t>& s, int frames) {
  b.record.stage_kind = kRingOutStages;
  b.record.state = kJumping;
  b.record.frames = frames;
  b.record.fallen_player = 1;
  b.record.drop_stage = 5;
  b.stage_spare = Spare{s, true, 10};
  b.next_fight = Spare{s, true, 10};
  b.drop_spare = Spare{s, true, 10};
}

void Start(Machine& machine, const char* name) {
  for (const Command& command : TheGame()->commands)
    if (std::string(command.name) == name) command.action(machine);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  testing::SetOnBoard on_board(kbx2test::TestPath(STAND_IN_GAME));
  if (!on_board.machine) {
    std::fprintf(stderr, "bench_stages: %s\n", on_board.error.c_str());
    return 1;
  }
  Machine& machine = *on_board.machine;
  RegisterBattle();
  LoadFeatures("", "");
  for (int k = 0; k < 300; k++) Frame(machine);

  // the live board as every spare's: the game goes on in each the same way
  SetBattleSeed(1);
  const std::vector<uint8_t> board = Saved(machine);
  Battle& battle = TheBattle();
  struct Kind {
    const char* name;
    int spare_frames;
    void (*set)(Battle&, const std::vector<uint8_t>&, const std::vector<uint8_t>&);
  };
  const Kind kinds[] = {
      {"the stage spare alone (shuffle)", 1,
       [](Battle& b, const std::vector<uint8_t>& s, const std::vector<uint8_t>& show) {
         b.record.stage_kind = kShuffle;
         b.record.next_stage = 0;
         b.record.stage_frames = 0;
         b.stage_spare = Spare{s, true, 10};
       }},
      {"a next stage booting, 3 frames (shuffle)", 4,
       [](Battle& b, const std::vector<uint8_t>& s, const std::vector<uint8_t>& show) {
         b.record.stage_kind = kShuffle;
         b.record.next_stage = 5;
         b.stage_spare = Spare{s, true, 10};
         b.next_stage_spare = Spare{show, false, 10};  // never gets to its round
       }},
      {"a next stage booting, 6 frames (scroll's end)", 7,
       [](Battle& b, const std::vector<uint8_t>& s, const std::vector<uint8_t>& show) {
         b.record.stage_kind = kScroll;
         b.record.next_stage = 5;
         b.record.scroll_position = ScrollEnd() - 256;
         b.record.scroll_amount = 0;
         b.stage_spare = Spare{s, true, 10};
         b.next_stage_spare = Spare{show, false, 10};  // never gets to its round
       }},
      {"ring out's jump, next stage heard (frame 31)", 3,
       [](Battle& b, const std::vector<uint8_t>& s, const std::vector<uint8_t>&) { Jump(b, s, 30); }},
      {"ring out's jump, next stage shown (frame 61)", 3,
       [](Battle& b, const std::vector<uint8_t>& s, const std::vector<uint8_t>&) { Jump(b, s, 60); }},
  };
  for (const Kind& kind : kinds) {
    Start(machine, kind.spare_frames == 3 ? "ringout_start" : "endless_start");
    for (int k = 0; k < 300; k++) Frame(machine);  // on the way to the round
    std::vector<uint8_t> live = Saved(machine);
    auto load_live = [&] {
      Archive archive{&live, 0, 0, 1};
      machine.Serialize(archive);
    };
    battle.record.state = kFightOn;
    kind.set(battle, live, board);
    const BattleRecord record = battle.record;
    auto put_back = [&] {
      battle.record = record;
      kind.set(battle, live, board);
      load_live();
    };
    // every frame from the same board, less the putting back; the plain
    // frame with no mode
    const double took = Time(frames, [&] {
      put_back();
      Frame(machine);
    }) - Time(frames, put_back);
    const double plain = Time(frames, [&] {
      put_back();
      battle.record.mode = kNoBattle;
      Frame(machine);
    }) - Time(frames, put_back);
    const double ratio = took / plain, goal = 1.25 * (1 + kind.spare_frames);
    std::printf("%-46s %8.1f us, a plain frame %6.1f us: %5.2f plain frames (goal %.2f)%s\n", kind.name, took,
                plain, ratio, goal, ratio <= goal ? "" : " above the goal");
    battle.record = record;
    EndBattle();
  }

  constexpr int kWide = 512 * 224;
  std::vector<uint32_t> stage(kWide, 0x00406080), live(kWide), next(kWide, 0x00C0A080), work(kWide);
  for (int i = 0; i < kWide; i++)  // a third of the pixels the fighters'
    live[size_t(i)] = i % 3 == 0 ? 0x80000000u | uint32_t(10 + i % 12) << 24 | 0x00A0C0E0 : 0;
  const double blend = Time(frames * 10, [&] {
    work = stage;
    BlendPicture(work, live, 200, 0, 50);
  });
  const double copy = Time(frames * 10, [&] { work = stage; });
  int u = 0;
  const double fade = Time(frames * 10, [&] {
    work = stage;
    CrossFade(work, next, 1 + (u++ & 255));
  });
  std::vector<int16_t> samples(802), buffered;
  int c = 17;
  const double drop = Time(frames * 10, [&] {
    work = stage;
    ShiftRows(work, DropShift(c));
    Darken(work.data(), work.size(), 256 - DropPicture(c));
    for (int16_t& s : samples) s = int16_t(s * (256 - DropSound(c)) / 256);
    buffered.assign(900, 1000);
    MixSound(samples, buffered, DropSound(c));
    MixSound(samples, buffered, DropSound(c));
    c = c >= 79 ? 17 : c + 1;
  });
  std::printf("laying the fighters over a 512 x 224 stage: %6.1f us (goal under 200)\n", blend - copy);
  std::printf("the cross-fade of a 512 x 224 stage:        %6.1f us (goal under 200)\n", fade - copy);
  std::printf("the drop step's picture and sound work:     %6.1f us a frame\n", drop - copy);
  return 0;
}
