// Survival and endless battle, and what ring out shares with them: the
// start and end of a mode, the steps before and after each frame, the
// state machine of a run of fights (to the round, fighting, the next fight
// readied on a spare machine and swapped in, over), the text over the
// picture and the best scores. The stage drawn from spare machines and ring
// out's own states are called from here at their places in the frame.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "core/board/input_word.h"
#include "game/battle.h"
#include "game/battle_record.h"
#include "game/modes.h"
#include "game/names.h"
#include "game/services.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// the game's work RAM, beyond what recomp/game_ram.h names
constexpr uint32_t kMainMode = kModeWords[0];  // 0 after a board reset
constexpr uint16_t kChoosingMode = 2;          // the first two mode words at the character choice
constexpr uint32_t kKnockDown = 0xFF810C;  // byte: 1 player 2 went down, 2 player 1
constexpr uint8_t kPlayer2Down = 1, kPlayer1Down = 2;
constexpr uint32_t kHealth1 = kPlayer1 + 0x52;  // player 1's two health words, 288 full
constexpr uint32_t kHealth2 = kPlayer1 + 0x50;
constexpr uint32_t kControl[2] = {0xFF8780, 0xFF8B80};    // byte: 2, the players' controls
constexpr uint32_t kCharacter[2] = {0xFF8782, 0xFF8B82};  // byte
constexpr uint32_t kColour1 = 0xFF87AE;                   // byte
constexpr uint32_t kComputer[2] = {0xFF87B4, 0xFF8BB4};   // byte: 1 while the game plays it
constexpr uint8_t kPlayersControl = 2;
// object slots: the two fighters, their companions, 32 thrown things; the
// first byte is not 0 while a slot is in use, the long at +0x10 its x in
// 1/65536 pixel
constexpr uint32_t kOwnSlots[4] = {kPlayer1, kPlayer2, 0xFF8C00, 0xFF9000};
constexpr uint32_t kThrownSlots = 0xFF9400;
constexpr uint32_t kThrownStride = 0x100;
constexpr int kThrownCount = 32;
constexpr uint32_t kSlotX = 0x10;

constexpr uint16_t kPassed = kInputStick | kInputAttacks;  // start and coin never reach the game
constexpr int kIdleGiveBack = 600;
constexpr int kFadeInFrames = 24;
constexpr int kDarkenFrom = 207;  // frames after a knock-down
constexpr int kPromoteAt = 230;
constexpr int kOverFrames = 480;
constexpr int kSpareFramesPerFrame = 4;
constexpr int kBestMost = 99;
constexpr int kFull = 256;  // fade weights are out of 256
constexpr int kScrollCameraX = 448;
constexpr int32_t kCarriedMost = 240, kCarriedBack = 48;

constexpr const char* kSurvivalBest = "survival_best";
constexpr const char* kRingOutBest = "ringout_best";
constexpr const char* kFighterKeys[2] = {"endless_one", "endless_two"};
constexpr const char* kEndlessStage = "endless_stage";

// endless_stage's values before the 12 stages
constexpr int kStageChoiceShuffle = 0, kStageChoiceScroll = 1, kStageChoiceFirst = 2;

Battle battle;
std::optional<uint32_t> fixed_seed;

// A count that stops at the largest int rather than wrap: a loaded body
// may hold any value.
void Count(int32_t& counter) {
  if (counter < INT32_MAX) counter++;
}

uint32_t NextRandom() {
  uint32_t x = battle.record.random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  battle.record.random = x;
  return x;
}

// 32 bits of the system's random source; without one, the clock mixed with
// the process id. Bit 0 set: the xorshift never leaves 0.
uint32_t Seed() {
  if (fixed_seed) return *fixed_seed | 1;
  try {
    std::random_device device("/dev/urandom");
    return device() | 1;
  } catch (...) {
    uint64_t x = uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) ^
                 uint64_t(getpid()) << 32;
    // splitmix64's finish spreads every bit of both over the result
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return uint32_t(x ^ (x >> 31) ^ (x >> 32)) | 1;
  }
}

// endless_one and endless_two: 0 Random, 1 to 15 the character ids 0 to 10
// and 12 to 15; -1 for Random and any value outside
int FighterChoice(int value) {
  if (value < 1 || value > kCharacterIds - 1) return -1;
  return value <= kNoCharacter ? value - 1 : value;
}

