// Picture placement: the game's routines that decide, object by object,
// whether an object stands within the picture, where on the picture it
// goes and into which draw list it is entered. Seven do what the game's
// routines do; the four tests of whether an object lies within the picture
// are widened by the margin on each side in wide play.
#include "game/picture.h"

#include <iterator>

#include "core/runtime/runtime.h"
#include "game/data_registers.h"
#include "game/guest_memory.h"
#include "game/rewrite_rows.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/game_ram.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// object fields used here alone (A6-relative)
constexpr uint32_t kDrawKind = 0x08;    // byte: 4, 8, 12 or 16
constexpr uint32_t kDrawList = 0x09;    // byte: the list within the kind
constexpr uint32_t kShiftedToo = 0x0D;  // byte: a player takes the stage's vertical offset too
constexpr uint32_t kCameraFrom = 0x28;  // words: the camera range a piece is drawn in
constexpr uint32_t kCameraTo = 0x2A;
constexpr uint32_t kAdjustX = 0x10C;  // words: a player's adjustment
constexpr uint32_t kAdjustY = 0x10E;

// plane record fields
constexpr uint32_t kPlacedX = 0x10;
constexpr uint32_t kPlacedY = 0x14;

// the game's values (A5-relative)
constexpr uint32_t kRowTable = 0x380;       // long: the floor's row-scroll table
constexpr uint32_t kRowEntry = 0x3A0;       // word: the entry of the floor's start row
constexpr uint32_t kVerticalShift = 0x13E;  // word
constexpr uint32_t kPiecesHidden = 0x118;   // byte: no piece is drawn by the camera
constexpr uint32_t kListZero = 0x7982;      // long pointers of the draw lists, moving down
constexpr uint32_t kListsOfKind4 = 0x7986;  // two: list 0 of the kind, any other
constexpr uint32_t kListOfKind8 = 0x798E;
constexpr uint32_t kListsOfKind12 = 0x7992;
constexpr uint32_t kListsOfPieces = 0x79AE;
constexpr uint32_t kCountZero = 0x79C5;  // bytes: the lists' entries
constexpr uint32_t kCountsOfKind4 = 0x79C6;
constexpr uint32_t kCountOfKind8 = 0x79C8;
constexpr uint32_t kCountsOfKind12 = 0x79C9;
constexpr uint32_t kCountsOfPieces = 0x79D0;

// the floor's start row lies at this byte of its row-scroll table; every
// row's value carries the 192 the floor adds
constexpr uint32_t kStartRow = 0x7B0;
constexpr int kRowBias = 192;

// the board's picture is placed 64 right of the object's plane x
constexpr int kPictureLeft = 64;
constexpr int kPictureTooLow = 385;  // y + 64, unsigned, from here on: below the picture
// a piece is seen in the wide picture while its x on its plane lies in -192..575
constexpr uint32_t kSeenBefore = 192;
constexpr uint32_t kSeenSpan = 768;

constexpr uint32_t kDrawRoutines[] = {0x1555C, 0x155BA, 0x155FC, 0x1560C, 0x15698};

uint8_t ObjectByte(const M68K& m, uint32_t offset) { return *Ram(m.a[6] + offset); }
uint16_t ObjectWord(const M68K& m, uint32_t offset) { return RamWord(m.a[6] + offset); }

// The plane's placed x or y: the record may lie in the program.
uint16_t Placed(M68K& m, uint32_t plane, uint32_t field) { return guest::Word(m, plane + field); }

// A floor row's value less the 192 it carries, read from the row-scroll
// table at a byte offset (a signed word, as the game indexes it).
uint16_t RowAt(M68K& m, uint16_t offset) {
  const uint32_t table = RamLong(m.a[5] + kRowTable);
  return uint16_t(guest::Word(m, table + uint32_t(int32_t(int16_t(offset)))) - kRowBias);
}

// One entry in a draw list: the object's address (low word) written below
// the list's pointer, which moves down to it, and one more in its count.
void Enter(M68K& m, uint32_t list, uint32_t count) {
  m.a[0] = RamLong(m.a[5] + list) - 2;
  m.Write(m.a[0], 1, uint16_t(m.a[6]));
  PutRamLong(m.a[5] + list, m.a[0]);
  (*Ram(m.a[5] + count))++;
}

