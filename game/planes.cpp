// The scroll planes: where the back and far planes stand as the camera
// moves (each by its stage's fraction of the camera's travel), placing a
// plane with the redraws its position asks for, and the scroll values the
// video is given. Only the back and far planes' horizontal placement by a
// fraction below 1 differs from the game's routines, and only in wide play.
#include "core/runtime/runtime.h"
#include "game/data_registers.h"
#include "game/planes.h"
#include "game/rewrite_rows.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// plane record fields (A6-relative)
constexpr uint32_t kRedraws = 0x03;      // byte: 0 never redraws
constexpr uint32_t kBaseX = 0x08;
constexpr uint32_t kBaseY = 0x0C;
constexpr uint32_t kPlacedX = 0x10;
constexpr uint32_t kPlacedY = 0x14;
constexpr uint32_t kXNow = 0x20;
constexpr uint32_t kYNow = 0x24;
constexpr uint32_t kPreviousX = 0x28;
constexpr uint32_t kPreviousY = 0x2C;
constexpr uint32_t kRedrawAcross = 0x38;  // byte
constexpr uint32_t kRedrawUp = 0x39;      // byte
constexpr uint32_t kDirectionUp = 0x3A;   // byte: 4 going up the map, else 0
constexpr uint32_t kDirectionAcross = 0x3B;  // byte: 12 rightwards, else 8
constexpr uint32_t kNewXOffset = 0x50;
constexpr uint32_t kNewYOffset = 0x54;
constexpr uint32_t kScrollXOffset = 0x58;
constexpr uint32_t kScrollYOffset = 0x5A;

// the stage's values (A5-relative)
constexpr uint32_t kRowTable = 0x380;      // long: the floor's row-scroll table
constexpr uint32_t kPlaneShift = 0x398;    // word: added to the back and far planes' travel
constexpr uint32_t kRowEntry = 0x3A0;      // word: the entry a row-following plane reads

// every row of the floor's table carries the 192 the floor adds
constexpr int kRowBias = 192;

constexpr uint32_t kMask = kMaskFlags;

enum class Fraction { Half, ThreeQuarters, SevenEighths, FifteenSixteenths, FiveEighths, Whole };

void PlaceLayer(M68K& m, const Layer& layer, bool up) {
  const uint32_t plane = m.a[6];
  const uint16_t position = uint16_t(m.d[0] + RamWord(plane + (up ? kNewYOffset : kNewXOffset)));
  SetLowWord(m.d[0], position);
  uint8_t direction;
  if (up) {
    direction = int16_t(RamWord(plane + kPreviousY)) > int16_t(position) ? 4 : 0;
    *Ram(plane + kDirectionUp) = direction;
    PutRamWord(plane + kYNow, position);
  } else {
    direction = int16_t(RamWord(plane + kPreviousX)) <= int16_t(position) ? 12 : 8;
    *Ram(plane + kDirectionAcross) = direction;
    PutRamWord(plane + kXNow, position);
  }
  if (*Ram(plane + kRedraws) == 0) return;
  const uint32_t redraw_at = plane + (up ? kRedrawUp : kRedrawAcross);
  const uint8_t redraw = *Ram(redraw_at);
  const uint8_t crossed = uint8_t((position & layer.bit) ^ redraw);
  SetLowByte(m.d[0], crossed);
  SetLowByte(m.d[1], redraw);
  if (crossed != 0) return;
  *Ram(redraw_at) = redraw ^ layer.bit;
  SetLowByte(m.d[0], direction);
  Call(m, layer.routines[0]);
  Call(m, layer.routines[1]);
  Call(m, layer.routines[2]);
  Call(m, layer.routines[up ? 4 : 3]);
}

// the camera's travel from its base, across and up
int16_t CameraTravelX() { return int16_t(RamWord(kCameraXNow) - RamWord(kCameraBaseX)); }
int16_t CameraTravelY() { return int16_t(RamWord(kCameraYNow) - RamWord(kCameraBaseY)); }

