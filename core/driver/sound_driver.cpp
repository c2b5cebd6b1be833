// The driver's side facing the board: construction, the sound-timer tick,
// the command queue, start-up, commands and the special commands, the state
// section and the check report; also the image reads and the cost model.
#include "core/driver/sound_driver.h"
#include "core/driver/sound_program.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kbx2recomp {

namespace {

using namespace sound_program;

constexpr uint32_t kTag = MakeTag("SDRV");

constexpr char kBannerTextA[] = "2.01b /KBX2     ";
constexpr char kBannerTextB[] = "    1996  /APRIL";
constexpr uint8_t kLastStartRegister = 0xE3;
// the real list has a dozen registers; a list with no end stops here
constexpr int kMostStartWrites = 256;

}  // namespace

// True only for an image of at least 32 KB carrying both 16-byte banners. The board builds a
// driver only on true, and the length is tested before either comparison reads the image.
bool SoundDriver::Knows(const std::vector<uint8_t>& image) {
  if (image.size() < 0x8000) return false;
  return std::memcmp(image.data() + kBannerA, kBannerTextA, 16) == 0 &&
         std::memcmp(image.data() + kBannerB, kBannerTextB, 16) == 0;
}

// Keeps bare pointers to the image and the shared RAM, so both must outlive the driver and the
// image must not be resized.
SoundDriver::SoundDriver(const std::vector<uint8_t>& image_bytes, uint8_t* shared_ram, Sink chip_sink)
    : image(image_bytes.data()), image_size(image_bytes.size()), shared(shared_ram), sink(std::move(chip_sink)) {
  std::memset(&block, 0, sizeof(block));
  block.startup = 2;
  shared[kReadyByte] = 0x77;
}

// Puts the ready mark back as well, because Interrupt plays nothing until that byte turns 0xFF. In
// check mode the Z80 owns the shared RAM, so it is left alone.
void SoundDriver::Reset() {
  std::memset(&block, 0, sizeof(block));
  block.startup = 2;
  if (!checking) shared[kReadyByte] = 0x77;
}

uint8_t SoundDriver::Byte(uint64_t offset) const { return offset < image_size ? image[offset] : 0xFF; }

// At the image's last byte the missing half reads 0xFF: a final 0x12 gives 0xFF12 here and 0x12FF
// from BigWord.
uint16_t SoundDriver::Word(uint64_t offset) const { return uint16_t(Byte(offset) | Byte(offset + 1) << 8); }

uint16_t SoundDriver::BigWord(uint64_t offset) const { return uint16_t(Byte(offset) << 8 | Byte(offset + 1)); }

// Spend caps cycles at 0x7FFFFFFF - 100, so adding the fixed 100 cannot overflow.
void SoundDriver::Write(uint8_t reg, uint16_t data) {
  // the write itself: register, data, and the port writes around them
  sink(reg, data, uint32_t(cycles + 100));
  cycles = 0;
}

// A factor of 5 has two bits set and costs 660 + 34 = 694 cycles.
void SoundDriver::SpendMul(uint32_t factor) {
  // the Z80's shift-and-add multiply: a fixed part and an add per set bit
  Spend(660 + 17 * std::popcount(factor));
}

void SoundDriver::Interrupt() {
  Block& b = block;
  if (b.delay > 0) {
    b.delay--;
    return;
  }
  // four ticks: command, ADPCM, command, sequence
  b.ticks++;
  // After a reset the ticks run 1 command, 2 ADPCM, 3 command, 4 sequence. The 8-bit counter wraps
  // at 256, a multiple of four, so the pattern holds.
  switch (b.ticks & 3) {
    case 2: b.pending_adpcm++; break;
    case 0: b.pending_sequences++; break;
    default: b.pending_commands++; break;
  }
  // TakeCommand marks the slot taken with 0xFF, so the next tick does not queue the same command
  // again. The stereo byte is still refreshed.
  if (!checking && shared[kCommandReady] == 0x88) {
    if (shared[kCommandTaken] != 0xFF) TakeCommand();
    b.stereo = shared[kStereoByte];
  }
  // The countdown moves only on every fourth tick, so a startup of 2 reaches StartUp on the eighth
  // tick after a reset.
  if (b.startup > 0) {
    if ((b.ticks & 3) != 0) return;
    if (--b.startup == 0) StartUp();
    return;
  }
  if (checking) return;
  if (!b.ready) {
    if (shared[kReadyByte] != 0xFF) return;
    b.ready = 1;
  }
  // Work counted while waiting for the ready byte is caught up here, one unit of each kind per
  // round, commands first so that a new sound exists before its ticks run.
  while (b.pending_commands || b.pending_adpcm || b.pending_sequences) {
    cycles = 0;
    if (b.pending_commands) {
      b.pending_commands--;
      Command();
    }
    if (b.pending_adpcm) {
      b.pending_adpcm--;
      AdpcmTick();
    }
    if (b.pending_sequences) {
      b.pending_sequences--;
      SequenceTick();
    }
  }
}

