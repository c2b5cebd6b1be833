// Ring out: nobody loses by damage and the stage's ends are open. A fighter
// knocked over an end falls out of the picture; when it is the opponent,
// player 1 jumps after it and lands, from above, on the next stage for the
// next fight, which has booted meanwhile on a spare beside a spare of the
// next stage; when it is player 1, the run is over.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "game/battle.h"
#include "game/battle_record.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kCameraY = 0xFF8294;
constexpr uint32_t kX = 0x10;              // signed word: whole pixels
constexpr uint32_t kFighterShown = 0x05;  // byte: not 0 for a fighter that may be let out
constexpr uint32_t kHalfWidth = 0x132;    // unsigned word
constexpr uint32_t kPlayer1Y = kPlayer1 + 0x14;  // long: pixels, then a word of fraction
constexpr uint32_t kAirborne = 0xFF8438;         // byte: player 1 is in the air
constexpr uint32_t kPlayer1Cleared = 0xFF8444;   // long, cleared as player 1 is placed
constexpr uint32_t kCharacter2 = 0xFF8B82;
constexpr uint32_t kComputer[2] = {0xFF87B4, 0xFF8BB4};
constexpr uint32_t kControl[2] = {0xFF8780, 0xFF8B80};
constexpr uint8_t kPlayersControl = 2;

// the camera's end stops; the board's picture is 384 wide
constexpr int kCameraLeft = 256, kCameraRight = 640, kPictureWidth = 384;
constexpr int kOverLeft = 4, kOverRight = 380;  // how far into the picture a fighter is over an end

constexpr int kFallFrames = 44;
constexpr int kJumpFrom = 8, kJumpTo = 11;  // frames of state 5 player 1 jumps on
constexpr uint16_t kJumpRight = 0x9, kJumpLeft = 0xA, kUp = 0x8;
constexpr int kClimbFrom = 38;    // the next fight's player 1 holds up
constexpr int kSceneFrom = 48;    // the next stage is shown
constexpr int kRiseFrom = 17;
constexpr int kPromoteAt = 80;
constexpr uint32_t kPlacedX = 0x02800000;  // x 640
constexpr uint16_t kPlacedHigher = 0xF0;   // 240 pixels
constexpr int kRiseRows = 48;
constexpr int kFull = 256;

Made live_frame, fight_frame, drop_frame;

int CameraX() { return int16_t(RamWord(kCameraX)); }

// -1 over the left end, 1 over the right, 0 neither
int OverAnEnd(int x, int camera, int margin) {
  if (margin >= camera - kCameraLeft && x < camera + kOverLeft - margin) return -1;
  if (kCameraRight - camera <= margin && x > margin + camera + kOverRight) return 1;
  return 0;
}

void HoldStill() {
  for (int k = 0; k < 2; k++) {
    *Ram(kComputer[k]) = 0;
    *Ram(kControl[k]) = kPlayersControl;
  }
}

void DropStage(Machine& machine) {
  Battle& battle = TheBattle();
  Wanted()->stage = battle.record.drop_stage;
  battle.drop_spare.ready = ToRound(machine, battle.drop_spare.frames, false);
}

// up to two frames of a spare still on its way to its round
void Boot(Machine& machine, Spare& spare, void (*before)(Machine&)) {
  for (int k = 0; k < 2 && !spare.ready && spare.frames <= kSpareFrameLimit; k++)
    RunSpare(machine, spare, before, nullptr, nullptr);
}

void Count(int32_t& counter) {
  if (counter < INT32_MAX) counter++;
}

// The next fight's spare in state 5: only its fighters drawn, marked; its
// player 1 climbs until it is placed over the next stage.
void DropFirst(Machine& machine) {
  const BattleRecord& r = TheBattle().record;
  machine.draw = DropSceneShown(r);
  machine.video.layers = 1;
  machine.video.hide = NotTheFighters;
  machine.video.mark = 1;
  machine.players[0] = r.frames >= kClimbFrom && !r.placed ? kUp : 0;
  machine.players[1] = 0;
  HoldStill();
  if (r.frames == 1) PlaySound(kStageTune);
}

