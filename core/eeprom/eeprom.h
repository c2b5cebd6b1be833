// The board's settings memory: a 93C46-type serial EEPROM of 64 words of 16
// bits, driven bit by bit through chip select, clock and data in, answering
// on one data-out line. Writes and erases take effect on the clock edge that
// completes them; the chip never signals busy.
#pragma once

#include <cstdint>
#include <string>

#include "core/archive.h"

namespace kbx2recomp {

struct Eeprom {
  static constexpr int kWords = 64;
  static constexpr int kFileSize = kWords * 2;  // eeprom.bin: the words as stored

  uint16_t words[kWords];   // word 0 first, host byte order
  uint8_t dirty = 0;        // set whenever the words are stored to; never cleared here
  uint8_t cs = 0;           // chip select of the last SetLines
  uint8_t clk = 0;          // clock of the last SetLines, for finding rising edges
  uint8_t data_out = 1;     // the line the game reads
  uint8_t write_enabled = 0;
  uint8_t started = 0;      // start bit seen since chip select went high
  uint32_t shift = 0;       // bits since the start bit, latest in bit 0
  uint32_t bit_count = 0;
  int32_t out_bits = -1;    // -1 idle, 16 dummy bit, 15..0 bit of out_word on the line
  uint32_t out_word = 0;
  uint32_t address = 0;     // word address of the current command, 0..63
  uint32_t mode = 0;        // next 16 bits: 0 a command, 1 write data, 2 write-all data

  // eeprom.cpp
  Eeprom();
  void SetLines(bool chip_select, bool clock, bool data_in);
  void Serialize(Archive& archive);
};

// eeprom_file.cpp: eeprom.bin, exactly 128 bytes, the words as stored.
// Reading takes the words only from a file of exactly that size; otherwise it
// returns false with a message and leaves the chip as it was, with
// unreadable (when given) set when something is there that could not be
// read at all (a folder, a fifo, a file without permission), which is then
// not to be written over. Writing goes through a temporary file in the same
// folder renamed over the old one.
bool ReadEepromFile(Eeprom& eeprom, const std::string& path, std::string& message, bool* unreadable = nullptr);
bool WriteEepromFile(const Eeprom& eeprom, const std::string& path, std::string& message);

}  // namespace kbx2recomp
