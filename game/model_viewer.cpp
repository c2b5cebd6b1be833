// The model viewer's registration, its start and stop, the step before each
// frame and its rule for saved states. What it shows is a real round that it
// sets up and keeps going: the start boots the board, fast-forward, into a
// round with the chosen character as player 1 on the chosen stage; then,
// before each frame, player 2 is kept out of the picture, the clock at 99,
// and player 1 either stands under the player's control or is shown the
// frame records of an animation one after another.
#include <algorithm>
#include <string>
#include <vector>

#include "game/battle.h"
#include "game/colour_editor.h"
#include "game/model_viewer.h"
#include "game/model_viewer_state.h"
#include "game/modes.h"
#include "game/names.h"
#include "game/services.h"
#include "recomp/game.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// player 1 set down here once the round runs; player 2 this far to its right
constexpr uint16_t kStartX = 0x0280;
// Added to player 1's x before each frame: from 0x0280, player 2 goes to 0x0580.
constexpr uint16_t kPlayer2Away = 0x0300;
constexpr uint32_t kPlayer1Moves = kPlayer1 + 0x06;  // word: 0 hands player 1 back to the game
constexpr uint32_t kPlayer2X = kPlayer2 + 0x10;
constexpr uint32_t kPlayer2Hidden = 0xFF8934;  // byte
// Counted in ToRound's frames: at 60 a second, 150 seconds of the board's time.
constexpr int32_t kBootLimit = 9000;
constexpr int32_t kNameFrames = 120;
// A held left or right steps at count 0, then at 20, 28, 36 and so on: from 20 up, the counts that
// leave 4 when divided by 8.
constexpr int32_t kHeldFirst = 20, kHeldEvery = 8, kHeldPhase = 4;
constexpr int32_t kRepeatMost = 10;
constexpr int32_t kFramesPerSecond = 60;
constexpr uint16_t kRight = 1, kLeft = 2;

constexpr const char* kCharacterKey = "model_character";
constexpr const char* kBackgroundKey = "model_background";
constexpr const char* kAnimationKey = "model_animation";

ModelViewerState viewer;
// What NoShadow was last told. It stays outside the viewer's record because StopModel clears that,
// and the next ModelBeforeFrame must still see that the shadows are to be given back.
bool shadows_off = false;
bool fast_forwarding = false;

// ModelFrame clamps the character and background in the same way before comparing them with the
// record. If the two clamps differed, an out-of-range value would restart the viewer over and
// over.
int32_t Held(const char* key, int32_t last) { return std::clamp(FeatureValue(key), 0, last); }

// Stages count from 1 here, so background 0 asks for stage 1 and 11 for stage 12. White and black
// take stage 1, which ModelFrame paints over.
int32_t WantedStage(int32_t background) { return background < kWhite ? background + 1 : 1; }

// Passes on changes alone, so a repeated wish does not reach SetFastForward again.
void WishFastForward(bool wish) {
  if (wish == fast_forwarding) return;
  fast_forwarding = wish;
  SetFastForward(wish);
}

// Shows the frame record to player 1, held there: the game does not move on
// from it by itself.
void ShowFrame(Machine& machine, uint32_t frame) {
  PutRamLong(kFramePointer, frame);
  // The copy comes first, since the record's own first byte, its length in frames, must then give
  // way to the held mark.
  for (uint32_t k = 0; k < 4; k++) *Ram(kFrameBytes + k) = machine.Read8(frame + k);
  *Ram(kFrameBytes) = kFrameHeld;
  // Animate has read left and right by now; clearing the controls keeps them from the game while
  // an animation shows.
  machine.players[0] = 0;
}

