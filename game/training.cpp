// The training session and the aids it drives once a frame.
#include "game/training.h"

#include <iterator>
#include <vector>

#include "core/board/input_word.h"
#include "core/runtime/runtime.h"
#include "game/dummy.h"
#include "game/fight.h"
#include "game/frame_data.h"
#include "game/guest_memory.h"
#include "game/hidden_characters.h"
#include "game/hit_boxes.h"
#include "game/input_display.h"
#include "game/modes.h"
#include "game/battle.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/hud.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr const char* kPage = "Training mode";

// the game's routine that chooses the fight's stage
constexpr uint32_t kChooseStage = 0xAE7C;
constexpr uint32_t kReturnCycles = 16;  // rts

// work RAM beyond the shared places
constexpr uint32_t kStageScreen = 0xFF80AC;  // byte: 3 while the stage is chosen
constexpr uint8_t kChoosingStage = 3;
constexpr uint32_t kCameraCopies[4] = {0xFF8026, 0xFF82A0, 0xFF82A8, 0xFF8390};  // set with the camera's x
constexpr uint32_t kControls[2] = {0xFF8058, 0xFF805C};  // buttons, then stick, as the game read them
// player record fields
constexpr uint32_t kState = 0x04;        // byte: player 1 at 4 or more has chosen; player 2 at 3 or less chooses
constexpr uint32_t kXFraction = 0x12;
constexpr uint32_t kHealthBack = 0x50;   // health that can come back
constexpr uint32_t kHealthNow = 0x52;
constexpr uint32_t kCharacter = 0x382;   // byte, and its copy at kCharacterCopy
constexpr uint32_t kCharacterCopy = 0x3E0;
constexpr uint32_t kColour = 0x3AE;      // byte

constexpr uint16_t kFullHealth = 288;
constexpr uint8_t kLongestClock = 99;
constexpr int32_t kBootFrames = 4000;  // a boot that has not reached the choice by then gives up
constexpr int32_t kRefillAfter = 91;   // frames without a hit before health comes back
constexpr uint32_t kPressedFrames = 6;  // of every 16, the boot's presses

// HUD places, fractions of the picture
constexpr float kReadoutY = 0.17f;
constexpr float kHistoryY = 0.30f;
constexpr float kHistoryStep = 0.062f;

constexpr const char* kRestartChoices[] = {"Middle",          "Left corner",          "Right corner",
                                           "Middle, swapped", "Left corner, swapped", "Right corner, swapped"};
constexpr int kPlaces = 3;  // each place once as it is, once swapped
constexpr const char* kStageChoices[] = {"The game's choice", "Grimwake", "Slatehollow", "Spirehaugh", "Crimsonvey",
                                         "Ashmanor",          "Ostrevo",  "Gildmere",    "Fellwarren", "Endrask",
                                         "Mosskeen",          "Cogmarch", "Nethercradle"};
constexpr int kStages = int(std::size(kStageChoices)) - 1;

// "Start over": the camera's x and the two players' x by place; the middle
// keeps the camera as the round began
struct Place {
  int32_t camera;  // before the margin; -1 the camera as loaded
  int32_t margin;  // times WideMargin(), added to the camera
  uint16_t left;
  uint16_t right;
};
constexpr Place kPlacesAt[kPlaces] = {{-1, 0, 554, 728}, {256, 1, 280, 400}, {640, -1, 880, 1000}};

struct Training {
  uint8_t booting = 0;
  int32_t boot_frames = 0;
  uint8_t routing = 0;      // player 1's controls reach player 2 at the character choice
  uint16_t held_over = 0;   // bits held without a break since the routing began
  uint8_t fight_on = 0;     // a fight was under way at the end of the last frame
  uint8_t at_fight = 0;     // the mode words read a round at the end of the last frame
  std::vector<uint8_t> snapshot;     // the board as the round began
  std::vector<HudBox> previous_boxes;  // the hit boxes of the last frame's state
  std::vector<uint8_t> scratch;      // the live board while a snapshot loads
  bool fast_forward = false;         // the boot asked for it
};

Training& State() {
  static Training training;
  return training;
}

uint32_t Player(int i) { return kPlayer1 + kPlayerStride * uint32_t(i); }

// Both players' recoverable health within the full bar and the clock
// running: a fight is under way.
bool Fighting() {
  const uint8_t clock = *Ram(kClock);
  return RamWord(Player(0) + kHealthBack) <= kFullHealth && RamWord(Player(1) + kHealthBack) <= kFullHealth &&
         clock >= 1 && clock <= kLongestClock;
}

