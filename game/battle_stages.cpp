// The stage behind the fighters drawn from spare machines: in endless
// battle with a shuffle or a scroll, and in ring out, a second game shows
// the stage with its own fighters hidden and its camera following the live
// one's, the live game draws only its fighters (their pixels marked), and
// after each frame the fighters are laid over the stage's picture and the
// stage's sound mixed into the live sound. A third game boots the next
// stage: a shuffle cross-fades into it, a scroll slides it in from the
// right at the end of the current one; then it becomes the stage.
#include <algorithm>
#include <climits>
#include <utility>

#include "game/battle_record.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kCameraY = 0xFF8294;
constexpr int kFull = 256;            // weights are out of 256
constexpr int kShuffleSteps = 150;    // frames of a shuffle's cross-fade
constexpr int kBootFrames = 3;        // of a next stage's spare a live frame
constexpr int kBootFramesMost = 6;    // while a scroll nears its end
constexpr int kBootBudget = 1099;     // a next stage's frames to its round, as a scroll plans them
constexpr int kDropRowsMost = 400;    // the fallen fighter is off the picture
constexpr int kDropAfterFall = 176;   // frames of fall that give the most
constexpr uint32_t kMarked = 0x80000000;
constexpr uint32_t kColour = 0x00FFFFFF;

// the three frames taken, reused for the run
Made live_frame, stage_frame, next_frame;

int Width(const std::vector<uint32_t>& picture) { return int(picture.size() / kPictureRows); }

