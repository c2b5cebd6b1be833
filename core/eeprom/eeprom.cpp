#include "core/eeprom/eeprom.h"

namespace kbx2recomp {

namespace {

constexpr uint32_t kTag = MakeTag("EEPR");
constexpr uint16_t kErased = 0xFFFF;
constexpr uint32_t kCommandBits = 8;  // 2-bit opcode, 6-bit address
constexpr uint32_t kDataBits = 16;
constexpr int32_t kIdle = -1;
constexpr int32_t kDummyBit = 16;

enum Mode : uint32_t { kCommand = 0, kWriteData = 1, kWriteAllData = 2 };

// Opcodes; opcode 0 takes its sub-command from address bits 5-4.
enum Opcode : uint32_t { kExtended = 0, kWrite = 1, kRead = 2, kErase = 3 };
enum Extended : uint32_t { kWriteDisable = 0, kWriteAll = 1, kEraseAll = 2, kWriteEnable = 3 };

bool IsFlag(uint8_t value) { return value <= 1; }

}  // namespace

Eeprom::Eeprom() {
  for (uint16_t& word : words) word = kErased;
}

void Eeprom::SetLines(bool chip_select, bool clock, bool data_in) {
  if (!chip_select) {
    // deselecting abandons any command, a half-received write included
    cs = 0;
    clk = clock;
    started = 0;
    shift = 0;
    bit_count = 0;
    out_bits = kIdle;
    mode = kCommand;
    data_out = 1;
    return;
  }
  cs = 1;
  bool rising = clock && !clk;
  clk = clock;
  if (!rising) return;

  if (out_bits >= 0) {
    // read-out: one bit per edge, running on into the next word
    if (out_bits > 0) {
      out_bits--;
    } else {
      address = (address + 1) % kWords;
      out_word = words[address];
      out_bits = 15;
    }
    data_out = (out_word >> out_bits) & 1;
    return;
  }
  if (!started) {
    started = data_in;  // edges with DI low before the start bit are ignored
    return;
  }
  shift = shift * 2 + data_in;
  bit_count++;

  if (mode != kCommand) {
    if (bit_count < kDataBits) return;
    if (write_enabled) {
      uint16_t value = uint16_t(shift);
      if (mode == kWriteAllData) {
        for (uint16_t& word : words) word = value;
      } else {
        words[address] = value;
      }
      dirty = 1;
    }
    mode = kCommand;
    started = 0;
    shift = 0;
    bit_count = 0;
    return;
  }

  if (bit_count < kCommandBits) return;
  uint32_t opcode = (shift >> 6) & 3;
  address = shift & 0x3F;
  shift = 0;
  bit_count = 0;
  switch (opcode) {
    case kRead:
      out_word = words[address];
      out_bits = kDummyBit;
      data_out = 0;  // the dummy bit before bit 15
      break;
    case kWrite: mode = kWriteData; break;
    case kErase:
      if (write_enabled) {
        words[address] = kErased;
        dirty = 1;
      }
      started = 0;
      break;
    default:
      switch (address >> 4) {
        case kWriteEnable: write_enabled = 1; break;
        case kWriteDisable: write_enabled = 0; break;
        case kWriteAll: mode = kWriteAllData; break;
        case kEraseAll:
          if (write_enabled) {
            for (uint16_t& word : words) word = kErased;
            dirty = 1;
          }
          break;
      }
      if (mode == kCommand) started = 0;
      break;
  }
}

void Eeprom::Serialize(Archive& archive) {
  SerializeTag(archive, kTag);
  SerializeField(archive, words);
  SerializeField(archive, cs);
  SerializeField(archive, clk);
  SerializeField(archive, data_out);
  SerializeField(archive, write_enabled);
  SerializeField(archive, started);
  SerializeField(archive, shift);
  SerializeField(archive, bit_count);
  SerializeField(archive, out_bits);
  SerializeField(archive, out_word);
  SerializeField(archive, address);
  SerializeField(archive, mode);
  if (archive.saving) return;

  // A damaged state must never index past the words or shift past the read
  // word: such a protocol state is dropped back to waiting for a start bit.
  bool flags_ok = IsFlag(cs) && IsFlag(clk) && IsFlag(data_out) && IsFlag(write_enabled) &&
                  IsFlag(started);
  bool phase_ok = mode <= kWriteAllData && out_bits >= kIdle && out_bits <= kDummyBit &&
                  bit_count < (mode == kCommand ? kCommandBits : kDataBits) &&
                  (cs || out_bits == kIdle);
  if (flags_ok && phase_ok && address < uint32_t(kWords)) return;
  archive.ok = 0;
  cs = cs ? 1 : 0;
  clk = clk ? 1 : 0;
  data_out = data_out ? 1 : 0;
  write_enabled = write_enabled ? 1 : 0;
  started = 0;
  shift = 0;
  bit_count = 0;
  out_bits = kIdle;
  address %= kWords;
  mode = kCommand;
}

}  // namespace kbx2recomp
