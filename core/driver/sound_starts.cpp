// Starting sounds (music, effects, samples, ADPCM), the ADPCM channels'
// ticks, pan set-up and movement, and the fades at the end of each tick.
#include <algorithm>
#include <cstring>

#include "core/driver/sound_driver.h"
#include "core/driver/sound_program.h"

namespace kbx2recomp {

namespace {

using namespace sound_program;

// ADPCM channel k's registers
uint8_t AdpcmStart(int k) { return uint8_t(0xCA + 4 * k); }
// The channels lie four registers apart, except for the key registers, which are adjacent: channel
// 1 uses 0xD1 for volume and 0xD7 for key.
uint8_t AdpcmVolume(int k) { return uint8_t(0xCD + 4 * k); }
uint8_t AdpcmKey(int k) { return uint8_t(0xD6 + k); }

uint8_t Position(const SoundDriver::Pan& pan) { return uint8_t(pan.at >> 8); }

// The mirrored copy of a pan: it starts later, from the other side.
void MirrorPan(SoundDriver::Pan& pan, const uint8_t* command) {
  // The pan is already a copy of the original, so only target, speed and delay change: it moves
  // down by the width, but not below 0.
  int width = std::min<int>(command[8], 32);
  pan.target = uint8_t(std::max(0, Position(pan) - width));
  pan.speed = int16_t(-(command[9] << 8 | command[10]));
  pan.delay = 4;
}

}  // namespace

// In mono the centre is sent, while pan.at keeps moving underneath.
uint8_t SoundDriver::PanValue(const Pan& pan) const { return block.stereo ? Position(pan) : 16; }

// The table at p has one word per voice, relative to the sound address; 0 leaves that voice
// without music. A voice held by an effect gets its new track but no register writes, so the
// effect plays on.
void SoundDriver::StartMusic(uint32_t p) {
  Block& b = block;
  for (int v = 0; v < 16; v++) {
    current = uint8_t(v);
    Track& m = b.music[v];
    uint8_t old_state = m.state;
    m.state = 0;
    uint16_t w = BigWord(p + 2u * v);
    Spend(150);
    if (w != 0) {
      FreshTrack(m);
      m.place = m.start = (w + b.sound_address) & 0xFFFFFF;
      m.instruments = Word(kInstrumentTables);
      Spend(3200);
    }
    if (b.effects[v].state == 0) {
      Spend(600);
      Write(uint8_t(0x80 + v), 0x120);  // centre
      if (old_state != 0) Silence(v);
    }
  }
  // With tempo 0 a rest never runs out, so the sequences must set the tempo before their first
  // rest.
  b.music_tempo = 0;
  b.tempo_adjust = 0;
  b.music_transpose = 0;
  b.music_fade = 0;
}

void SoundDriver::StartEffect(uint32_t p, uint8_t priority, const uint8_t* command) {
  Block& b = block;
  in_hand = priority;
  for (int v = 0; v < 16; v++) {
    uint16_t w = BigWord(p + 2u * v);
    Spend(150);
    Track& e = b.effects[v];
    // An equal priority replaces the running effect; only a lower one is refused, separately for
    // each voice.
    if (w == 0 || priority < e.priority) continue;
    current = uint8_t(v);
    FreshTrack(e);
    e.place = e.start = (w + b.sound_address) & 0xFFFFFF;
    Spend(3200);
    e.instruments = Word(kInstrumentTables);
    e.priority = priority;
    // PlaceEffect may copy the whole track to the next voice, so the track must be complete by
    // now.
    PlaceEffect(e, command);
  }
}

void SoundDriver::StartSample(uint32_t p, const uint8_t* command) {
  Track& e = block.effects[current & 15];
  uint8_t priority = Byte(p);
  in_hand = priority;
  // Only the low seven bits are the priority; bit 7 becomes hold, which keeps the sample from
  // counting down.
  if ((priority & 0x7F) < e.priority) return;
  std::memset(&e, 0, sizeof(e));
  e.time = BigWord(p + 1);
  e.gate = BigWord(p + 3);
  Spend(3200);
  uint16_t setting = Word(kVolumeSettings + ((2 * Byte(p + 5)) & 0xFF));
  // The offset 0x80 is word 64, so a master volume of 0 reads the middle of the curve, the same
  // centre as in SetVolume.
  uint16_t master = Word(kVolumeCurve + ((2 * block.master_volume + 0x80) & 0xFF));
  SpendMul(setting);
  e.volume = uint16_t(uint32_t(setting) * master / 256);
  e.sample = BigWord(p + 6);
  e.glide_pitch = uint16_t(Byte(p + 8) << 8);
  e.pitch = uint16_t(int8_t(Byte(p + 9)));
  // Bit 7 is clear, so SequenceTick calls RunSample; the request makes its first run load the
  // sample and key it on.
  e.state = 1;
  e.start_request = 1;
  e.priority = in_hand = priority & 0x7F;
  e.hold = priority >> 7;
  PlaceEffect(e, command);
}

void SoundDriver::StartAdpcm(uint32_t p, const uint8_t* command) {
  int k = current;
  if (k > 2) return;
  Adpcm& c = block.adpcm[k];
  uint8_t priority = Byte(p);
  in_hand = priority;
  if ((priority & 0x7F) < c.priority) return;
  // The first two bytes of the struct survive the clearing, so the order of its fields matters
  // here.
  std::memset(reinterpret_cast<uint8_t*>(&c) + 2, 0, sizeof(c) - 2);
  c.starting = 0xFF;
  c.priority = priority & 0x7F;
  c.repeats = priority & 0x80;
  uint16_t setting = Word(kVolumeSettings + ((2 * Byte(p + 1)) & 0xFF));
  uint16_t master = Word(kVolumeCurve + ((2 * block.master_volume + 0x80) & 0xFF));
  SpendMul(setting);
  uint32_t volume = uint32_t(setting) * master / 64;
  // Bit 15 means too loud and gives 0x7FF4; otherwise the two low bits are dropped, as in 0x1237
  // to 0x1234.
  c.volume = (volume & 0x8000) ? 0x7FF4 : uint16_t(volume & 0xFFFC);
  uint32_t s = (Byte(p + 2) & 0x1F) * 256u + Byte(p + 3);
  uint64_t record = Word(kSampleTable) + 8ull * s;
  c.bank = Byte(record);
  c.start = Word(record + 2);
  c.end = Word(record + 4);
  // RunAdpcm takes 0x40 off each tick, so a length of 0x100 ends on the fourth tick after the
  // start. A left value of 0 marks an idle channel.
  c.left = c.length = uint16_t(c.end - c.start);
  if (SetUpPan(c.pan, command)) {
    Adpcm& next = block.adpcm[(k + 1) % 3];
    if (next.priority <= priority) {
      // The copy also takes over the starting mark, so it begins from the top once its delay has
      // passed.
      next = c;
      MirrorPan(next.pan, command);
    }
  }
  // The channel is only silenced here; RunAdpcm writes the sample's registers on the next tick.
  SilenceAdpcm(k);
}

void SoundDriver::SilenceAll() {
  for (int v = 0; v < 16; v++) Silence(v);
  Write(0xCD, 0);
  Write(0xD6, 1);
  Write(0xD1, 0);
  Write(0xD7, 1);
  Write(0xD5, 0);
  Write(0xD8, 1);
  Write(0xD9, 0x55A);  // echo length
}

void SoundDriver::StopAdpcm() {
  for (int k = 0; k < 3; k++) {
    Adpcm& c = block.adpcm[k];
    if (c.left != 0) SilenceAdpcm(k);
    c.priority = 0;
    c.left = 0;
  }
}

void SoundDriver::SilenceAdpcm(int k) {
  Write(AdpcmVolume(k), 0);
  Write(AdpcmKey(k), 1);
}

void SoundDriver::AdpcmTick() {
  for (int k = 0; k < 3; k++) {
    current = uint8_t(k);
    if (block.adpcm[k].left != 0) RunAdpcm(block.adpcm[k]);
  }
}

// A channel either waits as a mirrored copy, starts, plays on, repeats or ends. Only a start or a
// repeat gets as far as the sample registers below.
void SoundDriver::RunAdpcm(Adpcm& c) {
  int k = current;
  Spend(350);
  if (c.pan.delay > 0) {
    // a mirrored copy waits, then clears its channel
    if (--c.pan.delay == 0) SilenceAdpcm(k);
    return;
  }
  bool fresh = c.starting != 0;
  if (!fresh) {
    uint16_t was = c.left;
    c.left = was > 0x40 ? uint16_t(was - 0x40) : 0;
    if (was > 0x40) {
      MoveAdpcmPan(c);
      return;
    }
    if (c.repeats == 0) {
      c.priority = 0;
      SilenceAdpcm(k);
      return;
    }
    c.left = c.length;
  }
  Write(AdpcmStart(k), c.start);
  Write(uint8_t(AdpcmStart(k) + 1), c.end);
  Write(uint8_t(AdpcmStart(k) + 2), uint16_t(0x8000 + c.bank));
  uint16_t volume = c.volume;
  // The fade is applied only when the sample starts or repeats; ticks in between do not write the
  // volume.
  if (block.fade != 0) {
    SpendMul(volume);
    volume = uint16_t(uint32_t(volume) * block.fade_level / 65536);
  }
  Write(AdpcmVolume(k), volume);
  Write(AdpcmKey(k), 1);
  c.starting = 0;
  if (fresh) {
    WriteAdpcmPan(c);  // where it starts, whatever the movement
  } else {
    MoveAdpcmPan(c);
  }
}

void SoundDriver::MoveAdpcmPan(Adpcm& c) {
  if (c.pan.mode & 0x80) return;
  MovePan(c.pan);
  WriteAdpcmPan(c);
}

void SoundDriver::WriteAdpcmPan(const Adpcm& c) {
  uint8_t value = PanValue(c.pan);
  if (!checking) shared[kLastPan] = value;
  Write(uint8_t(0x90 + current), uint16_t(0x110 + value));
}

// Command bytes 6 to 12 hold mode, position, width and two speeds. Returns true only for mode 7,
// which asks the caller for a mirrored copy on the next voice or channel.
bool SoundDriver::SetUpPan(Pan& pan, const uint8_t* command) {
  int p = std::min<int>(command[7], 32);
  int w = std::min<int>(command[8], 32);
  int hi = std::min(p + w, 32);
  int lo = std::max(p - w, 0);
  int16_t s1 = int16_t(command[9] << 8 | command[10]);
  int16_t s2 = int16_t(command[11] << 8 | command[12]);
  uint8_t mode = command[6];
  bool right = command[7] > 16;
  if (mode == 0 || mode >= 8) {
    pan.mode = 0xFF;
    pan.at = uint16_t(p << 8 | (pan.at & 0xFF));
    return false;
  }
  pan.at = uint16_t(p << 8);
  switch (mode) {
    case 1:  // swing over the whole width, first towards the far side
      pan.mode = 0;
      pan.step = int8_t(right ? 32 : -32);
      pan.target = uint8_t(right ? 0 : 32);
      pan.speed = int16_t(right ? -s1 : s1);
      break;
    case 2:  // swing around the position
      pan.mode = 0;
      // From position 16 with width 8 the first target is 24 and the step -8, so the pan swings
      // between 24 and 16.
      pan.step = int8_t(right ? w : -w);
      pan.target = uint8_t(right ? lo : hi);
      pan.speed = int16_t(right ? -s1 : s1);
      break;
    case 3:
    case 7:
      pan.mode = 1;
      pan.target = uint8_t(hi);
      pan.speed = s1;
      break;
    case 4:
      pan.mode = 1;
      pan.target = uint8_t(lo);
      pan.speed = int16_t(-s1);
      break;
    case 5:
      // The first leg ends at the width's edge; MovePan then goes on to the outer edge at the
      // second speed.
      pan.mode = 2;
      pan.target = uint8_t(hi);
      pan.speed = s1;
      pan.speed2 = uint16_t(s2);
      break;
    case 6:
      pan.mode = 2;
      pan.target = uint8_t(lo);
      pan.speed = int16_t(-s1);
      pan.speed2 = uint16_t(-s2);
      break;
  }
  return mode == 7;
}

void SoundDriver::PlaceEffect(Track& track, const uint8_t* command) {
  int v = current & 15;
  if (SetUpPan(track.pan, command)) {
    Track& next = block.effects[(v + 1) % 16];
    // The neighbour, voice 0 after voice 15, is taken only if its priority is not above in_hand,
    // which the caller must have set. SequenceTick silences it when the delay ends.
    if (next.priority <= in_hand) {
      next = track;
      MirrorPan(next.pan, command);
    }
  }
  uint8_t value = PanValue(track.pan);
  if (!checking) shared[kLastPan] = value;
  Write(uint8_t(0x80 + v), uint16_t(0x110 + value));
  Silence(v);
}

void SoundDriver::MovePan(Pan& pan) {
  uint32_t sum = uint32_t(pan.at) + uint16_t(pan.speed);
  bool carry = sum > 0xFFFF;
  uint8_t position = uint8_t(sum >> 8);
  // A downward speed is added as a large unsigned number, so it carries until it passes 0. Going
  // down, the target is reached when the position equals it; going up, when the position exceeds
  // it: with target 24, 24 goes on and 25 is set back to 24. Passing below 0 loses the carry and
  // stops there too.
  if (carry != (pan.target < position)) {
    uint8_t reached = pan.target;
    switch (pan.mode) {
      case 2: {
        bool up = pan.speed >= 0;
        // If the first leg already ended at the outer edge there is no second leg.
        if (pan.target == (up ? 32 : 0)) {
          pan.mode = 0xFF;
        } else {
          pan.target = up ? 32 : 0;
          pan.speed = int16_t(pan.speed2);
        }
        break;
      }
      case 1: pan.mode = 0xFF; break;
      default:  // swing: turn round
        // With target 24 and step -8 the next target is 16 and the step becomes 8, so the
        // following turn leads back to 24.
        pan.target = uint8_t(pan.target + pan.step);
        pan.step = int8_t(-pan.step);
        pan.speed = int16_t(-pan.speed);
        break;
    }
    position = reached;
  }
  pan.at = uint16_t(position << 8 | (sum & 0xFF));
}

void SoundDriver::Fades() {
  Block& b = block;
  if (b.fade != 0) {
    uint32_t sum = uint32_t(b.fade_level) + b.fade_step;
    // A fade out adds a negative step as 16 bits, so a carry means it is still above 0: 0x8000 +
    // 0xFF00 carries and leaves 0x7F00. Without a carry r is -1.
    int r = (b.fade == 0xFF ? -1 : 0) + int(sum >> 16);
    if (r == 1) {  // a fade in passed full level: done
      b.fade = 0;
      b.fade_level = 0;
    } else if (r == -1) {  // a fade out passed 0: silence stays
      b.fade_level = 0;
    } else {
      b.fade_level = uint16_t(sum);
    }
  }
  if (b.music_fade != 0) {
    uint32_t sum = uint32_t(b.music_fade_step) + b.music_fade_level;
    bool carry = sum > 0xFFFF;
    sum &= 0xFFFF;
    bool down = b.music_fade == 0xFF;
    // Going down needs a carry and a level not below the target; going up needs no carry and a
    // level below it. Otherwise the target is taken: 0x7F00 with target 0x7F80 becomes 0x7F80.
    if ((carry != down) || ((sum >= b.music_fade_target) != down)) {
      sum = b.music_fade_target;
      // Only the target 0xFFFE turns the fade off; with any other target it stays on, so Update
      // keeps scaling the music by the level reached.
      if (sum == 0xFFFE) b.music_fade = 0;
    }
    b.music_fade_level = uint16_t(sum);
  }
}

}  // namespace kbx2recomp
