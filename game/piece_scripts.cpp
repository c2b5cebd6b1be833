// The numbered piece scripts that differ in wide play: a piece that waits
// behind a camera gate (Script10), the parallax pieces placed by the
// camera's distance from its base (Script43, 46, 47), and the pieces the
// game shows at one of two places by the camera's position, shown at both
// at once in wide play (Script8, 57, 56). Every other kind runs the game's
// own routine, which AllPieces calls at its address.
#include "core/runtime/runtime.h"
#include "game/data_registers.h"
#include "game/picture.h"
#include "game/pieces.h"
// the parallax pieces follow the planes' stretched trail (the planes'
// rewrites own it)
#include "game/planes.h"
#include "game/rewrite_rows.h"
#include "game/widescreen.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kCameraBaseXWord = 0xFF8288;
constexpr uint32_t kCameraBaseYWord = 0xFF828C;
constexpr uint32_t kCameraY = 0xFF8294;

uint32_t Slot(const M68K& m) { return m.a[6]; }
uint16_t SlotWord(const M68K& m, uint32_t field) { return RamWord(Slot(m) + field); }
void PutSlotWord(const M68K& m, uint32_t field, uint16_t value) { PutRamWord(Slot(m) + field, value); }
void PutSlotLong(const M68K& m, uint32_t field, uint32_t value) { PutRamLong(Slot(m) + field, value); }
bool Still(const M68K& m) { return *Ram(m.a[5] + kPiecesStill) != 0; }
int Camera() { return RamWord(kCameraX); }

// ---- Script10: walks left 48 at each end of its animation down to x 192,
// while the camera is left of 447 (or it is seen in the wide picture);
// behind the gate it waits at x 392 with its animation as it began.
constexpr uint32_t kScript10 = 0x7DF1E;

void Script10(M68K& m) {
  const uint8_t state = ScriptState(m, kScript10);
  if (state == 0) {
    StartPiece(m, 6);
    PutSlotLong(m, kPieceSaved, RamLong(Slot(m) + kPieceFrame));
    PutSlotLong(m, kPieceSaved + 4, RamLong(Slot(m) + kPieceCountdown));
    return;
  }
  if (state != 2) {
    GiveBack(m);
    return;
  }
  const int margin = WideMargin();
  if (!(Camera() - margin < 447 || (margin != 0 && SeenInWidePicture(m)))) {
    PutSlotWord(m, kObjectX, 392);
    PutSlotLong(m, kPieceFrame, RamLong(Slot(m) + kPieceSaved));
    PutSlotLong(m, kPieceCountdown, RamLong(Slot(m) + kPieceSaved + 4));
    return;
  }
  if (!Still(m)) {
    Animate(m);
    if (*Ram(Slot(m) + kPieceEnded) != 0) {
      const int16_t x = int16_t(SlotWord(m, kObjectX) - 48);
      PutSlotWord(m, kObjectX, uint16_t(x));
      if (x <= 191) {
        PutSlotWord(m, kObjectX, 192);
        return;
      }
    }
  }
  Call(m, kPieceDrawnRoutine);
}

void SetState(const M68K& m, uint8_t state) { *Ram(Slot(m) + kObjectState) = state; }

// The piece's x and y longs kept, where the parallax pieces start from.
void KeepPlace(const M68K& m) {
  PutSlotLong(m, kPieceSaved, RamLong(Slot(m) + kObjectX));
  PutSlotLong(m, kPieceSaved + 4, RamLong(Slot(m) + kObjectY));
}

// ---- the parallax pieces: d, the camera's distance to its base, the lag
// L of it stretched in wide play; g keeps a piece on plane selector 0 where
// the board shows it; e the distance up.
struct Parallax {
  int16_t lag;
  int16_t keep;
  int16_t up;
};

Parallax ParallaxOf(const M68K& m) {
  const int16_t d = int16_t(RamWord(kCameraBaseXWord) - RamWord(kCameraX));
  const int64_t lag = WideLag(d);
  const int16_t keep = *Ram(Slot(m) + kObjectPlane) != 0 ? 0 : int16_t(d - lag);
  return {int16_t(lag), keep, int16_t(RamWord(kCameraBaseYWord) - RamWord(kCameraY))};
}

void PlaceParallax(M68K& m, int16_t across, int16_t up) {
  PutSlotWord(m, kObjectX, uint16_t(SlotWord(m, kPieceSaved) + across));
  const uint16_t y = uint16_t(SlotWord(m, kPieceSaved + 4) + up);
  PutSlotWord(m, kObjectY, y);
  SetLowWord(m.d[0], y);
}

bool StartParallax(M68K& m, uint32_t script, uint8_t animation, uint8_t last_state) {
  const uint8_t state = ScriptState(m, script);
  if (state == 0) {
    StartPiece(m, animation);
    KeepPlace(m);
    return false;
  }
  if (state != 2 && state != last_state) {
    GiveBack(m);
    return false;
  }
  return true;
}

// Script43: 17/16 of the camera's travel; runs until a player comes within
// 48 of the stage's edge, then flashes (frame byte 3) at each trigger.
constexpr uint32_t kScript43 = 0x7FFDE;

