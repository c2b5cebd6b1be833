// The KBX-2 board: the 68000 and the Z80 with their memory maps, the sample
// chip, the video, the EEPROM, every RAM and register file, the frame and
// line loop with its interrupts and the sound side's clock, and the board's
// saved state. The board is the bus of both processors.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/archive.h"
#include "core/board/input_word.h"
#include "core/driver/sound_driver.h"
#include "core/eeprom/eeprom.h"
#include "core/m68k/m68k.h"
#include "core/qsound/qsound.h"
#include "core/rom/rom_set.h"
#include "core/video/video.h"
#include "core/z80/z80.h"

namespace kbx2recomp {

// Who makes the sound: the Z80 program, the native driver in its place, or
// both side by side with every chip write compared.
enum SoundMode : int { kSoundZ80 = 0, kSoundDriver = 1, kSoundCheck = 2 };

// One write of a sample-chip register; 12 bytes in memory and in the state.
struct ChipWrite {
  uint8_t reg;
  uint8_t padding0;
  uint16_t data;
  uint16_t pc;  // the Z80's pc at the write; 0 for the driver's writes
  uint16_t padding1;
  uint32_t cycles;  // queue: delay after the previous write; logs: since that side's last event
};
static_assert(sizeof(ChipWrite) == 12);

// Where a frame's time goes, in nanoseconds of the steady clock, while a
// Machine's times points here (benchmarks only; a null pointer costs a test
// at each part's end). Each part's end charges the time since the previous
// one's; last is the previous reading, set before the first frame.
struct FrameTimes {
  uint64_t m68k = 0;   // the 68000, interpreted or translated
  uint64_t z80 = 0;    // the sound processor or the native driver in its place
  uint64_t chip = 0;   // the sample chip's samples and the driver's queued writes
  uint64_t video = 0;  // the lines drawn
  uint64_t rest = 0;   // the line loop and the interrupts
  uint64_t readings = 0;
  uint64_t last = 0;
};

// Sound check timing gathered per Z80 write address.
struct WriteTimes {
  uint64_t count;
  uint64_t z80_cycles;
  uint64_t driver_cycles;
};

class Machine final : public M68KBus, public Z80Bus {
 public:
  // sizes and timing (the video RAM's size and the picture's are the video's)
  static constexpr uint32_t kWorkRamSize = 0x10000;
  static constexpr uint32_t kObjectRamSize = 0x4000;  // two banks of 8 KiB
  static constexpr uint32_t kExtraRamSize = 0x4000;
  static constexpr uint32_t kZ80SharedSize = 0x1000;
  static constexpr uint32_t kZ80RamSize = 0x1000;
  static constexpr uint32_t kSoundFixedSize = 0x8000;  // the Z80 program below the bank window
  static constexpr uint32_t kPictureCapacity = 0x1C000;  // 512 columns x 224 lines
  static constexpr int kLinesPerFrame = 262;
  static constexpr int kFrameStartLine = 240;  // vertical blank starts here
  static constexpr int kFirstVisibleLine = 16;
  static constexpr int kLastVisibleLine = 239;
  static constexpr uint64_t kCpuCyclesPerLine = 1024;  // times the speed
  static constexpr int kSoundCyclesPerLine = 512;      // 8,000,000 a second
  static constexpr uint64_t kSoundTimerPeriod = 32000; // 250 ticks a second
  static constexpr uint64_t kSoundClock = 8000000;
  static constexpr uint64_t kSampleRate = 24038;       // stereo samples per 8,000,000 cycles
  static constexpr uint64_t kSoundBytesPerSecond = kSampleRate * 2 * sizeof(int16_t);  // as the board makes it

  // memory_map.cpp: construction, reset, both buses, registers and ports;
  // the 68000's reads and writes inline in m68k_memory.h
  explicit Machine(const RomSet& set);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void Reset();

  uint8_t Read8(uint32_t address) override;
  uint16_t Read16(uint32_t address) override;
  void Write8(uint32_t address, uint8_t value) override;
  void Write16(uint32_t address, uint16_t value) override;
  uint16_t Fetch16(uint32_t address) override;
  void InterruptAck(uint32_t level) override;

  // z80_memory.h (inline): reads and RAM writes at once, the writes the
  // board watches through WriteWatched. No read has a side effect the Z80
  // can see or looks at its pc (see z80::PlainReads); the chip's status
  // may first make the samples due by the Z80's cycle count (frame.cpp).
  static constexpr bool kPlainReads = true;
  uint8_t Read(uint16_t address) override;
  void Write(uint16_t address, uint8_t value) override;
  uint8_t PortIn(uint16_t port) override;
  void PortOut(uint16_t port, uint8_t value) override;
  bool IsBankRegister(uint16_t address) override;
  uint8_t Bank() override;
  void SetBank(uint8_t bank) override;

  void UpdateInterruptLevel();
  uint16_t Input(int port) const;
  uint16_t ReadRegister(uint32_t address);
  void WriteRegister(uint32_t address, uint16_t value, uint16_t mask);
  int LineCycles() const;

