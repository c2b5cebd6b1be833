// The stage pieces' machinery: the loop over the 24 slots, the animation
// steps, the return of a slot, the flight legs of flying pieces and the
// five plain pieces. Each script is called through the game's call, so the
// game's own routine runs for a kind that has no rewrite.
#include "game/pieces.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/runtime/runtime.h"
#include "game/data_registers.h"
#include "game/guest_memory.h"
#include "game/picture.h"
#include "game/rewrite_rows.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kSlots = 0x4800;  // A5-relative: the first slot
constexpr int kSlotCount = 24;
constexpr uint32_t kSlotsLeft = 0xB5;     // A5-relative byte
constexpr uint32_t kDrawCounts = 0x79C5;  // A5-relative: the 15 draw lists' counts
constexpr int kDrawCountCount = 15;

// what the loop charges: a script called, and a slot looked at
constexpr uint64_t kScriptCycles = 90, kSlotCycles = 60;

// the scripts by kind: 0 to 4 the plain pieces, 5 to 57 the numbered ones
constexpr uint32_t kScripts[] = {
    0x7D354, 0x7D3A2, 0x7D3F6, 0x7D4BA, 0x7D534, 0x7D59C, 0x7D710, 0x7DDD8, 0x7DE32, 0x7DECE, 0x7DF1E, 0x7DF9C,
    0x7E10E, 0x7E162, 0x7E20E, 0x7E5A8, 0x7E62C, 0x7EA82, 0x7EBEA, 0x7ED72, 0x7EDDE, 0x7EE90, 0x7EEEC, 0x7EF7C,
    0x7F052, 0x7F1A4, 0x7F202, 0x7F2F0, 0x7F438, 0x7F79E, 0x7F870, 0x7F928, 0x7F9E4, 0x7FA82, 0x7FB02, 0x7FB5E,
    0x7FBC4, 0x7FC0C, 0x7FCF0, 0x7FE06, 0x7FE5A, 0x7FF76, 0x7FFB4, 0x7FFDE, 0x80094, 0x800EC, 0x80378, 0x803E8,
    0x80462, 0x804D8, 0x805A4, 0x806FA, 0x80768, 0x807C0, 0x8083A, 0x8087C, 0x80970, 0x809E4};
constexpr int kKinds = int(std::size(kScripts));

// the stage's piece animations: a word per stage (its table's offset), and
// in a stage's table a word per animation (its first frame's offset)
constexpr uint32_t kStageAnimations = 0x2776B0;

// an animation frame's flags (its second byte)
constexpr uint8_t kJumps = 0x80;  // go on at the frame whose address is the long 8 bytes on
constexpr uint8_t kEnds = 0x40;   // a one-shot animation ends here
constexpr uint32_t kFrameSize = 8;

constexpr uint32_t kPieceY = kObjectY;
constexpr uint32_t kDrawKind = 0x08;
constexpr uint32_t kSlotHead = 16;  // bytes cleared when a slot comes back
constexpr uint8_t kPieceDrawKind = 16;
constexpr uint32_t kGivenBack = 0x0D;

uint8_t SlotByte(const M68K& m, uint32_t field) { return *Ram(m.a[6] + field); }
uint8_t& SlotByteAt(const M68K& m, uint32_t field) { return *Ram(m.a[6] + field); }

bool Still(const M68K& m) { return *Ram(m.a[5] + kPiecesStill) != 0; }

void SetFrame(M68K& m) {
  PutRamLong(m.a[6] + kPieceFrame, m.a[0]);
  PutRamLong(m.a[6] + kPieceCountdown, guest::Long(m, m.a[0]));
}

// ---- the diagnostic report of pieces in the wide picture (MTOV_PIECES)

bool Reporting() {
  static const bool reporting = std::getenv("MTOV_PIECES") != nullptr;
  return reporting;
}

int DrawEntries(const M68K& m) {
  int sum = 0;
  for (int k = 0; k < kDrawCountCount; k++) sum += *Ram(m.a[5] + kDrawCounts + k);
  return sum;
}

void Report(M68K& m, int slot, int entries_before) {
  const int margin = WideMargin();
  int across;
  if (margin == 0 || SlotByte(m, kObjectInUse) == 0 || !AcrossInPicture(m, m.a[6], across)) return;
  if (across < -margin || across > 383 + margin) return;
  std::fprintf(stderr, "piece %d %d %d %d %d %d %d\n", (RamWord(kStageWord) >> 1) + 1, slot, SlotByte(m, kPieceKind),
               RamWord(kCameraX), int16_t(RamWord(m.a[6] + kObjectX)), across,
               entries_before != DrawEntries(m) ? 1 : 0);
}