void EnterPiece(M68K& m) {
  const uint8_t list = ObjectByte(m, kDrawList);
  m.d[0] = list;
  SetLowWord(m.d[1], uint16_t(list * 8 + 8));
  Enter(m, kListsOfPieces + 4 * (list >> 1), kCountsOfPieces + (list >> 1));
}

void Drawn(M68K& m) {
  *Ram(m.a[6] + kObjectDrawn) = 1;
  const uint8_t kind = ObjectByte(m, kDrawKind);
  m.d[0] = kind;
  m.a[3] = kind / 4 < std::size(kDrawRoutines) ? kDrawRoutines[kind / 4] : 0;
  const uint8_t list = ObjectByte(m, kDrawList);
  switch (kind) {
    case 4:
      Enter(m, kListsOfKind4 + (list ? 4 : 0), kCountsOfKind4 + (list ? 1 : 0));
      Enter(m, kListZero, kCountZero);
      break;
    case 8:
      Enter(m, kListOfKind8, kCountOfKind8);
      break;
    case 12:
      SetLowByte(m.d[0], list);
      SetLowWord(m.d[1], uint16_t(list * 8 + 14));
      Enter(m, kListsOfKind12 + 4 * (list >> 1), kCountsOfKind12 + (list >> 1));
      break;
    case 16:
      EnterPiece(m);
      break;
    default:
      break;
  }
}

void PlaneOf(M68K& m) {
  m.d[0] = ObjectByte(m, kObjectPlane);
  m.a[3] = PlaneRecord(uint8_t(m.d[0]));
}

// The plane record in A3 and, on the camera plane, the floor's row offset
// of the object's depth in D0.
void PlaneAndRow(M68K& m) {
  m.d[0] = 0;
  const uint8_t selector = ObjectByte(m, kObjectPlane);
  m.d[1] = selector;
  if (selector == 8) {
    m.d[2] = uint16_t(2 * ObjectWord(m, kObjectDepth));
    m.a[0] = RamLong(m.a[5] + kRowTable);
    SetLowWord(m.d[0], RowAt(m, uint16_t(kStartRow - m.d[2])));
  }
  m.a[3] = PlaneRecord(selector);
}

// Whether the object (A6, its plane in A3, its row offset in D0) lies
// outside the picture: across, a place from the plane's left edge outside
// -m..b + m; up, outside the picture's lines.
bool OutsidePicture(M68K& m, int a, int b) {
  const int margin = WideMargin();
  const uint16_t x = uint16_t(a - Placed(m, m.a[3], kPlacedX) + ObjectWord(m, kObjectX) + m.d[0]);
  SetLowWord(m.d[1], x);
  if (uint16_t(x + margin) > b + 2 * margin) return true;
  const uint16_t y = uint16_t(ObjectWord(m, kObjectY) - Placed(m, m.a[3], kPlacedY) + kPictureLeft);
  SetLowWord(m.d[1], y);
  return y >= kPictureTooLow;
}

template <int a, int b>
void DrawnIfIn(M68K& m) {
  if (ObjectByte(m, kObjectInUse) == 0) return;
  PlaneAndRow(m);
  if (OutsidePicture(m, a, b))
    *Ram(m.a[6] + kObjectDrawn) = 0;
  else
    Drawn(m);
}

// A thing thrown that leaves the picture is gone.
void ThrownGone(M68K& m) {
  PlaneAndRow(m);
  if (OutsidePicture(m, 96, 576)) *Ram(m.a[6] + kObjectState) = 6;
}

// A piece is drawn while the camera lies in its range: from its +0x28 on
// (when that is not negative), below its +0x2A (when only that is not
// negative), always when both are negative. In wide play the range widens
// by the margin, and a piece seen in the wide picture is drawn as well.
void PieceByCamera(M68K& m) {
  if (*Ram(m.a[5] + kPiecesHidden) != 0 || ObjectByte(m, kObjectInUse) == 0) return;
  const uint32_t camera = RamWord(kCameraX);
  const int margin = WideMargin();
  const uint16_t from = ObjectWord(m, kCameraFrom), to = ObjectWord(m, kCameraTo);
  bool in_range;
  if (int16_t(from) >= 0) {
    m.d[1] = uint32_t(to) << 16 | from;
    in_range = from >= ((camera - margin) & 0xFFFF);
  } else if (int16_t(to) < 0) {
    m.d[1] = uint32_t(to) << 16 | from;
    in_range = true;
  } else {
    m.d[1] = uint32_t(from) << 16 | to;
    in_range = to < ((camera + margin) & 0xFFFF);
  }
  if (!in_range && (margin == 0 || !SeenInWidePicture(m))) return;
  m.d[0] = 0;
  EnterPiece(m);
}

