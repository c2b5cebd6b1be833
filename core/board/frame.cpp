// The board's clock: frames of 262 lines, the vertical-blank and raster
// interrupts, the sound side's clock with its timer, the driver's timed chip
// writes and the samples, and the sound check that compares the driver's
// chip writes with the Z80's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/board/machine.h"

namespace kbx2recomp {

namespace {

// KBX2RECOMP_WIDE, read on first use and kept for the run.
const std::optional<std::string>& WideText() {
  static const std::optional<std::string> text = [] {
    const char* value = std::getenv("KBX2RECOMP_WIDE");
    return value ? std::optional<std::string>(value) : std::nullopt;
  }();
  return text;
}

// The 68000 up to the target cycle. On the board's own bus the interpreter
// reaches memory directly (M68K::Run<Machine>, m68k_run.cpp).
void RunMain(Machine& board, uint64_t target) {
  M68K& m = board.m68k;
  if (m.bus == static_cast<M68KBus*>(&board)) m.Run<Machine>(target, M68K::Mode(board.cpu_mode));
  else m.Run(target, M68K::Mode(board.cpu_mode));
}

// Sample k after a reset is made when the sound clock reaches this cycle.
inline uint64_t SampleTime(uint64_t k) { return (k + 1) * Machine::kSoundClock / Machine::kSampleRate; }

void PrintWriteLog(const char* label, const std::vector<ChipWrite>& log, size_t at, bool with_pc) {
  std::fprintf(stderr, "  %-7s", label);
  size_t first = at >= 6 ? at - 6 : 0;
  for (size_t j = first; j <= at + 9 && j < log.size(); j++) {
    std::fprintf(stderr, "%s%02X=%04X", j == at ? " >" : " ", log[j].reg, log[j].data);
    if (with_pc) std::fprintf(stderr, "@%04X", log[j].pc);
  }
  std::fprintf(stderr, "\n");
}

void PrintZ80Bytes(const char* title, unsigned number, const uint8_t* bytes, size_t count) {
  std::fprintf(stderr, "  Z80 %s %u:", title, number);
  for (size_t j = 0; j < count; j++) std::fprintf(stderr, "%s%02X", j % 8 == 0 ? "  " : " ", bytes[j]);
  std::fprintf(stderr, "\n");
}

// Charges the time since the last reading to a part of the frame.
inline void Charge(FrameTimes* times, uint64_t FrameTimes::*part) {
  if (!times) return;
  const uint64_t now = SteadyNanoseconds();
  times->*part += now - times->last;
  times->last = now;
  times->readings++;
}

}  // namespace

uint64_t SteadyNanoseconds() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void Machine::RunFrame() {
  const auto& wide = WideText();
  int margin = wide ? std::atoi(wide->c_str()) : video.side;
  margin = std::clamp(margin, 0, kMaxSide);
  video.side = margin;  // the variable overrides the widescreen feature
  width = kPictureColumns + 2 * margin;
  do RunLineBefore();
  while (line != kFrameStartLine);
  Charge(times, &FrameTimes::rest);
  SettleSound();
  frame++;
}

void Machine::RunLine() {
  RunLineBefore();
  Charge(times, &FrameTimes::rest);
  SettleSound();
}

void Machine::RunLineBefore() {
  const int current = line;
  bool raster = false;
  if (current == 0) {
    raster_counters[0] = raster_reloads[0];
    raster_counters[1] = raster_reloads[1];
    raster_at = raster_position;
    raster = raster_reloads[0] == 0 || raster_reloads[1] == 0;
  } else {
    raster = (raster_counters[0] & 0x1FF) == 1 || (raster_counters[1] & 0x1FF) == 1;
    raster_counters[0] = (raster_counters[0] - 1) & 0x1FF;
    raster_counters[1] = (raster_counters[1] - 1) & 0x1FF;
    raster_at = raster_position;
  }
  if (current == kFrameStartLine) {
    vblank_pending = 1;
    UpdateInterruptLevel();
    video.LatchObjects(object_ram.data() + 0x2000 * object_bank);
  }
  const uint64_t start = line_end;
  line_end = start + kCpuCyclesPerLine * uint64_t(speed);
  Charge(times, &FrameTimes::rest);
  if (raster) {
    // the split is in 68000 cycles at the board's own rate, whatever the speed
    RunMain(*this, start + 4 * uint64_t(raster_at));
    raster_pending = 1;
    UpdateInterruptLevel();
  }
  RunMain(*this, line_end);
  Charge(times, &FrameTimes::m68k);
  // The interpreted Z80 on its own program sees the 68000 only through the
  // shared RAM and the run line, and is seen only there: it runs behind by
  // whole lines until the 68000 reaches one of them or the frame ends
  // (SettleSound), so that it stops at line ends far less often. It then
  // runs what it owes in one pass, which, stopping at each instruction
  // anyway, takes the same steps.
  if (z80_running && sound_mode == kSoundZ80 && z80_mode == Z80::kInterp) sound_owed += kSoundCyclesPerLine;
  else RunSound(kSoundCyclesPerLine);
  if (draw && current >= kFirstVisibleLine && current <= kLastVisibleLine) {
    Charge(times, &FrameTimes::rest);
    int row = current - kFirstVisibleLine;
    video.RenderLine(row, picture.data() + size_t(row) * size_t(width));
    Charge(times, &FrameTimes::video);
  }
  line = (current + 1) % kLinesPerFrame;
}

void Machine::RunSound(int cycles) {
  sound_end += uint64_t(cycles);
  // Interpreted, the Z80 stops at every instruction, so it need not stop
  // at the samples: the chip is caught up to the instruction's start when
  // the Z80 writes or reads it, and after the pass. Translated code lands a
  // write before a sample by where its block started, which only a stop
  // at the sample gives.
  const bool interpreted = z80_running && sound_mode != kSoundDriver && z80_mode == Z80::kInterp;
  while (z80.cycles < sound_end) {
    const uint64_t stop = std::min({sound_end, timer_next, interpreted ? sound_end : sample_next});
    if (z80_running && sound_mode != kSoundDriver) {
      samples_on_access = interpreted;
      // on the board's own bus the interpreter reaches memory directly
      if (z80.bus == static_cast<Z80Bus*>(this)) z80.Run<Machine>(stop, Z80::Mode(z80_mode));
      else z80.Run(stop, Z80::Mode(z80_mode));
      samples_on_access = false;
    } else if (driver_interrupt) {
      driver_interrupt = 0;
      if (driver) driver->Interrupt();
    }
    Charge(times, &FrameTimes::z80);
    z80.cycles = std::max(z80.cycles, stop);
    const uint64_t clock = z80.cycles;

    if (timer_next <= clock) {
      if (!z80_running) {
        while (timer_next <= clock) timer_next += kSoundTimerPeriod;  // the tick is lost
      } else {
        while (timer_next <= clock) {
          timer_next += kSoundTimerPeriod;
          if (sound_mode == kSoundDriver) {
            driver_interrupt = 1;  // the driver runs at the start of the next pass
          } else {
            z80.irq = 1;  // held until the Z80 takes it
            if (sound_mode == kSoundCheck && driver) driver->Interrupt();
          }
        }
      }
    }

    MakeSamples(clock);
    Charge(times, &FrameTimes::chip);
  }
  if (sound_mode == kSoundCheck) CompareSound();
}

void Machine::SettleSound() {
  if (sound_owed == 0) return;
  Charge(times, &FrameTimes::m68k);  // the 68000 may be asking
  const int owed = sound_owed;
  sound_owed = 0;
  RunSound(owed);
}

void Machine::MakeSamples(uint64_t clock) {
  while (sample_next <= clock) {
    ApplyQueuedWrite();
    int16_t out[2];
    qsound.Step(out);
    audio.push_back(out[0]);
    audio.push_back(out[1]);
    samples_made++;
    sample_next = SampleTime(samples_made);
  }
}

uint8_t Machine::ChipStatus() {
  // the instruction reading it started at the Z80's cycle count
  if (samples_on_access) MakeSamples(z80.cycles);
  return qsound.status;
}

// At most one of the driver's queued writes reaches the chip per sample.
void Machine::ApplyQueuedWrite() {
  if (write_queue.empty() || queue_due > sample_next) return;
  const ChipWrite write = write_queue.front();
  write_queue.erase(write_queue.begin());
  qsound.Write(0, uint8_t(write.data >> 8));
  qsound.Write(1, uint8_t(write.data));
  qsound.Write(2, write.reg);
  last_write = sample_next;
  if (!write_queue.empty()) queue_due = sample_next + write_queue.front().cycles;
}

void Machine::QueueChipWrite(uint8_t reg, uint16_t data, uint32_t cycles) {
  ChipWrite write{reg, 0, data, 0, 0, cycles};
  if (sound_mode == kSoundCheck) {
    driver_log.push_back(write);  // the chip hears the Z80
    return;
  }
  // the driver's spacing counts from the previous write's application
  if (write_queue.empty()) queue_due = std::max(z80.cycles, last_write) + cycles;
  write_queue.push_back(write);
}

// ---- the Z80's writes with side effects

void Machine::SharedWrite(uint16_t address, uint8_t value) {
  // the Z80 marks a command slot taken: in check mode the driver takes it too
  if (sound_mode == kSoundCheck && address == 0xC00F && value == 0xFF && driver) driver->TakeCommand();
  z80_shared[address - 0xC000] = value;
}

void Machine::ChipPortWrite(uint16_t address, uint8_t value) {
  // the samples due before the writing instruction started hear the chip
  // as it was
  if (samples_on_access) MakeSamples(z80.cycles);
  qsound.Write(address - 0xD000, value);
  if (sound_mode != kSoundCheck) return;
  if (address == 0xD000) data_latch[1] = value;
  if (address == 0xD001) data_latch[0] = value;
  if (address == 0xD002) {
    uint32_t since = uint32_t(z80.cycles) - uint32_t(last_logged);
    z80_log.push_back(ChipWrite{value, 0, uint16_t(data_latch[1] << 8 | data_latch[0]), z80.pc, 0, since});
    last_logged = z80.cycles;
  }
}

void Machine::Z80RamWrite(uint16_t address, uint8_t value) {
  uint8_t& byte = z80_ram[address - 0xF000];
  const bool checking = sound_mode == kSoundCheck && driver;
  // the Z80 counts down its pending sequence (0xF002) or ADPCM (0xF003) ticks
  if (checking && (address == 0xF002 || address == 0xF003) && value == uint8_t(byte - 1)) {
    last_logged = z80.cycles;
    driver->Do(address == 0xF002 ? SoundDriver::Work::SequenceTick : SoundDriver::Work::AdpcmTick);
  }
  if (checking && address == 0xF008) driver->block.stereo = value;
  if (address == 0xF016) {  // the Z80 has taken a command
    if (checking) {
      last_logged = z80.cycles;
      driver->Do(SoundDriver::Work::Command);
    }
    if (std::getenv("KBX2RECOMP_SOUND_COMMANDS")) {
      std::fprintf(stderr, "z80   command");
      const uint8_t* command = &z80_ram[0x100 + byte];
      for (int k = 0; k < 13; k++) std::fprintf(stderr, " %02X", command[k]);
      std::fprintf(stderr, " (frame %llu)\n", (unsigned long long)frame);
    }
  }
  byte = value;
}

// ---- the sound check

void Machine::CompareSound() {
  const size_t n = std::min(z80_log.size(), driver_log.size());
  for (size_t i = 0; i < n; i++) {
    const ChipWrite& z = z80_log[i];
    const ChipWrite& d = driver_log[i];
    if (z.reg != d.reg || z.data != d.data) {
      history.insert(history.end(), z80_log.begin(), z80_log.begin() + i);
      ReportSoundDifference(i);
    }
    if (gaps) {
      WriteTimes& times = (*gaps)[z.pc];
      times.count++;
      times.z80_cycles += z.cycles;
      times.driver_cycles += d.cycles;
    }
  }
  history.insert(history.end(), z80_log.begin(), z80_log.begin() + n);
  if (history.size() > 24) history.erase(history.begin(), history.end() - 24);
  writes_compared += n;
  z80_log.erase(z80_log.begin(), z80_log.begin() + n);
  driver_log.erase(driver_log.begin(), driver_log.begin() + n);
}

void Machine::ReportSoundDifference(size_t index) {
  std::fprintf(stderr, "sound driver differs from the Z80 at chip write %llu (frame %llu)\n",
               (unsigned long long)(writes_compared + index), (unsigned long long)frame);
  std::fprintf(stderr, "  before:");
  for (const ChipWrite& w : history) std::fprintf(stderr, " %02X=%04X@%04X", w.reg, w.data, w.pc);
  std::fprintf(stderr, "\n");
  PrintWriteLog("Z80:", z80_log, index, true);
  PrintWriteLog("driver:", driver_log, index, false);
  const uint8_t reg = z80_log[index].reg;
  const unsigned voice = reg < 0x80 ? reg / 8 : reg & 0x0F;
  if (driver) driver->Describe(voice);
  PrintZ80Bytes("effect", voice, &z80_ram[0x200 + voice * 0x68], 0x68);
  PrintZ80Bytes("music", voice, &z80_ram[0x880 + voice * 0x68], 0x68);
  for (unsigned k = 0; k < 3; k++) PrintZ80Bytes("ADPCM", k, &z80_ram[0xF00 + k * 24], 24);
  std::fprintf(stderr, "  Z80 stereo %02X\n", z80_ram[0x008]);
  std::fflush(stderr);
  std::exit(3);
}

void Machine::ReportSoundTimes() const {
  if (!gaps) return;
  uint64_t z80_sum = 0, driver_sum = 0;
  for (const auto& [key, times] : *gaps) {
    std::fprintf(stderr, "  write at %04X: %8llu times, Z80 %6llu cycles on average, driver %6llu\n", key,
                 (unsigned long long)times.count, (unsigned long long)(times.z80_cycles / times.count),
                 (unsigned long long)(times.driver_cycles / times.count));
    z80_sum += times.z80_cycles;
    driver_sum += times.driver_cycles;
  }
  std::fprintf(stderr, "  in all: Z80 %llu cycles, driver %llu (%.1f%%)\n", (unsigned long long)z80_sum,
               (unsigned long long)driver_sum, double(driver_sum) * 100.0 / double(z80_sum ? z80_sum : 1));
}

}  // namespace kbx2recomp
