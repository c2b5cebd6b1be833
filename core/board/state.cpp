// The board's saved state: the processors, the chips, the video, every RAM
// and register file and the timing, in one section (tag MACH).
#include <cstring>

#include "core/board/machine.h"

namespace kbx2recomp {

namespace {

uint64_t Remaining(const Archive& archive) {
  uint64_t size = archive.vector->size();
  return archive.pos < size ? size - archive.pos : 0;
}

// A RAM saved as a byte vector. The board's RAMs never change size (the
// processors and the video keep pointers into them), so a stored length
// other than the board's is refused before anything is copied.
void SerializeRam(Archive& archive, std::vector<uint8_t>& ram) {
  if (archive.saving) return SerializeBytes(archive, ram);
  uint64_t length = 0;
  SerializeField(archive, length);
  if (!archive.ok) return;
  if (length != ram.size()) {
    archive.ok = 0;
    return;
  }
  SerializeRaw(archive, ram.data(), ram.size());
}

// A field that indexes something: loaded into a copy and taken only when it
// lies within its range, so a damaged state never points outside the board.
template <typename T>
void SerializeBounded(Archive& archive, T& field, T lowest, T highest) {
  T value = field;
  SerializeField(archive, value);
  if (archive.saving) return;
  if (int64_t(value) < int64_t(lowest) || int64_t(value) > int64_t(highest)) archive.ok = 0;
  else field = value;
}

// The driver's queued chip writes: a count, then 12 bytes each.
void SerializeQueue(Archive& archive, std::vector<ChipWrite>& queue) {
  uint64_t count = queue.size();
  SerializeField(archive, count);
  if (archive.saving) {
    if (count) SerializeRaw(archive, queue.data(), count * sizeof(ChipWrite));
    return;
  }
  if (!archive.ok) return;
  if (count > Remaining(archive) / sizeof(ChipWrite)) {
    archive.ok = 0;
    return;
  }
  queue.resize(count);
  if (count) SerializeRaw(archive, queue.data(), count * sizeof(ChipWrite));
}

// The clocks of both processors and the sound side's targets.
struct Clocks {
  uint64_t m68k_cycles, line_end, z80_cycles, sound_end, timer_next, samples_made, sample_next;
};

Clocks TakeClocks(const Machine& board) {
  return {board.m68k.cycles, board.line_end,     board.z80.cycles,  board.sound_end,
          board.timer_next,  board.samples_made, board.sample_next};
}

void PutClocks(Machine& board, const Clocks& clocks) {
  board.m68k.cycles = clocks.m68k_cycles;
  board.line_end = clocks.line_end;
  board.z80.cycles = clocks.z80_cycles;
  board.sound_end = clocks.sound_end;
  board.timer_next = clocks.timer_next;
  board.samples_made = clocks.samples_made;
  board.sample_next = clocks.sample_next;
}

// Between two lines the 68000 has run to the end of its line, the sound
// side has caught up with its target, and the next timer tick and the next
// sample lie just ahead of the sound clock. Clocks that disagree cannot come
// from a run: the next line would run the 68000 or the sound side for ages
// or make samples without end. The limits (about a year of the sound clock)
// keep the sample times from wrapping.
bool ClocksAgree(const Clocks& c) {
  constexpr uint64_t kSamplePeriod = Machine::kSoundClock / Machine::kSampleRate + 1;
  return c.z80_cycles < (uint64_t(1) << 48) && c.samples_made < (uint64_t(1) << 40) &&
         c.line_end <= c.m68k_cycles && c.sound_end <= c.z80_cycles && c.timer_next > c.z80_cycles &&
         c.timer_next - c.z80_cycles <= Machine::kSoundTimerPeriod && c.sample_next > c.z80_cycles &&
         c.sample_next - c.z80_cycles <= kSamplePeriod &&
         c.sample_next == (c.samples_made + 1) * Machine::kSoundClock / Machine::kSampleRate;
}

}  // namespace

void Machine::Serialize(Archive& archive) {
  SettleSound();  // a state has no sound side owed
  const Clocks before = TakeClocks(*this);
  SerializeTag(archive, MakeTag("MACH"));
  m68k.Serialize(archive);
  z80.Serialize(archive);
  if (driver) driver->Serialize(archive);
  qsound.Serialize(archive);
  video.Serialize(archive);
  eeprom.Serialize(archive);
  SerializeRam(archive, work_ram);
  SerializeRam(archive, video_ram);
  SerializeRam(archive, object_ram);
  SerializeRam(archive, extra_ram);
  SerializeField(archive, z80_shared);
  SerializeField(archive, z80_ram);
  SerializeField(archive, regs_a);
  SerializeField(archive, regs_b);
  SerializeField(archive, output);
  SerializeField(archive, frame);
  SerializeBounded<int32_t>(archive, line, 0, kLinesPerFrame - 1);
  SerializeField(archive, line_end);
  SerializeBounded<uint8_t>(archive, vblank_pending, 0, 1);
  SerializeBounded<uint8_t>(archive, raster_pending, 0, 1);
  SerializeBounded<uint16_t>(archive, raster_counters[0], 0, 0x1FF);
  SerializeBounded<uint16_t>(archive, raster_counters[1], 0, 0x1FF);
  SerializeBounded<uint16_t>(archive, raster_at, 0, 0xFF);
  SerializeBounded<uint16_t>(archive, raster_reloads[0], 0, 0x1FF);
  SerializeBounded<uint16_t>(archive, raster_reloads[1], 0, 0x1FF);
  SerializeBounded<uint16_t>(archive, raster_position, 0, 0xFF);
  SerializeBounded<uint8_t>(archive, object_bank, 0, 1);
  SerializeBounded<uint8_t>(archive, z80_running, 0, 1);
  SerializeBounded<uint8_t>(archive, z80_bank, 0, 0x0F);
  SerializeField(archive, sound_end);
  SerializeField(archive, timer_next);
  SerializeField(archive, samples_made);
  SerializeField(archive, sample_next);
  SerializeBounded<uint8_t>(archive, driver_interrupt, 0, 1);
  SerializeQueue(archive, write_queue);
  SerializeField(archive, queue_due);
  SerializeField(archive, last_write);
  // clocks that disagree refuse an otherwise good state, and the board keeps
  // its own (a load that failed before is reset by its caller, never run)
  if (!archive.saving && archive.ok && !ClocksAgree(TakeClocks(*this))) {
    archive.ok = 0;
    PutClocks(*this, before);
  }
}

}  // namespace kbx2recomp
