// The Z80's memory map as the board decodes it, inline, so that the
// interpreter and translated code built for the board (Z80::Run<Machine>,
// code translated with the board as its bus) read the program and RAM and
// write RAM without a call. Only writes the board watches go the slow way:
// the chip's ports, the bank register, the command slot and the driver's
// counters. Included by core/board/machine.h.
#pragma once

#include <cstdint>

namespace kbx2recomp {

// Z80 RAM addresses whose writes the board watches (0xF000 + bit): the
// pending sequence and ADPCM ticks and the stereo byte the check mode
// follows, and the command slot that KBX2RECOMP_SOUND_COMMANDS prints.
constexpr uint32_t kWatchedZ80Ram = 1u << 0x02 | 1u << 0x03 | 1u << 0x08 | 1u << 0x16;
// and the command slot's taken mark in the shared RAM (check mode)
constexpr uint16_t kZ80CommandTaken = 0xC00F;
constexpr uint16_t kZ80SoundTestByte = 0xCFFE;

inline uint8_t Machine::Read(uint16_t address) {
  // no read has a side effect the Z80 can see: all but the chip's status
  // are answered here, without a call. The program first: every opcode is
  // fetched there.
  if (address < 0x8000) return sound_fixed[address];
  if (address >= 0xF000) return z80_ram[address - 0xF000];
  if (address < 0xC000) {
    // the bank window; past the image's end reads as an empty socket
    const uint32_t offset = address + z80_bank * 0x4000u;
    return offset < roms->sound.size() ? roms->sound[offset] : 0xFF;
  }
  if (address < 0xD000) {
    // the sound test's own commands: the game's next one reads as none
    if (address == kZ80SoundTestByte && sound_test) return 0;
    return z80_shared[address - 0xC000];
  }
  // the chip's status; nothing else answers up to the RAM
  return address == 0xD007 ? ChipStatus() : 0xFF;
}

inline void Machine::Write(uint16_t address, uint8_t value) {
  if (address >= 0xF000) {
    if (address >= 0xF020 || !(kWatchedZ80Ram >> (address & 0x1F) & 1)) {
      z80_ram[address - 0xF000] = value;
      return;
    }
  } else if (address < 0xC000) {
    return;  // ROM
  } else if (address < 0xD000 && address != kZ80CommandTaken) {
    z80_shared[address - 0xC000] = value;
    return;
  }
  WriteWatched(address, value);
}

}  // namespace kbx2recomp
