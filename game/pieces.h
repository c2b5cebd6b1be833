// The stage pieces: the stage's moving decorations (onlookers, animals,
// lamps, things thrown), kept in 24 slots of 0x80 bytes from 0xFFC800, each
// run once a frame by the script its kind names. In wide play more of the
// stage is seen, so pieces come alive and are drawn over the wider picture.
// The steps every script shares, for the plain pieces (pieces.cpp) and the
// numbered scripts (piece_scripts.cpp).
#pragma once

#include <cstdint>

#include "core/m68k/m68k.h"

namespace kbx2recomp {

// slot fields (A6-relative) besides the object's (game/picture.h)
inline constexpr uint32_t kPieceKind = 0x02;       // byte: index into the script table
inline constexpr uint32_t kPieceAnimation = 0x03;  // byte: the animation given at creation
inline constexpr uint32_t kPieceFlags = 0x0A;      // bytes: the scripts' own flags
inline constexpr uint32_t kPieceMoving = 0x0B;
inline constexpr uint32_t kPieceFrame = 0x1C;      // long: the current animation frame
inline constexpr uint32_t kPieceCountdown = 0x20;  // long: the frame's first long; byte: its duration left
inline constexpr uint32_t kPieceEnded = 0x21;      // byte: 0xFF once a one-shot animation ended
inline constexpr uint32_t kPieceTrigger = 0x23;    // byte: set by the game, cleared by the script
inline constexpr uint32_t kPieceIndex = 0x26;      // byte: animation index
inline constexpr uint32_t kPieceCopyMark = 0x27;   // byte: 0 single, 1 the first, 2 the copy
inline constexpr uint32_t kPieceSaved = 0x40;      // the script's own longs from here
inline constexpr uint32_t kPieceSize = 0x80;

// the game's values (A5-relative)
inline constexpr uint32_t kPiecesStill = 0x134;     // byte: pieces do not animate
inline constexpr uint32_t kFreeSlots = 0x79C1;      // byte: free slots left
inline constexpr uint32_t kFreeSlotStack = 0x7972;  // long: moving down as slots come back

// the game's routines the pieces call
inline constexpr uint32_t kTakeSlot = 0x16FD0;     // a free slot into A4; the count checked first
inline constexpr uint32_t kGameNumber = 0x14E8A;   // a number in D0
inline constexpr uint32_t kCopyColours = 0x1C3A4;  // colours at A0 to video RAM at A1
inline constexpr uint32_t kPieceDrawnRoutine = 0x15696;
inline constexpr uint32_t kPieceByCameraRoutine = 0x154CC;

// ---- pieces.cpp

void Animate(M68K& m);
// Starts the stage's piece animation D0.b.
void SetStageAnimation(M68K& m);
void GiveBack(M68K& m);

// The start every script shares: D0.b = the state, D1.w = the word of the
// script's state table for it (at the script's address + 12); the state.
uint8_t ScriptState(M68K& m, uint32_t script);

// A state-0 set-up: the piece runs from the next frame with the stage's
// animation given.
void StartPiece(M68K& m, uint8_t animation);

// A piece shown at one of two places by the camera's position (place 0
// while the camera is below a threshold, 1 from it on), and in wide play at
// both at once through a copy in a free slot.
struct TwoPlaces {
  uint16_t threshold;
  uint32_t flag;                                 // the byte that records the place
  void (*place)(M68K& m, uint32_t slot, int p);  // puts the piece in that slot at p
};
// The running steps of a two-place piece (A6) before it is drawn: the copy
// made in wide play or given back after it, the place by the camera. False
// when the frame ends there: the copy went, or the piece moved and
// draw_after_move is false.
bool TwoPlaceStep(M68K& m, const TwoPlaces& places, bool draw_after_move);

// ---- piece_scripts.cpp

// The numbered scripts with a wide-play change, after the plain pieces.
void RegisterPieceScripts();

}  // namespace kbx2recomp