// Every slot in use runs its kind's script.
void AllPieces(M68K& m) {
  m.a[6] = m.a[5] + kSlots;
  *Ram(m.a[5] + kSlotsLeft) = kSlotCount;
  for (int slot = 0;; slot++) {
    if (SlotByte(m, kObjectInUse) != 0) {
      const bool reporting = Reporting();
      const int entries = reporting ? DrawEntries(m) : 0;
      m.a[0] = kScripts[SlotByte(m, kPieceKind) % kKinds];
      m.d[0] = 0;
      Call(m, m.a[0]);
      m.cycles += kScriptCycles;
      if (reporting) Report(m, slot, entries);
    }
    m.cycles += kSlotCycles;
    m.a[6] += kPieceSize;
    if (--*Ram(m.a[5] + kSlotsLeft) == 0) break;
  }
}

// Starts an animation from the table in A0 by the index D0.b.
void SetAnimation(M68K& m) {
  m.d[0] = (m.d[0] & 0xFF) * 2;
  m.d[0] = uint32_t(int32_t(int16_t(guest::Word(m, m.a[0] + m.d[0]))));
  m.a[0] += m.d[0];
  SetFrame(m);
}

// A flight leg (A0): the animation index, x and y, then the speeds and
// their changes; A0 ends past it, and the address after it is kept.
void TakeLeg(M68K& m) {
  const uint32_t slot = m.a[6];
  PutRamWord(slot + kPieceIndex, guest::Word(m, m.a[0]));
  PutRamWord(slot + kObjectX, guest::Word(m, m.a[0] + 2));
  *Ram(slot + kObjectX + 2) = 0;
  PutRamWord(slot + kPieceY, guest::Word(m, m.a[0] + 4));
  *Ram(slot + kPieceY + 2) = 0;
  // x speed, y speed, x speed change, x change step, y speed change, y change step
  constexpr uint32_t kLegLongs[] = {0x40, 0x44, 0x48, 0x50, 0x4C, 0x54};
  for (int k = 0; k < 6; k++) PutRamLong(slot + kLegLongs[k], guest::Long(m, m.a[0] + 6 + 4 * k));
  m.a[0] += 30;
  PutRamLong(slot + 0x5C, m.a[0]);
}

// One frame along a flight leg; +0x0B tells whether it goes left. Each
// speed's change less its step, the speed plus that change moves the piece.
// (The fields lie apart: all are read before any is written.)
void FlyLeg(M68K& m) {
  const uint32_t slot = m.a[6];
  const uint32_t x_change = RamLong(slot + 0x48) - RamLong(slot + 0x50);
  const uint32_t x_step = RamLong(slot + 0x40) + x_change;
  const uint32_t x = RamLong(slot + kObjectX) + x_step;
  const uint32_t y_change = RamLong(slot + 0x4C) - RamLong(slot + 0x54);
  const uint32_t y_step = RamLong(slot + 0x44) + y_change;
  const uint32_t y = RamLong(slot + kPieceY) + y_step;
  *Ram(slot + kPieceMoving) = int32_t(x_step) < 0 ? 1 : 0;
  PutRamLong(slot + 0x48, x_change);
  PutRamLong(slot + kObjectX, x);
  PutRamLong(slot + 0x4C, y_change);
  PutRamLong(slot + kPieceY, y);
  m.d[0] = y_step;
}

// ---- the plain pieces

void Drawn(M68K& m) { Call(m, kPieceDrawnRoutine); }

// kind 0: animated, drawn by the camera's position
void PiecePlain(M68K& m) {
  const uint8_t state = ScriptState(m, kScripts[0]);
  if (state == 0) {
    StartPiece(m, SlotByte(m, kPieceAnimation));
  } else if (state == 2) {
    if (!Still(m)) Animate(m);
    Call(m, kPieceByCameraRoutine);
  } else {
    GiveBack(m);
  }
}

// kind 1: as the plain piece, a frame lasting 0 to 3 frames longer after
// each trigger
void PieceFlickering(M68K& m) {
  const uint8_t state = ScriptState(m, kScripts[1]);
  if (state == 0) {
    StartPiece(m, SlotByte(m, kPieceAnimation));
  } else if (state == 2) {
    if (!Still(m)) {
      if (SlotByte(m, kPieceTrigger) != 0) {
        SlotByteAt(m, kPieceTrigger) = 0;
        Call(m, kGameNumber);
        m.d[0] &= 0xFFFF0003;
        PutRamWord(m.a[6] + kPieceCountdown, uint16_t(RamWord(m.a[6] + kPieceCountdown) + m.d[0]));
      }
      Animate(m);
    }
    Call(m, kPieceByCameraRoutine);
  } else {
    GiveBack(m);
  }
}

