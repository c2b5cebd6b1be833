// A synthetic ROM set for tests: the list's files under their names, filled
// from given images (or zeros), each made to match its listed CRC-32 by four
// patched bytes at its end, written as one zip, as a set and parent pair of
// zips, or as a folder of loose files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/rom/rom_set.h"

namespace kbx2recomp {

// The images the set is made from, each laid out as the reader gives it
// back; shorter images are padded with zeros.
struct SyntheticImages {
  std::vector<uint8_t> program;   // the 68000 program in its own byte order (data view)
  std::vector<uint8_t> graphics;  // interleaved and reordered, as the video reads it
  std::vector<uint8_t> sound;     // the Z80 program
  std::vector<uint8_t> samples;   // in the sample chip's byte order
};

// The size of every file of a role (even, at least 4 bytes).
struct SyntheticSizes {
  uint32_t program_file = 0x80000;  // eight make the 68000's 4 MiB
  uint32_t graphics_file = 0x10000;
  uint32_t sound_file = 0x20000;
  uint32_t sample_file = 0x10000;
};

struct SyntheticFile {
  std::string name;
  std::vector<uint8_t> bytes;
  bool shared;  // shared with the parent set: lies in the parent's zip of a split pair
};

struct SyntheticSet {
  std::vector<SyntheticFile> files;  // program, graphics, sound, samples, in list order
  RomSet images;                     // exactly what LoadRomSet reads back from the files
};

enum class SyntheticForm { Zip, Split, Folder };

// synthetic_set.cpp: builds the files. False with a message when an image is
// longer than its files hold, or has a non-zero byte where a CRC patch goes.
bool MakeSyntheticSet(const RomList& list, const SyntheticImages& images,
                      const SyntheticSizes& sizes, SyntheticSet& set, std::string& error);

// Writes the set into folder (created when missing): Zip as name.zip, Split
// as name.zip (the set's own files) and parent.zip (the shared ones), Folder
// as loose files; members are deflated. rom_path is what LoadRomSet takes.
bool WriteSyntheticSet(const SyntheticSet& set, const RomList& list, SyntheticForm form,
                       const std::string& folder, std::string& rom_path, std::string& error);

// Files of the real set's sizes (about 40 MiB), filled with bytes that pack
// about as well as ROM data does, each matching its listed CRC-32: for
// benchmarks.
std::vector<SyntheticFile> RealSizedFiles(const RomList& list);

// Patches the last four bytes so that the CRC-32 of the whole is crc.
void ForceCrc32(std::vector<uint8_t>& bytes, uint32_t crc);

}  // namespace kbx2recomp
