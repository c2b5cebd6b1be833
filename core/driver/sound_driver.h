// The native sound driver: does in native code what the board's Z80 sound
// program does. It takes the sound commands the 68000 leaves in the shared
// RAM, plays music, effects, samples and ADPCM sounds from the sound
// program's own tables and sequences, and writes the sample chip's registers
// as the Z80 program would, each write stamped with the modelled Z80 cycles
// since the previous one, so the board can space the writes like the Z80.
//
// Everything it reads comes from the sound program image; a byte past the
// image's end reads 0xFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/archive.h"

namespace kbx2recomp {

struct SoundDriver {
  // Where chip writes go: register, data, modelled cycles since the previous
  // write (the board queues them, spaced by those cycles).
  using Sink = std::function<void(uint8_t reg, uint16_t data, uint32_t cycles)>;

  // One unit of work, as the Z80 does it (check mode drives the driver so).
  enum class Work { Command = 1, SequenceTick = 2, AdpcmTick = 3 };

  // A pan movement of a track or an ADPCM channel.
  struct Pan {
    uint8_t mode;    // 0 swing, 1 move once, 2 sweep; bit 7 still
    uint8_t pad0;
    uint16_t at;     // 8.8: high byte the position 0..32, 16 the centre
    int8_t step;
    uint8_t target;  // position at which the movement turns or stops
    int16_t speed;   // added to at each tick
    uint16_t speed2; // the sweep's second speed
    uint8_t delay;   // ticks before a mirrored copy starts
    uint8_t pad1;
  };

  // An ADPCM channel.
  struct Adpcm {
    uint8_t starting;  // 0xFF until keyed on
    uint8_t repeats;   // bit 7 of the priority byte
    uint8_t priority;
    uint8_t pad0;
    uint16_t left;     // time left; 0 idle
    uint16_t length;
    uint16_t volume;
    uint8_t bank;
    uint8_t pad1;
    uint16_t start;
    uint16_t end;
    Pan pan;
  };

  // A track: the effect or the music playing on one of the chip's voices.
  struct Track {
    uint8_t state;  // 0 idle, 0xFF sequence, 0x80 sequence after a restart, 1 sample
    uint8_t priority;
    uint16_t pad0;
    uint32_t time;   // until the next item, in tempo units (sample: ticks)
    uint32_t gate;   // until the note is let go (0 none)
    uint32_t place;  // image offset of the next item (24 bits)
    uint32_t start;  // image offset at which the sequence began
    uint8_t loop_counts[4];
    uint32_t loop_places[4];
    uint16_t pitch;  // 1/256 semitone: transposition and tuning
    int8_t transpose;
    int8_t key;
    int16_t detune;
    uint8_t note_offset;  // 60 - the sample's base note
    int8_t tune;
    uint8_t flags;   // see kFlag* below
    uint8_t glide;   // 0 none, 0xFF gliding, 1 arrived
    int16_t glide_speed;
    uint16_t glide_pitch;  // the sounding pitch before offsets, 8.8
    uint16_t note;   // semitone x 256; 0xFF00 none
    uint16_t volume_setting;
    uint8_t expression;
    int8_t volume_offset;
    int8_t volume_shift;
    uint8_t pad1;
    uint16_t volume;  // at most 0x3FFF
    uint16_t instruments;
    uint8_t envelope;  // 0 attack, 1 decay, 3 sustain, 4 release, 5 off
    uint8_t pad2;
    uint16_t rate;
    uint16_t level;
    uint8_t attack;
    uint8_t decay;
    uint8_t sustain_rate;
    uint8_t release;
    uint16_t sustain;
    uint16_t velocity;
    uint16_t sample;  // 0xFF00 none; in a sample track bit 15 names an instrument
    uint16_t sample_start;
    uint16_t echo;
    uint16_t tempo;   // an effect track's tempo
    uint8_t start_request;
    uint8_t hold;
    Pan pan;
    uint16_t lfo_speed;
    uint16_t lfo_phase;
    uint16_t vibrato;
    uint16_t tremolo;
    uint16_t reserved;
  };