// kind 4: throws a kind-5 piece from its place at each trigger of 1
void PieceThrower(M68K& m) {
  const uint8_t state = ScriptState(m, kScripts[4]);
  if (state == 0) {
    StartPiece(m, 0);
    return;
  }
  if (state != 2) {
    GiveBack(m);
    return;
  }
  if (!Still(m)) {
    if (SlotByte(m, kPieceTrigger) == 1) {
      SlotByteAt(m, kPieceTrigger) = 0;
      const uint8_t free = *Ram(m.a[5] + kFreeSlots);
      Call(m, kTakeSlot);
      if (free != 0) {
        const uint32_t thrown = m.a[4], slot = m.a[6];
        PutRamLong(thrown, 0x01010500);  // in use, drawn, kind 5, animation 0
        PutRamLong(thrown + 0x18, RamLong(slot + 0x18));
        *Ram(thrown + kObjectPlane) = *Ram(slot + kObjectPlane);
        PutRamWord(thrown + kObjectDepth, RamWord(slot + kObjectDepth));
        PutRamWord(thrown + 0x30, uint16_t(slot));
      }
    }
    Animate(m);
  }
  Drawn(m);
}

// kind 3: seen from camera 368 on; each trigger n changes the colours of
// one of six sets (n / 2 modulo 6)
void PieceLady(M68K& m) {
  const uint8_t state = ScriptState(m, kScripts[3]);
  if (state == 0) {
    StartPiece(m, 24);
    return;
  }
  if (state != 2) {
    GiveBack(m);
    return;
  }
  if (int(RamWord(kCameraX)) + WideMargin() < 368) return;
  if (!Still(m)) {
    Animate(m);
    if (const uint8_t n = SlotByte(m, kPieceTrigger)) {
      SlotByteAt(m, kPieceTrigger) = 0;
      static constexpr uint32_t kColourSets[] = {0, 0x100, 0x1120, 0x1100, 0x1140, 0x1160};
      SetLowWord(m.d[0], n);
      SetLowWord(m.d[1], RamWord(m.a[5] + 0x140));
      m.a[0] = guest::Long(m, 0x38C298 + uint32_t(int32_t(int16_t(m.d[1]))) + kColourSets[(n / 2) % 6]);
      m.a[1] = 0x90C3C0;
      m.d[7] = 0;
      Call(m, kCopyColours);
    }
  }
  Drawn(m);
}

// kind 2: dancers at x 384 while the camera is below 448, a still piece at
// x 920 from there on; in wide play both at once
constexpr uint16_t kDancersAt[2][2] = {{384, 48}, {920, 112}};

void PlaceDancers(M68K&, uint32_t slot, int p) {
  if (p == 1) PutRamLong(slot + 0x44, RamLong(slot + kPieceFrame));
  PutRamLong(slot + kPieceFrame, RamLong(slot + (p ? 0x40 : 0x44)));
  *Ram(slot + kPieceFlags) = uint8_t(p);
  PutRamWord(slot + kObjectX, kDancersAt[p][0]);
  PutRamWord(slot + kPieceY, kDancersAt[p][1]);
}

void PieceDancers(M68K& m) {
  const uint8_t state = ScriptState(m, kScripts[2]);
  if (state == 0) {
    SlotByteAt(m, kObjectState) = 2;
    SlotByteAt(m, kPieceFlags) = 1;
    m.d[0] = 1;
    SlotByteAt(m, kPieceIndex) = 1;
    SetStageAnimation(m);
    PutRamLong(m.a[6] + 0x44, RamLong(m.a[6] + kPieceFrame));
    m.d[0] = 10;
    SetStageAnimation(m);
    PutRamLong(m.a[6] + 0x40, RamLong(m.a[6] + kPieceFrame));
    return;
  }
  if (state != 2) {
    GiveBack(m);
    return;
  }
  static constexpr TwoPlaces kDancers = {448, kPieceFlags, PlaceDancers};
  if (!TwoPlaceStep(m, kDancers, false)) return;
  if (SlotByte(m, kPieceFlags) == 0) {
    Animate(m);
    if (SlotByte(m, kPieceEnded) != 0) {
      const uint8_t next = SlotByte(m, kPieceIndex) >= 6 ? 1 : SlotByte(m, kPieceIndex) + 1;
      SlotByteAt(m, kPieceIndex) = next;
      m.d[0] = next;
      SetStageAnimation(m);
    }
  }
  Drawn(m);
}

}  // namespace

