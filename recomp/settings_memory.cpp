// The game's two routines that copy its settings between the EEPROM and work
// RAM talk to the chip bit by bit; these rewrites copy the words directly,
// leave the registers as the routines leave them, and make the game wait as
// long as the routines take.
#include "recomp/game.h"
#include "recomp/internal.h"
#include "recomp/ram_words.h"
#include "core/runtime/runtime.h"

namespace kbx2recomp {

namespace {

// D1, D2 and the flags are the routines' scratch
constexpr uint32_t kCheckMask = 0x10006;
constexpr uint32_t kCharge = 1;

SettingsMemory memory;

// what both routines find through A5
struct Copy {
  uint32_t ram;    // RAM address of the first word
  uint32_t first;  // EEPROM word index of the first word
  uint32_t words;  // 1..65536
};

Copy Arguments(const M68K& m) {
  const uint32_t a5 = m.a[5];
  const uint16_t offset = RamWord(a5 + uint32_t(memory.offset));
  Copy copy;
  copy.ram = RamLong(a5 + uint32_t(memory.base)) + uint32_t(int32_t(int16_t(offset)));
  copy.first = (offset & 0xFF) / 2;
  copy.words = uint32_t(RamWord(a5 + uint32_t(memory.count))) + 1;
  return copy;
}

uint32_t FlagAddress(const M68K& m) { return (m.a[5] + uint32_t(memory.flag)) & 0xFFFFFF; }

void LeaveRegisters(M68K& m, const Copy& copy, uint16_t d4) {
  m.d[3] = 0xFFFF;
  m.d[4] = (m.d[4] & 0xFFFF0000) | d4;
  m.d[5] |= 0xFFFF;
  m.a[0] = copy.ram + 2 * copy.words;
}

void ReadSettingsWords(M68K& m) {
  const Copy copy = Arguments(m);
  const Eeprom& eeprom = *TheEeprom();
  uint16_t word = 0;
  for (uint32_t k = 0; k < copy.words; k++) {
    word = eeprom.words[(copy.first + k) & 63];
    PutRamWord(copy.ram + 2 * k, word);
  }
  m.d[0] = word;
  LeaveRegisters(m, copy, uint16_t(0x181 + copy.first + copy.words - 1));
  Wait(m, uint64_t(copy.words) * memory.read_word + memory.read_base, FlagAddress(m));
}

void WriteSettingsWords(M68K& m) {
  const Copy copy = Arguments(m);
  Eeprom& eeprom = *TheEeprom();
  for (uint32_t k = 0; k < copy.words; k++)
    eeprom.words[(copy.first + k) & 63] = RamWord(copy.ram + 2 * k);
  eeprom.dirty = 1;  // eeprom.bin is written back at the end of the run
  m.d[0] = 0;
  LeaveRegisters(m, copy, uint16_t(0x141 + ((copy.first + copy.words - 1) & 63)));
  Wait(m, uint64_t(copy.words) * memory.write_word + memory.write_base, FlagAddress(m));
}

}  // namespace

void AddSettingsMemory(const SettingsMemory& description) {
  memory = description;
  AddRewrite(memory.read, "ReadSettingsWords", ReadSettingsWords, kCheckMask, kCharge);
  AddRewrite(memory.write, "WriteSettingsWords", WriteSettingsWords, kCheckMask, kCharge);
}

}  // namespace kbx2recomp
