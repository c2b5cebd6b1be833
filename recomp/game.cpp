// The game record and the views of the board's memories.
#include "recomp/game.h"
#include "recomp/internal.h"

namespace kbx2recomp {

namespace {

uint8_t* program = nullptr;
uint32_t program_size = 0;
Eeprom* eeprom = nullptr;

}  // namespace

Game* TheGame() {
  static Game game;
  return &game;
}

void SetRam(uint8_t* ram) { ram_view::work_ram = ram; }

void SetProgram(uint8_t* image, uint32_t size) {
  program = image;
  program_size = size;
}

uint8_t* Program(uint32_t offset) { return program + offset; }

uint32_t ProgramSize() { return program_size; }

void SetEeprom(Eeprom* chip) { eeprom = chip; }

Eeprom* TheEeprom() { return eeprom; }

}  // namespace kbx2recomp