void DropSecond(Machine&) {
  BattleRecord& r = TheBattle().record;
  if (!r.placed && *Ram(kAirborne) != 0) {
    r.placed = 1;
    PutRamLong(kPlayerX, kPlacedX);
    PutRamWord(kPlayer1Y, uint16_t(RamWord(kPlayer1Y) + kPlacedHigher));
    PutRamLong(kPlayer1Cleared, 0);
  }
  r.drop_camera_x = int16_t(RamWord(kCameraX));
  r.drop_camera_y = int16_t(RamWord(kCameraY));
}

// The next fight live on the next stage: its spare promoted, the next
// stage's spare the stage spare, another stage and opponent drawn.
void Land(Machine& machine) {
  Battle& battle = TheBattle();
  BattleRecord& r = battle.record;
  Promote(machine, battle.next_fight);
  battle.stage_spare = std::move(battle.drop_spare);
  EmptySpare(battle.drop_spare);
  battle.stage_sound = battle.drop_sound;
  r.current_stage = r.drop_stage;
  r.drop_stage = DrawStageBut(r.current_stage);
  const int opponent = *Ram(kCharacter2);
  r.character2 = DrawCharacter(opponent, opponent);
  r.fallen_player = -1;
  r.placed = 0;
  r.state = kFightOn;
  r.frames = 0;
}

}  // namespace

bool RingOutLetsOut(uint32_t object) {
  if (!TheBattle().lets_out) return false;
  object &= 0xFFFFFF;  // the 68000's address bus
  if (object != kPlayer1 && object != kPlayer2) return false;
  if (*Ram(object + kFighterShown) == 0) return false;
  const int x = int16_t(RamWord(object + kX));
  const int w = RamWord(object + kHalfWidth);
  const int camera = CameraX();
  const int m = WideMargin();
  return (camera >= kCameraRight - m && x + w >= camera + m + kPictureWidth) ||
         (camera <= m + kCameraLeft && x - w <= camera - m);
}

void RingOutTest(Machine&) {
  BattleRecord& r = TheBattle().record;
  if (r.fallen_player >= 0) return;
  const int camera = CameraX();
  const int m = WideMargin();
  for (int player = 0; player < 2; player++) {
    const int x = int16_t(RamWord(kPlayerX + kPlayerStride * uint32_t(player)));
    const int side = OverAnEnd(x, camera, m);
    if (side == 0) continue;
    r.fallen_player = player;
    r.fall_direction = side;
    r.state = kFalling;
    r.frames = 0;
    if (player == 1) Count(r.beaten);  // a ring out scores when player 2 fell
    return;
  }
}

void MakeDrop(Machine& machine) {
  Battle& battle = TheBattle();
  SparesInARow row(machine);
  Boot(machine, battle.next_fight, MakeNext);
  Boot(machine, battle.drop_spare, DropStage);
}

void RingOutBeforeFrame(Machine& machine) {
  const BattleRecord& r = TheBattle().record;
  machine.players[0] = machine.players[1] = 0;
  HoldStill();
  if (r.state == kJumping && r.frames >= kJumpFrom && r.frames <= kJumpTo)
    machine.players[0] = r.fall_direction == 1 ? kJumpRight : kJumpLeft;
}

void RingOutFalling(Machine& machine) {
  Battle& battle = TheBattle();
  BattleRecord& r = battle.record;
  Count(r.frames);
  MakeDrop(machine);
  if (r.frames >= kFallFrames && r.fallen_player == 0) {
    r.state = kOver;
    r.frames = 0;
    RaiseBest("ringout_best");
  } else if (r.frames >= kFallFrames && r.fallen_player == 1 && battle.next_fight.ready && battle.drop_spare.ready) {
    r.state = kJumping;
    r.frames = 0;
  } else if (battle.next_fight.frames > kSpareFrameLimit || battle.drop_spare.frames > kSpareFrameLimit) {
    ClearBattle();
  }
}

