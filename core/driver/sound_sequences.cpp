// The 32 tracks (an effect and a music track on each of the chip's 16
// voices): the sequence tick, the sequence byte-code, and the per-tick update
// that turns a track's note, glide, envelope, LFO, volumes and pan into
// writes of the voice's registers.
#include <algorithm>
#include <cstring>

#include "core/driver/sound_driver.h"
#include "core/driver/sound_program.h"

namespace kbx2recomp {

namespace {

using namespace sound_program;

// A sequence that never waits ends at this many items in one reading.
constexpr int kMostItems = 100000;

// voice v's registers
uint8_t Bank(int v) { return uint8_t(8 * ((v - 1) & 15)); }  // the previous voice's register 0
// Each voice has eight consecutive registers, so voice 2's volume is register 8 * 2 + 6 = 22; echo
// and pan have one register per voice in ranges of their own.
uint8_t Address(int v) { return uint8_t(8 * v + 1); }
uint8_t Rate(int v) { return uint8_t(8 * v + 2); }
uint8_t Phase(int v) { return uint8_t(8 * v + 3); }
uint8_t Loop(int v) { return uint8_t(8 * v + 4); }
uint8_t End(int v) { return uint8_t(8 * v + 5); }
uint8_t Volume(int v) { return uint8_t(8 * v + 6); }
uint8_t Echo(int v) { return uint8_t(0xBA + v); }
uint8_t PanRegister(int v) { return uint8_t(0x80 + v); }

// An 8-bit value taken as 7-bit signed, saturated.
uint8_t Sat(uint8_t x) {
  // Key and volume sums stay within -64 to 63: 60 + 10 = 70 gives 63, and -60 - 10, which is 186
  // as a byte, gives 192 or -64.
  if (x >= 64 && x < 128) return 63;
  if (x >= 128 && x < 192) return 192;
  return x;
}

// The signed 16-bit distance counts from the byte after the command, so FF FC goes back four bytes
// from there; the result wraps at 24 bits.
uint32_t Jump(uint32_t after, uint8_t high, uint8_t low) {
  return (after + uint32_t(int32_t(int16_t(high << 8 | low)))) & 0xFFFFFF;
}

}  // namespace

// The values that are not zero matter to other methods: bit 7 of state selects RunSequence, a note
// of 0xFF stops the first note from gliding, and sample 0xFF00 can equal no 15-bit sample number,
// so the first 0xC4 command loads its sample. Time 0 makes the first tick read the sequence at
// once.
void SoundDriver::FreshTrack(Track& t) {
  std::memset(&t, 0, sizeof(t));
  t.state = 0xFF;
  t.flags = kFlagLfoRestart;
  t.note = 0xFF00;
  t.expression = 0x60;
  t.envelope = 5;
  t.sample = 0xFF00;
  t.pan.mode = 0xFF;
  t.pan.at = 0x1000;  // centre
}

// On each voice the effect runs before the music, because its state decides silent. A hidden music
// track still runs, keeping its place and envelope without sounding. If the effect ends in this
// tick, silent is 0 again and the music is heard in the same tick.
void SoundDriver::SequenceTick() {
  Block& b = block;
  for (int v = 0; v < 16; v++) {
    current = uint8_t(v);
    in_music = 0;
    silent = 0;
    Spend(150);
    Track& e = b.effects[v];
    if (e.state != 0) {
      if (e.pan.delay > 0) {
        // a mirrored copy waits; when it starts it takes the voice
        if (--e.pan.delay == 0) {
          uint8_t value = PanValue(e.pan);
          if (!checking) shared[kLastPan] = value;
          Write(PanRegister(v), uint16_t(0x110 + value));
          Silence(v);
          silent = 1;
        }
      } else {
        if (e.state & 0x80) {
          RunSequence(e, e.tempo);
        } else {
          RunSample(e);
        }
        silent = e.state != 0;
      }
    }
    Track& m = b.music[v];
    if (m.state != 0) {
      in_music = 1;
      // Update skips the rate write when nothing has changed, so a transposed music track asks for
      // it on each tick.
      if (b.music_transpose != 0) m.flags |= kFlagPitch;
      RunSequence(m, uint16_t(b.music_tempo + b.tempo_adjust));
    }
  }
  // The fades move after the last voice, so all 16 voices use the same levels within a tick.
  Fades();
}

// Time and gate count in 1/256 units and fall by the tempo on each tick. With tempo 300 a rest of
// 4 (1024) runs 724, 424, 124 and then -176; ReadSequence adds the next rest to that remainder, so
// the overshoot is not lost and the track does not drift.
void SoundDriver::RunSequence(Track& t, uint16_t tempo) {
  Spend(350);
  if (t.time == 0) {
    ReadSequence(t);
    return;
  }
  // A gate of 0 means there is no release to come, as after a tied note.
  if (t.gate != 0) {
    uint32_t gate = t.gate - tempo;
    if (t.gate <= tempo || int32_t(gate) < 0) {
      t.gate = 0;
      LetGo(t);
    } else {
      t.gate = gate;
    }
  }
  uint32_t old = t.time;
  t.time -= tempo;
  if (old <= tempo || int32_t(t.time) < 0) {
    ReadSequence(t);
  } else {
    Update(t);
  }
}

// A finished envelope (5) stays finished; otherwise the note would start a release from nothing.
// The mask keeps the offset within 128 words.
void SoundDriver::LetGo(Track& t) {
  if (t.envelope == 5) return;
  t.envelope = 4;
  t.rate = Word(kReleaseRates + ((2 * t.release) & 0xFF));
}

// A sample effect has no byte-code: time and gate count whole ticks, without a tempo. The first
// run after StartSample sets the voice up, and later runs count down or, with hold set, only
// update.
void SoundDriver::RunSample(Track& t) {
  Spend(350);
  if (t.start_request == 1) {
    t.start_request = 0;
    uint16_t s = t.sample;
    uint16_t level = 0xFFFF;
    // Bit 15 selects an instrument record instead of a plain sample: 0x8203 means record 3 of the
    // table at word 2, since (0x8203 >> 7) & 0xFE is 4.
    if (s & 0x8000) {
      uint64_t table = Word(kInstrumentTables + ((s >> 7) & 0xFE));
      uint64_t record = table + 8 * (s & 0xFF);
      uint8_t attack = Byte(record + 3);
      t.pitch = uint16_t(t.pitch + int8_t(Byte(record + 2)));
      t.attack = attack;
      t.rate = Word(kAttackRates + ((2 * attack) & 0xFF));
      t.decay = Byte(record + 4);
      t.sustain = Word(kEnvelopeRates + ((2 * Byte(record + 5)) & 0xFF));
      t.sustain_rate = Byte(record + 6);
      t.release = Byte(record + 7);
      level = 0;
      s = Word(record) & 0x7FFF;
    }
    t.level = level;
    t.envelope = 0;
    SetSample(t, s);
    KeyOn(t);
    // For a plain sample this is the update that sets volume and rate, with the level already
    // 0xFFFF. Envelope 5, set just below, makes later updates return before those writes, so it
    // must come after this call.
    Update(t);
    if (!(t.sample & 0x8000)) {
      // a plain sample plays at full level without an envelope
      t.envelope = 5;
      t.gate = 0;
    }
  } else if (t.hold == 1) {
    Update(t);
  } else {
    if (t.gate == 1) {
      LetGo(t);
      t.gate = 0;
    } else if (t.gate > 1) {
      t.gate--;
    }
    // Only the low 16 bits count down. A time of 1 ends the effect now, while 0 wraps to 0xFFFF
    // and lasts 65536 ticks.
    uint16_t left = uint16_t(t.time);
    t.time = (t.time & 0xFFFF0000u) | uint16_t(left - 1);
    if (left == 1) {
      EndEffect(t);
    } else {
      Update(t);
    }
  }
}

// Notes and commands take no time: they are carried out one after another until a rest gives the
// track something to wait for or the track ends. A place past the image ends the track too.
void SoundDriver::ReadSequence(Track& t) {
  for (int items = 0;;) {
    uint32_t at = t.place;
    if (at >= image_size) {
      EndTrack(t);
      return;
    }
    uint8_t op = Byte(at);
    if (op < 0x80) {
      // a rest: 7-bit groups, high first, up to the first byte with bit 7
      uint32_t value = op;
      // The bytes 01 10 give 1 * 128 + 16 = 144. The 23-bit mask keeps the value times 256 within
      // 31 bits, as RunSequence takes a set top bit for a negative time.
      uint32_t place = at + 1;
      while (Byte(place) < 0x80) value = ((value << 7) | Byte(place++)) & 0x7FFFFF;
      Spend(250);
      t.place = place;
      t.time += value * 256;
      // The notes and commands just read reach the chip in this same tick.
      Update(t);
      return;
    }
    if (++items >= kMostItems) {
      EndTrack(t);
      return;
    }
    if (op < 0xC0) {
      // a note: class, key byte (bit 7 tie), length
      ReadNote(t, at);
      continue;
    }
    if (op == 0xFF || RunCommand(t, op, at)) {
      EndTrack(t);
      return;
    }
  }
}

// A note sets its own gate but does not move time; the rest after it does. So a note can be let go
// before the next item is read, or sound on past it.
void SoundDriver::ReadNote(Track& t, uint32_t at) {
  Spend(700);
  uint8_t n = Byte(at) & 0x3F;  // the note class
  uint8_t key_byte = Byte(at + 1);
  uint8_t k = key_byte & 0x7F;
  uint32_t place = at + 2;
  uint32_t length = 0;
  while (place < image_size) {
    uint8_t byte = Byte(place++);
    // The length continues while bit 7 is set, the opposite of a rest: 81 00 gives 128.
    length = ((length << 7) & 0x7FFF80) | (byte & 0x7F);
    if (!(byte & 0x80)) break;
  }
  t.place = place;
  t.glide = 0;
  uint16_t from = uint16_t(k << 8);
  uint8_t previous = uint8_t(t.note >> 8);
  if ((t.glide_speed & 0xFF) != 0 && previous != 0xFF && previous != k) {
    // point the glide from the old note to the new one
    if (((uint16_t(t.glide_speed) >> 8) + (previous < k ? 1 : 0)) % 256 == 0) {
      t.glide_speed = int16_t(-t.glide_speed);
    }
    t.glide = 0xFF;
    // The glide starts from the old note itself, even if an earlier glide had not yet arrived
    // there.
    from = t.note;
  }
  t.note = uint16_t(k << 8);
  t.glide_pitch = from;
  // The tie flag comes from the note before. A tied note changes pitch and velocity but neither
  // keys the voice on nor restarts the envelope.
  if (!(t.flags & kFlagTie)) {
    if (t.flags & kFlagLfoRestart) {
      t.flags &= 0x2F;
      t.lfo_phase = 0;
    }
    if (!silent) KeyOn(t);
    t.envelope = 0;
    t.level = 0;
    uint16_t r = Word(kEnvelopeRates + 4 * n);
    uint16_t a = Word(kAttackRates + ((2 * t.attack) & 0xFF));
    SpendMul(r);
    // The note class scales the attack: a factor of 0x8000 halves the rate from the table.
    t.rate = uint16_t(uint32_t(r) * a / 65536);
  }
  t.velocity = Word(kVolumeCurve + 4 * n);
  t.flags = uint8_t((t.flags & 0xEE) | kFlagPitch);
  t.gate = length * 256;
  if (key_byte & 0x80) {
    t.flags |= kFlagTie | kFlagPitch;
    t.gate = 0;
  }
  // The volume includes the velocity, so this follows the velocity's assignment.
  SetVolume(t);
}

// Returns true when the track must end. The place is moved past the command first, so that jumps
// and loops below can simply overwrite it.
bool SoundDriver::RunCommand(Track& t, uint8_t op, uint32_t at) {
  Block& b = block;
  Spend(250);
  uint8_t p1 = Byte(at + 1);
  uint8_t p2 = Byte(at + 2);
  static constexpr uint8_t kTwo[] = {0xC1, 0xCC, 0xCD, 0xCE, 0xD8, 0xD9, 0xDA, 0xDB, 0xE4, 0xE5};
  int count = 1;
  if (op == 0xCA || op == 0xCB || (op >= 0xD0 && op <= 0xD3)) count = 0;
  if (std::find(std::begin(kTwo), std::end(kTwo), op) != std::end(kTwo)) count = 2;
  uint32_t after = at + 1 + count;
  t.place = after;
  switch (op) {
    case 0xC1:
      // Music tracks share one tempo, so a change in one of them applies to all; an effect track
      // has its own.
      if (in_music) {
        b.music_tempo = uint16_t(p1 << 8 | p2);
      } else {
        t.tempo = uint16_t(p1 << 8 | p2);
      }
      break;
    case 0xC2: t.instruments = Word(kInstrumentTables + ((2 * p1) & 0xFF)); break;
    case 0xC3: {
      // The parameter is signed, but the table holds sizes only: 0xFE reads entry 2 and negates
      // it.
      int16_t detune = int16_t(Word(kDetunes + 2 * (p1 <= 0x80 ? p1 : 256 - p1)));
      t.detune = int16_t(p1 >= 0x80 ? -detune : detune);
      SetPitchOffset(t);
      break;
    }
    case 0xC4: {
      uint64_t record = uint64_t(t.instruments) + 8 * p1;
      uint16_t sample = Word(record);
      t.flags = uint8_t((t.flags & ~kFlagTranspose) | ((sample & 0x8000) ? kFlagTranspose : 0));
      sample &= 0x7FFF;
      t.tune = int8_t(Byte(record + 2));
      t.attack = Byte(record + 3);
      t.decay = Byte(record + 4);
      t.sustain = Word(kEnvelopeRates + ((2 * Byte(record + 5)) & 0xFF));
      t.sustain_rate = Byte(record + 6);
      t.release = Byte(record + 7);
      // An unchanged sample is not loaded again. While an effect hides the track only the number
      // is kept, and EndEffect loads it when the voice comes back.
      if (sample != t.sample) {
        t.sample = sample;
        if (!silent) SetSample(t, sample);
      }
      // Envelope 5 keeps the track quiet until an untied note starts a new attack.
      t.envelope = 5;
      SetPitchOffset(t);
      break;
    }
    case 0xC5:
      t.vibrato = Word(kVibratoDepths + 2 * p1);
      // Even when vibrato is turned off, this makes Update write the unbent pitch once.
      t.flags |= kFlagPitch;
      LfoFlags(t);
      break;
    case 0xC6:
      t.volume_setting = Word(kVolumeSettings + ((2 * p1) & 0xFF));
      SetVolume(t);
      break;
    case 0xC7:
      if (in_music) {
        // The range 0 to 127 becomes positions 0 to 32: 0x40 gives 16, the centre, and 0x7F is
        // mapped apart because 127 >> 2 would only give 31.
        uint8_t position = p1 == 0x7F ? 32 : (p1 >> 2) & 0x1F;
        t.pan.at = uint16_t(position << 8 | (t.pan.at & 0xFF));
        if (!silent) WritePan(position);
      }
      break;
    case 0xC8:
      t.expression = p1;
      SetVolume(t);
      break;
    case 0xC9: {
      int16_t speed = int16_t((2 * p1) & 0xFF);
      // The old direction is kept here; ReadNote turns it when the next glide starts.
      t.glide_speed = int16_t(t.glide_speed < 0 ? -speed : speed);
      break;
    }
    case 0xCA:
      // State 0x80 marks a repeat and 0xFF normal play; both have bit 7 set, so the track stays a
      // sequence. 0xCA and 0xCC start the repeat, 0xCB ends the track only during it, and 0xCD
      // jumps only during it and returns to normal play.
      t.state = 0x80;
      t.place = t.start;
      break;
    case 0xCB:
      if (t.state == 0x80) return true;
      break;
    case 0xCC:
      t.state = 0x80;
      t.place = Jump(after, p1, p2);
      break;
    case 0xCD:
      if (t.state == 0x80) {
        t.state = 0xFF;
        t.place = Jump(after, p1, p2);
      }
      break;
    case 0xCE: t.place = Jump(after, p1, p2); break;
    case 0xCF:
      // An effect can continue with any track's start: 3 means effect track 3, and 18 means music
      // track 2. Music can name music tracks only.
      t.place = (!in_music && p1 < 16) ? b.effects[p1].start : b.music[p1 & 15].start;
      break;
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3: t.loop_places[op - 0xD0] = after; break;
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7: {
      int k = op - 0xD4;
      // A count of 0 loops without end. With 2, the first arrival stores 2 and goes back, the
      // second leaves 1 and goes back, and the third leaves 0 and goes on, so the passage plays
      // three times.
      if (p1 == 0) {
        t.place = t.loop_places[k];
      } else if (t.loop_counts[k] == 0) {
        t.loop_counts[k] = p1;
        t.place = t.loop_places[k];
      } else if (--t.loop_counts[k] > 0) {
        t.place = t.loop_places[k];
      }
      break;
    }
    case 0xD8:
    case 0xD9:
    case 0xDA:
    case 0xDB: {
      int k = op - 0xD8;
      // The count is 1 during the last pass, so this leaves the loop early then. Clearing it lets
      // the loop start afresh when it is next reached.
      if (t.loop_counts[k] == 1) {
        t.loop_counts[k] = 0;
        t.place = Jump(after, p1, p2);
      }
      break;
    }
    case 0xDC:
      t.transpose = int8_t(p1);
      SetPitchOffset(t);
      break;
    case 0xDD:
      // This command adds to the key, while 0xDC replaces the transpose; 0xDF and 0xDE do the same
      // for volume.
      t.key = int8_t(Sat(uint8_t(t.key + p1)));
      SetPitchOffset(t);
      break;
    case 0xDE:
      t.volume_offset = int8_t(p1);
      SetVolume(t);
      break;
    case 0xDF:
      t.volume_shift = int8_t(Sat(uint8_t(t.volume_shift + p1)));
      SetVolume(t);
      break;
    case 0xE0: t.flags = uint8_t((t.flags & ~kFlagLfoRestart) | ((p1 & 1) ? kFlagLfoRestart : 0)); break;
    case 0xE1:
      t.lfo_speed = Word(kLfoSpeeds + ((2 * p1) & 0xFF));
      t.flags |= kFlagPitch;
      LfoFlags(t);
      break;
    case 0xE2:
      t.tremolo = Word(kTremoloDepths + 2 * p1);
      LfoFlags(t);
      break;
    case 0xE3: t.priority = p1; break;
    case 0xE4: {
      uint16_t w = uint16_t(p1 << 8 | p2);
      if (w < b.echo_setting) Write(0xE3, 0);  // a shorter echo line restarts the chip's
      Write(0xD9, w);
      b.echo_setting = w;
      break;
    }
    case 0xE5: Write(0x93, uint16_t(p1 << 8 | p2)); break;  // echo feedback
    // The new echo value reaches the chip at the next KeyOn.
    case 0xE6: t.echo = uint16_t(4 * Word(kVolumeSettings + 2 * p1)); break;
    default: break;  // 0xC0, 0xE7-0xFE
  }
  return false;
}

void SoundDriver::LfoFlags(Track& t) {
  t.flags &= 0xF3;
  // Without a speed the LFO stands still, so neither vibrato nor tremolo is worth computing.
  if (t.lfo_speed == 0) return;
  if (t.vibrato != 0) t.flags |= kFlagVibrato;
  if (t.tremolo != 0) t.flags |= kFlagTremolo;
}

// An effect hands its voice back to the music, while a music track just stops and must not touch a
// voice that an effect is using.
void SoundDriver::EndTrack(Track& t) {
  if (!in_music) {
    EndEffect(t);
    return;
  }
  t.state = 0;
  if (!silent) Silence(current);
}

// Pan, LFO, glide and envelope advance first, and volume and rate are then computed from them. An
// envelope of 5 on entry ends the update before those writes.
void SoundDriver::Update(Track& t) {
  int v = current & 15;
  Spend(400);
  if (!(t.pan.mode & 0x80)) {
    MovePan(t.pan);
    uint8_t value = PanValue(t.pan);
    if (!checking) shared[kLastPan] = value;
    Write(PanRegister(v), uint16_t(0x110 + value));
  }
  Spend(720);
  uint32_t phase = uint32_t(t.lfo_phase) + t.lfo_speed;
  t.lfo_phase = uint16_t(phase);
  // The two top flag bits count half-periods modulo four; the carry out of bit 7 is dropped and
  // the lower flags are untouched.
  if (phase > 0xFFFF) t.flags = uint8_t(t.flags + 0x40);  // another LFO half-period
  // Value 1 marks the tick of arrival: it still lets the final pitch be written below, and is
  // cleared on the next update.
  if (t.glide == 1) {
    t.glide = 0;
  } else if (t.glide == 0xFF) {
    // Pitch is in 1/256 semitones, so four semitones at speed 8 take 1024 / 8 = 128 ticks.
    uint16_t p = uint16_t(t.glide_pitch + t.glide_speed);
    bool passed = t.glide_speed >= 0 ? p >= t.note : p < t.note;
    if (p == t.note || passed) {
      t.glide_pitch = t.note;
      t.glide = 1;
    } else {
      t.glide_pitch = p;
    }
  }
  switch (t.envelope) {
    case 0:  // attack
      if (uint32_t(t.level) + t.rate >= 0x10000) {
        t.envelope = 1;
        t.rate = Word(kReleaseRates + ((2 * t.decay) & 0xFF));
        t.level = 0xFFFF;
      } else {
        t.level = uint16_t(t.level + t.rate);
      }
      break;
    case 1:  // decay
      // Decay stops exactly on the sustain level. A sustain of 0 ends the note instead of entering
      // the sustain stage.
      if (t.level >= t.rate && t.level - t.rate > t.sustain) {
        t.level = uint16_t(t.level - t.rate);
      } else if (t.sustain == 0) {
        t.envelope = 5;
        t.level = 0;
      } else {
        t.envelope = 3;
        t.rate = Word(kReleaseRates + ((2 * t.sustain_rate) & 0xFF));
        t.level = t.sustain;
      }
      break;
    case 3:  // sustain
    case 4:  // release
      if (t.level > t.rate) {
        t.level = uint16_t(t.level - t.rate);
      } else {
        // The switch is left with break, so this tick still writes volume 0; from the next one on,
        // the default case returns early.
        t.envelope = 5;
        t.level = 0;
      }
      break;
    default: t.flags &= 0xFE; return;
  }
  // A hidden track stops here, after its state has advanced but before its volume and rate are
  // written.
  if (silent) {
    t.flags &= 0xFE;
    return;
  }
  uint16_t lfo = uint16_t(t.lfo_phase ^ ((t.flags & kFlagLfoInvert) ? 0xFFFF : 0));
  uint32_t a = t.level;
  if (t.state & 0x80) {
    if (t.flags & kFlagTremolo) {
      // Tremolo only lowers the level: phase 0x8000 with depth 0x4000 gives a factor of 0xDFFF,
      // about 7/8, and phase 0 leaves it almost full.
      uint32_t depth = ~(uint32_t(lfo) * t.tremolo) >> 16;
      SpendMul(lfo);
      SpendMul(depth);
      a = depth * a / 65536;
    }
    if (in_music && block.music_fade != 0) {
      SpendMul(a);
      a = a * block.music_fade_level / 65536;
    }
  }
  if (block.fade != 0) {
    SpendMul(a);
    a = a * block.fade_level / 65536;
  }
  SpendMul(a);
  Write(Volume(v), uint16_t(a * t.volume / 65536));
  uint16_t p = t.glide_pitch;
  if (t.flags & kFlagVibrato) {
    uint16_t m = uint16_t(uint32_t(lfo) * t.vibrato / 65536);
    p = uint16_t((t.flags & kFlagVibratoDown) ? p - m : p + m);
    // Without vibrato, a glide or a requested pitch the rate register already holds the right
    // value.
    SpendMul(lfo);
  } else if (!(t.flags & kFlagPitch) && t.glide == 0) {
    t.flags &= 0xFE;
    return;
  }
  Spend(780);
  // The sums wrap at 16 bits, so a note offset of 0xFE acts as two semitones down.
  p = uint16_t(p + t.pitch + t.note_offset * 256);
  if (t.flags & kFlagTranspose) p = uint16_t(p + block.music_transpose);
  Write(Rate(v), RateFor(p));
  t.flags &= 0xFE;
}

uint16_t SoundDriver::RateFor(uint16_t pitch) const {
  uint8_t n = uint8_t(pitch >> 8);
  // Notes outside 0 to 107 are folded by nine octaves to stay in the tables: 108 becomes 0, and
  // 0xFF, one below zero, becomes 107.
  uint8_t d = pitch < 0x6C00 ? n : pitch < 0xC000 ? uint8_t(n - 108) : uint8_t(n - 148);
  uint8_t shift = Byte(kShiftByNote + d);
  uint8_t base = Byte(kBaseNoteByShift + shift);
  uint8_t fine = Byte(kFineSteps + uint32_t(uint8_t(d - base)) * 256 + (pitch & 0xFF));
  // the Z80 shifts a 16-bit register: 16 or more shifts leave nothing
  uint32_t step = shift < 16 ? uint32_t(fine) << shift : 0;
  return uint16_t(Word(kBaseRates + 2 * d) + step);
}

// Multiplies expression, volume setting, overall level and velocity into t.volume; Update then
// scales that by the envelope, so any change to one of them needs a new call.
void SoundDriver::SetVolume(Track& t) {
  Spend(250);
  if ((t.expression & 0x7F) == 0) {
    t.volume = 0;
    return;
  }
  uint16_t x = Word(kVolumeCurve + ((2 * t.expression) & 0xFF));
  uint16_t s = t.volume_setting;
  SpendMul(s);
  uint8_t a = uint8_t(t.volume_offset + t.volume_shift);
  uint8_t level = uint8_t(a + 0x40);
  if (!(level & 0x80)) {
    if (in_music) {
      level = uint8_t(a + block.music_volume + 0x40);
      if (!(level & 0x80)) level = uint8_t(level + block.master_volume);
    } else {
      level = uint8_t(level + block.master_volume);
    }
  }
  // The level is centred on 0x40. An offset of -70 gives 0xFA, where bit 6 means below zero, so 0;
  // an offset of 80 gives 0x90, so 0x7F.
  if (level & 0x80) level = (level & 0x40) ? 0 : 0x7F;  // below 0, or past the top
  if (level == 0) {
    t.volume = 0;
    return;
  }
  uint16_t v1 = uint16_t(uint32_t(x) * s / 256);
  uint16_t y = Word(kVolumeCurve + ((2 * level) & 0xFF));
  uint16_t v2 = uint16_t(uint32_t(y) * v1 / 256);
  t.volume = uint16_t(std::min<uint32_t>(uint32_t(t.velocity) * v2 / 256, 0x3FFF));
  SpendMul(v1);
  SpendMul(v2);
}

// Volume and rate go to 0 before the start address and phase change, and the Update that follows
// sets them again. SetSample must have filled sample_start.
void SoundDriver::KeyOn(Track& t) {
  int v = current & 15;
  t.flags |= kFlagPitch;
  Write(Volume(v), 0);
  Write(Rate(v), 0);
  Write(Echo(v), t.echo);
  Write(Address(v), t.sample_start);
  Write(Phase(v), 0x8000);
}

void SoundDriver::Silence(int v) {
  Spend(100);
  Write(Echo(v), 0);
  Write(Volume(v), 0);
  Write(Rate(v), 0);
  Write(Rate(v), 0x1000);
}

// Loads the chip and the track's start and offset but leaves t.sample alone; RunSample still tests
// bit 15 of it afterwards.
void SoundDriver::SetSample(Track& t, uint16_t sample) {
  int v = current & 15;
  Spend(1000);
  Write(Volume(v), 0);
  Write(Rate(v), 0);
  uint64_t record = Word(kSampleTable) + 8ull * (sample & 0x1FFF);
  t.sample_start = Word(record + 1);
  uint16_t end = Word(record + 5);
  Write(Address(v), t.sample_start);
  Write(End(v), end);
  // The record's last byte is the key at which the sample needs no shift: 62 gives 0xFE, two
  // semitones down.
  t.note_offset = uint8_t(60 - Byte(record + 7));
  Write(Loop(v), uint16_t(end - Word(record + 3)));
  Write(Bank(v), uint16_t(0x8000 | Byte(record)));
}

void SoundDriver::WritePan(uint8_t position) {
  Spend(450);
  Write(PanRegister(current & 15), block.stereo ? uint16_t(0x110 + position) : 0x120);
}

void SoundDriver::EndEffect(Track& t) {
  int v = current & 15;
  t.state = 0;
  t.priority = 0;
  Silence(v);
  Track& m = block.music[v];
  if (m.state == 0) return;
  // the music on this voice takes it back
  SetSample(m, m.sample);
  WritePan(uint8_t(m.pan.at >> 8));
  if (m.flags & kFlagTranspose) {
    KeyOn(m);
  } else {
    m.envelope = 5;
  }
}

void SoundDriver::SetPitchOffset(Track& t) {
  t.flags |= kFlagPitch;
  // Key and transpose are whole semitones, tune and detune 1/256ths: key 2, transpose -1 and tune
  // 16 give 272.
  t.pitch = uint16_t(int8_t(Sat(uint8_t(t.key + t.transpose))) * 256 + t.tune + t.detune);
}

}  // namespace kbx2recomp
