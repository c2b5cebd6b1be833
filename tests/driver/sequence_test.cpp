// Tracks and their sequences: the byte-code's edge cases, and the exact chip
// writes of one short effect and one short tune, worked out by hand from
// the sound program's rules and the tables of the standard image.
#include <gtest/gtest.h>

#include "tests/driver/driver_rig.h"

namespace kbx2recomp::test {
namespace {

// A track reading a sequence put at kFree, on voice 0.
struct SequenceRig : Rig {
  explicit SequenceRig(std::initializer_list<uint8_t> sequence, bool music = false) : Rig(Image(sequence)) {
    Boot();
    driver.current = 0;
    driver.in_music = music ? 1 : 0;
    driver.FreshTrack(track());
    track().place = track().start = kFree;
    track().instruments = kInstruments;
  }
  static std::vector<uint8_t> Image(std::initializer_list<uint8_t> sequence) {
    SoundImage image;
    image.bytes = StandardImage().bytes;
    image.Put(kFree, sequence);
    return image.bytes;
  }
  SoundDriver::Track& track() { return driver.in_music ? Music(0) : Effect(0); }
  void Read() { driver.ReadSequence(track()); }
};

TEST(SoundSequences, RestsJoinTheir7BitGroups) {
  SequenceRig r({0x05, 0x03, 0x80, 0x3C, 0x00});
  r.Read();
  EXPECT_EQ(r.track().time, 0x28300u);
  EXPECT_EQ(r.track().place, kFree + 2u);
  // a rest of more than 23 bits keeps its low 23
  SequenceRig big({0x7F, 0x7F, 0x7F, 0x7F, 0x01, 0xFF});
  big.Read();
  EXPECT_EQ(big.track().time, 0x7FFF81u * 256);
}

TEST(SoundSequences, NoteLengthsAndTies) {
  SequenceRig r({0x85, 0x3C, 0x81, 0x00, 0x01, 0xFF});
  r.image[0x3885 + 20] = 0x34;  // velocity of class 5
  r.Read();
  SoundDriver::Track& t = r.track();
  EXPECT_EQ(t.note, 0x3C00);
  EXPECT_EQ(t.gate, 0x8000u);
  EXPECT_EQ(t.velocity, 0x34);
  EXPECT_EQ(t.flags & SoundDriver::kFlagTie, 0);
  EXPECT_EQ(t.envelope, 0);

  SequenceRig tied({0x85, 0xBC, 0x81, 0x00, 0x01, 0xFF});
  tied.Read();
  EXPECT_EQ(tied.track().note, 0x3C00);
  EXPECT_EQ(tied.track().gate, 0u);
  EXPECT_NE(tied.track().flags & SoundDriver::kFlagTie, 0);
  // the next note after a tie is not keyed on: no write to register 3
  tied.writes.clear();
  tied.track().time = 0;
  tied.track().place = kFree;
  uint8_t envelope = tied.track().envelope;
  uint16_t level = tied.track().level;
  tied.Read();
  for (const Written& w : tied.writes) EXPECT_NE(w.reg, 3);
  EXPECT_EQ(tied.track().envelope, envelope);
  EXPECT_EQ(tied.track().level, level);

  SequenceRig longest({0x80, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0xFF});
  longest.Read();
  EXPECT_EQ(longest.track().gate, 0x7FFFFFu * 256);
}

TEST(SoundSequences, LoopCountsIncludingZero) {
  // three passes for a count of 2, each adding 1 to the volume shift
  SequenceRig twice({0xD0, 0xDF, 0x01, 0xD4, 0x02, 0x01, 0xFF});
  twice.Read();
  EXPECT_EQ(twice.track().volume_shift, 3);
  EXPECT_EQ(twice.track().place, kFree + 6u);
  // count 0 loops for ever: the item limit ends the track
  SequenceRig forever({0xD0, 0xDF, 0x01, 0xD4, 0x00, 0x01});
  forever.track().volume_shift = -100;
  forever.Read();
  EXPECT_EQ(forever.track().state, 0);
  EXPECT_EQ(forever.track().volume_shift, 63);  // saturated on the way
  // a break on the last pass leaves the loop
  SequenceRig broken({0xD0, 0xDF, 0x01, 0xD8, 0x00, 0x04, 0xDE, 0x05, 0xD4, 0x02, 0x01, 0xFF});
  broken.Read();
  EXPECT_EQ(broken.track().volume_shift, 3);
  EXPECT_EQ(broken.track().loop_counts[0], 0);
  EXPECT_EQ(broken.track().place, kFree + 11u);
}

TEST(SoundSequences, RestartsAndJumps) {
  // 0xCA goes back to the start as state 0x80; 0xCB then ends the track
  SequenceRig r({0xCB, 0xCA});
  r.Read();
  EXPECT_EQ(r.track().state, 0);
  // 0xCC jumps as state 0x80; 0xCD jumps only from state 0x80
  SequenceRig jumps({0xCD, 0x00, 0x03, 0xCC, 0xFF, 0xFA, 0x03, 0xFF});
  jumps.Read();
  EXPECT_EQ(jumps.track().state, 0xFF);
  EXPECT_EQ(jumps.track().time, 0x300u);
}

TEST(SoundSequences, CrossTrackJumpFollowsAnotherTracksSequence) {
  SequenceRig r({0xCF, 0x12});
  r.Music(2).start = kFree + 0x100;
  r.Effect(2).start = kFree + 0x200;
  r.image[kFree + 0x100] = 0x07;
  r.image[kFree + 0x101] = 0xFF;
  r.Read();
  EXPECT_EQ(r.track().time, 0x700u);
  EXPECT_EQ(r.track().place, kFree + 0x101u);
  // below 16 an effect track follows an effect track
  SequenceRig e({0xCF, 0x02});
  e.Effect(2).start = kFree + 0x200;
  e.image[kFree + 0x200] = 0x09;
  e.image[kFree + 0x201] = 0xFF;
  e.Read();
  EXPECT_EQ(e.track().time, 0x900u);
  // a music track always follows a music track
  SequenceRig m({0xCF, 0x02}, true);
  m.Music(2).start = kFree + 0x100;
  m.image[kFree + 0x100] = 0x07;
  m.image[kFree + 0x101] = 0xFF;
  m.Read();
  EXPECT_EQ(m.track().time, 0x700u);
}

TEST(SoundSequences, SettingCommands) {
  SequenceRig r({0xC2, 0x01, 0xC3, 0x02, 0xDC, 0x05, 0xDD, 0x50, 0xE0, 0x00, 0xE3, 0x07, 0xC7, 0x7F, 0xC9, 0x10,
                 0x01, 0xFF},
                true);
  r.image[0x3FE6] = 0x00;  // instrument table 1 at 0x4B00
  r.image[0x3FE7] = 0x4B;
  r.image[0x3D85 + 4] = 0x30;  // detune 2
  r.driver.block.stereo = 1;
  r.Read();
  SoundDriver::Track& t = r.track();
  EXPECT_EQ(t.instruments, 0x4B00);
  EXPECT_EQ(t.detune, 0x30);
  EXPECT_EQ(t.transpose, 5);
  EXPECT_EQ(t.key, 63);                // saturated
  EXPECT_EQ(t.pitch, 63 * 256 + 0x30);  // key + transpose saturated again
  EXPECT_EQ(t.flags & SoundDriver::kFlagLfoRestart, 0);
  EXPECT_EQ(t.priority, 7);
  EXPECT_EQ(t.pan.at >> 8, 32);
  EXPECT_EQ(t.glide_speed, 0x20);
  ASSERT_FALSE(r.writes.empty());
  EXPECT_EQ(r.writes[0], (Written{0x80, 0x130, 250 * 7 + 450 + 100}));  // seven commands, the pan

  // negative detunes and keys, a negative glide keeps its sign, an effect
  // track ignores 0xC7
  SequenceRig e({0xC3, 0xFE, 0xDD, 0xB0, 0xC7, 0x00, 0xC9, 0x10, 0x01, 0xFF});
  e.image[0x3D85 + 4] = 0x30;
  e.track().glide_speed = -0x40;
  e.Read();
  EXPECT_EQ(e.track().detune, -0x30);
  EXPECT_EQ(e.track().key, -64);
  EXPECT_EQ(e.track().pitch, uint16_t(-64 * 256 - 0x30));
  EXPECT_EQ(e.track().pan.at >> 8, 16);
  EXPECT_EQ(e.track().glide_speed, -0x20);
}

TEST(SoundSequences, GlideReachesTheNoteThenClears) {
  SequenceRig r({0xC9, 0x20, 0x80, 0x3C, 0x00, 0x01, 0x80, 0x40, 0x00, 0x01, 0xFF});
  SoundDriver::Track& t = r.track();
  r.Read();
  EXPECT_EQ(t.glide, 0);  // no previous note
  t.time = 0;
  r.Read();
  EXPECT_EQ(t.glide, 0xFF);
  EXPECT_EQ(t.glide_speed, 0x40);
  // the rest's own update moved it once
  EXPECT_EQ(t.glide_pitch, 0x3C40);
  for (int i = 2; i < 16; i++) r.driver.Update(t);
  EXPECT_EQ(t.glide_pitch, 0x3FC0);
  EXPECT_EQ(t.glide, 0xFF);
  r.driver.Update(t);
  EXPECT_EQ(t.glide_pitch, 0x4000);
  EXPECT_EQ(t.glide, 1);
  r.driver.Update(t);
  EXPECT_EQ(t.glide, 0);
  // going back down turns the speed round
  SequenceRig down({0xC9, 0x20, 0x80, 0x40, 0x00, 0x01, 0x80, 0x3C, 0x00, 0x01, 0xFF});
  down.Read();
  down.track().time = 0;
  down.Read();
  EXPECT_EQ(down.track().glide_speed, -0x40);
  EXPECT_EQ(down.track().glide_pitch, 0x4000 - 0x40);
}

TEST(SoundSequences, ExpressionZeroSilencesWhateverTheRest) {
  for (uint8_t expression : {0x00, 0x80}) {
    SequenceRig r({0xC6, 0x01, 0x80, 0x3C, 0x01, 0xC8, expression, 0x01, 0xFF});
    r.Read();
    EXPECT_EQ(r.track().volume, 0) << int(expression);
  }
  SequenceRig loud({0xC6, 0x01, 0x80, 0x3C, 0x01, 0xC8, 0x60, 0x01, 0xFF});
  loud.Read();
  EXPECT_EQ(loud.track().volume, 0x1000);
}

TEST(SoundSequences, PitchTableBounds) {
  std::vector<uint8_t> image = StandardImage().bytes;
  // table index d: shift 3 + (d & 3), that shift's base note d, base rate
  // 0x100 x d, first fine step 1
  struct Case {
    uint16_t pitch;
    int index;
  } cases[] = {{0x6BFF, 107}, {0x6C00, 0}, {0xBFFF, 83}, {0xC000, 44}};
  for (const Case& c : cases) {
    int shift = 3 + (c.index & 3);
    image[0x2183 + c.index] = uint8_t(shift);
    image[0x21EF + shift] = uint8_t(c.index);
    image[0x21F8 + 2 * c.index] = 0;
    image[0x21F8 + 2 * c.index + 1] = uint8_t(c.index);
    image[0x23A8 + (c.pitch & 0xFF)] = 1;
    Rig r(image);
    EXPECT_EQ(r.driver.RateFor(c.pitch), 0x100 * c.index + (1 << shift)) << std::hex << c.pitch;
  }
}

TEST(SoundSequences, VibratoFollowsTheLfoHalfPeriods) {
  SoundImage image;
  image.bytes = StandardImage().bytes;
  image.TableWord(0x21F8, 61, 0x1100);  // base rates of notes 61 and 59
  image.TableWord(0x21F8, 59, 0x0F00);
  image.Put(0x23A8 + 0xFF, {5});  // note 60's fine step at 0xFF
  Rig r(image.bytes);
  SoundDriver::Track& t = r.Effect(0);
  r.driver.FreshTrack(t);
  t.envelope = 3;  // sustaining at a steady level
  t.level = 0x8000;
  t.glide_pitch = 0x3C00;
  t.lfo_speed = 0x8000;
  t.vibrato = 0x0200;
  t.flags = SoundDriver::kFlagVibrato;
  std::vector<uint16_t> rates;
  for (int i = 0; i < 5; i++) {
    r.writes.clear();
    r.driver.Update(t);
    ASSERT_EQ(r.writes.size(), 2u);
    rates.push_back(r.writes[1].data);
  }
  // lfo 0x8000: +0x100, note 61; the phase wraps (flags + 0x40): lfo inverted
  // 0xFFFF, +0x1FF, still note 61 with no fine step; 0x7FFF: +0xFF, note 60
  // with fine step 5 << 2; wraps again (bit 7, bit 6 clear): lfo 0, note 60;
  // 0x8000 turned down: -0x100, note 59
  EXPECT_EQ(rates, (std::vector<uint16_t>{0x1100, 0x1100, 0x1014, 0x100C, 0x0F00}));
  EXPECT_EQ(t.flags & 0xC0, 0x80);
}

TEST(SoundSequences, TremoloAndBothFadesScaleTheVolume) {
  Rig r;
  SoundDriver& d = r.driver;
  SoundDriver::Track& t = r.Music(0);
  d.FreshTrack(t);
  t.envelope = 3;
  t.level = 0x8000;
  t.volume = 0x2000;
  t.lfo_speed = 0x4000;
  t.tremolo = 0x8000;
  t.flags = SoundDriver::kFlagTremolo;
  d.block.music_fade = 0xFF;
  d.block.music_fade_level = 0x8000;
  d.block.fade = 0xFF;
  d.block.fade_level = 0x8000;
  d.in_music = 1;
  d.current = 0;
  d.cycles = 0;
  d.Update(t);
  // lfo 0x4000: depth ~(0x4000 x 0x8000) >> 16 = 0xDFFF, level 0x8000 -> 0x6FFF;
  // music fade -> 0x37FF; fade -> 0x1BFF; x volume 0x2000 -> 0x37F.
  // +400 +720, mul 0x4000 (677), 0xDFFF (915), 0x6FFF (898), 0x37FF (881),
  // 0x1BFF (864), +100; no pitch to write
  EXPECT_EQ(r.writes, (std::vector<Written>{{0x06, 0x037F, 5455}}));
}

TEST(SoundSequences, SampleOfAnInstrumentTakesItsEnvelope) {
  SoundImage image;
  image.bytes = StandardImage().bytes;
  image.PutBigWord(kSampleSound + 7, 0x8001);  // instrument 1 of bank 0
  Rig r(image.bytes);
  r.Boot();
  r.Play(3);
  r.Interrupts(1);
  r.writes.clear();
  r.ToSequenceTick();
  SoundDriver::Track& t = r.Effect(0);
  EXPECT_EQ(t.envelope, 0);  // attacking at rate 0x4000 from 0
  EXPECT_EQ(t.level, 0x4000);
  EXPECT_EQ(t.sustain, 0x8000);
  EXPECT_EQ(t.gate, 2u);
  ASSERT_GE(r.writes.size(), 2u);
  EXPECT_EQ(r.writes[r.writes.size() - 2].data, 0x0400);  // 0x4000 x 0x1000 / 65536
  r.ToSequenceTick();
  EXPECT_EQ(t.gate, 1u);
  r.ToSequenceTick();
  EXPECT_EQ(t.gate, 0u);
  EXPECT_EQ(t.envelope, 4);  // let go
}

TEST(SoundSequences, ItemLimitEndsASequenceThatNeverWaits) {
  for (int count : {99999, 100000}) {
    std::vector<uint8_t> image = StandardImage().bytes;
    image.resize(kFree + 2 * count + 2, 0);
    for (int i = 0; i < count; i++) image[kFree + 2 * i] = 0xC0;
    image[kFree + 2 * count] = 0x01;
    Rig r(image);
    r.Boot();
    SoundDriver::Track& t = r.Effect(0);
    r.driver.FreshTrack(t);
    t.place = kFree;
    r.driver.ReadSequence(t);
    EXPECT_EQ(t.state, count < 100000 ? 0xFF : 0) << count;
  }
}

TEST(SoundSequences, SequencesRunningOffTheEndStop) {
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;
  } cases[] = {
      {"note length", {0x80, 0x3C, 0x81, 0x81}},
      {"rest", {0x01, 0x7F}},
      {"parameters", {0xE4}},
      {"jump", {0xCE, 0x7F, 0xF0}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image = StandardImage().bytes;
    uint32_t at = uint32_t(image.size() - c.tail.size());
    std::copy(c.tail.begin(), c.tail.end(), image.begin() + at);
    Rig r(image);
    r.Boot();
    SoundDriver::Track& t = r.Effect(0);
    r.driver.FreshTrack(t);
    t.place = at;
    t.tempo = 0x100;
    for (int tick = 0; tick < 8 && t.state != 0; tick++) {
      t.time = 0;
      r.driver.RunSequence(t, t.tempo);
    }
    EXPECT_EQ(t.state, 0) << c.name;
  }
}

TEST(SoundSequences, ModelledCyclesStopAtTheirLimit) {
  // sixteen silent music tracks, each tying notes for ever: the item limit
  // ends each one, and nothing is written in the whole tick
  SoundImage image;
  image.bytes = StandardImage().bytes;
  image.Put(kFree, {0xD0, 0x80, 0xBC, 0x00, 0xD4, 0x00});
  Rig r(image.bytes);
  r.Boot();
  for (int v = 0; v < 16; v++) {
    SoundDriver::Track& e = r.Effect(v);
    e.state = 1;  // a held sample with its envelope off: updates write nothing
    e.hold = 1;
    e.envelope = 5;
    e.pan.mode = 0xFF;
    r.driver.FreshTrack(r.Music(v));
    r.Music(v).place = kFree;
  }
  r.driver.Do(SoundDriver::Work::SequenceTick);
  EXPECT_TRUE(r.writes.empty());
  for (int v = 0; v < 16; v++) EXPECT_EQ(r.Music(v).state, 0);
  r.driver.Write(0x93, 0);
  EXPECT_EQ(r.writes.back().cycles, 0x7FFFFFFFu);
}

TEST(SoundSequences, EchoCommandsWriteTheChip) {
  SequenceRig r({0xE4, 0x05, 0x00, 0xE4, 0x06, 0x00, 0xE5, 0x12, 0x34, 0xE6, 0x01, 0x01, 0xFF});
  r.Read();
  std::vector<Written> expected = {{0xE3, 0, 350}, {0xD9, 0x0500, 100}, {0xD9, 0x0600, 350}, {0x93, 0x1234, 350}};
  std::vector<Written> got(r.writes.begin(), r.writes.begin() + std::min<size_t>(4, r.writes.size()));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(r.driver.block.echo_setting, 0x600);
  EXPECT_EQ(r.track().echo, 0x400);
}

TEST(SoundSequences, MusicRunsSilentUnderAnEffectAndTakesTheVoiceBack) {
  SequenceRig r({0xC4, 0x01, 0x80, 0x3C, 0x01, 0x02, 0xFF}, true);
  r.Read();
  SoundDriver::Track& m = r.Music(0);
  ASSERT_NE(m.flags & SoundDriver::kFlagTranspose, 0);  // instrument 1's sample word has bit 15
  r.writes.clear();
  r.driver.silent = 1;
  r.driver.Update(m);
  r.driver.silent = 0;
  EXPECT_TRUE(r.writes.empty());
  // the effect on the voice ends: the music's sample, pan and key-on come back
  r.driver.in_music = 0;
  r.driver.FreshTrack(r.Effect(0));
  r.driver.cycles = 0;
  r.driver.EndEffect(r.Effect(0));
  std::vector<Written> expected = {
      {0xBA, 0, 200},      {0x06, 0, 100},      {0x02, 0, 100},      {0x02, 0x1000, 100}, {0x06, 0, 1100},
      {0x02, 0, 100},      {0x01, 0x1000, 100}, {0x05, 0x1200, 100}, {0x04, 0x0100, 100}, {0x78, 0x8002, 100},
      {0x80, 0x120, 550},  {0x06, 0, 100},      {0x02, 0, 100},      {0xBA, 0, 100},      {0x01, 0x1000, 100},
      {0x03, 0x8000, 100},
  };
  EXPECT_EQ(r.writes, expected);
  EXPECT_EQ(r.Effect(0).state, 0);
}

// The standard effect (code 1, voice 0, stereo, centred): tempo 0x100,
// volume setting 1, instrument 0, note 60 of class 0 for 1, rest 2, end.
TEST(SoundExactWrites, ShortEffect) {
  Rig r;
  r.Boot();
  r.Play(1);
  r.Interrupts(12);
  std::vector<Written> expected = {
      // the command: +700, voice 0 +150 +3200, pan centre; its silencing +100
      {0x80, 0x120, 4150}, {0xBA, 0, 200}, {0x06, 0, 100}, {0x02, 0, 100}, {0x02, 0x1000, 100},
      // first tick: +150 +350; 0xC1 +250; 0xC6 +250, volume +250 +677 +677 +677;
      // 0xC4 +250, the sample +1000
      {0x06, 0, 4631}, {0x02, 0, 100}, {0x01, 0x1000, 100}, {0x05, 0x1200, 100}, {0x04, 0x0100, 100},
      {0x78, 0x8002, 100},
      // the note +700, keyed on
      {0x06, 0, 800}, {0x02, 0, 100}, {0xBA, 0, 100}, {0x01, 0x1000, 100}, {0x03, 0x8000, 100},
      // attack +677, volume +250 +677 +677 +677, the rest +250, update +400
      // +720 +677: level 0x2000 x volume 0x1000; pitch +780: rate of 0x3C00
      {0x06, 0x0200, 5105}, {0x02, 0x100C, 880},
      // second tick: +150 +350, let go (release 0x800), update +400 +720 +694
      {0x06, 0x0180, 2414},
      // third tick: +150 +350, the end: silenced +100
      {0xBA, 0, 700}, {0x06, 0, 100}, {0x02, 0, 100}, {0x02, 0x1000, 100},
  };
  EXPECT_EQ(r.writes, expected);
  EXPECT_EQ(r.Effect(0).state, 0);
}

// The standard tune (code 2, voice 0): tempo 0x100, volume setting 1,
// instrument 0, loop mark, note 60 for 1, rest 1, loop once more, end.
TEST(SoundExactWrites, ShortTune) {
  Rig r;
  r.Boot();
  r.Play(2);
  r.Interrupts(12);
  std::vector<Written> expected = {
      // the command: +700; voice 0 +150 +3200 +600, centre
      {0x80, 0x120, 4750},
  };
  // voices 1-15: +150 +600 each, centre
  for (int v = 1; v < 16; v++) expected.push_back({uint8_t(0x80 + v), 0x120, 850});
  std::vector<Written> ticks = {
      // first tick as the effect's, the music volume 0x10 giving volume 0x2000
      {0x06, 0, 4631}, {0x02, 0, 100}, {0x01, 0x1000, 100}, {0x05, 0x1200, 100}, {0x04, 0x0100, 100},
      {0x78, 0x8002, 100},
      // loop mark +250, note +700
      {0x06, 0, 1050}, {0x02, 0, 100}, {0xBA, 0, 100}, {0x01, 0x1000, 100}, {0x03, 0x8000, 100},
      {0x06, 0x0400, 5105}, {0x02, 0x100C, 880},
      // second tick: +150 +350, let go, the loop +250 jumps back, note +700
      {0x06, 0, 1550}, {0x02, 0, 100}, {0xBA, 0, 100}, {0x01, 0x1000, 100}, {0x03, 0x8000, 100},
      {0x06, 0x0400, 5105}, {0x02, 0x100C, 880},
      // third tick: +150 +350, the loop +250 falls through, the end +100
      {0xBA, 0, 950}, {0x06, 0, 100}, {0x02, 0, 100}, {0x02, 0x1000, 100},
  };
  expected.insert(expected.end(), ticks.begin(), ticks.end());
  EXPECT_EQ(r.writes, expected);
  EXPECT_EQ(r.Music(0).state, 0);
}

TEST(SoundExactWrites, SampleSoundPlaysAtFullLevelWithoutAnEnvelope) {
  Rig r;
  r.Boot();
  r.Play(3);
  r.Interrupts(1);
  SoundDriver::Track& t = r.Effect(0);
  EXPECT_EQ(t.state, 1);
  EXPECT_EQ(t.priority, 3);
  EXPECT_EQ(t.time, 4u);
  EXPECT_EQ(t.gate, 2u);
  EXPECT_EQ(t.volume, 0x1000);  // 0x100 x 0x1000 / 256
  EXPECT_EQ(t.glide_pitch, 60 * 256);
  r.writes.clear();
  r.ToSequenceTick();
  // +150 +350, the sample +1000, key on, update +400 +720 +932: full level
  std::vector<Written> expected = {
      {0x06, 0, 1600}, {0x02, 0, 100}, {0x01, 0x1000, 100}, {0x05, 0x1200, 100}, {0x04, 0x0100, 100},
      {0x78, 0x8002, 100}, {0x06, 0, 100}, {0x02, 0, 100}, {0xBA, 0, 100}, {0x01, 0x1000, 100},
      {0x03, 0x8000, 100}, {0x06, 0x0FFF, 2152}, {0x02, 0x100C, 880},
  };
  EXPECT_EQ(r.writes, expected);
  EXPECT_EQ(t.envelope, 5);
  for (int tick = 0; tick < 4; tick++) r.ToSequenceTick();
  EXPECT_EQ(t.state, 0);
}

}  // namespace
}  // namespace kbx2recomp::test