// endless_stage 2 to 13 name a stage; anything else draws one
int EndlessStage() {
  const int value = FeatureValue(kEndlessStage);
  if (value >= kStageChoiceFirst && value < kStageChoiceFirst + kStages) return value - 1;
  return DrawStage();
}

void WithdrawFastForward() {
  if (!battle.fast_forward_asked) return;
  battle.fast_forward_asked = false;
  SetFastForward(false);
}

void WishFastForward(bool wish) {
  if (wish == battle.fast_forward_asked) return;
  battle.fast_forward_asked = wish;
  SetFastForward(wish);
}

// survival and ring out let player 1 choose at normal speed
bool PlayerChooses() {
  const int32_t mode = battle.record.mode;
  return (mode == kSurvival || mode == kRingOut) && RamWord(kMainMode) == kChoosingMode &&
         RamWord(kModeWords[1]) == kChoosingMode && *Ram(kScreen) == kCharacterChoice;
}

// ---- the commands

void StartBattle(Machine& machine, BattleKind kind) {
  EndModes();
  ClearBattle();
  SetFeature("training_mode", false);
  BattleRecord& r = battle.record;
  r.mode = kind;
  r.state = kToRound;
  r.random = Seed();
  if (kind == kEndless) {
    r.character1 = FighterChoice(FeatureValue(kFighterKeys[0]));
    r.character2 = FighterChoice(FeatureValue(kFighterKeys[1]));
    const bool random2 = r.character2 < 0;
    if (r.character1 < 0) r.character1 = DrawCharacter(r.character2, r.character2);
    if (random2) r.character2 = DrawCharacter(r.character1, r.character1);
    r.computer1 = r.computer2 = 1;
    r.stage = EndlessStage();
    const int choice = FeatureValue(kEndlessStage);
    r.stage_kind = choice == kStageChoiceShuffle ? kShuffle : choice == kStageChoiceScroll ? kScroll : kOneStage;
    if (r.stage_kind != kOneStage) {
      r.current_stage = r.stage;
      r.scroll_position = ScrollStart();
    }
  } else {
    r.character1 = -1;
    r.character2 = DrawCharacter(-1, -1);
    r.computer2 = 1;
    r.stage = 0;
    if (kind == kRingOut) {
      r.stage_kind = kRingOutStages;
      r.current_stage = DrawStage();
      r.drop_stage = DrawStageBut(r.current_stage);
    }
  }
  if (r.stage_kind != kOneStage) battle.stage_sound.assign(kStageSoundStart, 0);
  machine.Reset();
}

void StartSurvival(Machine& machine) { StartBattle(machine, kSurvival); }
void StartRingOut(Machine& machine) { StartBattle(machine, kRingOut); }
void StartEndless(Machine& machine) { StartBattle(machine, kEndless); }

// ---- before each frame

void ToTheRound(Machine& machine) {
  BattleRecord& r = battle.record;
  const bool choosing = PlayerChooses();
  WishFastForward(!choosing);
  const bool ready = ToRound(machine, r.round_frames, r.mode != kEndless);
  if (ready && (r.stage_kind == kOneStage || battle.stage_spare.ready)) {
    WithdrawFastForward();
    r.state = kFightOn;
    r.frames = 0;
    r.fade_in = kFadeInFrames;
    r.character1 = *Ram(kCharacter[0]);
    r.character2 = *Ram(kCharacter[1]);
    if (r.mode != kEndless) r.colour1 = *Ram(kColour1);
    if (r.stage_kind != kOneStage) PlaySound(kStageTune);
    if (r.mode == kRingOut) {
      r.character2 = DrawCharacter(r.character2, r.character2);
      EmptySpare(battle.next_fight);
    }
  } else if (!choosing && r.round_frames > kSpareFrameLimit) {
    ClearBattle();
  }
}

// endless battle: a press takes the fighter over; 600 idle frames give it back
void TakeOver(uint16_t pressed, uint8_t& computer, int32_t& idle) {
  if (pressed) {
    computer = 0;
    idle = 0;
    return;
  }
  if (computer) return;
  const int32_t before = idle;
  Count(idle);
  if (before >= kIdleGiveBack) computer = 1;
}

// the stages go by: everything in the game's object slots moves left
void ScrollObjects(int speed) {
  auto move = [speed](uint32_t slot) {
    if (*Ram(slot)) PutRamLong(slot + kSlotX, RamLong(slot + kSlotX) - uint32_t(speed) * 256);
  };
  for (uint32_t slot : kOwnSlots) move(slot);
  for (int k = 0; k < kThrownCount; k++) move(kThrownSlots + kThrownStride * uint32_t(k));
}