// Step 10: animation a goes on by a frame; false when it has no first record.
bool PlayAnimation(Machine& machine, int32_t id, int32_t a, bool play_all) {
  ModelViewerState& v = viewer;
  // Numbers run from 1 through the three lists: 35 is list 0, index 34 (A34), and 257 is list 1,
  // index 0 (B0).
  const int32_t list = (a - 1) / kListLength, index = (a - 1) % kListLength;
  const uint32_t address = AnimationAddress(machine, id, list, index);
  if (address == 0) return false;
  // Standing leaves shown_list at 0, which no animation matches, so an animation chosen after it
  // starts from its first record with its name shown again.
  if (list + 1 != v.shown_list || index != v.shown_index || address != v.animation_start) {
    v.shown_list = list + 1;
    v.shown_index = index;
    v.animation_start = v.frame = address;
    v.hold = machine.Read8(address);
    v.repeat_wait = 0;
    v.name_timer = kNameFrames;
  } else if (v.repeat_wait > 0) {
    // The count of a record of 3 frames goes 3, 2, 1 over three calls; the fourth finds 1, leaves
    // 0 and moves on.
    v.repeat_wait--;
  } else if (v.hold-- <= 1) {
    uint32_t next = NextFrameRecord(machine, v.frame, v.animation_start);
    // A broken chain is treated as a finished animation: it goes back to the first record.
    if (!ValidFrameRecord(machine, next)) next = v.animation_start;
    const int32_t repeat = FeatureValue("model_repeat");
    // A next record at the same or a lower address counts as the animation's end. The wait begins
    // only when hold has just reached 0; the -1 set here becomes -2 on the call after the wait, so
    // the wait is not begun a second time. A repeat of 3 gives 180 frames.
    if (next <= v.frame && repeat > 0 && v.hold == 0) {
      v.repeat_wait = std::min(repeat, kRepeatMost) * kFramesPerSecond;
      v.hold = -1;
    } else if (next > v.frame || !play_all) {
      v.frame = next;
      v.hold = machine.Read8(next);
    } else {  // play all, at an animation's end: the next starts on the next frame
      // The choice itself is moved on, and Animate reads it before the next frame; the last record
      // is still shown for this one.
      SetFeatureValue(kAnimationKey, FindAnimation(machine, id, a, 1));
      v.hold = 0;
    }
  }
  // Written again on each call, also while a record is merely held.
  ShowFrame(machine, v.frame);
  return true;
}

// Step 11: player 1 back to the game, under the player's control.
void Stand() {
  // Done once, on the change from an animation to standing; repeating it each frame would keep
  // overwriting what the game itself does with player 1.
  if (viewer.shown_list != 0) {
    PutRamWord(kPlayer1Moves, 0);
    *Ram(kFrameBytes) = 1;
  }
  viewer.shown_list = 0;
  viewer.name_timer = 0;
}

// Steps 6 to 11, once the round runs.
void Animate(Machine& machine) {
  ModelViewerState& v = viewer;
  const int32_t id = ModelCharacter();
  // While the colour editor names an animation choice of its own, that one is read and stepped
  // instead of the page's, and play all is off.
  const char* editor_key = colours::EditorAnimation();
  const char* key = editor_key ? editor_key : kAnimationKey;
  const int32_t value = FeatureValue(key);
  int32_t a = std::clamp(value, 0, kAnimations);
  // A number the character lacks moves forward to the next it has, and the choice is corrected to
  // match. With no animations at all this gives 0, and player 1 stands.
  if (value > 0 && !HasAnimation(machine, id, a)) {
    a = FindAnimation(machine, id, a, 1);
    SetFeatureValue(key, a);
  }
  const bool play_all = FeatureOn("model_all") && !editor_key;
  if (play_all && a == 0) {
    a = FindAnimation(machine, id, 0, 1);
    SetFeatureValue(kAnimationKey, a);
  }
  const int32_t left_right = machine.players[0] & (kRight | kLeft);
  if (a == 0) {
    // Remembered while standing too, so that a direction already held when an animation is chosen
    // does not count as a new press.
    v.previous_left_right = left_right;
    Stand();
    return;
  }
  // Left and right together, like neither, step nothing.
  if (left_right == kRight || left_right == kLeft) {
    v.held = left_right == v.previous_left_right ? v.held + 1 : 0;
    if (v.held == 0 || (v.held >= kHeldFirst && v.held % kHeldEvery == kHeldPhase)) {
      a = FindAnimation(machine, id, a, left_right == kRight ? 1 : -1);
      SetFeatureValue(key, a);
    }
  }
  v.previous_left_right = left_right;
  if (a == 0 || !PlayAnimation(machine, id, a, play_all)) Stand();
}

// ---- registration

const std::vector<const char*>& AnimationChoices() {
  // The pointers lead into the strings of ModelAnimationNames, so that list must stay alive and
  // unchanged for as long as the choices are used.
  static const std::vector<const char*> choices = [] {
    std::vector<const char*> texts;
    for (const std::string& name : ModelAnimationNames()) texts.push_back(name.c_str());
    return texts;
  }();
  return choices;
}