void AskFastForward(Training& t, bool on) {
  if (t.fast_forward == on) return;
  t.fast_forward = on;
  SetFastForward(on);
}

// every aid back to where a fight starts
void ResetAids() {
  fight::InputHistory& history = fight::TheInputHistory();
  history = fight::InputHistory{};
  fight::TheCombos().Reset();
  fight::TheDummy().Afresh();
  FramesReset();
}

// ---- before each frame

void Boot(Training& t, Machine& machine) {
  machine.players[0] = machine.players[1] = 0;
  if (*Ram(kScreen) != kCharacterChoice && t.boot_frames < kBootFrames) {
    const bool pressed = uint32_t(t.boot_frames) % 16 < kPressedFrames;
    t.boot_frames++;
    if (*Ram(kCredits) >= 2 || FeatureOn("free_play")) {
      machine.players[0] = machine.players[1] = pressed ? kInputStart : 0;
    } else {
      machine.players[0] = pressed ? kInputCoin : 0;
    }
    return;
  }
  t.booting = 0;
  AskFastForward(t, false);
}

bool AtChoiceForPlayer2() {
  return FeatureOn("training_mode") && RamWord(kModeWords[0]) == 2 && RamWord(kModeWords[1]) == 2 &&
         *Ram(kScreen) == kCharacterChoice && *Ram(Player(0) + kState) >= 4 && *Ram(Player(1) + kState) <= 3;
}

// Player 1 chooses player 2's character too: only what is pressed after
// player 1 chose reaches player 2.
void Route(Training& t, Machine& machine) {
  const uint16_t c = machine.players[0] & fight::kControlBits;
  const uint16_t before = t.routing ? t.held_over : fight::kControlBits;
  t.held_over = before & c;
  t.routing = 1;
  machine.players[1] |= uint16_t(c & ~before);
  machine.players[0] &= kInputStart | kInputCoin;
}

void DriveDummy(Machine& machine) {
  fight::DummyView view{};
  view.fighting = Fighting();
  view.code = FramesDoing(1);
  view.right = RamWord(Player(1) + 0x10) >= RamWord(Player(0) + 0x10);
  view.since_hit = fight::TheCombos().records[1].since;
  if (view.fighting && fight::Dummy::Guards()) {
    view.attack_in_range = AttackInRange(machine.m68k, Player(1));
    if (view.attack_in_range) view.guard_standing = GuardStanding(machine.m68k, Player(1));
  }
  fight::TheDummy().BeforeFrame(machine.players[0], machine.players[1], view);
}

// ---- after each frame

void PlayerAids(Machine& machine, int i, bool readout, bool refill, bool history, std::vector<HudLine>& lines) {
  const uint32_t player = Player(i);
  if (refill && fight::TheCombos().records[i].since >= kRefillAfter && RamWord(player + kHealthNow) < kFullHealth) {
    PutRamWord(player + kHealthNow, kFullHealth);
    PutRamWord(player + kHealthBack, kFullHealth);
  }
  if (readout) fight::TheCombos().Hud(i, lines, kReadoutY);
  fight::InputHistory& histories = fight::TheInputHistory();
  histories.Push(i, fight::ControlWord(*Ram(kControls[i]), *Ram(kControls[i] + 1)), false);
  if (history) histories.Hud(i, lines, kHistoryY, kHistoryStep);
}

// ---- the stage's choice

bool ChooseStage(M68K& m) {
  const WantedFight& wanted = *Wanted();
  const int characters[2] = {wanted.character1, wanted.character2};
  const int colours[2] = {wanted.colour1, wanted.colour2};
  for (int i = 0; i < 2; i++) {
    const uint32_t player = Player(i);
    int form = characters[i];
    if (characters[i] >= 0) {
      form = HiddenForm(i, characters[i]);
      guest::PutByte(m, player + kCharacter, uint8_t(form));
      guest::PutByte(m, player + kCharacterCopy, uint8_t(form));
    }
    if (colours[i] >= 0) {
      // a hidden form has two colours
      const bool hidden = characters[i] >= 0 && form != characters[i];
      guest::PutByte(m, player + kColour, uint8_t(hidden ? colours[i] & 1 : colours[i]));
    }
  }
  if (characters[0] >= 0 && guest::Byte(m, Player(0) + kCharacter) == guest::Byte(m, Player(1) + kCharacter) &&
      guest::Byte(m, Player(0) + kColour) == guest::Byte(m, Player(1) + kColour))
    guest::PutByte(m, Player(1) + kColour, guest::Byte(m, Player(1) + kColour) ^ 1);

  int stage = wanted.stage;
  if (stage == 0) {
    if (!FeatureOn("training_mode")) return false;
    stage = FeatureChoice("training_stage", int(std::size(kStageChoices)));
  }
  if (stage < 1 || stage > kStages || guest::Byte(m, kStageScreen) != kChoosingStage) return false;
  guest::PutWord(m, kStageWord, uint16_t((stage - 1) * 2));
  // the game's own choice is skipped: its routine returns at once
  m.pc = guest::Long(m, m.a[7]);
  m.a[7] += 4;
  m.cycles += kReturnCycles;
  return true;
}

}  // namespace

