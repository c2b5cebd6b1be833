// Animation data laid out in a rig's program as the game keeps it: for each
// character id a long in each of the three list tables (A at 0xBCEFA, B at
// 0xBCF7A, C at 0xBCE7A) pointing at a row of 16-bit offsets, each offset
// leading to a chain of frame records of 0x18 bytes (frames shown, what
// follows, two bytes of its own, a pointer at +4, the next record's address
// at +0x18 when it jumps).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/game/rig.h"

namespace kbx2recomp::testing {

constexpr uint32_t kListTableA = 0xBCEFA, kListTableB = 0xBCF7A, kListTableC = 0xBCE7A;
constexpr uint32_t kListTables[3] = {kListTableA, kListTableB, kListTableC};
constexpr uint8_t kFollows = 0x00, kJump = 0x80, kAgain = 0x40;
constexpr uint32_t kRecordBytes = 0x18;
constexpr uint32_t kSomeData = 0x200000;  // a valid pointer for +4

struct Record {
  uint8_t frames = 1;
  uint8_t follows = kFollows;
  uint16_t look = 0;    // bytes 2 and 3: what player 1's object shows
  uint32_t jump = 0;    // the next record's address when follows has bit 7
  uint32_t data = kSomeData;
};

class AnimationData {
 public:
  // Each character's lists and records go in a 64 KiB area of their own
  // from 0x100000, so that every offset reaches its records.
  explicit AnimationData(Rig& rig) : rig_(rig) {}

  // The place of character id's area.
  static uint32_t Area(int id, int list) { return 0x100000 + uint32_t(id * 3 + list) * 0x10000; }

  // A list of animations, each a chain of records; the list's table entry
  // points at the offsets, which end with one leading to an invalid record
  // (byte 0 zero) unless the list is full.
  uint32_t List(int id, int list, const std::vector<std::vector<Record>>& animations) {
    const uint32_t offsets = Area(id, list);
    rig_.PutLong(kListTables[list] + 4 * uint32_t(id), offsets);
    uint32_t place = offsets + 2 * 257;
    place += place & 2;  // records on a long boundary
    size_t k = 0;
    for (; k < animations.size(); k++) {
      rig_.PutWord(offsets + 2 * uint32_t(k), uint16_t(place - offsets));
      place = Chain(place, animations[k]);
    }
    if (k < 256) {
      rig_.PutWord(offsets + 2 * uint32_t(k), uint16_t(place - offsets));
      rig_.PutByte(place, 0);  // no frames: not valid
    }
    return offsets;
  }

  // n animations of three records that start again after the last.
  uint32_t Plain(int id, int list, int n) {
    std::vector<std::vector<Record>> animations(size_t(n), {{2, kFollows}, {3, kFollows}, {4, kAgain}});
    for (size_t a = 0; a < animations.size(); a++)
      for (size_t r = 0; r < 3; r++) animations[a][r].look = uint16_t(a * 16 + r);
    return List(id, list, animations);
  }

  // The records one after another from place; gives the place after them.
  uint32_t Chain(uint32_t place, const std::vector<Record>& records) {
    for (const Record& r : records) {
      rig_.PutByte(place, r.frames);
      rig_.PutByte(place + 1, r.follows);
      rig_.PutWord(place + 2, r.look);
      rig_.PutLong(place + 4, r.data);
      if (r.follows & kJump) rig_.PutLong(place + kRecordBytes, r.jump);
      place += (r.follows & kJump) ? kRecordBytes + 4 : kRecordBytes;
    }
    return place + 4;
  }

 private:
  Rig& rig_;
};

}  // namespace kbx2recomp::testing
