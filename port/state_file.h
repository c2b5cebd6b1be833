// Save-state files: the whole game (the board's sections, then the game's
// own) behind a magic and a version, and the per-frame hash of the state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kbx2recomp {
class Machine;
struct Archive;
}

namespace port {

constexpr uint32_t kStateMagic = 0x4B425832;  // "2XBK" in the file
constexpr uint32_t kStateVersion = 5;
// A state is about 320 KiB, the board's sections; the game's own sections
// (spare machines hold whole boards) have room to grow. A file larger than
// this is no state, and is not read.
constexpr uint64_t kMaxStateSize = 8u << 20;

// The game's own sections: the game record's state hook, or none.
using GameState = void (*)(kbx2recomp::Archive&);

// state_file.cpp: writes the state, replacing the file whole; false with
// "cannot write PATH" when it cannot. The game is not touched.
bool SaveStateFile(kbx2recomp::Machine& machine, GameState game, const std::string& path, std::string& error);

// Reads a state back. A file that cannot be read: "cannot read PATH" (with
// the reason when something is there), the game untouched. A file that is not a whole state of this version: "PATH
// is not a state this build wrote"; the board is reset (a half-read state
// is never run) and the game's own sections are put back as they were.
bool LoadStateFile(kbx2recomp::Machine& machine, GameState game, const std::string& path, std::string& error);

// The same from the file's bytes, read already; path only names the file in
// the message.
bool LoadStateBytes(kbx2recomp::Machine& machine, GameState game, std::vector<uint8_t>& bytes,
                    const std::string& path, std::string& error);

// A CRC-32 of the processors, the memories, the video registers and the
// picture; with picture_only the picture alone; with without_z80 the Z80
// and its own memory are left out (and the shared byte the Z80 changes).
uint32_t StateHash(const kbx2recomp::Machine& machine, bool picture_only, bool without_z80);

}  // namespace port
