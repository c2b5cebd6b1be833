// The boxes the game tests in a fight, read from its object records and box
// tables: where a player can be hit, attacks, and the boxes that keep the
// players apart; and their place over the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "core/board/machine.h"
#include "recomp/hud.h"

namespace mtov {

// A box record of the game's data: 8 bytes of signed words.
struct Box {
  int16_t x;  // offset from the object, mirrored when it faces the other way
  int16_t y;  // offset up
  int16_t half_width;
  int16_t half_height;
};

enum BoxKind : int32_t {
  kHurtBox = 0,  // 0, 1, 2: the three tables of boxes that can be hit
  kPushBox = 3,
  kAttackBox = 4,
};

// A box in the stage: its centre, up positive.
struct PlacedBox {
  int32_t kind;
  int32_t x;
  int32_t y;
  int32_t half_width;
  int32_t half_height;
  uint8_t thrown;  // of a thing thrown, not a player or a companion
};

// hit_boxes.cpp
Box ReadBox(kbx2recomp::Machine& machine, uint32_t address);
// The object's boxes, appended: the three hurt boxes, the push box, the
// attack box; none for an empty slot.
void ObjectBoxes(kbx2recomp::Machine& machine, uint32_t object, bool thrown, std::vector<PlacedBox>& out);
// The record's box at the object's place; none when it has no size.
void PlaceBox(kbx2recomp::Machine& machine, uint32_t object, int32_t kind, uint32_t record, bool thrown,
              std::vector<PlacedBox>& out);
// The players, the companions, then the 32 slots of things thrown.
std::vector<PlacedBox> AllBoxes(kbx2recomp::Machine& machine);

}  // namespace mtov

namespace kbx2recomp::fight {

enum StageBoxType : uint8_t { kCanBeHit = 0, kAttack = 1, kKeepsApart = 2 };

struct StageBox {
  uint8_t type;
  int32_t x;
  int32_t y;
  int32_t half_width;
  int32_t half_height;
  uint8_t thrown;
};

// hit_boxes.cpp: in picture pixels of the board's picture, the stage's base
// line at base pixels below the camera's y
HudBox ToPicture(const StageBox& box, int camera_x, int camera_y, int base);
// The boxes of the board's present state as they lie over its picture.
std::vector<HudBox> HitBoxes(Machine& machine);

}  // namespace kbx2recomp::fight
