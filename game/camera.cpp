// The camera's routines: the players' extent across and up, the camera's
// step towards keeping them in the picture (at most its speed a frame,
// within its end stops), and placing the camera plane. They do what the
// game's routines do, with two additions: the end stops narrowed by the
// widescreen margin before each step across, and a chosen spot that the
// camera moves to at its own speed instead of following the players.
#include <utility>

#include "core/runtime/runtime.h"
#include "game/camera.h"
#include "game/data_registers.h"
#include "game/planes.h"
#include "game/rewrite_rows.h"
#include "game/services.h"
#include "game/widescreen.h"
#include "recomp/ram_words.h"

namespace kbx2recomp {

namespace {

// camera record fields (A6-relative)
constexpr uint32_t kXNow = 0x20;
constexpr uint32_t kYNow = 0x24;
constexpr uint32_t kLowestY = 0x40;   // the largest camera y
constexpr uint32_t kHighestY = 0x42;  // the smallest
constexpr uint32_t kLeftStop = 0x44;
constexpr uint32_t kRightStop = 0x46;
constexpr uint32_t kSpeedX = 0x5C;  // unsigned: the largest step a frame
constexpr uint32_t kSpeedY = 0x5E;
constexpr uint32_t kLocked = 0x60;  // byte

// player records (A5-relative) and their fields
constexpr uint32_t kPlayer1 = 0x400;
constexpr uint32_t kPlayer2 = 0x800;
constexpr uint32_t kPlayerX = 0x10;
constexpr uint32_t kPlayerY = 0x14;
constexpr uint32_t kHalfWidth = 0x132;
constexpr uint32_t kDownByte = 0x134;  // bit 7: the player is down
constexpr uint32_t kBackByte = 0x19A;  // 0: a player who is down is out

// how the camera keeps the players in its 384 columns: within 96 of each
// side while they are less than 192 apart, else centred on them
constexpr uint16_t kNear = 192;
constexpr int16_t kSide = 96;
constexpr int16_t kFarSide = 288;

constexpr uint32_t kMask = kMaskFlags;

int16_t Signed(uint16_t word) { return int16_t(word); }

bool Out(uint32_t player) { return (*Ram(player + kDownByte) & 0x80) != 0 && *Ram(player + kBackByte) == 0; }
bool Down(uint32_t player) { return (*Ram(player + kDownByte) & 0x80) != 0; }

// The chosen spot's coordinate: the camera word moves towards it by at most
// the speed (1 when the speed is 0).
void MoveToSpot(M68K& m, uint32_t camera, uint32_t speed_field, int spot) {
  const int16_t now = Signed(RamWord(camera));
  const int step = RamWord(speed_field) == 0 ? 1 : RamWord(speed_field);
  int difference = spot - now;
  if (difference > step) difference = step;
  if (difference < -step) difference = -step;
  const uint16_t moved = uint16_t(now + difference);
  PutRamWord(camera, moved);
  SetLowWord(m.d[0], moved);
}

// The step limited to the speed (compared unsigned), left in D2.w.
uint16_t Limited(M68K& m, uint16_t step, uint16_t speed) {
  if (speed < step) step = speed;
  SetLowWord(m.d[2], step);
  return step;
}

// D0.w = left edge, D1.w = right edge of the players (or of the one still in).
void PlayersAcross(M68K& m) {
  const uint32_t one = m.a[5] + kPlayer1, two = m.a[5] + kPlayer2;
  m.a[1] = one;
  m.a[2] = two;
  if (Out(one) || Out(two)) {
    const uint32_t player = Out(one) ? two : one;
    const uint16_t x = RamWord(player + kPlayerX), half = RamWord(player + kHalfWidth);
    SetLowWord(m.d[0], uint16_t(x - half));
    SetLowWord(m.d[1], uint16_t(x + half));
    return;
  }
  const uint16_t x1 = RamWord(one + kPlayerX), half1 = RamWord(one + kHalfWidth);
  const uint16_t x2 = RamWord(two + kPlayerX), half2 = RamWord(two + kHalfWidth);
  const uint16_t left1 = uint16_t(x1 - half1), left2 = uint16_t(x2 - half2);
  const uint16_t right1 = uint16_t(x1 + half1), right2 = uint16_t(x2 + half2);
  SetLowWord(m.d[0], Signed(left2) < Signed(left1) ? left2 : left1);
  SetLowWord(m.d[2], right2);
  SetLowWord(m.d[1], Signed(right2) > Signed(right1) ? right2 : right1);
}

// D0 and D1: the players' y, the smaller in D0; both that of the one still up.
void PlayersUp(M68K& m) {
  const uint32_t one = m.a[5] + kPlayer1, two = m.a[5] + kPlayer2;
  m.a[1] = one;
  m.a[2] = two;
  if (Down(one) || Down(two)) {
    const uint16_t y = RamWord((Down(one) ? two : one) + kPlayerY);
    SetLowWord(m.d[0], y);
    SetLowWord(m.d[1], y);
    return;
  }
  SetLowWord(m.d[0], RamWord(one + kPlayerY));
  SetLowWord(m.d[1], RamWord(two + kPlayerY));
  if (Signed(uint16_t(m.d[1])) < Signed(uint16_t(m.d[0]))) std::swap(m.d[0], m.d[1]);
}

void CameraAcross(M68K& m) {
  const uint32_t camera = m.a[6];
  WideCameraEnds(camera);
  if (CameraAt()->x >= 0) {
    MoveToSpot(m, camera + kXNow, camera + kSpeedX, CameraAt()->x);
    PlaceLayerAcross(m, kLayer16);
    return;
  }
  const uint16_t b = RamWord(camera + kXNow);
  if (*Ram(camera + kLocked) != 0) {
    SetLowWord(m.d[0], b);
    PlaceLayerAcross(m, kLayer16);
    return;
  }
  PlayersAcross(m);
  const uint16_t d = uint16_t(m.d[0]), e = uint16_t(m.d[1]);
  bool right;
  uint16_t g;
  if (uint16_t(e - d) < kNear) {
    if (Signed(uint16_t(e - b)) < kFarSide) {
      if (Signed(uint16_t(d - b)) > kSide) {
        // both well inside: the camera stays
        SetLowWord(m.d[2], uint16_t(d - b - kSide));
        SetLowWord(m.d[0], b);
        PlaceLayerAcross(m, kLayer16);
        return;
      }
      right = false;
      g = uint16_t(kSide - (d - b));
    } else {
      right = true;
      g = uint16_t(e - b - kFarSide);
    }
  } else {
    const int16_t h = Signed(uint16_t((uint16_t(d + e) >> 1) - b));
    right = h >= int16_t(kNear);
    g = right ? uint16_t(h - kNear) : uint16_t(kNear - h);
  }
  const uint16_t step = Limited(m, g, RamWord(camera + kSpeedX));
  const uint16_t t = right ? uint16_t(b + step) : uint16_t(b - step);
  PutRamWord(camera + kXNow, t);  // the camera word keeps the unclamped step
  if (right) {
    const uint16_t stop = RamWord(camera + kRightStop);
    SetLowWord(m.d[0], Signed(t) < Signed(stop) ? t : stop);
  } else {
    const uint16_t stop = RamWord(camera + kLeftStop);
    SetLowWord(m.d[0], Signed(t) > Signed(stop) ? t : stop);
  }
  PlaceLayerAcross(m, kLayer16);
}

void CameraUp(M68K& m) {
  const uint32_t camera = m.a[6];
  if (CameraAt()->y >= 0) {
    MoveToSpot(m, camera + kYNow, camera + kSpeedY, CameraAt()->y);
    PlaceLayerUp(m, kLayer16);
    return;
  }
  if (*Ram(camera + kLocked) != 0) {
    // the game's routine places the camera across here, not up
    SetLowWord(m.d[0], RamWord(camera + kXNow));
    PlaceLayerAcross(m, kLayer16);
    return;
  }
  PlayersUp(m);
  const uint16_t y = RamWord(camera + kYNow);
  const int16_t b = Signed(uint16_t(m.d[1] - y));
  const uint16_t distance = b < kSide ? uint16_t(kSide - b) : uint16_t(b - kSide);
  SetLowWord(m.d[2], distance);
  if (b > kSide) {
    const uint16_t h = uint16_t(y + Limited(m, distance, RamWord(camera + kSpeedY)));
    PutRamWord(camera + kYNow, h);
    const uint16_t lowest = RamWord(camera + kLowestY);
    SetLowWord(m.d[0], Signed(h) < Signed(lowest) ? h : lowest);
  } else if (b < kSide) {
    const uint16_t h = uint16_t(y - Limited(m, distance, RamWord(camera + kSpeedY)));
    PutRamWord(camera + kYNow, h);
    const uint16_t highest = RamWord(camera + kHighestY);
    SetLowWord(m.d[0], Signed(h) > Signed(highest) ? h : highest);
  } else {
    SetLowWord(m.d[0], y);
  }
  PlaceLayerUp(m, kLayer16);
}

void CameraSetAcross(M68K& m) { PlaceLayerAcross(m, kLayer16); }

void CameraSetUp(M68K& m) { PlaceLayerUp(m, kLayer16); }

}  // namespace

void WideCameraEnds(uint32_t record) {
  const CameraRange board = StageCameraRange();
  const int left = Signed(RamWord(record + kLeftStop));
  const int right = Signed(RamWord(record + kRightStop));
  // the board's stops, or those a margin narrowed on an earlier frame
  if (left != board.low && left != board.low + kWideColumns) return;
  if (right != board.high && right != board.high - kWideColumns) return;
  const int margin = WideMargin();
  PutRamWord(record + kLeftStop, uint16_t(board.low + margin));
  PutRamWord(record + kRightStop, uint16_t(board.high - margin));
}

void RegisterCamera() {
  AddRewrites({{0x1E8F4, "PlayersAcross", PlayersAcross, 186},
               {0x1E962, "PlayersUp", PlayersUp, 100},
               {0x1E450, "CameraSetAcross", CameraSetAcross, 86},
               {0x1E4A0, "CameraSetUp", CameraSetUp, 86},
               {0x1E36E, "CameraAcross", CameraAcross, 487},
               {0x1E3F2, "CameraUp", CameraUp, 370}},
              kMask);
}

}  // namespace kbx2recomp