  // Track flags.
  static constexpr uint8_t kFlagPitch = 0x01;      // the pitch must be written
  static constexpr uint8_t kFlagTranspose = 0x02;  // follows music_transpose; keyed on again after an effect
  static constexpr uint8_t kFlagVibrato = 0x04;
  static constexpr uint8_t kFlagTremolo = 0x08;
  static constexpr uint8_t kFlagTie = 0x10;
  static constexpr uint8_t kFlagLfoRestart = 0x20;
  static constexpr uint8_t kFlagLfoInvert = 0x40;  // bits 6-7 count LFO half-periods
  static constexpr uint8_t kFlagVibratoDown = 0x80;

  // Everything the save-state section holds, written raw (padding included).
  struct Block {
    uint8_t startup;  // interrupts (in fours) until StartUp
    uint8_t delay;    // interrupts still to ignore
    uint8_t ready;    // the 68000 has set shared byte 0xFFF to 0xFF
    uint8_t ticks;
    uint8_t pending_commands;
    uint8_t pending_sequences;
    uint8_t pending_adpcm;
    uint8_t queue[256];  // 16 command slots of 16 bytes
    uint8_t queue_in;
    uint8_t queue_out;
    uint8_t stereo;
    int8_t master_volume;
    int8_t music_volume;
    uint16_t sound_count;
    uint16_t pad0;
    uint32_t code_table;
    uint32_t sound_address;
    uint16_t music_tempo;
    int16_t tempo_adjust;
    int16_t music_transpose;
    uint8_t fade;  // 0 none, 1 in, 0xFF out
    uint8_t pad1;
    uint16_t fade_step;
    uint16_t fade_level;
    uint8_t music_fade;  // 0 none, 1 rising, 0xFF falling
    uint8_t pad2;
    uint16_t music_fade_step;
    uint16_t music_fade_level;
    uint16_t music_fade_target;
    uint16_t echo_setting;
    uint16_t pad3;
    Track effects[16];
    Track music[16];
    Adpcm adpcm[3];
  };

  uint8_t checking = 0;  // check mode: the Z80 owns the shared RAM; work only when told
  const uint8_t* image = nullptr;  // the sound program; not owned
  uint64_t image_size = 0;
  uint8_t* shared = nullptr;  // the board's shared RAM (offset k is Z80 0xC000 + k)
  Sink sink;
  int32_t cycles = 0;  // modelled Z80 cycles since the last chip write
  Block block;
  uint8_t current = 0;   // the voice or ADPCM channel being worked on
  uint8_t in_music = 0;  // a music track is being run
  uint8_t silent = 0;    // the voice's effect is active: its music writes nothing
  uint8_t in_hand = 0;   // priority byte of the sound being started

  // sound_driver.cpp: the board's side.
  static bool Knows(const std::vector<uint8_t>& image);
  SoundDriver(const std::vector<uint8_t>& image, uint8_t* shared, Sink sink);
  void Reset();
  void Interrupt();  // one sound-timer tick
  void TakeCommand();
  void Do(Work work);
  void Describe(int voice) const;
  void Serialize(Archive& archive);

  // sound_driver.cpp: image reads, chip writes and the cost model.
  uint8_t Byte(uint64_t offset) const;
  uint16_t Word(uint64_t offset) const;     // little-endian
  uint16_t BigWord(uint64_t offset) const;  // big-endian
  void Write(uint8_t reg, uint16_t data);
  // Modelled cycles, held below the 32-bit limit: a damaged image can read
  // many items on many tracks in one tick without writing the chip.
  void Spend(int amount) { cycles = cycles > kMostCycles - amount ? kMostCycles : cycles + amount; }
  void SpendMul(uint32_t factor);  // a multiplication by its first factor
  static constexpr int32_t kMostCycles = 0x7FFFFFFF - 100;

  // sound_driver.cpp: start-up and commands.
  void StartUp();
  void Command();
  void Special(const uint8_t* command);

