// The rig the enhancements and the rewrites are tested on without the game:
// a board on a 4 MiB program (the stand-in game's, or one that only loops),
// with the game record's views of its memories set as the front end sets
// them; writers and readers of big-endian words wherever the 68000 sees
// them; and one call that runs a game routine as the game calls it, or the
// rewrite registered in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/board/machine.h"
#include "core/rom/rom_set.h"
#include "core/runtime/runtime.h"
#include "recomp/game.h"
#include "tests/board/board_fixture.h"

namespace kbx2recomp::testing {

constexpr uint32_t kRigProgramSize = 0x400000;
constexpr uint32_t kRigStack = 0xFFFF00;  // A7 for a call
constexpr uint32_t kGameVariables = 0xFF8000;  // A5 while the game runs

class Rig {
 public:
  // program: the image at 0, padded with zeros to 4 MiB; empty: vectors and
  // a loop. graphics: the video's image (the objects' blocks from 0, the
  // layers' tiles from 8 MiB).
  explicit Rig(const std::vector<uint8_t>& program = {}, std::vector<uint8_t> graphics = {})
      : set(MadeSet(program, std::move(graphics))), machine(set) {
    SetRam(machine.work_ram.data());
    SetProgram(set.program.data(), uint32_t(set.program.size()));
    SetEeprom(&machine.eeprom);
    Clear();
  }
  // the views' buffers kept for the next rig (the board, taken down after
  // this, does not read them)
  ~Rig() { Kept() = {std::move(set.program), std::move(set.instructions)}; }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // The board as at power-on, then the registers a call starts from: Dn
  // and An hold 0xD0D0D0Dn and 0xA0A0A0An, A5 the game's variables, A7 the
  // stack, supervisor mode with interrupts masked.
  void Clear() {
    machine.Reset();
    M68K& m = machine.m68k;
    SetStatusRegister(m, 0x2700);
    for (uint32_t k = 0; k < 8; k++) {
      m.d[k] = 0xD0D0D0D0 + k;
      m.a[k] = 0xA0A0A0A0 + k;
    }
    m.a[5] = kGameVariables;
    m.a[7] = kRigStack;
  }

  M68K& cpu() { return machine.m68k; }

  // Runs what lies at address as the game calls it: a return address on
  // the stack, to its return. Where a rewrite is registered it runs instead
  // (compared with the routine while SetRewrites(true, false), not at all
  // while SetRewrites(false, true)).
  void Run(uint32_t address) { Call(machine.m68k, address); }

  // ---- memory as the 68000 sees it, big-endian: the program (both views)
  // below 4 MiB, video RAM from 0x900000, work RAM from 0xFF0000 (a word or
  // long from its last bytes wraps to its first, as Ram does), else the bus
  void PutByte(uint32_t address, uint8_t value) {
    if (uint8_t* byte = Place(address)) {
      *byte = value;
      if (address < kRigProgramSize) set.instructions[address] = value;
    } else {
      machine.Write8(address, value);
    }
  }
  void PutWord(uint32_t address, uint16_t value) {
    PutByte(address, uint8_t(value >> 8));
    PutByte(After(address, 1), uint8_t(value));
  }
  void PutLong(uint32_t address, uint32_t value) {
    PutWord(address, uint16_t(value >> 16));
    PutWord(After(address, 2), uint16_t(value));
  }
  uint8_t Byte(uint32_t address) {
    const uint8_t* byte = Place(address);
    return byte ? *byte : machine.Read8(address);
  }
  uint16_t Word(uint32_t address) { return uint16_t(Byte(address) << 8 | Byte(After(address, 1))); }
  uint32_t Long(uint32_t address) { return uint32_t(Word(address)) << 16 | Word(After(address, 2)); }

  RomSet set;
  Machine machine;

 private:
  // The program's two views, in the buffers of the rig before: a test
  // program makes rigs by the dozen, and 8 MiB of fresh pages for each (and
  // the sanitizer's shadow of them) took most of a short test's time.
  struct Buffers {
    std::vector<uint8_t> program, instructions;
  };
  static Buffers& Kept() {
    static Buffers kept;
    return kept;
  }
  static RomSet MadeSet(const std::vector<uint8_t>& program, std::vector<uint8_t> graphics) {
    static const std::vector<uint8_t> looping = LoopingProgram(kRigProgramSize);
    const std::vector<uint8_t>& image = program.empty() ? looping : program;
    RomSet made = MakeSet({}, std::vector<uint8_t>(0x8000, 0), std::move(graphics));
    Buffers& kept = Kept();
    made.program = std::move(kept.program);
    made.program.assign(image.begin(), image.end());
    made.program.resize(kRigProgramSize, 0);
    made.instructions = std::move(kept.instructions);
    made.instructions.assign(made.program.begin(), made.program.end());
    return made;
  }

  static uint32_t After(uint32_t address, uint32_t bytes) {
    const bool ram = (address & 0xFF0000) == 0xFF0000;
    return ram ? 0xFF0000 | ((address + bytes) & 0xFFFF) : address + bytes;
  }

  uint8_t* Place(uint32_t address) {
    address &= 0xFFFFFF;
    if (address < kRigProgramSize) return &set.program[address];
    if (address >= 0x900000 && address < 0x900000 + kVideoRamSize) return &machine.video_ram[address - 0x900000];
    if (address >= 0xFF0000) return &machine.work_ram[address & 0xFFFF];
    return nullptr;
  }
};

// One frame of the whole game as the front end runs it: the game record's
// steps before the frame, the board's frame, the steps after it; the sound
// made is dropped, so long runs keep no growing buffer.
inline void GameFrame(Machine& machine) {
  Game& game = *TheGame();
  game.before_frame(machine);
  machine.RunFrame();
  game.after_frame(machine);
  machine.audio.clear();
}

// A set read as the game program reads it (the stand-in game's, for a run
// of the whole game) and a board on it, with the game record's views set as
// the front end sets them; no board when the set cannot be read (error says
// why).
struct SetOnBoard {
  explicit SetOnBoard(const std::string& path) {
    if (!LoadRomSet(path, GameRomList(), set, error)) return;
    machine = std::make_unique<Machine>(set);
    SetRam(machine->work_ram.data());
    SetProgram(set.program.data(), uint32_t(set.program.size()));
    SetEeprom(&machine->eeprom);
  }
  RomSet set;
  std::unique_ptr<Machine> machine;
  std::string error;
};

}  // namespace kbx2recomp::testing