bool DropSceneShown(const BattleRecord& r) { return r.state == kJumping && r.frames >= kSceneFrom; }

int DropPicture(int c) {
  c = std::clamp(c, 0, kPromoteAt * 2);
  const int n = std::clamp(c < kSceneFrom ? 8 * c - 128 : 8 * c - 384, 0, kFull);
  return (768 - 2 * n) * n * n >> 16;
}

int DropSound(int c) {
  const int m = std::clamp((std::clamp(c, 0, kPromoteAt * 2) * 256 - 4096) >> 6, 0, kFull);
  return (768 - 2 * m) * m * m >> 16;
}

int DropShift(int c) {
  if (c < kRiseFrom) return 0;
  const int s = DropPicture(c);
  const int r = c < kSceneFrom ? s * kRiseRows / 256 : (s * kRiseRows - 12288) / 256;
  return std::clamp(r, -kPictureRows, kPictureRows);
}

void ShiftRows(std::vector<uint32_t>& picture, int rows) {
  const size_t w = picture.size() / kPictureRows;
  rows = std::clamp(rows, -kPictureRows, kPictureRows);
  const size_t moved = size_t(std::abs(rows)) * w;
  if (rows > 0) {
    std::copy(picture.begin() + ptrdiff_t(moved), picture.end(), picture.begin());
    std::fill(picture.end() - ptrdiff_t(moved), picture.end(), 0);
  } else if (rows < 0) {
    std::copy_backward(picture.begin(), picture.end() - ptrdiff_t(moved), picture.end());
    std::fill(picture.begin(), picture.begin() + ptrdiff_t(moved), 0);
  }
}

void DropStep(Machine& machine, Made* composed) {
  Battle& battle = TheBattle();
  BattleRecord& r = battle.record;
  if (composed) std::swap(live_frame, *composed);
  else Take(machine, battle.samples_before, live_frame);
  if (r.frames == 1) {
    battle.next_fight_sound.assign(kStageSoundStart, 0);
    battle.drop_sound.assign(kStageSoundStart, 0);
  }
  {
    SparesInARow row(machine);
    RunSpare(machine, battle.next_fight, DropFirst, &fight_frame, DropSecond);
    RunStage(machine, battle.drop_spare, r.drop_stage, r.drop_camera_x, r.drop_camera_y, drop_frame,
             DropSceneShown(r));
  }
  battle.next_fight_sound.insert(battle.next_fight_sound.end(), fight_frame.sound.begin(), fight_frame.sound.end());
  battle.drop_sound.insert(battle.drop_sound.end(), drop_frame.sound.begin(), drop_frame.sound.end());

  // the next fighters on the next stage
  const bool same = fight_frame.picture.size() == drop_frame.picture.size();
  if (same && DropSceneShown(r)) {
    for (size_t i = 0; i < fight_frame.picture.size(); i++) {
      const uint32_t p = fight_frame.picture[i];
      if (p & 0x80000000u) drop_frame.picture[i] = p & 0x00FFFFFF;
    }
  }

  // the old scene rises and fades; the new one settles from above and
  // brightens
  const int c = r.frames;
  if (c >= kSceneFrom && live_frame.picture.size() == drop_frame.picture.size())
    std::swap(live_frame.picture, drop_frame.picture);  // the drop stage's is taken afresh each frame
  if (c >= kRiseFrom) {
    ShiftRows(live_frame.picture, DropShift(c));
    const int s = DropPicture(c);
    const int brightness = c < kSceneFrom ? kFull - s : s;
    Darken(live_frame.picture.data(), live_frame.picture.size(), kFull - brightness);
  }

  // the old fight's sound fades as the next fight's and the next stage's
  // come in
  const int heard = DropSound(c);
  for (int16_t& sample : live_frame.sound) sample = int16_t(sample * (kFull - heard) / kFull);
  MixSound(live_frame.sound, battle.next_fight_sound, heard);
  MixSound(live_frame.sound, battle.drop_sound, heard);
  Give(machine, live_frame);

  if (c >= kPromoteAt) Land(machine);
}

}  // namespace kbx2recomp