  // sound_starts.cpp: starting sounds, ADPCM, pans and fades.
  void StartMusic(uint32_t p);
  void StartEffect(uint32_t p, uint8_t priority, const uint8_t* command);
  void StartSample(uint32_t p, const uint8_t* command);
  void StartAdpcm(uint32_t p, const uint8_t* command);
  void SilenceAll();
  void StopAdpcm();
  void SilenceAdpcm(int channel);
  void AdpcmTick();
  void RunAdpcm(Adpcm& channel);
  void MoveAdpcmPan(Adpcm& channel);
  void WriteAdpcmPan(const Adpcm& channel);
  bool SetUpPan(Pan& pan, const uint8_t* command);  // true: a mirror is wanted
  void PlaceEffect(Track& track, const uint8_t* command);
  void MovePan(Pan& pan);
  void Fades();
  uint8_t PanValue(const Pan& pan) const;  // the position, or the centre in mono

  // sound_sequences.cpp: tracks and their sequences.
  void FreshTrack(Track& track);
  void SequenceTick();
  void RunSequence(Track& track, uint16_t tempo);
  void RunSample(Track& track);
  void ReadSequence(Track& track);
  void ReadNote(Track& track, uint32_t at);
  bool RunCommand(Track& track, uint8_t op, uint32_t at);  // true: the track ends
  void Update(Track& track);
  void SetVolume(Track& track);
  void KeyOn(Track& track);
  void SetSample(Track& track, uint16_t sample);
  void Silence(int voice);
  void WritePan(uint8_t position);
  void EndEffect(Track& track);
  void EndTrack(Track& track);
  void LetGo(Track& track);
  void SetPitchOffset(Track& track);
  void LfoFlags(Track& track);
  uint16_t RateFor(uint16_t pitch) const;
};

// The saved block is a file format: its layout is fixed.
static_assert(sizeof(SoundDriver::Pan) == 12);
static_assert(offsetof(SoundDriver::Pan, at) == 2 && offsetof(SoundDriver::Pan, step) == 4 &&
              offsetof(SoundDriver::Pan, target) == 5 && offsetof(SoundDriver::Pan, speed) == 6 &&
              offsetof(SoundDriver::Pan, speed2) == 8 && offsetof(SoundDriver::Pan, delay) == 10);
static_assert(sizeof(SoundDriver::Adpcm) == 28);
static_assert(offsetof(SoundDriver::Adpcm, left) == 4 && offsetof(SoundDriver::Adpcm, length) == 6 &&
              offsetof(SoundDriver::Adpcm, volume) == 8 && offsetof(SoundDriver::Adpcm, bank) == 10 &&
              offsetof(SoundDriver::Adpcm, start) == 12 && offsetof(SoundDriver::Adpcm, end) == 14 &&
              offsetof(SoundDriver::Adpcm, pan) == 16);
static_assert(sizeof(SoundDriver::Track) == 112);
static_assert(offsetof(SoundDriver::Track, time) == 0x04 && offsetof(SoundDriver::Track, gate) == 0x08 &&
              offsetof(SoundDriver::Track, place) == 0x0C && offsetof(SoundDriver::Track, start) == 0x10 &&
              offsetof(SoundDriver::Track, loop_counts) == 0x14 &&
              offsetof(SoundDriver::Track, loop_places) == 0x18 && offsetof(SoundDriver::Track, pitch) == 0x28 &&
              offsetof(SoundDriver::Track, transpose) == 0x2A && offsetof(SoundDriver::Track, key) == 0x2B &&
              offsetof(SoundDriver::Track, detune) == 0x2C && offsetof(SoundDriver::Track, note_offset) == 0x2E &&
              offsetof(SoundDriver::Track, tune) == 0x2F && offsetof(SoundDriver::Track, flags) == 0x30 &&
              offsetof(SoundDriver::Track, glide) == 0x31 && offsetof(SoundDriver::Track, glide_speed) == 0x32 &&
              offsetof(SoundDriver::Track, glide_pitch) == 0x34 && offsetof(SoundDriver::Track, note) == 0x36 &&
              offsetof(SoundDriver::Track, volume_setting) == 0x38 &&
              offsetof(SoundDriver::Track, expression) == 0x3A &&
              offsetof(SoundDriver::Track, volume_offset) == 0x3B &&
              offsetof(SoundDriver::Track, volume_shift) == 0x3C && offsetof(SoundDriver::Track, volume) == 0x3E &&
              offsetof(SoundDriver::Track, instruments) == 0x40 && offsetof(SoundDriver::Track, envelope) == 0x42 &&
              offsetof(SoundDriver::Track, rate) == 0x44 && offsetof(SoundDriver::Track, level) == 0x46 &&
              offsetof(SoundDriver::Track, attack) == 0x48 && offsetof(SoundDriver::Track, decay) == 0x49 &&
              offsetof(SoundDriver::Track, sustain_rate) == 0x4A && offsetof(SoundDriver::Track, release) == 0x4B &&
              offsetof(SoundDriver::Track, sustain) == 0x4C && offsetof(SoundDriver::Track, velocity) == 0x4E &&
              offsetof(SoundDriver::Track, sample) == 0x50 && offsetof(SoundDriver::Track, sample_start) == 0x52 &&
              offsetof(SoundDriver::Track, echo) == 0x54 && offsetof(SoundDriver::Track, tempo) == 0x56 &&
              offsetof(SoundDriver::Track, start_request) == 0x58 && offsetof(SoundDriver::Track, hold) == 0x59 &&
              offsetof(SoundDriver::Track, pan) == 0x5A && offsetof(SoundDriver::Track, lfo_speed) == 0x66 &&
              offsetof(SoundDriver::Track, lfo_phase) == 0x68 && offsetof(SoundDriver::Track, vibrato) == 0x6A &&
              offsetof(SoundDriver::Track, tremolo) == 0x6C && offsetof(SoundDriver::Track, reserved) == 0x6E);
static_assert(sizeof(SoundDriver::Block) == 3972);
static_assert(offsetof(SoundDriver::Block, delay) == 0x001 && offsetof(SoundDriver::Block, ready) == 0x002 &&
              offsetof(SoundDriver::Block, ticks) == 0x003 &&
              offsetof(SoundDriver::Block, pending_commands) == 0x004 &&
              offsetof(SoundDriver::Block, pending_sequences) == 0x005 &&
              offsetof(SoundDriver::Block, pending_adpcm) == 0x006 && offsetof(SoundDriver::Block, queue) == 0x007 &&
              offsetof(SoundDriver::Block, queue_in) == 0x107 && offsetof(SoundDriver::Block, queue_out) == 0x108 &&
              offsetof(SoundDriver::Block, stereo) == 0x109 && offsetof(SoundDriver::Block, master_volume) == 0x10A &&
              offsetof(SoundDriver::Block, music_volume) == 0x10B &&
              offsetof(SoundDriver::Block, sound_count) == 0x10C &&
              offsetof(SoundDriver::Block, code_table) == 0x110 &&
              offsetof(SoundDriver::Block, sound_address) == 0x114 &&
              offsetof(SoundDriver::Block, music_tempo) == 0x118 &&
              offsetof(SoundDriver::Block, tempo_adjust) == 0x11A &&
              offsetof(SoundDriver::Block, music_transpose) == 0x11C && offsetof(SoundDriver::Block, fade) == 0x11E &&
              offsetof(SoundDriver::Block, fade_step) == 0x120 && offsetof(SoundDriver::Block, fade_level) == 0x122 &&
              offsetof(SoundDriver::Block, music_fade) == 0x124 &&
              offsetof(SoundDriver::Block, music_fade_step) == 0x126 &&
              offsetof(SoundDriver::Block, music_fade_level) == 0x128 &&
              offsetof(SoundDriver::Block, music_fade_target) == 0x12A &&
              offsetof(SoundDriver::Block, echo_setting) == 0x12C &&
              offsetof(SoundDriver::Block, effects) == 0x130 && offsetof(SoundDriver::Block, music) == 0x830 &&
              offsetof(SoundDriver::Block, adpcm) == 0xF30);

}  // namespace kbx2recomp