void Fight(Machine& machine) {
  BattleRecord& r = battle.record;
  battle.lets_out = r.mode == kRingOut;
  const uint16_t pressed[2] = {uint16_t(machine.players[0] & kPassed), uint16_t(machine.players[1] & kPassed)};
  if (r.mode == kEndless) {
    TakeOver(pressed[0], r.computer1, r.idle1);
    TakeOver(pressed[1], r.computer2, r.idle2);
  }
  machine.players[0] = r.computer1 ? 0 : pressed[0];
  machine.players[1] = r.computer2 ? 0 : pressed[1];
  *Ram(kComputer[0]) = r.computer1;
  *Ram(kControl[0]) = kPlayersControl;
  *Ram(kComputer[1]) = r.computer2;
  *Ram(kControl[1]) = kPlayersControl;
  if (r.stage_kind == kScroll) {
    CameraAt()->x = kScrollCameraX;
    ScrollObjects(ScrollSpeed());
  }
}

// ---- after each frame: the state's work, giving how dark the picture goes

void KnockedDown() {
  BattleRecord& r = battle.record;
  const uint8_t down = *Ram(kKnockDown);
  if (down == 0) return;
  r.player1_lost = down == kPlayer1Down;
  r.state = kKnockedDown;
  r.frames = 0;
  EmptySpare(battle.next_fight);
  if (r.mode == kSurvival) {
    if (down == kPlayer2Down) {
      Count(r.beaten);
      auto carried = [](uint32_t address) {
        return std::clamp<int32_t>(int16_t(RamWord(address)), 0, kCarriedMost) + kCarriedBack;
      };
      r.carried1 = carried(kHealth1);
      r.carried2 = std::max(carried(kHealth2), r.carried1);
      r.character2 = DrawCharacter(r.character2, r.character2);
    } else if (down == kPlayer1Down) {
      r.state = kOver;
      RaiseBest(kSurvivalBest);
    }
    return;
  }
  // endless battle: whoever went down is replaced
  const int side = down == kPlayer1Down ? 0 : 1;
  int32_t& fighter = side == 0 ? r.character1 : r.character2;
  const int chosen = FighterChoice(FeatureValue(kFighterKeys[side]));
  fighter = chosen >= 0 && chosen != fighter ? chosen : DrawCharacter(r.character1, r.character2);
  Count(r.beaten);
  if (r.stage_kind == kOneStage) r.stage = EndlessStage();
}

// State 2: the next fight boots on its spare while the picture darkens;
// once it is ready, from frame 230, it becomes the live game.
int NextFight(Machine& machine, bool& stage_ran) {
  BattleRecord& r = battle.record;
  Spare& next = battle.next_fight;
  Count(r.frames);
  for (int k = 0; k < kSpareFramesPerFrame && !next.ready && next.frames <= kSpareFrameLimit; k++)
    RunSpare(machine, next, MakeNext, nullptr, nullptr);
  int darkness = 0;
  if (r.frames >= kPromoteAt && next.ready) {
    if (r.stage_kind != kOneStage) {
      FadeStages(machine, 0);
      stage_ran = true;
    }
    Promote(machine, next);
    if (r.mode == kSurvival) {
      PutRamWord(kHealth1, uint16_t(r.carried1));
      PutRamWord(kHealth2, uint16_t(r.carried2));
    }
    if (r.stage_kind != kOneStage) PlaySound(kStageTune);
    r.state = kFightOn;
    r.frames = 0;
    r.fade_in = kFadeInFrames;
    darkness = kFull;
  } else if (r.frames >= kDarkenFrom) {
    // 10 at frame 207, 256 at 230, black from then on while it waits
    darkness = int(std::min<int64_t>((int64_t(r.frames) * kFull - 52736) / 24, kFull + 1));
  }
  if (next.frames > kSpareFrameLimit) ClearBattle();
  return darkness;
}

void Over(Machine& machine) {
  Count(battle.record.frames);
  if (battle.record.frames > kOverFrames) {
    ClearBattle();
    machine.Reset();
  }
}

int StateWork(Machine& machine, bool& stage_ran) {
  BattleRecord& r = battle.record;
  switch (r.state) {
    case kFightOn:
      if (r.mode == kRingOut) {
        RingOutTest(machine);
        MakeDrop(machine);
      } else {
        KnockedDown();
      }
      return 0;
    case kKnockedDown:
      return NextFight(machine, stage_ran);
    case kOver:
      Over(machine);
      return 0;
    case kFalling:
      RingOutFalling(machine);
      return 0;
    case kJumping:
      Count(r.frames);
      return 0;
    default:
      return 0;
  }
}

