// A hand-built fight on the rig, for the training aids' tests and benchmark:
// box tables, attacks and frame records written into the program's data
// area, objects in their slots naming them, and a scene of two players, a
// companion and things thrown under a camera.
#pragma once

#include <cstdint>

#include "tests/game/rig.h"

namespace kbx2recomp::testing {

// the scene's tables in the program
constexpr uint32_t kHurtTable = 0x10000;    // boxes that can be hit, from index 1
constexpr uint32_t kPushTable = 0x10100;    // push boxes, from index 1
constexpr uint32_t kAttackTable = 0x10200;  // attack records of 32 bytes, from index 1
constexpr uint32_t kFrameRecords = 0x11000; // frame record n at 0x20 n names attack n

inline void ProgramBox(Rig& rig, uint32_t address, int16_t x, int16_t y, int16_t half_width, int16_t half_height) {
  rig.PutWord(address, uint16_t(x));
  rig.PutWord(address + 2, uint16_t(y));
  rig.PutWord(address + 4, uint16_t(half_width));
  rig.PutWord(address + 6, uint16_t(half_height));
}

// the boxes an object names: in the three hurt tables and the push table
// (0 none), and the attack in its frame
struct BoxIndexes {
  uint8_t hurt[3];
  uint8_t push;
  uint8_t attack;
};

// An object in its slot, at x, y, facing the other way or not.
inline void FightObject(Rig& rig, uint32_t object, int16_t x, int16_t y, bool facing, BoxIndexes indexes) {
  rig.PutByte(object, 1);
  rig.PutByte(object + 0x0B, facing ? 1 : 0);
  rig.PutWord(object + 0x10, uint16_t(x));
  rig.PutWord(object + 0x14, uint16_t(y));
  const uint32_t frame = kFrameRecords + 0x20 * indexes.attack;
  rig.PutLong(object + 0x1C, frame);
  rig.PutByte(frame + 0x0A, indexes.attack);
  for (uint32_t k = 0; k < 3; k++) {
    rig.PutLong(object + 0x80 + 4 * k, kHurtTable);
    rig.PutByte(object + 0x94 + k, indexes.hurt[k]);
  }
  rig.PutLong(object + 0x8C, kAttackTable);
  rig.PutLong(object + 0x90, kPushTable);
  rig.PutByte(object + 0x97, indexes.push);
}

// Two players facing each other, player 1 attacking, a companion behind
// player 2 and two things thrown, under a camera at (x, y).
inline void FightScene(Rig& rig, int16_t camera_x, int16_t camera_y) {
  ProgramBox(rig, kHurtTable + 8, 4, 40, 14, 22);    // body
  ProgramBox(rig, kHurtTable + 16, 10, 76, 9, 9);    // head
  ProgramBox(rig, kHurtTable + 24, 0, 16, 20, 16);   // crouching
  ProgramBox(rig, kHurtTable + 32, 6, 12, 10, 10);   // a thing thrown
  ProgramBox(rig, kPushTable + 8, 0, 40, 16, 40);
  ProgramBox(rig, kAttackTable + 32, 46, 58, 22, 8);  // a long punch
  ProgramBox(rig, kAttackTable + 64, 30, 10, 14, 6);  // a low kick
  ProgramBox(rig, kAttackTable + 96, 0, 0, 10, 10);   // a fireball
  rig.PutWord(0xFF8290, uint16_t(camera_x));
  rig.PutWord(0xFF8294, uint16_t(camera_y));
  FightObject(rig, 0xFF8400, int16_t(camera_x + 150), 0, false, {{1, 2, 0}, 1, 1});
  FightObject(rig, 0xFF8800, int16_t(camera_x + 230), 0, true, {{1, 2, 0}, 1, 0});
  FightObject(rig, 0xFF8C00, int16_t(camera_x + 300), 20, true, {{0, 0, 3}, 0, 2});
  FightObject(rig, 0xFF9400 + 3 * 0x100, int16_t(camera_x + 90), 50, false, {{4, 0, 0}, 0, 3});
  FightObject(rig, 0xFF9400 + 17 * 0x100, int16_t(camera_x + 330), 70, true, {{4, 0, 0}, 0, 3});
}

}  // namespace kbx2recomp::testing
