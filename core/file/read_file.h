// Reading the files a player's machine holds: settings, states, movies, the
// EEPROM, the ROM set. Only regular files are read: a folder, a fifo or a
// device never is, and nothing ever waits for a fifo's writer. A whole file
// is read only when it holds no more than its reader's bound, checked before
// anything is allocated.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kbx2recomp {

// How a read ended.
enum class FileRead {
  kRead,      // the whole file
  kMissing,   // nothing is at the path
  kTooLarge,  // a regular file larger than the bound
  kRefused,   // something else is there that is not read: a folder, a fifo, a
              // device, a file without permission, a read error
};

// read_file.cpp: the regular file at path (links followed) opened for reading;
// null for anything else, with why (when given) saying what is there, and
// missing (when given) set when nothing is.
std::FILE* OpenRegularFile(const std::string& path, std::string* why = nullptr, bool* missing = nullptr);

// read_file.cpp: the whole regular file at path into bytes (or text) when it
// holds at most limit bytes; otherwise bytes are emptied and why says why in
// a few lower-case words ("it is a folder", "it is larger than 16 MiB").
// Only the file's end is read past its told length, and never past limit.
FileRead ReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes, std::string& why);
FileRead ReadWholeFile(const std::string& path, uint64_t limit, std::string& text, std::string& why);

// read_file.cpp: a byte count for messages: "16 MiB", "320 KiB", "129 bytes".
std::string ByteCount(uint64_t bytes);

}  // namespace kbx2recomp