void Picture(Machine& machine, int darkness, bool stage_ran) {
  const BattleRecord& r = battle.record;
  if (r.stage_kind == kOneStage) {
    if (darkness != 0) Darken(machine.picture.data(), size_t(machine.width) * kPictureRows, darkness);
    return;
  }
  // in state 5 the drop step goes on from the stage step's frame, which
  // stays with it rather than going to the machine and back, and the stage
  // spare and the drop step's two run in one row: the live game is put
  // aside once for the three
  Made* composed = nullptr;
  std::optional<SparesInARow> row;
  if (r.state == kJumping) row.emplace(machine);
  if (!stage_ran) {
    const int weight = (r.state == kJumping && r.placed) || darkness > kFull ? 0 : kFull - darkness;
    composed = FadeStages(machine, weight, r.state == kJumping, !DropSceneShown(r));
  }
  if (r.state == kJumping) DropStep(machine, composed);
}

HudLine Centred(float y, const char* format, int value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return HudLine{0.5f, y, 0, text};
}

void Texts() {
  const BattleRecord& r = battle.record;
  std::vector<HudLine> lines;
  if (r.mode == kSurvival && (r.state == kFightOn || r.state == kKnockedDown)) {
    lines.push_back(Centred(0.21f, "Beaten: %d", r.beaten));
  } else if (r.state == kOver) {
    const bool ring_out = r.mode == kRingOut;
    lines.push_back(HudLine{0.5f, 0.36f, 0, ring_out ? "RING OUT" : "SURVIVAL OVER"});
    lines.push_back(Centred(0.46f, ring_out ? "Ring outs: %d" : "Opponents beaten: %d", r.beaten));
    const int best = FeatureValue(ring_out ? kRingOutBest : kSurvivalBest);
    lines.push_back(Centred(0.54f, "Best: %d", std::max(best, r.beaten)));
  }
  SetHud(std::move(lines));
  SetBoxes({});
}

// The fallen fighter's shadow, and what the video draws: endless battle and
// ring out hide the panel, or draw only the fighters, marked, over a stage
// of a spare. The board's own drawing is put back once, on the frame they
// stop, so a mask the player asked for otherwise stays.
void ShadowAndVideo(Machine& machine) {
  const BattleRecord& r = battle.record;
  const int shadow = r.mode == kRingOut ? r.fallen_player : -1;
  if (shadow != battle.shadow_player) {
    battle.shadow_player = shadow;
    NoShadow(machine, shadow);
  }
  if (r.mode == kNoBattle && StageViewer()) {
    battle.video_set = false;  // the viewer's own
    return;
  }
  Video& video = machine.video;
  if ((r.mode == kEndless || r.mode == kRingOut) && r.state != kToRound) {
    const bool stages = r.stage_kind != kOneStage;
    video.layers = stages ? 1 : 15;
    video.hide = stages ? NotTheFighters : ThePanel;
    video.mark = stages ? 1 : 0;
    battle.video_set = true;
  } else if (battle.video_set) {
    video.layers = 15;
    video.hide = nullptr;
    video.mark = 0;
    battle.video_set = false;
  }
}

}  // namespace

// ---- what the others ask

Battle& TheBattle() { return battle; }

bool BattleMode() { return battle.record.mode != kNoBattle; }

bool BattleNoClock() { return battle.record.mode == kEndless || battle.record.mode == kRingOut; }

bool BattleNoKnockOut() { return battle.record.mode == kRingOut; }

void EndBattle() { ClearBattle(); }

void SetBattleSeed(std::optional<uint32_t> seed) { fixed_seed = seed; }

void ClearBattle() {
  if (battle.record.mode == kNoBattle) return;
  battle.record = BattleRecord{};
  for (Spare* spare : {&battle.next_fight, &battle.stage_spare, &battle.next_stage_spare, &battle.drop_spare})
    EmptySpare(*spare);
  battle.lets_out = false;
  *Wanted() = WantedFight{};
  *CameraAt() = CameraPlace{};
  WithdrawFastForward();
  SetHud({});
}

int DrawCharacter(int not_this, int nor_this) {
  for (;;) {
    const int id = int(NextRandom() & 0xF);
    if (id != kNoCharacter && id != not_this && id != nor_this) return id;
  }
}

