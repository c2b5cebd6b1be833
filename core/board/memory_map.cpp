// The board's construction and reset, the 68000 and Z80 memory maps, the
// register blocks, the input ports and the EEPROM and Z80-run port.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/board/machine.h"

namespace kbx2recomp {

namespace {

using board::ImageByte;
using board::In;
using board::WordAt;

// The high lane writes the byte at the even address, the low lane the odd one.
inline void WriteLanes(uint8_t* bytes, uint16_t value, uint16_t mask) {
  if (mask & 0xFF00) bytes[0] = uint8_t(value >> 8);
  if (mask & 0x00FF) bytes[1] = uint8_t(value);
}

inline void Merge(uint16_t& word, uint16_t value, uint16_t mask) {
  word = uint16_t((word & ~mask) | (value & mask));
}

// Register blocks A and B are seen at 0x800100 and again at 0x804100.
inline bool InBlockA(uint32_t address) {
  return In(address, 0x800100, 0x80013F) || In(address, 0x804100, 0x80413F);
}
inline bool InBlockB(uint32_t address) {
  return In(address, 0x800140, 0x80017F) || In(address, 0x804140, 0x80417F);
}

}  // namespace

void ReportUnmapped(const char* kind, uint32_t address, uint32_t pc) {
  static int allowance = std::getenv("KBX2RECOMP_UNMAPPED") ? 200 : 0;
  if (allowance <= 0) return;
  allowance--;
  std::fprintf(stderr, "%s of %06X (pc %06X): nothing there\n", kind, unsigned(address), unsigned(pc & 0xFFFFFF));
}

Machine::Machine(const RomSet& set) : roms(&set) {
  m68k = M68K{};
  m68k.s = 1;
  m68k.mask = 7;
  m68k.watch_low = 1;
  m68k.bus = this;

  z80 = Z80{};
  z80.bus = this;

  qsound.rom = set.samples.data();
  qsound.rom_size = set.samples.size();
  qsound.Reset();

  work_ram.assign(kWorkRamSize, 0);
  video_ram.assign(kVideoRamSize, 0);
  object_ram.assign(kObjectRamSize, 0);
  extra_ram.assign(kExtraRamSize, 0);
  std::memset(z80_shared, 0, sizeof z80_shared);
  std::memset(z80_ram, 0, sizeof z80_ram);
  std::memset(regs_a, 0, sizeof regs_a);
  std::memset(regs_b, 0, sizeof regs_b);
  std::memset(output, 0, sizeof output);
  picture.assign(kPictureCapacity, 0);
  for (uint32_t k = 0; k < kSoundFixedSize; k++) sound_fixed[k] = ImageByte(set.sound, k);

  m68k.ram = work_ram.data();
  m68k.video_ram = video_ram.data();
  m68k.video_ram_size = kVideoRamSize;
  m68k.program = set.program.data();
  m68k.instructions = set.instructions.data();
  m68k.program_size = uint32_t(set.program.size());

  video.Init(set.graphics.data(), set.graphics.size(), video_ram.data(), regs_a, regs_b, output);

  if (SoundDriver::Knows(set.sound)) {
    driver = std::make_unique<SoundDriver>(
        set.sound, z80_shared, [this](uint8_t reg, uint16_t data, uint32_t cycles) { QueueChipWrite(reg, data, cycles); });
  }
  if (std::getenv("KBX2RECOMP_SOUND_GAPS")) gaps = std::make_unique<std::map<uint16_t, WriteTimes>>();

  Reset();
}

Machine::~Machine() = default;

void Machine::Reset() {
  std::memset(work_ram.data(), 0, work_ram.size());
  std::memset(video_ram.data(), 0, video_ram.size());
  std::memset(object_ram.data(), 0, object_ram.size());
  std::memset(extra_ram.data(), 0, extra_ram.size());
  std::memset(z80_shared, 0, sizeof z80_shared);
  std::memset(z80_ram, 0, sizeof z80_ram);
  std::memset(regs_a, 0, sizeof regs_a);
  std::memset(regs_b, 0, sizeof regs_b);
  std::memset(output, 0, sizeof output);
  // register block A's power-on values: map and row-scroll bases
  static constexpr uint16_t kBlockAReset[5] = {0x9200, 0x9000, 0x9040, 0x9080, 0x9100};
  std::memcpy(regs_a, kBlockAReset, sizeof kBlockAReset);

  m68k.cycles = 0;
  line = 0;
  line_end = 0;
  vblank_pending = 0;
  raster_pending = 0;
  raster_counters[0] = raster_counters[1] = 0;
  raster_at = 0;
  raster_reloads[0] = raster_reloads[1] = 0x1FF;
  raster_position = 0;
  object_bank = 0;
  z80_running = 0;
  z80_bank = 0;

  sound_end = 0;
  sound_owed = 0;
  timer_next = kSoundTimerPeriod;
  samples_made = 0;
  sample_next = 1 * kSoundClock / kSampleRate;
  z80.cycles = 0;
  frame = 0;
  audio.clear();

  video.Reset();
  qsound.Reset();
  z80.Reset();
  m68k.Reset(true);
}

// ---- the 68000 bus (reads and writes inline in m68k_memory.h)

uint16_t Machine::Fetch16(uint32_t address) {
  address &= 0xFFFFFE;
  if (address + 1 < roms->instructions.size()) return WordAt(&roms->instructions[address]);
  return Read16(address);
}

// Taking either interrupt acknowledges both: the game's handlers look at
// the raster state themselves.
void Machine::InterruptAck(uint32_t) {
  vblank_pending = 0;
  raster_pending = 0;
  m68k.irq_level = 0;
}

void Machine::UpdateInterruptLevel() { m68k.irq_level = uint8_t(2 * vblank_pending + 4 * raster_pending); }

int Machine::LineCycles() const {
  return int(int64_t(m68k.cycles) - int64_t(line_end - kCpuCyclesPerLine * uint64_t(speed)));
}

// The control ports are active low: a bit reads 0 while its input is on.
uint16_t Machine::Input(int port) const {
  const uint32_t p1 = players[0], p2 = players[1];
  const auto on = [](uint32_t word, uint16_t input, uint32_t line) { return word & input ? line : 0u; };
  switch (port) {
    case 0: {  // sticks and punches, player 1 low
      constexpr uint16_t kWired = kInputStick | kInputPunches;
      return uint16_t(~((p1 & kWired) | (p2 & kWired) << 8));
    }
    case 1: {  // kicks: player 1's three, player 2's light and medium
      constexpr int kDown = 7;  // the light kick's bit to line 0
      return uint16_t(~((p1 & kInputKicks) >> kDown | (p2 & (kInputLightKick | kInputMediumKick)) >> kDown << 4));
    }
    case 2: {  // system inputs, player 2's hard kick and the EEPROM's data-out line
      const uint32_t lines = (test ? 0x2 : 0) | (service ? 0x4 : 0) | on(p1, kInputStart, 0x100) |
                             on(p2, kInputStart, 0x200) | on(p1, kInputCoin, 0x1000) | on(p2, kInputCoin, 0x2000) |
                             on(p2, kInputHardKick, 0x4000);
      return uint16_t((0xFFFE & ~lines) | (eeprom.data_out & 1));
    }
    default:
      return 0xFFFF;
  }
}

uint16_t Machine::ReadRegister(uint32_t address) {
  if (In(address, 0x400000, 0x40000B)) return output[(address - 0x400000) / 2];
  // shared RAM: one byte a word, the high byte floats high
  if (In(address, 0x618000, 0x619FFF)) {
    SettleSound();
    return uint16_t(0xFF00 | z80_shared[(address - 0x618000) / 2]);
  }
  if (In(address, 0x660000, 0x663FFF)) return WordAt(&extra_ram[(address - 0x660000) & ~1u]);
  // the bank the game is not writing, seen four times
  if (In(address, 0x708000, 0x70FFFF)) return WordAt(&object_ram[(1 - object_bank) * 0x2000 + (address & 0x1FFE)]);
  if (InBlockB(address)) {
    switch ((address / 2) & 0x1F) {
      case 2:
        return uint16_t(uint32_t(regs_b[0]) * regs_b[1]);
      case 3:
        return uint16_t(uint32_t(regs_b[0]) * regs_b[1] >> 16);
      case 7:  // where the beam is against the raster position, in 4-cycle steps
        return uint16_t(((int(raster_at) - LineCycles() / 4) & 0xFF) * 2 + (regs_b[7] & 1));
      case 8:
        return raster_counters[0] & 0x1FF;
      case 9:
        return raster_counters[1] & 0x1FF;
      default:
        return 0xFFFF;
    }
  }
  switch (address) {
    case 0x804000:
      return Input(0);
    case 0x804010:
      return Input(1);
    case 0x804020:
      return Input(2);
    case 0x804030:
      return 0xE021;
    case 0x8040B0:
    case 0x8040B2:
      return 0xFFFF;
  }
  ReportUnmapped("read", address, m68k.pc);
  return 0xFFFF;
}

void Machine::WriteRegister(uint32_t address, uint16_t value, uint16_t mask) {
  if (In(address, 0x400000, 0x40000B)) return Merge(output[(address - 0x400000) / 2], value, mask);
  if (In(address, 0x618000, 0x619FFF)) {
    SettleSound();
    if (mask & 0x00FF) z80_shared[(address - 0x618000) / 2] = uint8_t(value);
    return;
  }
  if (In(address, 0x660000, 0x663FFF)) return WriteLanes(&extra_ram[(address - 0x660000) & ~1u], value, mask);
  if (address == 0x664000 || address == 0x8040A0) return;
  if (In(address, 0x700000, 0x701FFF))
    return WriteLanes(&object_ram[object_bank * 0x2000 + (address & 0x1FFE)], value, mask);
  if (In(address, 0x708000, 0x70FFFF))
    return WriteLanes(&object_ram[(1 - object_bank) * 0x2000 + (address & 0x1FFE)], value, mask);
  if (InBlockA(address)) {
    uint32_t index = (address / 2) & 0x1F;
    Merge(regs_a[index], value, mask);
    if (index == 5) video.CopyPalette();  // the palette base: the video copies its colours now
    return;
  }
  if (InBlockB(address)) {
    uint32_t index = (address / 2) & 0x1F;
    Merge(regs_b[index], value, mask);
    uint16_t word = regs_b[index];
    if (index == 7) raster_position = (word >> 1) & 0xFF;
    if (index == 8 || index == 9) {
      int k = int(index) - 8;
      raster_reloads[k] = word & 0x1FF;
      if (word & 0x8000) raster_counters[k] = word & 0x1FF;  // load at once
    }
    return;
  }
  if (address == 0x804040) {
    SettleSound();
    if (mask & 0xFF00) eeprom.SetLines(value >> 14 & 1, value >> 13 & 1, value >> 12 & 1);
    if (mask & 0x00FF) {
      uint8_t run = value >> 3 & 1;
      if (run && !z80_running) {  // the Z80 leaves reset on the rising edge
        z80.Reset();
        if (driver && sound_mode != kSoundZ80) {
          driver->checking = sound_mode == kSoundCheck;
          driver->Reset();
        }
      }
      z80_running = run;
    }
    return;
  }
  if (address == 0x8040E0) {
    if (mask & 0x00FF) object_bank = value & 1;
    return;
  }
  ReportUnmapped("write", address, m68k.pc);
}

// ---- the Z80 bus

// The writes z80_memory.h leaves: the command slot's mark, the chip's ports,
// the bank register, the rest of 0xD000-0xEFFF (nothing there) and the Z80
// RAM addresses the board watches.
void Machine::WriteWatched(uint16_t address, uint8_t value) {
  if (address < 0xD000) return SharedWrite(address, value);
  if (address <= 0xD002) return ChipPortWrite(address, value);
  if (address == 0xD003) {
    z80_bank = value & 0x0F;
    return;
  }
  if (address >= 0xF000) Z80RamWrite(address, value);
}

uint8_t Machine::PortIn(uint16_t) { return 0xFF; }
void Machine::PortOut(uint16_t, uint8_t) {}
bool Machine::IsBankRegister(uint16_t address) { return address == 0xD003; }
uint8_t Machine::Bank() { return z80_bank; }
void Machine::SetBank(uint8_t bank) { z80_bank = bank; }

}  // namespace kbx2recomp
