// The model viewer's own state and the pieces its three files share: the
// viewer's record, the game's animation lists and frame records, the line
// scan, and the sizes and object tests of the picture. Process-wide, main
// thread only; nothing of it is saved.
#pragma once

#include <cstdint>

#include "core/board/machine.h"
#include "recomp/game.h"

namespace kbx2recomp {

// ---- model_viewer.cpp: the viewer's record and its stop

struct ModelViewerState {
  bool running = false;
  bool booting = false;
  int32_t boot_frames = 0;        // ToRound's counter
  int32_t character_choice = 0;   // model_character at the start, 0 to 14
  int32_t background_choice = 0;  // model_background at the start, 0 to 13
  int32_t shown_list = 0;         // 0 standing; 1, 2, 3 lists A, B, C
  int32_t shown_index = 0;        // 0 to 255
  uint32_t animation_start = 0;   // its first frame record
  uint32_t frame = 0;             // the frame record shown now
  int32_t hold = 0;               // frames left on it
  int32_t name_timer = 0;         // frames left showing the animation's name
  int32_t previous_left_right = 0;
  int32_t held = 0;         // frames the same left or right has been held
  int32_t repeat_wait = 0;  // frames left on an animation's last frame
  int32_t anchor_x = 0;     // player 1's place in the picture, as the last frame left it
  int32_t anchor_y = 0;
};

ModelViewerState& TheModelViewer();
// Clears the record and the wanted fight, withdraws fast-forward and slow
// motion.
void StopModel();

// model_background's choices after the twelve stages
constexpr int32_t kWhite = 12, kBlack = 13;
constexpr int32_t kCharacterChoices = 15;

// Player 1's record as the viewer drives it.
constexpr uint32_t kFramePointer = 0xFF841C;  // long: the frame record shown
constexpr uint32_t kFrameBytes = 0xFF8420;    // its first four bytes
constexpr uint8_t kFrameHeld = 0x7F;          // in the first: the game does not move on
constexpr uint32_t kPlayer1Y = 0xFF8414;
constexpr uint32_t kCameraY = 0xFF8294;
// the palette number of player 1's first line
constexpr uint32_t kPlayer1Palette = 0xFF858B;

// ---- animations.cpp: the game's animation lists and frame records

constexpr int32_t kLists = 3;
constexpr int32_t kListLength = 256;
constexpr int32_t kAnimations = kLists * kListLength;  // numbers 1 to 768; 0 standing
constexpr int32_t kAnimatedCharacters = 16;

// 0x100000 to 0x3FFFFF, even
bool ValidPointer(uint32_t value);
// At a valid pointer, shown for at least a frame, pointing at valid data.
bool ValidFrameRecord(Machine& machine, uint32_t address);
// The record after this one as its second byte says; restart when the
// animation starts again from its first.
uint32_t NextFrameRecord(Machine& machine, uint32_t frame, uint32_t restart);
uint32_t ReadLong(Machine& machine, uint32_t address);

bool HasAnimation(Machine& machine, int32_t id, int32_t number);
// The animation's first frame record; 0 when there is none valid.
uint32_t AnimationAddress(Machine& machine, int32_t id, int32_t list, int32_t index);
// The first number from "from" on, one way round 768 to 1, that the
// character has; 0 when none.
int32_t FindAnimation(Machine& machine, int32_t id, int32_t from, int32_t step);
// The counts are kept for the run; for tests that load another program.
void ForgetAnimationsForTesting();

// The line scan: a spare machine plays the character's animations while the
// colour editor is open and notes which shows each colour line most.
struct LineScan {
  int32_t character = -1;
  Spare spare;
  int32_t animation = 0;
  uint32_t start = 0;
  uint32_t frame = 0;
  int32_t frames = 0;  // counted in this animation
  bool finished = false;
  int32_t best_animation[4] = {};
  int32_t best_count[4] = {};
};

LineScan& TheLineScan();
// One turn: up to nine frames of the spare.
void Scan(Machine& machine);
// Characters whose colours fill one line of palette RAM (bit id mod 32).
bool OneLine(int32_t id);

// ---- model_picture.cpp

// How many quarters of its size the character is drawn at, by model_size.
constexpr int32_t kSizeDivisors[13] = {4, 6, 8, 12, 16, 24, 32, 48, 64, 100, 1, 2, 3};
constexpr int32_t kLargeFirst = 3, kLargeLast = 9;
// The source offset for a picture offset d at divisor e.
int32_t Scaled(int32_t d, int32_t e);
// The character's own objects (palettes 5 to 15 but the panel's) and the
// shadows.
bool CharacterAlone(uint32_t code, uint16_t attribute);
// Hides the panel and player 2 (palettes 16 to 21).
bool StageInFront(uint32_t code, uint16_t attribute);

}  // namespace kbx2recomp