// A name's position is the stored choice, so the order must be that of ModelCharacterNumber, which
// leaves out kNoCharacter.
std::vector<const char*> CharacterChoices() {
  std::vector<const char*> choices;
  for (int32_t choice = 0; choice < kCharacterChoices; choice++)
    choices.push_back(kCharacterNames[ModelCharacterNumber(choice)]);
  return choices;
}

// White and black must land on kWhite (12) and kBlack (13), which takes exactly twelve stage names
// before them.
std::vector<const char*> BackgroundChoices() {
  std::vector<const char*> choices(std::begin(kStageNames), std::end(kStageNames));
  choices.push_back("White");
  choices.push_back("Black");
  return choices;
}

void StartCommand(Machine& machine) {
  colours::EndEditor();
  StartModelViewer(machine);
}

// Nothing is restarted here: if the character or background differs from what a running viewer
// started with, ModelFrame notices and starts it again.
void ResetCommand(Machine&) {
  for (const char* key : {kCharacterKey, kBackgroundKey, "model_size", kAnimationKey, "model_speed", "model_repeat",
                          "model_all", "model_foreground"})
    SetFeatureValue(key, 0);
}

}  // namespace

ModelViewerState& TheModelViewer() { return viewer; }

bool ModelViewer() { return viewer.running; }

// Choices below kNoCharacter are the character ids themselves; from there on the id is one higher,
// so that id is passed over.
int32_t ModelCharacterNumber(int32_t choice) {
  if (choice < 0 || choice >= kCharacterChoices) return -1;
  return choice < kNoCharacter ? choice : choice + 1;
}

// Goes by the choice recorded at the start, not the menu's present value, which may already differ
// until ModelFrame restarts the viewer.
int32_t ModelCharacter() { return ModelCharacterNumber(viewer.character_choice); }

void StopModel() {
  viewer = ModelViewerState{};
  *Wanted() = WantedFight{};
  WishFastForward(false);
  SetSlowMotion(1);
}

// The test matters: StopModel also clears the wanted fight, which may belong to another mode.
void EndModel() {
  if (viewer.running) StopModel();
}

// Whatever else runs is ended first, because ending it clears the wanted fight that is filled in
// below. The reset only begins the boot; ModelBeforeFrame carries it through. Booting must be set
// by then, or ModelFrame would take the reset board for one the player reset and stop the viewer.
void StartModelViewer(Machine& machine) {
  EndModel();
  EndModes();
  EndBattle();
  SetFeature("training_mode", false);
  viewer.running = viewer.booting = true;
  viewer.character_choice = Held(kCharacterKey, kCharacterChoices - 1);
  viewer.background_choice = Held(kBackgroundKey, kBlack);
  WantedFight& wanted = *Wanted();
  wanted.stage = WantedStage(viewer.background_choice);
  wanted.character1 = ModelCharacter();
  // The next choice round, 14 going to 0, so player 2 is a different character from player 1.
  wanted.character2 = ModelCharacterNumber((viewer.character_choice + 1) % kCharacterChoices);
  machine.Reset();
}

void ModelBeforeFrame(Machine& machine) {
  ModelViewerState& v = viewer;
  const bool shown = v.running && !v.booting;
  // Stands before the test of running so that a stopped viewer still gives the shadows back, once:
  // the calls alternate between 1 and -1.
  if (shown != shadows_off) {
    shadows_off = shown;
    NoShadow(machine, shown ? 1 : -1);  // player 2's shadow stays out
  }
  if (!v.running) return;
  Wanted()->stage = WantedStage(v.background_choice);
  if (v.booting) {
    WishFastForward(true);
    if (ToRound(machine, v.boot_frames, false)) {
      v.booting = false;
      WishFastForward(false);
      PutRamWord(kPlayerX, kStartX);
      PutRamWord(kPlayerX + 2, 0);
    } else if (v.boot_frames > kBootLimit) {
      StopModel();  // no round in time
    }
    return;
  }
  // Repeated before each frame, as the round goes on by itself: player 2 gets no controls and
  // follows player 1 at a fixed distance.
  machine.players[1] = 0;
  *Ram(kPlayer2Hidden) = 0x80;
  PutRamWord(kPlayer2X, uint16_t(RamWord(kPlayerX) + kPlayer2Away));
  PutRamWord(kPlayer2X + 2, 0);
  if (colours::EditorAnimation()) Scan(machine);
  colours::EditorBeforeFrame(machine);
  // The choices 0 to 3 give 1, 2, 4 and 8, matching "Full" to "1/8".
  SetSlowMotion(1 << Held("model_speed", 3));
  *Ram(kClock) = 99;
  Animate(machine);
}

