// A board holding a hand-built fight for the training aids' tests and
// benchmark: a 4 MiB program whose data area the test writes box tables
// into, work RAM reached through the game record's view, and a scene of two
// players, a companion and things thrown with their boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/board/machine.h"
#include "recomp/game.h"
#include "tests/board/board_fixture.h"

namespace kbx2recomp::testing {

struct FightBoard {
  RomSet set = MakeSet(LoopingProgram(0x400000));
  Machine board{set};

  FightBoard() { SetRam(board.work_ram.data()); }
  FightBoard(const FightBoard&) = delete;

  void Byte(uint32_t address, uint8_t value) { board.Write8(address, value); }
  void Word(uint32_t address, uint16_t value) { board.Write16(address, value); }
  void Long(uint32_t address, uint32_t value) {
    Word(address, uint16_t(value >> 16));
    Word(address + 2, uint16_t(value));
  }
  // the program, as the game's tables and instructions lie in it
  void ProgramWord(uint32_t address, uint16_t value) {
    for (std::vector<uint8_t>* view : {&set.program, &set.instructions}) {
      (*view)[address] = uint8_t(value >> 8);
      (*view)[address + 1] = uint8_t(value);
    }
  }
  void ProgramBox(uint32_t address, int16_t x, int16_t y, int16_t half_width, int16_t half_height) {
    ProgramWord(address, uint16_t(x));
    ProgramWord(address + 2, uint16_t(y));
    ProgramWord(address + 4, uint16_t(half_width));
    ProgramWord(address + 6, uint16_t(half_height));
  }

  // An object in its slot, at x, y, facing the other way or not, with the
  // scene's tables: the boxes of the given indexes (0 none) in the three hurt
  // tables and the push table, and the attack of that index in its frame.
  struct Indexes {
    uint8_t hurt[3];
    uint8_t push;
    uint8_t attack;
  };
  void Object(uint32_t object, int16_t x, int16_t y, bool facing, Indexes indexes) {
    Byte(object, 1);
    Byte(object + 0x0B, facing ? 1 : 0);
    Word(object + 0x10, uint16_t(x));
    Word(object + 0x14, uint16_t(y));
    const uint32_t frame = kFrames + 0x20 * indexes.attack;
    Long(object + 0x1C, frame);
    set.program[frame + 0x0A] = indexes.attack;
    for (int k = 0; k < 3; k++) {
      Long(object + 0x80 + 4 * k, kHurtTable);
      Byte(object + 0x94 + k, indexes.hurt[k]);
    }
    Long(object + 0x8C, kAttackTable);
    Long(object + 0x90, kPushTable);
    Byte(object + 0x97, indexes.push);
  }

  // Two players facing each other, player 1 attacking, a companion behind
  // player 2 and two things thrown, under a camera at (x, y).
  void Scene(int16_t camera_x, int16_t camera_y) {
    ProgramBox(kHurtTable + 8, 4, 40, 14, 22);    // body
    ProgramBox(kHurtTable + 16, 10, 76, 9, 9);    // head
    ProgramBox(kHurtTable + 24, 0, 16, 20, 16);   // crouching
    ProgramBox(kHurtTable + 32, 6, 12, 10, 10);   // a thing thrown
    ProgramBox(kPushTable + 8, 0, 40, 16, 40);
    ProgramBox(kAttackTable + 32, 46, 58, 22, 8);  // a long punch
    ProgramBox(kAttackTable + 64, 30, 10, 14, 6);  // a low kick
    ProgramBox(kAttackTable + 96, 0, 0, 10, 10);   // a fireball
    Word(0xFF8290, uint16_t(camera_x));
    Word(0xFF8294, uint16_t(camera_y));
    Object(0xFF8400, int16_t(camera_x + 150), 0, false, {{1, 2, 0}, 1, 1});
    Object(0xFF8800, int16_t(camera_x + 230), 0, true, {{1, 2, 0}, 1, 0});
    Object(0xFF8C00, int16_t(camera_x + 300), 20, true, {{0, 0, 3}, 0, 2});
    Object(0xFF9400 + 3 * 0x100, int16_t(camera_x + 90), 50, false, {{4, 0, 0}, 0, 3});
    Object(0xFF9400 + 17 * 0x100, int16_t(camera_x + 330), 70, true, {{4, 0, 0}, 0, 3});
  }

  static constexpr uint32_t kHurtTable = 0x10000;
  static constexpr uint32_t kPushTable = 0x10100;
  static constexpr uint32_t kAttackTable = 0x10200;
  static constexpr uint32_t kFrames = 0x11000;
};

}  // namespace kbx2recomp::testing