void SoundDriver::TakeCommand() {
  // slots wrap inside the queue whatever offset a loaded state holds
  for (int i = 0; i < 16; i++) block.queue[uint8_t(block.queue_in + i)] = shared[i];
  // The offset wraps as a byte: after slot 0xF0 comes 0x00, matching the 256-byte queue.
  block.queue_in = uint8_t(block.queue_in + 16);
  if (!checking) shared[kCommandTaken] = 0xFF;
}

// Check mode's way in, since Interrupt stops short of the work there. Requests before StartUp are
// dropped.
void SoundDriver::Do(Work work) {
  if (block.startup > 0) return;
  cycles = 0;
  switch (work) {
    case Work::Command: Command(); break;
    case Work::SequenceTick: SequenceTick(); break;
    case Work::AdpcmTick: AdpcmTick(); break;
  }
}

void SoundDriver::StartUp() {
  for (int k = 0; k < kMostStartWrites; k++) {
    // Two parallel lists: entry k pairs a one-byte register with a two-byte value. The closing
    // register is itself written before the loop ends.
    uint8_t reg = Byte(kStartRegisters + k);
    Write(reg, Word(kStartData + 2 * k));
    if (reg == kLastStartRegister) break;
  }
  SilenceAll();
  // Drops the pending counts and any command queued during start-up, and clears ready, so it must
  // come before the header's values are stored.
  std::memset(&block, 0, sizeof(block));
  uint16_t header = Word(kHeaderWord);
  block.sound_count = BigWord(header);
  block.music_volume = int8_t(Byte(header + 2));
  block.master_volume = int8_t(Byte(header + 3));
  block.code_table = header + 5u;
  block.echo_setting = 0x55A;
  block.delay = 2;
}

// Takes at most one command from the queue; equal offsets mean it is empty.
void SoundDriver::Command() {
  Block& b = block;
  if (b.queue_out == b.queue_in) return;
  Spend(700);
  uint8_t command[16];
  for (int i = 0; i < 16; i++) command[i] = b.queue[uint8_t(b.queue_out + i)];
  b.queue_out = uint8_t(b.queue_out + 16);
  if (std::getenv("KBX2RECOMP_SOUND_COMMANDS")) {
    std::fprintf(stderr, "sound command");
    for (int i = 0; i <= 12; i++) std::fprintf(stderr, " %02X", command[i]);
    std::fprintf(stderr, "\n");
  }
  if (command[0] == 0xFF) {
    Special(command);
    return;
  }
  if (b.sound_count == 0) return;
  // With 200 sounds, command bytes 01 05 make 261, which wraps to sound 61 and the table entry 244
  // bytes in.
  uint32_t k = ((command[0] * 256u + command[1]) % b.sound_count) & 0x3FFF;
  uint64_t entry = uint64_t(b.code_table) + 4 * k;
  uint32_t address = uint32_t(Byte(entry)) << 16 | Byte(entry + 1) << 8 | Byte(entry + 2);
  if (address == 0) return;
  b.sound_address = address;
  if (address >= image_size) return;
  // The first byte picks the kind: 0 music, 0x01-0x7F an effect with that priority, 0x80-0x8F a
  // sample on the voice in the low nibble, 0x90-0x92 an ADPCM channel. Higher values are ignored.
  uint8_t type = Byte(address);
  uint32_t p = address + 1;
  if (type == 0x00) {
    StartMusic(p);
  } else if (type < 0x80) {
    StartEffect(p, type, command);
  } else if (type < 0x90) {
    current = type & 0x0F;
    StartSample(p, command);
  } else if (type < 0x93) {
    current = type - 0x90;
    StartAdpcm(p, command);
  }
}