uint32_t Blend(uint32_t under, uint32_t over, uint32_t weight) {
  const uint32_t keep = kFull - weight;
  // red and blue together, green apart: neither sum reaches the next colour
  const uint32_t rb = ((under & 0xFF00FF) * keep + (over & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
  const uint32_t g = ((under & 0xFF00) * keep + (over & 0xFF00) * weight) >> 8 & 0xFF00;
  return rb | g;
}

int16_t Saturated(int32_t sample) { return int16_t(std::clamp<int32_t>(sample, INT16_MIN, INT16_MAX)); }

}  // namespace

uint32_t FighterPalettes(int player) {
  // player 1's objects use palettes 10 to 15, player 2's 16 to 21
  return player == 0 ? 0x0000FC00u : player == 1 ? 0x003F0000u : 0;
}

int DropRows(int c) {
  if (c <= 0) return 0;
  if (c > kDropAfterFall) return kDropRowsMost;
  return std::min(c * c / 5, kDropRowsMost);
}

int32_t ScrollStart() { return WideMargin() * 256 + 0x10000; }
int32_t ScrollEnd() { return 0x28000 - WideMargin() * 256; }
int32_t ScrollFull() { return WideSide() * 512 + 0x18000; }

void BlendPicture(std::vector<uint32_t>& stage, const std::vector<uint32_t>& live, int weight, int fallen,
                  int drop_rows) {
  if (stage.size() != live.size()) return;
  const int w = Width(live);
  if (w == 0) return;
  const uint32_t mask = fallen < 0 ? 0 : FighterPalettes(fallen);
  const uint32_t blend = uint32_t(std::clamp(weight, 0, kFull));
  // rows: how far this pass's pixels move down; only rows that stay on the
  // picture are read
  auto lay = [&](bool fallen_pass, int rows) {
    for (int i = std::max(0, -rows); i < kPictureRows && i + rows < kPictureRows; i++) {
      const uint32_t* from = live.data() + size_t(i) * w;
      uint32_t* to = stage.data() + size_t(i + rows) * w;
      for (int j = 0; j < w; j++) {
        const uint32_t p = from[j];
        if (!(p & kMarked)) continue;
        if (mask != 0 && bool(mask >> (p >> 24 & 0x1F) & 1) != fallen_pass) continue;
        to[j] = blend >= kFull ? p & kColour : Blend(to[j], p, blend);
      }
    }
  };
  // the fallen fighter first, so that the other is drawn over it
  if (mask != 0) lay(true, int(std::clamp(drop_rows, -kPictureRows, kPictureRows)));
  lay(false, 0);
}

void CrossFade(std::vector<uint32_t>& stage, const std::vector<uint32_t>& next, int weight) {
  if (stage.size() != next.size()) return;
  const uint32_t u = uint32_t(std::clamp(weight, 0, kFull));
  for (size_t i = 0; i < stage.size(); i++) stage[i] = Blend(stage[i], next[i], u);
}

void SlideIn(std::vector<uint32_t>& stage, const std::vector<uint32_t>& next, int n) {
  const int w = Width(stage);
  if (stage.size() != next.size() || n <= 0) return;
  n = std::min(n, w);
  for (int i = 0; i < kPictureRows; i++) {
    uint32_t* row = stage.data() + size_t(i) * w;
    std::copy(row + n, row + w, row);
    std::copy(next.data() + size_t(i) * w, next.data() + size_t(i) * w + n, row + w - n);
  }
}

void MixSound(std::vector<int16_t>& live, std::vector<int16_t>& buffered, int weight) {
  const size_t n = live.size();
  if (buffered.size() < n) buffered.resize(n, 0);
  for (size_t i = 0; i < n; i++) live[i] = Saturated(live[i] + int32_t(buffered[i]) * weight / kFull);
  buffered.erase(buffered.begin(), buffered.begin() + ptrdiff_t(n));
}

void RunStage(Machine& machine, Spare& spare, int stage, int x, int y, Made& made, bool shown) {
  RunSpare(
      machine, spare,
      [&spare, stage, x, y, shown](Machine& m) {
        Wanted()->stage = stage;
        m.draw = shown;
        if (!spare.ready) {
          spare.ready = ToRound(m, spare.frames, false);
          if (!spare.ready) {
            m.draw = false;  // nobody looks at a frame on the way to the round
            return;
          }
        }
        m.players[0] = m.players[1] = 0;
        m.video.hide = NotTheStage;
        *CameraAt() = CameraPlace{x, y};
      },
      &made, nullptr);
}

namespace {

// A next stage drawn and its spare started afresh.
void StartNextStage(Battle& battle) {
  battle.record.next_stage = DrawStageBut(battle.record.current_stage);
  EmptySpare(battle.next_stage_spare);
  battle.next_stage_sound.assign(kStageSoundStart, 0);
}

// The frames of the next stage's spare this live frame: three, more while a
// scroll nears its end with the next stage still on its way.
int BootFrames(const BattleRecord& r, const Spare& next) {
  if (r.stage_kind != kScroll) return kBootFrames;
  const int64_t left =
      std::max<int64_t>(1, (int64_t(ScrollEnd()) - r.scroll_position) / std::max(1, ScrollSpeed()));
  const int64_t frames = (left + kBootBudget - next.frames) / left;
  return int(std::clamp<int64_t>(frames, kBootFrames, kBootFramesMost));
}

// The scroll: the position runs to the end, then the next stage slides in
// at the speed while it is heard (booted, and of the same size). Gives the
// next stage's share of the picture, out of 256.
int Scroll(BattleRecord& r, bool heard) {
  const int speed = ScrollSpeed();
  const int32_t end = ScrollEnd();
  if (r.scroll_amount < 1 && int64_t(r.scroll_position) + speed < end) {
    r.scroll_position += speed;
  } else {
    r.scroll_position = end;
    r.scroll_amount = heard ? int32_t(std::min<int64_t>(int64_t(r.scroll_amount) + speed, ScrollFull())) : 0;
  }
  const int w = Width(stage_frame.picture);
  if (w == 0) return 0;
  const int n = std::clamp(r.scroll_amount / 256, 0, w);
  if (n > 0) SlideIn(stage_frame.picture, next_frame.picture, n);
  return n * kFull / w;
}

// The next stage takes over: its spare becomes the stage spare.
void NextStageIn(Battle& battle) {
  BattleRecord& r = battle.record;
  battle.stage_spare = std::move(battle.next_stage_spare);
  EmptySpare(battle.next_stage_spare);
  battle.stage_sound = battle.next_stage_sound;
  r.current_stage = r.next_stage;
  r.next_stage = 0;
  r.stage_frames = 0;
  r.shuffle_progress = 0;
  r.scroll_amount = 0;
  r.scroll_position = ScrollStart();
}

void CountFrame(int32_t& counter) {
  if (counter < INT32_MAX) counter++;
}

}  // namespace

Made* FadeStages(Machine& machine, int weight, bool hold, bool shown) {
  Battle& battle = TheBattle();
  BattleRecord& r = battle.record;
  Take(machine, battle.samples_before, live_frame);
  const int y = int16_t(RamWord(kCameraY));
  const int x = r.stage_kind == kScroll ? r.scroll_position / 256 : int16_t(RamWord(kCameraX));

  if (r.state != kToRound && r.next_stage == 0 &&
      (r.stage_kind == kScroll || (r.stage_kind == kShuffle && r.stage_frames >= ShufflePeriod())))
    StartNextStage(battle);

  Spare& next = battle.next_stage_spare;
  {
    SparesInARow row(machine);
    RunStage(machine, battle.stage_spare, r.current_stage, x, y, stage_frame, shown);
    if (!battle.stage_spare.ready) {
      // two frames a live frame while it boots
      RunStage(machine, battle.stage_spare, r.current_stage, x, y, stage_frame);
    } else if (r.next_stage != 0) {
      const int next_x = r.stage_kind == kScroll ? WideMargin() + 256 : x;
      if (next.ready) {
        RunStage(machine, next, r.next_stage, next_x, y, next_frame);
      } else {
        // one past the limit is not pushed further: the current stage stays
        const int frames = BootFrames(r, next);
        for (int k = 0; k < frames && !next.ready && next.frames <= kSpareFrameLimit; k++)
          RunStage(machine, next, r.next_stage, next_x, y, next_frame);
      }
    }
  }
  if (!battle.stage_spare.ready) {
    // one that never gets to its round ends the mode, or the live game
    // would wait for ever
    if (battle.stage_spare.frames > kSpareFrameLimit) ClearBattle();
    Give(machine, live_frame);
    return nullptr;
  }
  battle.stage_sound.insert(battle.stage_sound.end(), stage_frame.sound.begin(), stage_frame.sound.end());

  bool heard = false;  // the next stage is seen and heard this frame
  int u = 0;           // its share, out of 256
  bool faded = false;  // a shuffle's cross-fade ran: no scroll step
  if (r.next_stage != 0) {
    if (next.ready) {
      battle.next_stage_sound.insert(battle.next_stage_sound.end(), next_frame.sound.begin(),
                                     next_frame.sound.end());
      heard = next_frame.picture.size() == stage_frame.picture.size();
      if (heard && r.stage_kind == kShuffle && r.state != kToRound) {
        r.shuffle_progress = std::clamp(r.shuffle_progress + 1, 0, kShuffleSteps);
        u = r.shuffle_progress * kFull / kShuffleSteps;
        CrossFade(stage_frame.picture, next_frame.picture, u);
        faded = true;
      } else if (r.stage_kind == kShuffle) {
        heard = false;
      }
    }
  }
  if (r.state == kToRound) {
    // the stage's tune starts afresh with the fight
    battle.stage_sound.resize(kStageSoundStart, 0);
    Give(machine, live_frame);
    return nullptr;
  }
  CountFrame(r.stage_frames);
  if (!faded && r.stage_kind == kScroll) u = Scroll(r, heard);

  const bool falling = r.fallen_player >= 0 && (r.state == kOver || r.state == kFalling || r.state == kJumping);
  const int fallen = falling ? r.fallen_player : -1;
  const int rows = !falling ? 0 : r.state == kFalling ? DropRows(r.frames) : DropRows(kDropAfterFall);
  if (shown) BlendPicture(stage_frame.picture, live_frame.picture, weight, fallen, rows);
  std::swap(live_frame.picture, stage_frame.picture);
  MixSound(live_frame.sound, battle.stage_sound, kFull - u);
  if (heard) MixSound(live_frame.sound, battle.next_stage_sound, u);

  if ((r.stage_kind == kShuffle && r.shuffle_progress >= kShuffleSteps) ||
      (r.stage_kind == kScroll && r.scroll_amount >= ScrollFull()))
    NextStageIn(battle);
  // held, it is what giving it and taking it back would make: the whole
  // picture, and the samples from where the live frame's began
  if (hold && live_frame.picture.size() == size_t(machine.width) * kPictureRows &&
      machine.audio.size() == battle.samples_before)
    return &live_frame;
  Give(machine, live_frame);
  return nullptr;
}

}  // namespace kbx2recomp