  // frame.cpp: the frame and line loop, the sound side and its check mode.
  // RunFrame and RunLine leave the sound side settled (SettleSound).
  void RunFrame();
  void RunLine();
  void RunSound(int cycles);
  // The sound side's cycles the board owes (see RunLineBefore), run now:
  // before the 68000 touches the shared RAM or the run line, and before
  // the state is saved.
  void SettleSound();
  void QueueChipWrite(uint8_t reg, uint16_t data, uint32_t cycles);
  void CompareSound();
  void ReportSoundTimes() const;

  // state.cpp: the board's saved state
  void Serialize(Archive& archive);

  int speed = 1;
  // false: the frame runs without drawing its picture, for a frame nobody
  // looks at; drawing changes nothing of the board, so the state is the same
  bool draw = true;
  std::vector<int16_t> audio;
  int cpu_mode = 0;
  int z80_mode = 0;
  int sound_mode = kSoundZ80;
  std::unique_ptr<SoundDriver> driver;
  uint64_t writes_compared = 0;
  uint8_t sound_test = 0;
  uint16_t players[2] = {0, 0};  // input words (input_word.h)
  uint8_t service = 0;
  uint8_t test = 0;
  M68K m68k;
  Z80 z80;
  QSound qsound;
  Video video;
  Eeprom eeprom;
  std::vector<uint8_t> work_ram;
  std::vector<uint8_t> video_ram;
  std::vector<uint8_t> object_ram;
  std::vector<uint8_t> extra_ram;
  uint8_t z80_shared[kZ80SharedSize];
  uint8_t z80_ram[kZ80RamSize];
  uint16_t regs_a[32];
  uint16_t regs_b[32];
  uint16_t output[6];
  uint64_t frame = 0;
  const RomSet* roms;
  std::vector<uint32_t> picture;
  int width = kPictureColumns;
  int line = 0;
  uint64_t line_end = 0;
  uint8_t vblank_pending = 0;
  uint8_t raster_pending = 0;
  uint16_t raster_counters[2] = {0, 0};
  uint16_t raster_at = 0;
  uint16_t raster_reloads[2] = {0, 0};
  uint16_t raster_position = 0;
  uint8_t object_bank = 0;
  uint8_t z80_running = 0;
  uint8_t z80_bank = 0;
  uint64_t sound_end = 0;
  uint64_t timer_next = 0;
  uint64_t samples_made = 0;
  uint64_t sample_next = 0;
  std::vector<ChipWrite> write_queue;
  uint64_t queue_due = 0;
  uint64_t last_write = 0;
  uint64_t last_logged = 0;
  std::vector<ChipWrite> z80_log;
  std::vector<ChipWrite> driver_log;
  std::vector<ChipWrite> history;
  uint8_t data_latch[2] = {0, 0};  // low byte (0xD001), high byte (0xD000)
  uint8_t driver_interrupt = 0;
  std::unique_ptr<std::map<uint16_t, WriteTimes>> gaps;
  FrameTimes* times = nullptr;

 private:
  // memory_map.cpp: every Z80 write the board watches (chip ports, bank
  // register, the command slot and the driver's counters in check mode)
  void WriteWatched(uint16_t address, uint8_t value);
  // A copy of the sound program's fixed 32 KiB (0x0000-0x7FFF) as the Z80
  // reads them, 0xFF past a shorter image's end, which z80_memory.h reads
  // without a bound and at a fixed place in the board, like its RAM. Made
  // at construction from the set, which never changes; not in the state.
  uint8_t sound_fixed[kSoundFixedSize];
  // frame.cpp: what the Z80's writes to the chip, shared RAM and its own
  // RAM do besides storing the byte
  void SharedWrite(uint16_t address, uint8_t value);
  void ChipPortWrite(uint16_t address, uint8_t value);
  void Z80RamWrite(uint16_t address, uint8_t value);
  void ApplyQueuedWrite();
  // a line of the frame, with the sound side perhaps owed (sound_owed)
  void RunLineBefore();
  int sound_owed = 0;
  // The samples due by the sound clock's cycle, and the chip's status byte
  // as the Z80 reads it. While the interpreted Z80 runs past the samples
  // (samples_on_access), its chip accesses make the samples due first.
  void MakeSamples(uint64_t clock);
  uint8_t ChipStatus();
  bool samples_on_access = false;
  [[noreturn]] void ReportSoundDifference(size_t index);
};

// The steady clock in nanoseconds, as FrameTimes counts.
uint64_t SteadyNanoseconds();

// The report of unmapped 68000 accesses, at most 200 lines in a run and only
// while KBX2RECOMP_UNMAPPED is set.
void ReportUnmapped(const char* kind, uint32_t address, uint32_t pc);

}  // namespace kbx2recomp

#include "core/board/m68k_memory.h"
#include "core/board/z80_memory.h"
