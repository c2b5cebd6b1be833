// A board for the colour feature: a 4 MiB program holding the game's colour
// tables and blocks, the views the game record reads, the colour feature
// registered, and a settings file in a folder of its own (the palettes
// folder beside it).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/board/machine.h"
#include "game/colours.h"
#include "recomp/game.h"
#include "tests/board/board_fixture.h"
#include "tests/board/colour_tables.h"
#include "tests/file/file_test_support.h"

namespace kbx2recomp::testing {

namespace fs = std::filesystem;

class ColourRig : public ::testing::Test {
 protected:
  ColourRig() : folder("colours"), record(*TheGame()) {
    std::vector<uint8_t> program = LoopingProgram(0x400000);
    AddColourTables(program);
    made = program;
    set = MakeSet(std::move(program));
    machine = std::make_unique<Machine>(set);
    SetRam(machine->work_ram.data());
    SetProgram(set.program.data(), uint32_t(set.program.size()));
    *TheGame() = Game();
    colours::ForgetColoursForTesting();
    RegisterColours();
    palettes = (folder.path / "palettes").string();
    Settings("custom_colours");
  }
  // the game record as it was: a game program run in this process may have
  // filled it, once a process
  ~ColourRig() override { *TheGame() = record; }

  // The settings file in the folder, and this run's --features text.
  void Settings(const std::string& features) { LoadFeatures((folder.path / "settings.ini").string(), features); }

  void Palette(const std::string& name, const std::string& text) {
    fs::create_directories((fs::path(palettes) / name).parent_path());
    kbx2test::WriteWhole(fs::path(palettes) / name, text);
  }

  uint8_t* Program(uint32_t address) { return &set.program[address]; }
  uint16_t ProgramWord(uint32_t address) const { return uint16_t(set.program[address] << 8 | set.program[address + 1]); }
  // the address of a colour place in the stand-in's blocks
  static uint32_t PlaceAt(int id, int set, int line, int index) {
    return kSetBlocksAt + uint32_t(id) * kSetBlockBytes + uint32_t(set) * 128 + uint32_t(line) * 32 + uint32_t(index) * 2;
  }
  // the colour the stand-in holds there
  static uint16_t MadeColour(int id, int set, int line, int index) {
    return StandInColour(uint32_t(id), uint32_t(set) * 64 + uint32_t(line) * 16 + uint32_t(index)) & 0xFFF;
  }

  // The mt3j.10b the program was made from: its words low byte first.
  std::string RomFile() const { return ColourRomFile(made); }

  // What a call printed on standard error.
  template <typename Call>
  static std::string Said(Call call) {
    ::testing::internal::CaptureStderr();
    call();
    return ::testing::internal::GetCapturedStderr();
  }

  kbx2test::TempFolder folder;
  Game record;
  std::vector<uint8_t> made;  // the program as built, before any colour changed
  RomSet set;
  std::unique_ptr<Machine> machine;
  std::string palettes;
};

}  // namespace kbx2recomp::testing