void PlaceAtBaseX(M68K& m, const Layer& layer) {
  SetLowWord(m.d[0], uint16_t(RamWord(m.a[6] + kBaseX) + m.d[0]));
  PlaceLayerAcross(m, layer);
}

void PlaceAtBaseY(M68K& m, const Layer& layer) {
  SetLowWord(m.d[0], uint16_t(RamWord(m.a[6] + kBaseY) + m.d[0]));
  PlaceLayerUp(m, layer);
}

// The plane trails the camera's travel d by d - p, p being the fraction of
// d the game computes (with D1 as the game leaves it); wide play stretches
// the trail.
template <const Layer& layer, Fraction fraction>
void Across(M68K& m) {
  const int16_t d = int16_t(CameraTravelX() + RamWord(m.a[5] + kPlaneShift));
  int16_t p = d;
  switch (fraction) {
    case Fraction::Half:
      p = int16_t(d >> 1);
      break;
    case Fraction::ThreeQuarters:
    case Fraction::SevenEighths:
    case Fraction::FifteenSixteenths: {
      const int shift = fraction == Fraction::ThreeQuarters ? 2 : fraction == Fraction::SevenEighths ? 3 : 4;
      const int16_t part = int16_t(d >> shift);
      SetLowWord(m.d[1], uint16_t(part));
      p = int16_t(d - part);
      break;
    }
    case Fraction::FiveEighths:
      SetLowWord(m.d[1], uint16_t(d << 2));
      p = int16_t(int16_t(uint16_t(d) * 5) >> 3);
      break;
    case Fraction::Whole:
      break;
  }
  const int64_t lag = int64_t(d) - p;
  SetLowWord(m.d[0], uint16_t(d - WideLag(lag)));
  PlaceAtBaseX(m, layer);
}

// The plane follows the floor: the row-scroll table's entry, k bytes from
// the one the stage names, less the floor's own 192, plus the camera's
// travel.
template <const Layer& layer, int k>
void AcrossByRow(M68K& m) {
  m.a[0] = RamLong(m.a[5] + kRowTable);
  const uint16_t entry = RamWord(m.a[5] + kRowEntry);
  SetLowWord(m.d[1], entry);
  const uint32_t row = m.Read(m.a[0] + uint32_t(int32_t(int16_t(entry))) + uint32_t(k), 1);
  SetLowWord(m.d[0], uint16_t(row + CameraTravelX() - kRowBias));
  PlaceAtBaseX(m, layer);
}

template <const Layer& layer, Fraction fraction>
void Up(M68K& m) {
  const int16_t v = CameraTravelY();
  int16_t p = v;
  if (fraction == Fraction::Half) {
    p = int16_t(v >> 1);
  } else if (fraction == Fraction::ThreeQuarters) {
    const int16_t part = int16_t(v >> 2);
    SetLowWord(m.d[1], uint16_t(part));
    p = int16_t(v - part);
  }
  SetLowWord(m.d[0], uint16_t(p));
  PlaceAtBaseY(m, layer);
}

template <const Layer& layer>
void UpStays(M68K& m) {
  SetLowWord(m.d[0], RamWord(m.a[6] + kBaseY));
  PlaceLayerUp(m, layer);
}

template <const Layer& layer>
void PlaceAcross(M68K& m) {
  PlaceLayerAcross(m, layer);
}

template <const Layer& layer>
void PlaceUp(M68K& m) {
  PlaceLayerUp(m, layer);
}

// The placed position becomes the scroll values the video is given.
template <const Layer& layer>
void Placed(M68K& m) {
  const uint32_t plane = m.a[6];
  const uint16_t x = RamWord(plane + kXNow);
  const uint16_t y = RamWord(plane + kYNow);
  PutRamWord(plane + kPlacedX, x);
  PutRamWord(plane + kPlacedY, y);
  const uint16_t scroll_x = uint16_t((RamWord(plane + kScrollXOffset) + x) & layer.wrap);
  SetLowWord(m.d[0], scroll_x);
  PutRamWord(m.a[5] + layer.x_offset, scroll_x);
  const uint16_t scroll_y =
      uint16_t((RamWord(plane + kScrollYOffset) + y - RamWord(m.a[5] + kVerticalShift)) & layer.wrap);
  SetLowWord(m.d[1], scroll_y);
  PutRamWord(m.a[5] + layer.y_offset, scroll_y);
}

}  // namespace

