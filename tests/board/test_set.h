// The board test program packaged as this game's ROM set: the assembled
// 68000 and Z80 programs, tiles and objects drawn for it and a looped wave
// for the sample chip, written by the synthetic-set tool and read back by
// the ROM-set reader, as the game program builds its board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/rom/rom_set.h"
#include "tools/make_synthetic_set/synthetic_set.h"

namespace kbx2recomp::testing {

// The images as the reader gives them back: graphics with two tiles for the
// layers (read from 8 MiB on), a ball of four object blocks and a dot of
// one; 256 samples of a square wave.
std::vector<uint8_t> TestGraphics();
std::vector<uint8_t> TestSamples();

// Marks a sound program as the version the native driver is made for (in
// the test program's padding before its interrupt routine) with a start-up
// table of one register.
void MarkForDriver(std::vector<uint8_t>& sound);

// A whole file; false with "cannot read PATH" when it is missing or empty.
bool ReadImage(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// One 16-pixel row of graphics at offset: two groups of four bit planes,
// pixel k of the row with pen pens[k].
void DrawRow(std::vector<uint8_t>& graphics, size_t offset, const uint8_t (&pens)[16]);

// Writes the set made from the two programs as this game's zip into folder
// (created when missing), the program grown to 4 MiB with the game's colour
// tables (tests/board/colour_tables.h); rom_path is what LoadRomSet takes.
bool WriteTestSet(const std::string& board_program, std::vector<uint8_t> sound_program,
                  const std::string& folder, std::string& rom_path, std::string& error);

// Writes a set of these images (graphics of at most 8 MiB and 8 KiB) as
// this game's zip into folder.
bool WriteImagesSet(const SyntheticImages& images, const std::string& folder, std::string& rom_path,
                    std::string& error);

// Writes the set as a zip into a folder of its own under the temporary
// folder, loads it into set and removes the folder. False with a message
// when the programs cannot be read or the set not made or read.
bool BuildTestSet(const std::string& board_program, const std::string& sound_program, RomSet& set,
                  std::string& error);
// The same with the sound program given as its image.
bool BuildTestSet(const std::string& board_program, std::vector<uint8_t> sound_program, RomSet& set,
                  std::string& error);

}  // namespace kbx2recomp::testing