void Animate(M68K& m) {
  uint8_t& left = SlotByteAt(m, kPieceCountdown);
  if (--left != 0) return;
  m.a[0] = RamLong(m.a[6] + kPieceFrame);
  m.d[0] = guest::Byte(m, m.a[0] + 1);
  if (m.d[0] & kJumps) {
    m.a[0] = guest::Long(m, m.a[0] + kFrameSize);
  } else if (m.d[0] & kEnds) {
    SlotByteAt(m, kPieceEnded) = 0xFF;
    return;
  } else {
    m.a[0] += kFrameSize;
  }
  SetFrame(m);
}

void SetStageAnimation(M68K& m) {
  m.a[0] = kStageAnimations;
  SetLowWord(m.d[1], guest::Word(m, kStageAnimations + RamWord(kStageWord)));
  m.a[0] += uint32_t(int32_t(int16_t(m.d[1])));
  SetLowWord(m.d[0], uint16_t((m.d[0] * 2) & 0x1FE));
  SetLowWord(m.d[0], guest::Word(m, m.a[0] + uint16_t(m.d[0])));
  m.a[0] += uint32_t(int32_t(int16_t(m.d[0])));
  SetFrame(m);
}

void GiveBack(M68K& m) {
  m.d[0] = 0;
  for (uint32_t k = 0; k < kSlotHead; k++) *Ram(m.a[6] + k) = 0;
  SlotByteAt(m, kDrawKind) = kPieceDrawKind;
  SlotByteAt(m, kGivenBack) = 1;
  m.a[0] = RamLong(m.a[5] + kFreeSlotStack) - 2;
  m.Write(m.a[0], 1, uint16_t(m.a[6]));
  PutRamLong(m.a[5] + kFreeSlotStack, m.a[0]);
  (*Ram(m.a[5] + kFreeSlots))++;
}

uint8_t ScriptState(M68K& m, uint32_t script) {
  const uint8_t state = SlotByte(m, kObjectState);
  SetLowByte(m.d[0], state);
  SetLowWord(m.d[1], guest::Word(m, script + 12 + (state & 6)));
  return state;
}

void StartPiece(M68K& m, uint8_t animation) {
  SlotByteAt(m, kObjectState) = 2;
  m.d[0] = animation;
  SetStageAnimation(m);
}

bool TwoPlaceStep(M68K& m, const TwoPlaces& places, bool draw_after_move) {
  const uint32_t slot = m.a[6];
  const bool wide = WidePlay();
  uint8_t& mark = SlotByteAt(m, kPieceCopyMark);
  if (!wide && mark == 2) {
    GiveBack(m);
    return false;
  }
  if (wide && mark == 0 && *Ram(m.a[5] + kFreeSlots) != 0) {
    Call(m, kTakeSlot);
    if (*Ram(slot + places.flag) != 0) places.place(m, slot, 0);
    for (uint32_t k = 0; k < kPieceSize; k++) *Ram(m.a[4] + k) = *Ram(slot + k);
    places.place(m, m.a[4], 1);
    *Ram(m.a[4] + kPieceCopyMark) = 2;
    mark = 1;
  }
  if (!wide) mark = 0;
  if (mark == 0) {
    const bool below = RamWord(kCameraX) < places.threshold;
    if (below != (*Ram(slot + places.flag) == 0)) {
      places.place(m, slot, below ? 0 : 1);
      if (!draw_after_move) return false;
    }
  }
  return true;
}

void RegisterPieces() {
  AddRewrites(
      {
          {0x15030, "Animate", Animate, 45},
          {0x15084, "SetAnimation", SetAnimation, 78},
          {0x7D372, "SetStageAnimation", SetStageAnimation, 0},
          {0x170A6, "GiveBack", GiveBack, 158},
          {0x7D354, "PiecePlain", PiecePlain, 130},
          {0x7D3A2, "PieceFlickering", PieceFlickering, 177},
          {0x7D3F6, "PieceDancers", PieceDancers, 100},
          {0x7D4BA, "PieceLady", PieceLady, 166},
          {0x7D534, "PieceThrower", PieceThrower, 134},
          {0x7D240, "AllPieces", AllPieces, 0},
          {0x7E672, "TakeLeg", TakeLeg, 180},
          {0x7E77E, "FlyLeg", FlyLeg, 180},
      },
      kMaskFlags);
  RegisterPieceScripts();
}

}  // namespace kbx2recomp