// The screen place of an object in D4: (y << 16 | x) + 0x1000000, from its
// plane's placed position, its height offset in D2.w and, on the camera
// plane, the floor's row offset of its depth.
template <bool player>
void PlaceOf(M68K& m) {
  const bool adjusted = player && ObjectByte(m, kDrawKind) == 0;
  const uint8_t selector = ObjectByte(m, kObjectPlane);
  m.d[4] = selector;
  m.d[0] = 0;
  const uint16_t depth = ObjectWord(m, kObjectDepth);
  if (selector == 8 && depth != 0) {
    SetLowWord(m.d[1], uint16_t(2 * depth));
    m.a[0] = RamLong(m.a[5] + kRowTable);
    m.d[0] = RowAt(m, uint16_t(RamWord(m.a[5] + kRowEntry) - m.d[1]));
  }
  m.a[0] = PlaneRecord(selector);
  uint16_t height = uint16_t(m.d[2]);
  if (!player || ObjectByte(m, kShiftedToo) != 0) height += RamWord(m.a[5] + kVerticalShift);
  uint16_t x = ObjectWord(m, kObjectX);
  if (adjusted) {
    height += ObjectWord(m, kAdjustY);
    x += ObjectWord(m, kAdjustX);
  }
  const uint16_t across = uint16_t(x - Placed(m, m.a[0], kPlacedX) - m.d[0] + kPictureLeft);
  const uint16_t up = uint16_t(Placed(m, m.a[0], kPlacedY) - height);
  m.d[4] = (uint32_t(up) << 16 | across) + 0x1000000;
}

// The panel's place: its x on the board's picture, its height offset up.
void PlaceOfPanel(M68K& m) {
  m.d[4] = ((ObjectWord(m, kObjectX) + kPictureLeft) & 0xFFFF) - (m.d[2] << 16) + 0x1000000;
}

}  // namespace

uint32_t PlaneRecord(uint8_t selector) {
  // the game's table is indexed by the selector; its four entries
  static constexpr uint32_t kPlanes[] = {0x000030, 0xFF8200, 0xFF8280, 0xFF8300};
  return kPlanes[(selector >> 2) & 3];
}

bool AcrossInPicture(M68K& m, uint32_t object, int& across) {
  const uint8_t selector = *Ram(object + kObjectPlane);
  if (selector != 4 && selector != 8 && selector != 12) return false;
  uint16_t x = uint16_t(RamWord(object + kObjectX) - Placed(m, PlaneRecord(selector), kPlacedX));
  const uint16_t depth = RamWord(object + kObjectDepth);
  if (selector == 8 && depth != 0) x -= RowAt(m, uint16_t(kStartRow - 2 * depth));
  across = int16_t(x);
  return true;
}

bool SeenInWidePicture(M68K& m) {
  int across;
  return AcrossInPicture(m, m.a[6], across) && uint32_t(across + int(kSeenBefore)) < kSeenSpan;
}

void RegisterPicture() {
  AddRewrites(
      {
          {0x1BBC2, "PlaceOfPlayers", PlaceOf<true>, 221},
          {0x1BC3A, "PlaceOfPieces", PlaceOf<false>, 203},
          {0x1BC88, "PlaceOfPanel", PlaceOfPanel, 40},
          {0x1559E, "PlaneOf", PlaneOf, 34},
          {0x15572, "PlaneAndRow", PlaneAndRow, 117},
          {0x15696, "PieceDrawn", EnterPiece, 106},
          {0x15546, "Drawn", Drawn, 158},
          {0x154FE, "DrawnIfInWide", DrawnIfIn<64, 640>, 484},
          {0x1551A, "DrawnIfInPicture", DrawnIfIn<64, 512>, 370},
          {0x1549A, "ThrownGone", ThrownGone, 255},
          {0x154CC, "PieceByCamera", PieceByCamera, 136},
      },
      kMaskFlags);
}

}  // namespace kbx2recomp
