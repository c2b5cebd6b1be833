// The hit-box reader: each object record names its box tables and, through
// its animation frame, its attack; the records are read through the bus as
// the game reads them, and a table is trusted only where the program keeps
// its data.
#include "game/hit_boxes.h"

#include "recomp/game.h"
#include "recomp/game_ram.h"

namespace mtov {

namespace {

using kbx2recomp::Machine;
using kbx2recomp::Ram;

constexpr uint32_t kFighters[4] = {0xFF8400, 0xFF8800, 0xFF8C00, 0xFF9000};  // players, companions
constexpr uint32_t kFirstThrown = 0xFF9400;
constexpr uint32_t kThrownSlots = 32;
constexpr uint32_t kSlotSize = 0x100;
constexpr uint32_t kBoxSize = 8;
constexpr uint32_t kAttackSize = 32;
// the three hurt tables and the push table, each with its index byte
constexpr uint32_t kTables[4] = {0x80, 0x84, 0x88, 0x90};
constexpr uint32_t kIndexes[4] = {0x94, 0x95, 0x96, 0x97};

uint16_t Word(uint32_t address) { return uint16_t(*Ram(address) << 8 | *Ram(address + 1)); }
uint32_t Long(uint32_t address) { return uint32_t(Word(address)) << 16 | Word(address + 2); }

// Even, and in the program's data: a garbage pointer in a slot being set up
// must not send the reader anywhere else.
bool Usable(uint32_t pointer) {
  const uint32_t page = pointer & ~0xFFu;
  return (pointer & 1) == 0 && page >= 0x1000 && page <= 0x3FFF00;
}

}  // namespace

Box ReadBox(Machine& machine, uint32_t address) {
  return Box{int16_t(machine.Read16(address)), int16_t(machine.Read16(address + 2)),
             int16_t(machine.Read16(address + 4)), int16_t(machine.Read16(address + 6))};
}

void PlaceBox(Machine& machine, uint32_t object, int32_t kind, uint32_t record, bool thrown,
              std::vector<PlacedBox>& out) {
  const Box box = ReadBox(machine, record);
  if (box.half_width <= 0 || box.half_height <= 0) return;
  const bool facing = *Ram(object + 0x0B) != 0;
  const int32_t x = int16_t(Word(object + 0x10)) + (facing ? -box.x : box.x);
  const int32_t y = int16_t(Word(object + 0x14)) + box.y;
  out.push_back({kind, x, y, box.half_width, box.half_height, uint8_t(thrown)});
}

void ObjectBoxes(Machine& machine, uint32_t object, bool thrown, std::vector<PlacedBox>& out) {
  if (*Ram(object) == 0) return;
  for (int k = 0; k < 4; k++) {
    const uint32_t table = Long(object + kTables[k]);
    const uint8_t index = *Ram(object + kIndexes[k]);
    if (index != 0 && Usable(table)) PlaceBox(machine, object, k, table + index * kBoxSize, thrown, out);
  }
  const uint32_t frame = Long(object + 0x1C);
  const uint32_t attacks = Long(object + 0x8C);
  if (!Usable(frame) || !Usable(attacks)) return;
  const uint8_t index = machine.Read8(frame + 0x0A);
  if (index != 0) PlaceBox(machine, object, kAttackBox, attacks + index * kAttackSize, thrown, out);
}

std::vector<PlacedBox> AllBoxes(Machine& machine) {
  std::vector<PlacedBox> boxes;
  for (const uint32_t object : kFighters) ObjectBoxes(machine, object, false, boxes);
  for (uint32_t slot = 0; slot < kThrownSlots; slot++)
    ObjectBoxes(machine, kFirstThrown + slot * kSlotSize, true, boxes);
  return boxes;
}

}  // namespace mtov

namespace kbx2recomp::fight {

namespace {

constexpr uint32_t kCameraY = 0xFF8294;
constexpr int kBase = 239;  // the stage's y 0 lies this far below the camera's y
constexpr uint8_t kBoxOpacity = 56;

int16_t SignedWord(uint32_t address) { return int16_t(*Ram(address) << 8 | *Ram(address + 1)); }

}  // namespace

HudBox ToPicture(const StageBox& box, int camera_x, int camera_y, int base) {
  HudBox out;
  out.x = box.x - camera_x - box.half_width;
  out.y = camera_y + base - box.y - box.half_height;
  out.width = 2 * box.half_width;
  out.height = 2 * box.half_height;
  out.opacity = kBoxOpacity;
  if (box.type == kAttack) {
    out.red = 255, out.green = box.thrown ? 140 : 40, out.blue = 40;
  } else if (box.type == kKeepsApart) {
    out.red = 60, out.green = 220, out.blue = 90;
  } else {
    out.red = 70, out.green = 130, out.blue = 255;
  }
  return out;
}

std::vector<HudBox> HitBoxes(Machine& machine) {
  const int camera_x = SignedWord(kCameraX), camera_y = SignedWord(kCameraY);
  std::vector<HudBox> boxes;
  for (const mtov::PlacedBox& placed : mtov::AllBoxes(machine)) {
    const uint8_t type = placed.kind == mtov::kAttackBox ? kAttack : placed.kind == mtov::kPushBox ? kKeepsApart
                                                                                                    : kCanBeHit;
    const StageBox box{type, placed.x, placed.y, placed.half_width, placed.half_height, placed.thrown};
    boxes.push_back(ToPicture(box, camera_x, camera_y, kBase));
  }
  return boxes;
}

}  // namespace kbx2recomp::fight