void Script43(M68K& m) {
  if (!StartParallax(m, kScript43, *Ram(Slot(m) + kPieceAnimation), 4)) return;
  Animate(m);
  if (*Ram(Slot(m) + kObjectState) == 2) {
    const bool near = int16_t(RamWord(0xFF8452)) < 48 || int16_t(RamWord(0xFF8852)) < 48;
    if (*Ram(m.a[5] + 0x10E) == 0 && near) SetState(m, 4);
  } else if (*Ram(Slot(m) + kPieceTrigger) != 0) {
    *Ram(Slot(m) + kPieceTrigger) = 0;
    *Ram(Slot(m) + kPieceCountdown) = 3;
  }
  const Parallax p = ParallaxOf(m);
  SetLowWord(m.d[1], uint16_t(p.up >> 4));
  PlaceParallax(m, int16_t(p.keep + p.lag + (p.lag >> 4)), int16_t(p.up + (p.up >> 4)));
  Call(m, kPieceByCameraRoutine);
}

// Script46 (1/4) and Script47 (3/4 across and up): drawn while the camera
// less the margin is left of their threshold.
template <uint32_t script, uint8_t animation, int shut_from>
void FarParallax(M68K& m) {
  if (!StartParallax(m, script, animation, 2)) return;
  if (!Still(m)) Animate(m);
  SetLowWord(m.d[1], uint16_t(Camera()));
  if (Camera() - WideMargin() >= shut_from) return;
  const Parallax p = ParallaxOf(m);
  if (shut_from == 632)
    PlaceParallax(m, int16_t(p.keep + (p.lag >> 2)), p.up);
  else
    PlaceParallax(m, int16_t(p.keep + p.lag - (p.lag >> 2)), int16_t(p.up - (p.up >> 2)));
  Call(m, kPieceDrawnRoutine);
}

// ---- the two-place pieces

constexpr uint32_t kScript8 = 0x7DE32, kScript57 = 0x809E4, kScript56 = 0x80970;

// Script8 and Script57 keep the animation of each place at +0x40 and +0x44.
void TakePlaceAnimation(uint32_t slot, int p) {
  PutRamLong(slot + kPieceFrame, RamLong(slot + kPieceSaved + 4 * p));
  *Ram(slot + kPieceFlags) = uint8_t(p);
}

void PlaceScript8(M68K&, uint32_t slot, int p) {
  TakePlaceAnimation(slot, p);
  PutRamWord(slot + kObjectX, p ? 812 : 336);
  PutRamWord(slot + kObjectY, p ? 192 : 84);
}

void PlaceScript57(M68K&, uint32_t slot, int p) {
  TakePlaceAnimation(slot, p);
  PutRamWord(slot + kObjectX, p ? 920 : 289);
  PutRamWord(slot + kObjectY, p ? uint16_t(-2) : 0);
  *Ram(slot + 0x09) = p ? 0 : 2;
}

// Script56 keeps its two x's at +0x40 and +0x42.
void PlaceScript56(M68K&, uint32_t slot, int p) {
  *Ram(slot + kPieceMoving) = uint8_t(p);
  PutRamWord(slot + kObjectX, RamWord(slot + kPieceSaved + 2 * p));
}

// The two animations of a Script8 or Script57, kept for its two places.
void KeepTwoAnimations(M68K& m, uint8_t first, uint8_t second) {
  StartPiece(m, first);
  PutSlotLong(m, kPieceSaved, RamLong(Slot(m) + kPieceFrame));
  m.d[0] = second;
  SetStageAnimation(m);
  PutSlotLong(m, kPieceSaved + 4, RamLong(Slot(m) + kPieceFrame));
}

template <uint32_t script>
void TwoPlacePiece(M68K& m) {
  static constexpr TwoPlaces kPlaces[] = {
      {368, kPieceFlags, PlaceScript8}, {368, kPieceFlags, PlaceScript57}, {448, kPieceMoving, PlaceScript56}};
  const TwoPlaces& places = kPlaces[script == kScript8 ? 0 : script == kScript57 ? 1 : 2];
  const uint8_t state = ScriptState(m, script);
  if (state == 0) {
    if (script == kScript8) {
      *Ram(Slot(m) + places.flag) = 1;
      KeepTwoAnimations(m, 0, RamWord(m.a[5] + 0x90) == 8 ? 5 : 4);
    } else if (script == kScript57) {
      *Ram(Slot(m) + places.flag) = 1;
      KeepTwoAnimations(m, 0, 2);
    } else {
      PutSlotWord(m, kPieceSaved, SlotWord(m, kObjectX));
      PutSlotWord(m, kPieceSaved + 2, SlotWord(m, kObjectY));
      PutSlotWord(m, kObjectY, 56);
      StartPiece(m, *Ram(Slot(m) + kPieceAnimation));
    }
    return;
  }
  if (state != 2) {
    GiveBack(m);
    return;
  }
  if (TwoPlaceStep(m, places, true)) Call(m, kPieceDrawnRoutine);
}

}  // namespace

void RegisterPieceScripts() {
  AddRewrites(
      {
          {kScript43, "Script43", Script43, 200},
          {kScript10, "Script10", Script10, 120},
          {0x80378, "Script46", FarParallax<0x80378, 16, 632>, 150},
          {0x803E8, "Script47", FarParallax<0x803E8, 3, 480>, 180},
          {kScript8, "Script8", TwoPlacePiece<kScript8>, 100},
          {kScript57, "Script57", TwoPlacePiece<kScript57>, 100},
          {kScript56, "Script56", TwoPlacePiece<kScript56>, 100},
      },
      kMaskFlags);
}

}  // namespace kbx2recomp