int DrawStage() { return int(NextRandom() % kStages) + 1; }

int DrawStageBut(int stage) {
  for (;;) {
    const int drawn = DrawStage();
    if (drawn != stage) return drawn;
  }
}

void EmptySpare(Spare& spare) {
  spare.state.clear();
  spare.ready = false;
  spare.frames = 0;
}

void MakeNext(Machine& machine) {
  const BattleRecord& r = battle.record;
  WantedFight& wanted = *Wanted();
  wanted.stage = r.stage;
  wanted.character1 = r.character1;
  wanted.character2 = r.character2;
  wanted.colour1 = r.colour1;
  battle.next_fight.ready = ToRound(machine, battle.next_fight.frames, false);
}

void RaiseBest(const char* key) {
  const int32_t beaten = battle.record.beaten;
  if (beaten > FeatureValue(key)) SetFeatureValue(key, std::min(beaten, kBestMost));
}

void Darken(uint32_t* pixels, size_t count, int darkness) {
  const uint32_t keep = uint32_t(std::clamp(kFull - darkness, 0, kFull));
  for (size_t i = 0; i < count; i++) {
    const uint32_t p = pixels[i];
    // red and blue together, green apart: neither product reaches the next colour
    pixels[i] = ((p & 0xFF00FF) * keep >> 8 & 0xFF00FF) | ((p & 0xFF00) * keep >> 8 & 0xFF00);
  }
}

int ScrollSpeed() {
  constexpr int kSpeeds[] = {64, 128, 256};
  return kSpeeds[std::clamp(FeatureValue("endless_scroll"), 0, 2)];
}

int ShufflePeriod() {
  constexpr int kMinutes[] = {1, 2, 3, 5, 10};
  return kMinutes[std::clamp(FeatureValue("endless_shuffle"), 0, 4)] * 3600;
}

// ---- the frame steps

void BattleBeforeFrame(Machine& machine) {
  BattleRecord& r = battle.record;
  if (r.mode == kNoBattle) return;
  battle.samples_before = machine.audio.size();
  WantedFight& wanted = *Wanted();
  wanted.stage = r.stage;
  wanted.character1 = r.character1;
  wanted.character2 = r.character2;
  wanted.colour1 = r.colour1;
  switch (r.state) {
    case kOver:
      machine.players[0] = machine.players[1] = 0;
      return;
    case kToRound:
      ToTheRound(machine);
      return;
    case kFalling:
    case kJumping:
      RingOutBeforeFrame(machine);
      return;
    default:
      Fight(machine);
  }
}

void BattleFrame(Machine& machine) {
  BattleRecord& r = battle.record;
  if (r.mode != kNoBattle) {
    battle.lets_out = false;
    if (r.state != kToRound && RamWord(kMainMode) == 0) {
      ClearBattle();  // the board was reset
    } else {
      bool stage_ran = false;  // a promotion ran the stage step already
      int darkness = StateWork(machine, stage_ran);
      if (r.mode != kNoBattle) {
        if (r.state == kFightOn && r.fade_in > 0) {
          darkness = std::max(darkness, int(int64_t(r.fade_in) * kFull / kFadeInFrames));
          r.fade_in--;
        }
        Picture(machine, darkness, stage_ran);
        Texts();
      }
    }
  }
  ShadowAndVideo(machine);
}

// ---- the battle section: the record's 120 bytes, then the four spares

namespace {

void SerializeSpare(Archive& archive, Spare& spare) {
  SerializeBytes(archive, spare.state);
  uint8_t ready = spare.ready ? 1 : 0;
  SerializeField(archive, ready);
  spare.ready = ready != 0;
  SerializeField(archive, spare.frames);
}

// A body that means nothing, or one whose draws would never end (a random
// state of 0 stays 0), is refused.
bool Meaningful(const BattleRecord& r) {
  return r.random != 0 && r.mode >= kNoBattle && r.mode <= kRingOut && r.state >= kToRound &&
         r.state <= kJumping && r.stage_kind >= kOneStage && r.stage_kind <= kRingOutStages;
}

}  // namespace