// Puts nothing in the archive. A loaded state replaces the round the viewer set up, so the viewer
// ends, except for loads made while running ahead.
void ModelState(Archive& archive) {
  if (!archive.saving && !RunningAhead()) EndModel();
}

// A feature's value is the position of its text, and the code above counts on that, so texts
// cannot be reordered or inserted freely.
void RegisterModel() {
  Game& game = *TheGame();
  game.pages.push_back({"Model viewer", "Alternative modes",
                        "One character by itself, on a stage or on white or black, at any size, standing or going "
                        "through any of its animations.",
                        0});
  game.commands.push_back({"model_start", "Model viewer", "Start",
                           "Shows the character chosen below by itself. Player 1's controls move it while it stands. "
                           "Reset ends it.",
                           StartCommand, 0});
  game.commands.push_back({"model_reset", "Model viewer", "Reset options",
                           "Puts every choice of this page back: the first character and stage, its own size, "
                           "standing, full speed, repeating at once, one animation only. (While viewing, the viewer "
                           "goes to that character and stage.)",
                           ResetCommand, 0});
  game.features.push_back({kCharacterKey, "Model viewer", "Character",
                           "Who is shown. Changing it while viewing goes to the new one.", 0, CharacterChoices()});
  game.features.push_back({kBackgroundKey, "Model viewer", "Background",
                           "What is behind the character: one of the stages, or plain white or black. Changing it "
                           "while viewing goes to the new one.",
                           0, BackgroundChoices()});
  game.features.push_back({"model_foreground", "Model viewer", "Stage in front",
                           "What the stage has in front of the fighters (a table, a fence, a fire): in front of the "
                           "character too, as in a fight, or behind it so that all of it is seen. In front only at "
                           "the character's own size, and not in the colour editor.",
                           0, {"In front", "Behind"}});
  // In the order of kSizeDivisors, which counts quarters: "1x" is 4, "25x" is 100, and "0.25x" at
  // position 10 is 1. Positions 3 to 9 are the large sizes.
  game.features.push_back({"model_size", "Model viewer", "Size",
                           "How large the character is drawn, from a quarter of its own size to 25 times.", 0,
                           {"1x", "1.5x", "2x", "3x", "4x", "6x", "8x", "12x", "16x", "25x", "0.25x", "0.5x",
                            "0.75x"}});
  game.features.push_back({kAnimationKey, "Model viewer", "Animation",
                           "What the character does: stands as in a fight, moved with player 1's controls, or goes "
                           "through one of its animations over and over. They are named by the game's three lists "
                           "of them and a number (A34); the ones a character has not got are passed over. While one "
                           "is showing, left and right go to the one before and the one after, and its name is "
                           "shown.",
                           0, AnimationChoices()});
  game.features.push_back({"model_speed", "Model viewer", "Speed",
                           "How fast the viewer runs: slow motion for looking at an animation frame by frame. (The "
                           "menu's own speed, and the - and = keys, slow it further.)",
                           0, {"Full", "1/2", "1/4", "1/8"}});
  // The position is the number of seconds, up to kRepeatMost.
  game.features.push_back({"model_repeat", "Model viewer", "Repeat after",
                           "How long an animation's last frame is held before it starts again.", 0,
                           {"At once", "1 second", "2 seconds", "3 seconds", "4 seconds", "5 seconds", "6 seconds",
                            "7 seconds", "8 seconds", "9 seconds", "10 seconds"}});
  game.features.push_back({"model_all", "Model viewer", "Play all",
                           "Goes through all of the character's animations, one after another: each is shown once "
                           "(and its last frame held for \"Repeat after\") and then the next starts, round from the "
                           "last to the first. Left and right still step through them.",
                           0, {}});
}

}  // namespace kbx2recomp
