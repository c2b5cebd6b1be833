// The ROM set: which files the player's set must hold (the ROM list) and the
// byte images the board is built from. The reader finds each file in the
// given zip, in the set's or the parent set's zip beside it, or in a folder,
// checks its CRC-32 and assembles the images. Both the game program and the
// launcher compile it; it keeps no state between calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp {

// One expected file of the set.
struct RomFile {
  std::string name;  // the file's name in the set
  uint32_t crc;      // expected CRC-32 of the whole file; 0: found by name, not checked
};

// The expected contents of one set.
struct RomList {
  std::vector<RomFile> program;   // 68000 program files, in address order
  std::vector<RomFile> graphics;  // tile and object graphics, in groups of four
  std::vector<RomFile> sound;     // Z80 sound program files
  std::vector<RomFile> samples;   // sample chip data files
  std::string name;               // the set's name; its zip is name + ".zip"
  std::string parent;             // the parent set, whose zip may hold the shared files
  uint64_t graphics_start;        // zero bytes before the first graphics group
};

// The images read from a set. The program's two views are in the 68000's
// byte order (the byte at 68000 address a is image byte a) and equally long.
struct RomSet {
  std::vector<uint8_t> program;       // data view: as the 68000's data reads see it
  std::vector<uint8_t> instructions;  // instruction view: as the 68000 fetches it
  std::vector<uint8_t> graphics;      // interleaved by groups, then reordered by 2 MiB blocks
  std::vector<uint8_t> sound;         // Z80 program, as stored
  std::vector<uint8_t> samples;       // sample data, byte pairs swapped
};

// rom_list.cpp: four texts of "name:crc32hex" tokens separated by white
// space (the graphics text may start with "@hex", the graphics start), then
// the set's and the parent's names.
RomList ParseRomList(const char* program, const char* graphics, const char* sound,
                     const char* samples, const char* name, const char* parent);

// This game's names: its title (windows, message boxes, the per-user data
// folder), the set this port is made from and the set's full name.
constexpr char kGameTitle[] = "Murkel Tovrin";
constexpr char kGameSetName[] = "mtovj";
constexpr char kGameFullName[] = "Murkel Tovrin: Gravenhold (Japan 970519)";

// rom_list.cpp: this game's ROM list, as the game program, the launcher and
// the set tool use it.
RomList GameRomList();

// rom_set.cpp: reads the set at path (a zip file or a folder) into set.
// False with one message in error on the first problem; on success error is
// left as it was.
bool LoadRomSet(const std::string& path, const RomList& list, RomSet& set, std::string& error);

}  // namespace kbx2recomp