void BattleState(Archive& archive) {
  SerializeTag(archive, MakeTag("BATT"));
  Spare* spares[4] = {&battle.next_fight, &battle.stage_spare, &battle.next_stage_spare, &battle.drop_spare};
  if (archive.saving) {
    SerializeField(archive, battle.record);
    for (Spare* spare : spares) SerializeSpare(archive, *spare);
    return;
  }
  // loaded aside, taken whole or not at all
  BattleRecord record = battle.record;
  Spare loaded[4];
  SerializeField(archive, record);
  for (Spare& spare : loaded) SerializeSpare(archive, spare);
  if (!archive.ok || !Meaningful(record)) {
    archive.ok = 0;
    return;
  }
  battle.record = record;
  for (int k = 0; k < 4; k++) *spares[k] = std::move(loaded[k]);
  if (RunningAhead()) return;
  // the front end's fast-forward is this run's to withdraw, whatever the
  // state wants; the state's own wish is asked again before its next frame
  WithdrawFastForward();
  battle.stage_sound.assign(kStageSoundStart, 0);
  battle.next_stage_sound.assign(kStageSoundStart, 0);
}

// ---- registration

namespace {

// "0" to "99", built once for the run
const std::vector<const char*>& Counts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> numbers;
    for (int n = 0; n <= kBestMost; n++) numbers.push_back(std::to_string(n));
    return numbers;
  }();
  static const std::vector<const char*> choices = [] {
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    return pointers;
  }();
  return choices;
}

std::vector<const char*> FighterChoices() {
  std::vector<const char*> choices = {"Random"};
  for (int id = 0; id < kCharacterIds; id++)
    if (id != kNoCharacter) choices.push_back(kCharacterNames[id]);
  return choices;
}

std::vector<const char*> StageChoices() {
  std::vector<const char*> choices = {"Shuffle", "Scroll"};
  choices.insert(choices.end(), std::begin(kStageNames), std::end(kStageNames));
  return choices;
}

}  // namespace

void RegisterBattle() {
  Game& game = *TheGame();
  game.pages.push_back({"Survival", "Alternative modes",
                        "One opponent after another on the health you have left. How many can you beat?", 0});
  game.pages.push_back({"Endless battle", "Alternative modes",
                        "Two fighters the game plays, for as long as you like. Touch the controls to take one over.",
                        0});
  game.commands.push_back({"survival_start", "Survival", "Start",
                           "Choose a character; then one opponent after another, each on a knock-down. Your health "
                           "is what the fight before left you, and a little back. Over the first time you go down.",
                           StartSurvival, 0});
  game.features.push_back({kSurvivalBest, "Survival", "Best",
                           "The most opponents beaten in one survival. (Left puts it back.)", 0, Counts()});
  game.pages.push_back({"Ring out", "Alternative modes",
                        "No health: knock your opponent over the end of the stage, and jump down to the next.", 0});
  game.commands.push_back({"ringout_start", "Ring out", "Start",
                           "Choose a character. Nobody loses health: the ends of a stage are open, and a fighter "
                           "knocked over one falls. Knock your opponent out and you jump down to the next stage; "
                           "over when you fall.",
                           StartRingOut, 0});
  game.features.push_back(
      {kRingOutBest, "Ring out", "Best", "The most ring outs in one go. (Left puts it back.)", 0, Counts()});
  game.commands.push_back({"endless_start", "Endless battle", "Start",
                           "Two fighters played by the game: no bars, no clock, and the one knocked down is "
                           "replaced. Press anything to take a fighter over; ten idle seconds give it back.",
                           StartEndless, 0});
  game.features.push_back({kFighterKeys[0], "Endless battle", "Fighter 1",
                           "Who is on player 1's side: someone new each time, or always the same.", 0,
                           FighterChoices()});
  game.features.push_back({kFighterKeys[1], "Endless battle", "Fighter 2",
                           "Who is on player 2's side: someone new each time, or always the same.", 0,
                           FighterChoices()});
  game.features.push_back({kEndlessStage, "Endless battle", "Stage",
                           "Where they fight. Shuffle: a stage that fades into another every so often. Scroll: the "
                           "stages go by, one after another, and the fighters are carried along. Or one stage.",
                           0, StageChoices()});
  game.features.push_back({"endless_shuffle", "Endless battle", "Shuffle every",
                           "Shuffle: how long they fight on a stage before it fades into another.", 0,
                           {"1 minute", "2 minutes", "3 minutes", "5 minutes", "10 minutes"}});
  game.features.push_back({"endless_scroll", "Endless battle", "Scroll speed", "Scroll: how fast the stages go by.",
                           0, {"Slow", "Medium", "Fast"}});
}

}  // namespace kbx2recomp