void SoundDriver::Special(const uint8_t* command) {
  Block& b = block;
  uint16_t w = uint16_t(command[3] << 8 | command[4]);
  bool down = command[3] == 0xFF;
  switch (command[1]) {
    case 0:
      b.fade = 0;
      for (Track* tracks : {b.effects, b.music}) {
        for (int v = 0; v < 16; v++) {
          Track& t = tracks[v];
          if (t.state == 0) continue;
          current = uint8_t(v);
          Silence(v);
          t.state = 0;
          t.priority = 0;
        }
      }
      StopAdpcm();
      break;
    case 1:
      for (int v = 0; v < 16; v++) {
        if (b.effects[v].state == 0) continue;
        current = uint8_t(v);
        EndEffect(b.effects[v]);
      }
      break;
    case 2:
      if (command[4] < 16 && b.effects[command[4]].state != 0) {
        current = command[4];
        EndEffect(b.effects[current]);
      }
      break;
    case 3: StopAdpcm(); break;
    case 4:
      if (command[4] < 3 && b.adpcm[command[4]].left != 0) {
        int k = command[4];
        b.adpcm[k].priority = 0;
        b.adpcm[k].left = 0;
        SilenceAdpcm(k);
      }
      break;
    case 5:
      for (int v = 0; v < 16; v++) {
        if (b.music[v].state == 0) continue;
        b.music[v].state = 0;
        // A voice with an active effect is left sounding, since what is heard there belongs to the
        // effect.
        if (b.effects[v].state == 0) {
          current = uint8_t(v);
          Silence(v);
        }
      }
      break;
    case 6:
    case 7: {
      bool rise = command[1] == 6;
      // The level is set only when no fade is running, so reversing one midway carries on from the
      // present level.
      if (b.music_fade == 0) b.music_fade_level = rise ? 0 : 0xFFFF;
      b.music_fade = rise ? 1 : 0xFF;
      // Falling steps are stored negated in 16 bits: 0x0100 becomes 0xFF00, and adding that takes
      // 0x0100 away.
      b.music_fade_step = rise ? w : uint16_t(-w);
      b.music_fade_target = Word(kEnvelopeRates + (command[2] & 0xFE));
      break;
    }
    case 8: {
      SpendMul(command[4]);
      // A byte of 100 gives 87300 / 256 = 341, or -341 when command[3] is 0xFF.
      int adjust = command[4] * 873 / 256;
      b.tempo_adjust = int16_t(down ? -adjust : adjust);
      break;
    }
    case 9: {
      int transpose = command[4] * 16;
      b.music_transpose = int16_t(down ? -transpose : transpose);
      break;
    }
    case 12:
    case 13: {
      bool in = command[1] == 12;
      if (b.fade == 0) b.fade_level = in ? 0 : 0xFFFF;
      b.fade = in ? 1 : 0xFF;
      b.fade_step = in ? w : uint16_t(-w);
      break;
    }
    default: break;
  }
}

// Only the block is saved; the image, shared RAM pointer and sink stay as constructed.
void SoundDriver::Serialize(Archive& archive) {
  SerializeTag(archive, kTag);
  // queue offsets need no check: slots are read and written wrapping inside
  // the queue, and every other byte of the block is data, not an index
  SerializeRaw(archive, &block, sizeof(block));
}

void SoundDriver::Describe(int voice) const {
  for (int k = 0; k < 3; k++) {
    const Adpcm& c = block.adpcm[k];
    std::fprintf(stderr,
                 "  driver ADPCM %d: starting %02X repeats %02X priority %02X left %04X length %04X volume %04X "
                 "bank %02X start %04X end %04X pan mode %02X at %04X step %02X target %02X speed %04X %04X "
                 "delay %u\n",
                 k, c.starting, c.repeats, c.priority, c.left, c.length, c.volume, c.bank, c.start, c.end,
                 c.pan.mode, c.pan.at, uint8_t(c.pan.step), c.pan.target, uint16_t(c.pan.speed), c.pan.speed2,
                 unsigned(c.pan.delay));
  }
  int v = voice & 15;
  std::pair<const char*, const Track*> tracks[] = {{"effect", &block.effects[v]}, {"music", &block.music[v]}};
  for (auto [name, t] : tracks) {
    std::fprintf(stderr,
                 "  driver %s %u: state %02X priority %02X time %08X gate %08X place %06X flags %02X pan mode %02X "
                 "at %04X step %02X target %02X speed %04X %04X delay %u envelope %u level %04X volume %04X "
                 "stereo %02X\n",
                 name, unsigned(v), t->state, t->priority, t->time, t->gate, t->place, t->flags, t->pan.mode,
                 t->pan.at, uint8_t(t->pan.step), t->pan.target, uint16_t(t->pan.speed), t->pan.speed2,
                 unsigned(t->pan.delay), unsigned(t->envelope), t->level, t->volume, block.stereo);
  }
}

}  // namespace kbx2recomp
