// The battle modes' record and what the modes, their stages drawn on spare
// machines and ring out share: one process-wide instance behind
// TheBattle(), main thread only. The record itself is plain data saved raw
// as the body of the battle section; the rest lives for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/board/machine.h"
#include "recomp/game.h"

namespace kbx2recomp {

enum BattleKind : int32_t { kNoBattle = 0, kSurvival = 1, kEndless = 2, kRingOut = 3 };

enum BattleStep : int32_t {
  kToRound = 0,     // the game is run to its first round
  kFightOn = 1,      // a round is fought
  kKnockedDown = 2, // the next fight is readied on a spare
  kOver = 3,        // survival and ring out: the run's result is shown
  kFalling = 4,     // ring out: a fighter falls off the stage
  kJumping = 5,     // ring out: player 1 jumps down to the next stage
};

enum StageKind : int32_t { kOneStage = 0, kShuffle = 1, kScroll = 2, kRingOutStages = 3 };

// Host byte order, saved and loaded as it lies in memory: the offsets are
// the saved body's.
struct BattleRecord {
  int32_t mode = kNoBattle;
  int32_t state = kToRound;
  int32_t round_frames = 0;  // ToRound's counter on the way to the first round
  int32_t frames = 0;        // in the current state
  int32_t stage = 0;         // wanted: 1 to 12, 0 the game's own choice
  int32_t character1 = -1;   // wanted; -1 player 1's own choice
  int32_t character2 = -1;   // wanted; -1 none
  int32_t colour1 = -1;      // wanted; -1 none
  uint8_t computer1 = 0;     // the game plays player 1
  uint8_t computer2 = 0;
  uint8_t padding0[2] = {0, 0};
  int32_t idle1 = 0;         // endless battle: frames player 1 touched nothing
  int32_t idle2 = 0;
  int32_t beaten = 0;        // opponents beaten, knock-downs or ring outs
  int32_t player1_lost = 0;  // the last knock-down was player 1's
  int32_t carried1 = 0;      // survival: health words for the next fight
  int32_t carried2 = 0;
  int32_t fade_in = 0;       // frames of fade-in left
  uint32_t random = 1;       // the xorshift's state; never 0
  int32_t stage_kind = kOneStage;
  int32_t current_stage = 0;  // drawn by the stage spare
  int32_t next_stage = 0;     // being brought in; 0 none
  int32_t stage_frames = 0;   // fought on the current stage
  int32_t shuffle_progress = 0;  // 0 to 150
  int32_t scroll_position = 0;   // 1/256 pixel
  int32_t scroll_amount = 0;     // of the next stage shown, 1/256 pixel
  int32_t fallen_player = -1;    // ring out: 0, 1, or -1 nobody
  int32_t fall_direction = 0;    // ring out: -1 over the left end, 1 the right
  int32_t drop_stage = 0;        // ring out: the next fight's stage
  uint8_t placed = 0;            // ring out: player 1 is over the next stage
  uint8_t padding1[3] = {0, 0, 0};
  int32_t drop_camera_x = 0;     // ring out: the next fight's camera
  int32_t drop_camera_y = 0;
};
static_assert(sizeof(BattleRecord) == 120);
static_assert(offsetof(BattleRecord, computer1) == 32 && offsetof(BattleRecord, idle1) == 36);
static_assert(offsetof(BattleRecord, random) == 64 && offsetof(BattleRecord, stage_kind) == 68);
static_assert(offsetof(BattleRecord, fallen_player) == 96 && offsetof(BattleRecord, placed) == 108);
static_assert(offsetof(BattleRecord, drop_camera_x) == 112 && offsetof(BattleRecord, drop_camera_y) == 116);

struct Battle {
  BattleRecord record;
  // the four spares, in the battle section's order
  Spare next_fight;
  Spare stage_spare;
  Spare next_stage_spare;
  Spare drop_spare;
  std::vector<int16_t> stage_sound;
  std::vector<int16_t> next_stage_sound;
  std::vector<int16_t> next_fight_sound;
  std::vector<int16_t> drop_sound;
  bool fast_forward_asked = false;
  bool lets_out = false;        // ring out's fighters may leave over an open end
  uint64_t samples_before = 0;  // in the machine's sound buffer as the frame began
  int shadow_player = -1;       // last handed to NoShadow
  bool video_set = false;       // the modes' own layers, object test or marking are in force
};

// battle.cpp
Battle& TheBattle();
// Every field of the record back to its start, the spares emptied, the
// wanted fight and the forced camera cleared, fast-forward withdrawn, the
// HUD lines emptied; nothing when no mode runs.
void ClearBattle();
// Draws of the mode's xorshift: a character id neither 11 nor either given
// one; a stage 1 to 12.
int DrawCharacter(int not_this, int nor_this);
int DrawStage();
// a stage 1 to 12 other than this one
int DrawStageBut(int stage);
// no state, not ready, no frames
void EmptySpare(Spare& spare);
// The next fight's spare, before each of its frames: the wanted fight from
// the record, ready once its round is fought.
void MakeNext(Machine& machine);
// The best-score feature raised to the opponents beaten (at most 99).
void RaiseBest(const char* key);
// Every pixel times (256 - darkness) / 256, black from 256 on; the top byte
// (the marking) cleared.
void Darken(uint32_t* pixels, size_t count, int darkness);
// Scroll: 1/256 pixel a frame; shuffle: frames fought on a stage.
int ScrollSpeed();
int ShufflePeriod();

// How long a second game may take to reach its round, in its own frames.
constexpr int kSpareFrameLimit = 9000;
// The sound command that starts a stage's tune afresh.
constexpr uint16_t kStageTune = 0xFF05;
// A stage's sound buffer as it starts.
constexpr size_t kStageSoundStart = 32;

// battle_stages.cpp: the stage behind the fighters drawn from spare
// machines (stage kinds other than one stage)
// The stage step after each frame: the live fighters laid over the stage
// spare's picture with this weight (0 to 256), the stage's sound mixed in,
// the next stage booted, cross-faded or slid in. The frame made goes back to
// the machine; with hold, when it has the live picture's size, it stays in
// the step's capture instead, which is returned (else null). Not shown, the
// picture made is replaced by the caller's: the stage spare's frame is not
// drawn and no fighters are laid over it, the sound is made as ever.
Made* FadeStages(Machine& machine, int weight, bool hold = false, bool shown = true);
// One frame of a spare game showing this stage with its camera at (x, y),
// taken into the capture; until the spare's round is fought, a frame on the
// way to it. Drawn only once the round is fought and when shown: else the
// capture's picture is left as it was and only its sound is the frame's.
void RunStage(Machine& machine, Spare& spare, int stage, int x, int y, Made& made, bool shown = true);
// The live picture's marked pixels laid over the stage picture with this
// weight; the fallen player's (0 or 1; -1 nobody) drop_rows lower and under
// the other's. Nothing when the sizes differ.
void BlendPicture(std::vector<uint32_t>& stage, const std::vector<uint32_t>& live, int weight, int fallen,
                  int drop_rows);
// Every pixel of the stage picture toward the next's by weight/256.
void CrossFade(std::vector<uint32_t>& stage, const std::vector<uint32_t>& next, int weight);
// Each row moved n pixels left, the next picture's first n columns coming
// in at the right.
void SlideIn(std::vector<uint32_t>& stage, const std::vector<uint32_t>& next, int n);
// A stage's buffered sound added to the frame's samples by weight/256,
// saturated; the samples used are taken from the buffer (padded with
// silence when it runs short).
void MixSound(std::vector<int16_t>& live, std::vector<int16_t>& buffered, int weight);
// The palette bits of a fighter's objects (0 player 1, 1 player 2).
uint32_t FighterPalettes(int player);
// How far the fallen fighter has dropped, in rows, c frames into its fall.
int DropRows(int c);
// The scroll's first and last position and the next stage's full width, in
// 1/256 pixel, at the margins in force.
int32_t ScrollStart();
int32_t ScrollEnd();
int32_t ScrollFull();

// ring_out.cpp: ring out's own states
// before a frame of states 4 and 5: held still, player 1's jump
void RingOutBeforeFrame(Machine& machine);
// after a frame of state 1: who went over an end
void RingOutTest(Machine& machine);
// the next fight and the next stage readied on their spares
void MakeDrop(Machine& machine);
// after a frame of state 4
void RingOutFalling(Machine& machine);
// after a frame of state 5, once the stage step ran: on the frame it held
// (taken over), or on the machine's frame when it held none
void DropStep(Machine& machine, Made* composed);
// From frame 48 of state 5 the next stage's picture replaces the stage
// step's (which is then not drawn); before, the next stage is only heard.
bool DropSceneShown(const BattleRecord& r);
// The drop step's smooth steps, out of 256, c frames into state 5: the
// picture's (rise, fall and fade) and the sound's.
int DropPicture(int c);
int DropSound(int c);
// The picture's rise (positive, rows up) or fall, c frames into state 5.
int DropShift(int c);
// The picture moved up by rows (down when negative), black coming in.
void ShiftRows(std::vector<uint32_t>& picture, int rows);

}  // namespace kbx2recomp