bool TrainingMode() { return FeatureOn("training_mode") || StageViewer() || BattleNoKnockOut(); }

void StartTraining(Machine& machine) {
  EndModes();
  EndBattle();
  SetFeature("training_mode", true);
  BootToChoice(machine);
}

void BootToChoice(Machine& machine) {
  machine.Reset();
  Training& t = State();
  t.booting = 1;
  t.boot_frames = 0;
  // asked again even when asked already: a reset may come while it is on
  t.fast_forward = true;
  SetFastForward(true);
}

bool Booting() { return State().booting != 0; }

void TrainingHit(int player, uint32_t lost, uint32_t back) {
  const uint8_t doing = FramesDoing(player);
  fight::TheCombos().Hit(player, lost + back, back, doing == fight::kReeling || doing == fight::kOther);
}

void TrainingContact(int player, bool guarded, uint8_t) { FramesContact(player, guarded); }

void TrainingBeforeFrame(Machine& machine) {
  Training& t = State();
  if (t.booting) return Boot(t, machine);
  if (AtChoiceForPlayer2()) return Route(t, machine);
  t.routing = 0;
  DriveDummy(machine);
}

void TrainingFrame(Machine& machine) {
  Training& t = State();
  if (StageViewer() || BattleMode()) {
    t.fight_on = t.at_fight = 0;
    return;
  }
  // the round as it begins, for "Start over"
  const bool at_fight = RoundFought();
  if (at_fight && !t.at_fight && FeatureOn("training_mode")) {
    t.snapshot.clear();
    Archive archive{&t.snapshot, 0, 1, 1};
    machine.Serialize(archive);
  }
  t.at_fight = at_fight;

  const bool readout = FeatureOn("damage_readout");
  const bool refill = FeatureOn("health_refill");
  const bool history = FeatureOn("input_display");
  const bool fighting = Fighting();
  if (!fighting || !t.fight_on) {
    t.fight_on = fighting;
    ResetAids();
    SetHud({});
    SetBoxes({});
    t.previous_boxes.clear();
    return;
  }

  std::vector<HudLine> lines;
  std::vector<HudBox> boxes;
  fight::TheCombos().Frame();
  for (int i = 0; i < 2; i++) PlayerAids(machine, i, readout, refill, history, lines);
  FramesHud(FeatureOn("frame_data"), FeatureOn("frame_meter"), lines, boxes);
  // the boxes of the state before this frame ran, placed on this frame's picture
  if (FeatureOn("hit_boxes")) {
    for (HudBox& box : t.previous_boxes) box.x += WideStage();
    boxes.insert(boxes.begin(), t.previous_boxes.begin(), t.previous_boxes.end());
    t.previous_boxes = fight::HitBoxes(machine);
  } else {
    t.previous_boxes.clear();
  }
  SetBoxes(std::move(boxes));
  fight::TheDummy().Hud(lines, kReadoutY);
  SetHud(std::move(lines));
}

void TrainingState(Archive& archive) {
  Training& t = State();
  SerializeTag(archive, MakeTag("TRAN"));
  auto field = [&archive](auto& value) {
    if (archive.ok) SerializeField(archive, value);
  };
  field(t.fight_on);
  field(fight::TheCombos().records);
  field(fight::TheInputHistory().records);
  if (archive.ok) fight::TheDummy().Serialize(archive);
  if (archive.ok) SerializeBytes(archive, t.snapshot);
  field(t.at_fight);
  if (archive.ok) FramesState(archive);
  // the boot is not saved: a state loaded while it runs ends it, or the
  // boot's presses would go on into the loaded game
  if (!archive.saving && !RunningAhead() && t.booting) {
    t.booting = 0;
    AskFastForward(t, false);
  }
}