void PlaceLayerAcross(M68K& m, const Layer& layer) { PlaceLayer(m, layer, false); }

void PlaceLayerUp(M68K& m, const Layer& layer) { PlaceLayer(m, layer, true); }

int64_t WideLag(int64_t distance) {
  const int margin = WideMargin();
  const int16_t span = int16_t(RamWord(kCameraRightStop) - RamWord(kCameraBaseX));
  if (margin == 0 || span <= 0) return distance;
  return distance * (margin + span) / span;
}

void RegisterPlanes() {
  AddRewrites(
      {
          {0x1DE40, "Back8AcrossHalf", Across<kLayer8, Fraction::Half>, 186},
          {0x1DE56, "Back8AcrossThreeQuarters", Across<kLayer8, Fraction::ThreeQuarters>, 160},
          {0x1DE6E, "Back8AcrossSevenEighths", Across<kLayer8, Fraction::SevenEighths>, 198},
          {0x1DE86, "Back8AcrossFifteenSixteenths", Across<kLayer8, Fraction::FifteenSixteenths>, 182},
          {0x1DE9E, "Back8AcrossWhole", Across<kLayer8, Fraction::Whole>, 178},
          {0x1DEB0, "Back8AcrossRowBefore", AcrossByRow<kLayer8, -8>, 216},
          {0x1DECE, "Back8AcrossRowAfter", AcrossByRow<kLayer8, 8>, 206},
          {0x1DEEA, "Back8PlaceAcross", PlaceAcross<kLayer8>, 113},
          {0x1DF3A, "Back8UpStays", UpStays<kLayer8>, 142},
          {0x1DF40, "Back8UpHalf", Up<kLayer8, Fraction::Half>, 138},
          {0x1DF50, "Back8UpThreeQuarters", Up<kLayer8, Fraction::ThreeQuarters>, 184},
          {0x1DF64, "Back8UpWhole", Up<kLayer8, Fraction::Whole>, 150},
          {0x1DF70, "Back8PlaceUp", PlaceUp<kLayer8>, 113},
          {0x1DFC0, "Back8Placed", Placed<kLayer8>, 124},
          {0x1E4F0, "CameraPlaced", Placed<kLayer16>, 124},
          {0x1E75E, "Far32AcrossFiveEighths", Across<kLayer32, Fraction::FiveEighths>, 172},
          {0x1E77A, "Far32AcrossThreeQuarters", Across<kLayer32, Fraction::ThreeQuarters>, 160},
          {0x1E792, "Far32AcrossSevenEighths", Across<kLayer32, Fraction::SevenEighths>, 162},
          {0x1E7AA, "Far32AcrossWhole", Across<kLayer32, Fraction::Whole>, 142},
          {0x1E7BC, "Far32AcrossRow16", AcrossByRow<kLayer32, -16>, 180},
          {0x1E7DA, "Far32AcrossRow44", AcrossByRow<kLayer32, -44>, 170},
          {0x1E7F6, "Far32PlaceAcross", PlaceAcross<kLayer32>, 85},
          {0x1E846, "Far32UpHalf", Up<kLayer32, Fraction::Half>, 138},
          {0x1E856, "Far32UpThreeQuarters", Up<kLayer32, Fraction::ThreeQuarters>, 148},
          {0x1E86A, "Far32UpWhole", Up<kLayer32, Fraction::Whole>, 120},
          {0x1E876, "Far32PlaceUp", PlaceUp<kLayer32>, 85},
          {0x1E8C6, "Far32Placed", Placed<kLayer32>, 124},
      },
      kMask);
}

}  // namespace kbx2recomp
