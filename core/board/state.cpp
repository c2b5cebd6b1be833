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

}  // namespace

void Machine::Serialize(Archive& archive) {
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
}

}  // namespace kbx2recomp