void RestartTraining(Machine& machine) {
  Training& t = State();
  if (t.snapshot.empty() || !FeatureOn("training_mode")) return;
  int v = FeatureChoice("restart_at", int(std::size(kRestartChoices)));
  const uint16_t stick = machine.players[0];
  if (stick & kInputStick) {
    const bool up = stick & kInputUp;
    const int place = stick & kInputLeft ? 1 : stick & kInputRight ? 2 : up ? 0 : v % kPlaces;
    const bool swapped = ((stick & kInputDown) != 0) != (v >= kPlaces && !up);
    v = place + kPlaces * swapped;
    SetFeatureValue("restart_at", v);
  }

  // a snapshot that does not load (from a damaged state file) leaves the
  // board as it was, and is dropped
  t.scratch.clear();
  Archive live{&t.scratch, 0, 1, 1};
  machine.Serialize(live);
  Archive archive{&t.snapshot, 0, 0, 1};
  machine.Serialize(archive);
  if (!archive.ok) {
    Archive back{&t.scratch, 0, 0, 1};
    machine.Serialize(back);
    t.snapshot.clear();
    return;
  }

  const Place& place = kPlacesAt[v % kPlaces];
  const uint16_t camera = place.camera < 0 ? RamWord(kCameraX) : uint16_t(place.camera + place.margin * WideMargin());
  const bool swapped = v >= kPlaces;
  const uint16_t xs[2] = {swapped ? place.right : place.left, swapped ? place.left : place.right};
  for (int i = 0; i < 2; i++) {
    PutRamWord(Player(i) + 0x10, xs[i]);
    PutRamWord(Player(i) + kXFraction, 0);
  }
  for (uint32_t copy : kCameraCopies) PutRamWord(copy, camera);
  PutRamWord(kCameraX, camera);
  t.fight_on = 1;
  ResetAids();
}

void RegisterTraining() {
  AddHook(kChooseStage, "ChooseStage", ChooseStage);
  Game& game = *TheGame();
  game.commands.push_back(
      {"training_restart", kPage, "Start over",
       "In a training session: the round as it began, with the players where \"Start over at\" says. Backspace or a "
       "gamepad's left shoulder does this while playing; the stick held as it is pressed chooses the place (left, "
       "right: a corner; down: sides swapped; up: the middle).",
       RestartTraining, 1});
  auto add = [&game](const char* key, const char* title, uint32_t flags, std::vector<const char*> choices,
                     const char* help) { game.features.push_back({key, kPage, title, help, flags, std::move(choices)}); };
  add("restart_at", "Start over at", 0, {std::begin(kRestartChoices), std::end(kRestartChoices)},
      "Where \"Start over\" puts the players: the middle or a corner, player 1 on the left or (swapped) on the right.");
  add("training_stage", "Stage", 0, {std::begin(kStageChoices), std::end(kStageChoices)},
      "Where a training session's fight is: the game's own choice (at random, from those that go with player 2's "
      "character) or a stage named here. Takes effect when the characters are next chosen.");
  add("training_mode", "Training session", recomp::kFeatureSessionOnly, {},
      "The fight has no clock and nobody is knocked out. (\"Start\" above switches this on and takes the game to the "
      "character choice; Reset ends it.)");
  add("damage_readout", "Combo readout", 0, {},
      "Under the bar of the player hit: what the hit took off; for a combo (hits landing before the player is free "
      "again) the hits and the damage; how much of it is lost for good and how much comes back; the round's best.");
  add("input_display", "Input display", 0, {},
      "Shows what each player presses and for how many frames: the stick as a keypad number (5 is the middle, 6 "
      "right, 2 down), then the buttons.");
  add("hit_boxes", "Hit boxes", 0, {},
      "Draws the boxes the game tests: where a player can be hit (blue), attacks (red; orange for things thrown), "
      "and the boxes that keep the players apart (green).");
  add("frame_data", "Frame data", 0, {},
      "After a move: the step it can first hit on (startup), how many it can hit for (active) and how many follow "
      "before the player can act (recovery). After a hit or a guarded one: who can act first, by how many steps "
      "(+: the attacker).");
  add("frame_log", "Frame data log", 0, {},
      "Writes every move's frame data to frame_data.csv, beside the settings file: the character, what was held as "
      "it began, startup, active, recovery and the advantage after a hit or a guarded one.");
  add("frame_meter", "Frame meter", 0, {},
      "A row of cells for each player, one for every step of the game: green before a move can hit, red while it "
      "can, blue after; yellow reeling from a hit, light blue from a guarded one; grey in the air.");
  add("health_refill", "Health refills", 0, {}, "A player's health comes back when they have not been hit for a moment.");
  fight::RegisterDummy(fight::GameDummyOptions());
}

}  // namespace kbx2recomp
