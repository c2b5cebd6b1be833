// The driver's board side: the banner check, start-up, commands and the
// special numbers, fades, ADPCM, pans, the state section and damaged images.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/driver/driver_rig.h"

namespace kbx2recomp::test {
namespace {

using Work = SoundDriver::Work;

// Length and banner are separate conditions: 0x8000 zero bytes are long enough but have no banner,
// while 0x7FFF bytes with the banner intact are one byte too short. An empty image is refused as
// well.
TEST(SoundDriverKnows, BannerPresentAbsentAndShortImages) {
  EXPECT_TRUE(SoundDriver::Knows(StandardImage().bytes));
  EXPECT_FALSE(SoundDriver::Knows(std::vector<uint8_t>(0x8000, 0)));
  std::vector<uint8_t> short_image = StandardImage().bytes;
  short_image.resize(0x7FFF);
  EXPECT_FALSE(SoundDriver::Knows(short_image));
  EXPECT_FALSE(SoundDriver::Knows({}));
  // every byte of both texts counts, the three shared spaces included
  for (int at = 0x16; at < 0x33; at++) {
    std::vector<uint8_t> image = StandardImage().bytes;
    image[at] ^= 0x01;
    EXPECT_FALSE(SoundDriver::Knows(image)) << "byte " << at;
  }
}

// Until start-up has run, 0x77 stands in the last byte of the shared RAM. The constructor and
// Reset both put it there, and neither writes to the chip.
TEST(SoundDriverStart, ConstructionAndResetWaitForStartUp) {
  Rig r;
  EXPECT_EQ(r.shared[0xFFF], 0x77);
  EXPECT_EQ(r.driver.block.startup, 2);
  EXPECT_TRUE(r.writes.empty());
  // a reset in check mode leaves the shared RAM to the Z80
  r.shared[0xFFF] = 0xFF;
  r.driver.checking = 1;
  r.driver.Reset();
  EXPECT_EQ(r.shared[0xFFF], 0xFF);
  r.driver.checking = 0;
  r.driver.Reset();
  EXPECT_EQ(r.shared[0xFFF], 0x77);
}

TEST(SoundDriverStart, StartUpRunsOnTheEighthInterrupt) {
  Rig r;
  r.Interrupts(7);
  EXPECT_TRUE(r.writes.empty());
  r.driver.Interrupt();
  // Three writes from the image's start-up list, then four for each voice, then seven closing
  // ones: 3 + 64 + 7 = 74. For voice 1 the registers are 0xBB, 14, 10 and 10 again. Cycles are
  // part of the comparison, so a change in timing alone fails here too.
  std::vector<Written> expected = {{0x93, 0x0000, 100}, {0xD9, 0x055A, 100}, {0xE3, 0x0288, 100}};
  for (int v = 0; v < 16; v++) {
    expected.push_back({uint8_t(0xBA + v), 0, 200});
    expected.push_back({uint8_t(8 * v + 6), 0, 100});
    expected.push_back({uint8_t(8 * v + 2), 0, 100});
    expected.push_back({uint8_t(8 * v + 2), 0x1000, 100});
  }
  for (auto [reg, data] : {std::pair<int, int>{0xCD, 0}, {0xD6, 1}, {0xD1, 0}, {0xD7, 1}, {0xD5, 0}, {0xD8, 1},
                           {0xD9, 0x55A}}) {
    expected.push_back({uint8_t(reg), uint16_t(data), 100});
  }
  EXPECT_EQ(r.writes, expected);
  // A reference, not a copy, so the tick checks below see the block after the later interrupts.
  const SoundDriver::Block& b = r.driver.block;
  EXPECT_EQ(b.sound_count, 8);
  EXPECT_EQ(b.music_volume, 0x10);
  EXPECT_EQ(b.code_table, kHeader + 5u);
  EXPECT_EQ(b.echo_setting, 0x55A);
  // the next two interrupts are ignored
  r.Interrupts(2);
  // Ticks begin to count with the eleventh interrupt, which is why Rig::Boot runs exactly ten.
  EXPECT_EQ(b.ticks, 0);
  r.driver.Interrupt();
  EXPECT_EQ(b.ticks, 1);
}

// Byte 0xFFD must hold 0x88 before the driver looks at a command. Until then byte 15 keeps the 0
// that Offer wrote; taking the command turns it to 0xFF, which frees the slot for the 68000's next
// one. The stereo byte is picked up at the same time.
TEST(SoundDriverCommands, TakenOnlyWhenTheSharedByteOffersThem) {
  Rig r;
  r.Boot();
  r.shared[0xFFD] = 0;
  r.Play(1);
  r.Interrupts(8);
  EXPECT_EQ(r.shared[15], 0);
  EXPECT_EQ(r.driver.block.queue_in, 0);
  EXPECT_EQ(r.Effect(0).state, 0);

  r.shared[0xFFD] = 0x88;
  r.shared[0xFFE] = 1;
  r.Interrupts(1);
  EXPECT_EQ(r.shared[15], 0xFF);
  // Queue offsets count bytes, 16 to a command. queue_in moves when a command is copied from the
  // shared RAM, queue_out when it is run.
  EXPECT_EQ(r.driver.block.queue_in, 16);
  EXPECT_EQ(r.driver.block.stereo, 1);
  r.Interrupts(4);
  EXPECT_EQ(r.driver.block.queue_out, 16);
  EXPECT_EQ(r.Effect(0).state, 0xFF);
}

// Taking and running are separate steps. With 0x77 still in byte 0xFFF the command is copied into
// the queue but stays there, so queue_in is ahead of queue_out; once the byte is 0xFF, a single
// interrupt sees it and runs the waiting command.
TEST(SoundDriverCommands, WaitUntilThe68000IsReady) {
  Rig r;
  r.Boot();
  r.shared[0xFFF] = 0x77;
  r.Play(1);
  r.Interrupts(8);
  EXPECT_EQ(r.driver.block.queue_in, 16);
  EXPECT_EQ(r.driver.block.queue_out, 0);
  EXPECT_TRUE(r.writes.empty());
  r.shared[0xFFF] = 0xFF;
  r.Interrupts(1);
  EXPECT_EQ(r.driver.block.ready, 1);
  EXPECT_EQ(r.driver.block.queue_out, 16);
  EXPECT_EQ(r.Effect(0).state, 0xFF);
}

// In check mode Interrupt neither takes commands nor writes to the chip. The caller drives the
// driver by hand, TakeCommand first to fill the queue and then Do to run what is in it.
TEST(SoundDriverCommands, CheckModeTakesOnlyWhatItIsGiven) {
  Rig r;
  r.Boot();
  r.driver.checking = 1;
  r.Play(1);
  r.Interrupts(8);
  EXPECT_EQ(r.driver.block.queue_in, 0);
  EXPECT_TRUE(r.writes.empty());
  r.driver.TakeCommand();
  EXPECT_EQ(r.shared[15], 0);  // the Z80 marks it
  EXPECT_EQ(r.driver.block.queue_in, 16);
  r.driver.Do(Work::Command);
  EXPECT_EQ(r.Effect(0).state, 0xFF);
  EXPECT_EQ(r.shared[5], 0);  // nor does it write the pan byte
  EXPECT_FALSE(r.writes.empty());
}

TEST(SoundDriverCommands, EmptyEntriesAndCodesModuloTheCount) {
  Rig r;
  r.Boot();
  r.Play(0);  // entry 0 is empty
  r.Interrupts(1);
  // An empty entry still uses up its place in the queue; otherwise it would block the commands
  // behind it.
  EXPECT_EQ(r.driver.block.queue_out, 16);
  EXPECT_TRUE(r.writes.empty());
  r.Play(9);  // 9 mod 8 = the effect
  r.Interrupts(4);
  EXPECT_EQ(r.Effect(0).state, 0xFF);
  EXPECT_EQ(r.driver.block.sound_address, kEffect);
}

TEST(SoundDriverCommands, QueueSlotsWrapWhateverTheLoadedOffsets) {
  Rig r;
  r.Boot();
  r.driver.block.queue_in = 0xF8;  // not a slot boundary, as a bad state might hold
  r.driver.block.queue_out = 0xF8;
  r.Play(1);
  r.Interrupts(1);
  // Offsets wrap at 0x100: 0xF8 + 0x10 = 0x108, which leaves 0x08. The code's two bytes, high byte
  // first, sit at 0xF8 and 0xF9, and the effect starting shows that they are read back from the
  // same place.
  EXPECT_EQ(r.driver.block.queue_in, 0x08);
  EXPECT_EQ(r.driver.block.queue[0xF8], 0x00);
  EXPECT_EQ(r.driver.block.queue[0xF9], 0x01);
  EXPECT_EQ(r.driver.block.queue_out, 0x08);
  EXPECT_EQ(r.Effect(0).state, 0xFF);
}

TEST(SoundDriverCommands, PrintedWhenAsked) {
  Rig r;
  r.Boot();
  // Set after the driver was built and booted, so the variable cannot be something read only at
  // construction. Number 0x0A has no action, which keeps the rest of the driver quiet.
  setenv("KBX2RECOMP_SOUND_COMMANDS", "1", 1);
  r.Offer({0xFF, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  testing::internal::CaptureStderr();
  r.Interrupts(1);
  std::string text = testing::internal::GetCapturedStderr();
  // Removed before the check, so that later tests in this process do not print their commands.
  unsetenv("KBX2RECOMP_SOUND_COMMANDS");
  EXPECT_EQ(text, "sound command FF 0A 01 02 03 04 05 06 07 08 09 0A 0B\n");
}

// Takes and runs one special command at once.
void Special(Rig& r, uint8_t number, uint8_t b2, uint8_t b3, uint8_t b4) {
  // 0xFF in byte 0 marks a special; its number is byte 1 and its arguments are bytes 2 to 4.
  // Interrupt is not called, so tests can step the fades themselves and count their ticks exactly.
  r.Offer({0xFF, number, b2, b3, b4});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
}

// Byte 3 gives the direction, 0xFF down and 0x00 up, and byte 4 the amount. For transposition the
// amount is multiplied by 16, so 3 gives 48 or -48. Each case has a fresh rig and checks both
// fields, so a special that touched the other one would show.
TEST(SoundDriverSpecials, TempoAndTransposition) {
  struct Case {
    uint8_t number, b3, b4;
    int16_t tempo_adjust, transpose;
  } cases[] = {
      {8, 0xFF, 0x10, -54, 0}, {8, 0x00, 0x10, 54, 0}, {8, 0x00, 0xFF, 869, 0},
      {9, 0xFF, 0x03, 0, -48}, {9, 0x00, 0x03, 0, 48},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Boot();
    Special(r, c.number, 0, c.b3, c.b4);
    EXPECT_EQ(r.driver.block.tempo_adjust, c.tempo_adjust) << int(c.number) << " " << int(c.b4);
    EXPECT_EQ(r.driver.block.music_transpose, c.transpose) << int(c.number);
  }
}

TEST(SoundDriverSpecials, NumbersWithoutAnActionChangeNothing) {
  for (uint8_t number : {10, 11, 14, 15, 0x80, 0xFF}) {
    Rig r;
    r.Boot();
    SoundDriver::Block before = r.driver.block;
    Special(r, number, 1, 2, 3);
    // Taking any command moves these fields and the queue, so they are brought level first. The
    // memcmp then covers the rest of the block, and a field added to it later is compared without
    // a change here.
    before.ticks = r.driver.block.ticks;
    before.pending_commands = r.driver.block.pending_commands;
    before.ready = r.driver.block.ready;
    before.stereo = r.driver.block.stereo;
    before.queue_in = r.driver.block.queue_in;
    before.queue_out = r.driver.block.queue_out;
    std::memcpy(before.queue, r.driver.block.queue, sizeof(before.queue));
    EXPECT_EQ(std::memcmp(&before, &r.driver.block, sizeof(before)), 0) << int(number);
    EXPECT_TRUE(r.writes.empty());
  }
}

// Number 2 ends one effect, 5 the music, 1 all effects and 0 everything. Music and effect share
// voice 0 on purpose: stopping the music beneath must not silence the effect that holds the chip's
// voice.
TEST(SoundDriverSpecials, StopMusicEffectsAndEverything) {
  Rig r;
  r.Boot();
  r.Play(2);
  r.Interrupts(4);
  // a second copy of the effect on voice 3 only
  r.image[kEffect + 1 + 6] = 0x00;
  // After a sound's first byte come 16 big-endian offsets, one per voice, so voice 3's is at 1 + 2
  // * 3 and now reads 0x0040. The driver reads the rig's image directly, so a change made after
  // Boot counts.
  r.image[kEffect + 1 + 7] = 0x40;
  r.Play(1);
  r.Interrupts(4);
  ASSERT_EQ(r.Music(0).state, 0xFF);
  ASSERT_EQ(r.Effect(0).state, 0xFF);
  ASSERT_EQ(r.Effect(3).state, 0xFF);

  Special(r, 2, 0, 0, 3);  // the effect of voice 3 ends
  EXPECT_EQ(r.Effect(3).state, 0);
  EXPECT_EQ(r.Effect(0).state, 0xFF);
  size_t written = r.writes.size();
  Special(r, 5, 0, 0, 0);  // music stops; voice 0 keeps its effect, unsilenced
  EXPECT_EQ(r.Music(0).state, 0);
  EXPECT_EQ(r.writes.size(), written);
  Special(r, 1, 0, 0, 0);
  EXPECT_EQ(r.Effect(0).state, 0);

  r.Play(2);
  r.Interrupts(4);
  r.Play(1);
  r.Interrupts(4);
  // Set by hand, to show that number 0 also cancels a running fade.
  r.driver.block.fade = 1;
  Special(r, 0, 0, 0, 0);
  EXPECT_EQ(r.driver.block.fade, 0);
  EXPECT_EQ(r.Music(0).state, 0);
  EXPECT_EQ(r.Effect(0).state, 0);
  EXPECT_EQ(r.Effect(0).priority, 0);
}

// Bytes 3 and 4 form the step, here 0x0100. From 0xFFFF, 255 ticks take away 0xFF00 and leave
// 0x00FF; the next step is larger than that, so the level stops at 0 instead of wrapping round to
// loud. The fade stays switched on, since it is what holds the sound silent.
TEST(SoundDriverFades, FadeOutTakes256TicksThenStaysSilent) {
  Rig r;
  r.Boot();
  Special(r, 13, 0, 0x01, 0x00);
  EXPECT_EQ(r.driver.block.fade, 0xFF);
  EXPECT_EQ(r.driver.block.fade_level, 0xFFFF);
  for (int tick = 1; tick <= 255; tick++) r.driver.Fades();
  EXPECT_EQ(r.driver.block.fade_level, 0x00FF);
  r.driver.Fades();
  EXPECT_EQ(r.driver.block.fade_level, 0);
  EXPECT_EQ(r.driver.block.fade, 0xFF);
  r.driver.Fades();
  EXPECT_EQ(r.driver.block.fade_level, 0);
  EXPECT_EQ(r.driver.block.fade, 0xFF);
}

TEST(SoundDriverFades, FadeInSwitchesItselfOff) {
  Rig r;
  r.Boot();
  Special(r, 12, 0, 0x01, 0x00);
  EXPECT_EQ(r.driver.block.fade, 1);
  EXPECT_EQ(r.driver.block.fade_level, 0);
  for (int tick = 1; tick <= 255; tick++) r.driver.Fades();
  EXPECT_EQ(r.driver.block.fade_level, 0xFF00);
  EXPECT_EQ(r.driver.block.fade, 1);
  // 0xFF00 + 0x0100 no longer fits in 16 bits, and that overflow is what ends the fade.
  r.driver.Fades();
  EXPECT_EQ(r.driver.block.fade, 0);
  // a second fade command while one runs keeps its level
  Special(r, 13, 0, 0x01, 0x00);
  r.driver.Fades();
  // Number 12 alone would start at 0. Here it takes over at 0xFFFF - 0x0100 = 0xFEFF, so a change
  // of direction makes no jump in volume; only the step is replaced.
  Special(r, 12, 0, 0x00, 0x10);
  EXPECT_EQ(r.driver.block.fade_level, 0xFEFF);
  EXPECT_EQ(r.driver.block.fade_step, 0x0010);
}

// Targets are little-endian words at 0x3785. Byte 2 with its lowest bit cleared is the offset into
// them, so 2 selects the word at +2 and 5 selects the one at +4.
TEST(SoundDriverFades, MusicFadesStopAtTheirTargets) {
  Rig r;
  r.image[0x3785 + 2] = 0x00;  // fade target 1: 0x8000
  r.image[0x3785 + 3] = 0x80;
  r.image[0x3785 + 4] = 0xFE;  // fade target 2: 0xFFFE
  r.image[0x3785 + 5] = 0xFF;
  r.Boot();
  Special(r, 7, 2, 0x10, 0x00);  // falling by 0x1000 to target 1 (byte 2 & 0xFE)
  EXPECT_EQ(r.driver.block.music_fade_level, 0xFFFF);
  EXPECT_EQ(r.driver.block.music_fade_target, 0x8000);
  for (int tick = 0; tick < 7; tick++) r.driver.Fades();
  EXPECT_EQ(r.driver.block.music_fade_level, 0x8FFF);
  // 0x8FFF - 0x1000 = 0x7FFF would pass the target, so the level is set to 0x8000 exactly.
  r.driver.Fades();
  EXPECT_EQ(r.driver.block.music_fade_level, 0x8000);
  EXPECT_EQ(r.driver.block.music_fade, 0xFF);  // held at the target

  // Cleared by hand because the held fade is still on; the next one then starts from 0.
  r.driver.block.music_fade = 0;
  Special(r, 6, 5, 0x10, 0x00);  // rising to 0xFFFE ends the fade
  EXPECT_EQ(r.driver.block.music_fade_level, 0);
  for (int tick = 0; tick < 15; tick++) r.driver.Fades();
  EXPECT_EQ(r.driver.block.music_fade_level, 0xF000);
  EXPECT_EQ(r.driver.block.music_fade, 1);
  // 0xF000 + 0x1000 passes 0xFFFE, so the level stops there and the fade switches off, unlike the
  // one held at 0x8000.
  r.driver.Fades();
  EXPECT_EQ(r.driver.block.music_fade_level, 0xFFFE);
  EXPECT_EQ(r.driver.block.music_fade, 0);
}

// ADPCM on channel 0 at code 4 (priority 6); codes 5 and 6 the same sound
// with priorities 5 and 0x86.
std::vector<uint8_t> AdpcmImage() {
  SoundImage image;
  image.bytes = StandardImage().bytes;
  image.Code(5, kFree);
  // The two entries differ only in their second byte, the priority.
  image.Put(kFree, {0x90, 0x05, 0x01, 0x00, 0x02});
  image.Code(6, kFree + 8);
  image.Put(kFree + 8, {0x90, 0x86, 0x01, 0x00, 0x02});
  return image.bytes;
}

// Boots in its constructor, so each test starts with a driver that accepts commands and an empty
// list of writes.
struct AdpcmRig : Rig {
  AdpcmRig() : Rig(AdpcmImage()) { Boot(); }
};

// The command only silences the channel and marks it as starting; address, bank, volume and pan
// reach the chip at the next AdpcmTick. That first tick leaves the whole length to play, and the
// later ones take 0x40 each: 0xC0, 0x80, 0x40, 0. The channel's priority is cleared at the end.
TEST(SoundDriverAdpcm, KeysOnAtItsFirstTickAndEnds) {
  AdpcmRig r;
  r.Offer({0, 4});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
  const SoundDriver::Adpcm& c = r.driver.block.adpcm[0];
  EXPECT_EQ(c.starting, 0xFF);
  EXPECT_EQ(c.priority, 6);
  EXPECT_EQ(c.volume, 0x4000);  // 0x100 x 0x1000 / 64
  EXPECT_EQ(c.bank, 3);
  EXPECT_EQ(c.length, 0x100);
  EXPECT_EQ(r.writes, (std::vector<Written>{{0xCD, 0, 700 + 677 + 100}, {0xD6, 1, 100}}));
  r.writes.clear();
  r.driver.Do(Work::AdpcmTick);
  EXPECT_EQ(r.writes, (std::vector<Written>{{0xCA, 0x0000, 450},
                                            {0xCB, 0x0100, 100},
                                            {0xCC, 0x8003, 100},
                                            {0xCD, 0x4000, 100},
                                            {0xD6, 1, 100},
                                            {0x90, 0x120, 100}}));
  // The pan position is also reported in byte 5 of the shared RAM. The chip gets it as 0x110 + 16
  // = 0x120.
  EXPECT_EQ(r.shared[5], 16);
  // 0x100 of length in steps of 0x40: three more ticks play, the fifth ends it
  for (int tick = 0; tick < 3; tick++) r.driver.Do(Work::AdpcmTick);
  EXPECT_EQ(c.left, 0x40);
  r.writes.clear();
  r.driver.Do(Work::AdpcmTick);
  EXPECT_EQ(r.writes, (std::vector<Written>{{0xCD, 0, 450}, {0xD6, 1, 100}}));
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.priority, 0);
}

// The priority byte holds two things: 0x86 is priority 6 in the low seven bits and the repeat flag
// in bit 7. A new sound needs at least the priority of the one playing, so 5 is turned away and an
// equal 6 takes over.
TEST(SoundDriverAdpcm, PriorityDecidesAndBit7Repeats) {
  AdpcmRig r;
  r.Offer({0, 4});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
  r.driver.Do(Work::AdpcmTick);
  r.driver.Do(Work::AdpcmTick);
  const SoundDriver::Adpcm& c = r.driver.block.adpcm[0];
  ASSERT_EQ(c.left, 0xC0);
  r.Offer({0, 5});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
  EXPECT_EQ(c.left, 0xC0);  // 5 does not replace 6
  EXPECT_EQ(c.starting, 0);
  r.Offer({0, 6});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
  EXPECT_EQ(c.starting, 0xFF);  // 0x86 does
  EXPECT_EQ(c.repeats, 0x80);
  EXPECT_EQ(c.priority, 6);
  for (int tick = 0; tick < 4; tick++) r.driver.Do(Work::AdpcmTick);
  r.writes.clear();
  r.driver.Do(Work::AdpcmTick);  // the end: keyed on again, the pan left still
  EXPECT_EQ(r.writes, (std::vector<Written>{{0xCA, 0x0000, 450},
                                            {0xCB, 0x0100, 100},
                                            {0xCC, 0x8003, 100},
                                            {0xCD, 0x4000, 100},
                                            {0xD6, 1, 100}}));
  EXPECT_EQ(c.left, 0x100);
  EXPECT_EQ(c.priority, 6);
}

TEST(SoundDriverAdpcm, SpecialsStopOneChannelOrAll) {
  AdpcmRig r;
  r.Offer({0, 4});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
  r.writes.clear();
  // Byte 4 names the channel for number 4.
  Special(r, 4, 0, 0, 1);  // channel 1 is idle: nothing
  EXPECT_TRUE(r.writes.empty());
  Special(r, 4, 0, 0, 0);
  EXPECT_EQ(r.writes, (std::vector<Written>{{0xCD, 0, 800}, {0xD6, 1, 100}}));
  EXPECT_EQ(r.driver.block.adpcm[0].left, 0);
  EXPECT_EQ(r.driver.block.adpcm[0].priority, 0);
  r.Offer({0, 4});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
  r.writes.clear();
  // Number 3 stops every channel, yet only the busy one is written to; idle channels add no
  // writes.
  Special(r, 3, 0, 0, 0);
  EXPECT_EQ(r.writes, (std::vector<Written>{{0xCD, 0, 800}, {0xD6, 1, 100}}));
  EXPECT_EQ(r.driver.block.adpcm[0].left, 0);
}

// A level of 0x8000 is half of full, so the key-on volume drops from 0x4000 to 0x2000. The scaling
// has a price in time: the volume write comes 677 cycles later than it does without a fade.
TEST(SoundDriverAdpcm, KeyOnVolumeFollowsTheFade) {
  AdpcmRig r;
  r.driver.block.fade = 0xFF;
  r.driver.block.fade_level = 0x8000;
  r.Offer({0, 4});
  r.driver.TakeCommand();
  r.driver.Do(Work::Command);
  r.writes.clear();
  r.driver.Do(Work::AdpcmTick);
  ASSERT_GE(r.writes.size(), 4u);
  EXPECT_EQ(r.writes[3], (Written{0xCD, 0x2000, 100 + 677}));
}

// Positions a pan takes over n ticks.
std::vector<int> Positions(SoundDriver& d, SoundDriver::Pan& pan, int n) {
  std::vector<int> out;
  // Bit 7 of the mode means the movement is over, so the list may be shorter than n. Its length
  // therefore shows the tick at which a pan stopped. Positions are the high byte of an 8.8
  // fixed-point value.
  for (int i = 0; i < n && !(pan.mode & 0x80); i++) {
    d.MovePan(pan);
    out.push_back(pan.at >> 8);
  }
  return out;
}

// Byte 6 is the mode, byte 7 the start and bytes 9 and 10 the speed, here one position per tick.
// From 8, left of the centre at 16, the pan heads for 32 first; from 20 it heads for 0.
TEST(SoundDriverPan, SwingGoesToTheFarSideFirstThenBetweenTheEnds) {
  Rig r;
  uint8_t command[16] = {0, 0, 0, 0, 0, 0, 1, 8, 0, 0x01, 0x00};
  SoundDriver::Pan pan{};
  EXPECT_FALSE(r.driver.SetUpPan(pan, command));
  std::vector<int> up = Positions(r.driver, pan, 100);
  std::vector<int> expected;
  for (int p = 9; p <= 32; p++) expected.push_back(p);
  expected.push_back(32);  // turns when it passes the end
  for (int p = 31; p >= 0; p--) expected.push_back(p);
  // 0 appears once while 32 appears twice: a falling pan turns as soon as it reaches its end, a
  // rising one only on the tick that would carry it past.
  for (int p = 1; p <= 32; p++) expected.push_back(p);
  expected.push_back(32);
  for (int p = 31; static_cast<int>(expected.size()) < 100; p--) expected.push_back(p);
  EXPECT_EQ(up, expected);

  command[7] = 20;
  r.driver.SetUpPan(pan, command);
  std::vector<int> down = Positions(r.driver, pan, 3);
  EXPECT_EQ(down, (std::vector<int>{19, 18, 17}));
  EXPECT_EQ(pan.target, 0);
}

// Byte 8 is the distance, so mode 3 goes from 16 to 16 + 4 = 20 in steps of 2. The second 20 is
// the tick that tries to pass the end and stops. Falling, the sweep needs no such extra tick at 12
// or at 0.
TEST(SoundDriverPan, MovesOnceAndSweeps) {
  Rig r;
  SoundDriver::Pan pan{};
  uint8_t once[16] = {0, 0, 0, 0, 0, 0, 3, 16, 4, 0x02, 0x00};
  r.driver.SetUpPan(pan, once);
  EXPECT_EQ(Positions(r.driver, pan, 10), (std::vector<int>{18, 20, 20}));
  EXPECT_EQ(pan.mode, 0xFF);
  // sweep down to 12, then on to 0 at the second speed, then stop
  uint8_t sweep[16] = {0, 0, 0, 0, 0, 0, 6, 16, 4, 0x02, 0x00, 0x04, 0x00};
  r.driver.SetUpPan(pan, sweep);
  EXPECT_EQ(Positions(r.driver, pan, 20), (std::vector<int>{14, 12, 8, 4, 0}));
  EXPECT_EQ(pan.mode, 0xFF);
  // no movement for modes 0 and 8 and above
  uint8_t still[16] = {0, 0, 0, 0, 0, 0, 9, 40};
  r.driver.SetUpPan(pan, still);
  EXPECT_EQ(pan.mode, 0xFF);
  // A start of 40 is limited to the last position, 32.
  EXPECT_EQ(pan.at >> 8, 32);
}

// The command names one voice, but mode 7 also starts a copy on the next one, moving the opposite
// way: from 10 with distance 6, voice 0 heads for 16 and voice 1 for 4. The delay counts sequence
// ticks, one for every four interrupts, and the copy's first chip writes come when it reaches 0.
TEST(SoundDriverPan, MirrorStartsOnTheNextVoiceFourTicksLater) {
  Rig r;
  r.Boot();
  r.Offer({0, 1, 0, 0, 0, 0, 7, 10, 6, 0x01, 0x00});
  r.Interrupts(1);
  const SoundDriver::Track& copy = r.Effect(1);
  EXPECT_EQ(copy.state, 0xFF);
  EXPECT_EQ(copy.pan.delay, 4);
  EXPECT_EQ(copy.pan.target, 4);
  EXPECT_EQ(copy.pan.speed, -0x100);
  EXPECT_EQ(r.Effect(0).pan.target, 16);
  for (int tick = 0; tick < 3; tick++) r.ToSequenceTick();
  EXPECT_EQ(copy.pan.delay, 1);
  r.writes.clear();
  r.ToSequenceTick();
  EXPECT_EQ(copy.pan.delay, 0);
  // voice 1's pan (still at 10 in stereo) and its silencing
  std::vector<Written> voice1;
  for (const Written& w : r.writes)
    if (w.reg == 0x81 || w.reg == 0xBB || w.reg == 14 || w.reg == 10) voice1.push_back(w);
  // One pan write and the four silencing writes that start-up also makes for a voice, ending with
  // 0x1000 in register 10.
  ASSERT_EQ(voice1.size(), 5u);
  EXPECT_EQ(voice1[0].reg, 0x81);
  EXPECT_EQ(voice1[0].data, 0x110 + 10);
  EXPECT_EQ(voice1[4], (Written{10, 0x1000, 100}));
}

TEST(SoundDriverState, DescribePrintsTheChannelsAndBothTracks) {
  Rig r;
  r.Boot();
  r.Play(1);
  r.Interrupts(4);
  testing::internal::CaptureStderr();
  r.driver.Describe(16);
  std::string text = testing::internal::GetCapturedStderr();
  // The lines are searched for, not compared as a whole, so other channels and tracks may print
  // what they like. The numbers hold for exactly four interrupts after Play.
  EXPECT_NE(text.find("  driver ADPCM 0: starting 00 repeats 00 priority 00 left 0000 length 0000 volume 0000 "
                      "bank 00 start 0000 end 0000 pan mode 00 at 0000 step 00 target 00 speed 0000 0000 delay 0\n"),
            std::string::npos);
  EXPECT_NE(text.find("  driver effect 0: state FF priority 05 time 00000200 gate 00000100 place 00504B flags 20 "
                      "pan mode FF at 1000 step 00 target 00 speed 0000 0000 delay 0 envelope 0 level 2000 "
                      "volume 1000 stereo 01\n"),
            std::string::npos);
  EXPECT_NE(text.find("  driver music 0: state 00"), std::string::npos);
}

// A tune on voice 0 that loops for ever and an effect on voice 1.
std::vector<uint8_t> LoopingImage() {
  SoundImage image;
  image.bytes = StandardImage().bytes;
  image.Code(5, kFree);
  image.Sound(kFree, 0x00, 0x40);
  image.Put(kFree + 0x40, {0xC1, 0x00, 0x80, 0xC6, 0x01, 0xC4, 0x00, 0xE1, 0x01, 0xC5, 0x01, 0xD0, 0x80, 0x3C,
                           0x02, 0x03, 0x81, 0x3C, 0x01, 0x02, 0xD4, 0x00});
  image.TableWord(0x3A85, 1, 0x1000);  // LFO speed 1
  image.TableWord(0x3B85, 1, 0x0100);  // vibrato depth 1
  return image.bytes;
}

// Saves in the middle of a tune, lets the first driver run on, then loads the state into a second
// one that was never booted. Equal writes, cycles included, mean that nothing the sound depends on
// was left out of the section.
TEST(SoundDriverState, RoundTripContinuesWithIdenticalWrites) {
  Rig a(LoopingImage());
  a.Boot();
  a.Play(5);
  a.Interrupts(1);
  a.Play(1);
  a.Interrupts(20);
  std::vector<uint8_t> saved;
  Archive out{&saved, 0, 1, 1};
  a.driver.Serialize(out);
  // A four-byte tag and the state after it. A change in the size of what is saved fails here,
  // since older states would no longer fit.
  EXPECT_EQ(saved.size(), 4u + 3972u);
  uint8_t shared_then[0x1000];
  std::memcpy(shared_then, a.shared, sizeof(shared_then));
  a.writes.clear();
  a.Interrupts(200);

  Rig b(LoopingImage());
  // The section does not hold the shared RAM, so it is carried over separately. This has to follow
  // the constructor, which writes 0x77 to the last byte.
  std::memcpy(b.shared, shared_then, sizeof(shared_then));
  Archive in{&saved, 0, 0, 1};
  b.driver.Serialize(in);
  EXPECT_EQ(in.ok, 1);
  b.Interrupts(200);
  // Guards against two silent drivers passing as equal.
  EXPECT_GT(a.writes.size(), 50u);
  EXPECT_EQ(a.writes, b.writes);
}

// Damage is reported through ok, which the caller has to check after loading. A single changed bit
// in the tag or a single missing byte at the end is enough.
TEST(SoundDriverState, WrongTagOrShortSectionClearsOk) {
  Rig a;
  std::vector<uint8_t> saved;
  Archive out{&saved, 0, 1, 1};
  a.driver.Serialize(out);
  std::vector<uint8_t> bad = saved;
  bad[0] ^= 1;
  Archive wrong{&bad, 0, 0, 1};
  Rig b;
  b.driver.Serialize(wrong);
  EXPECT_EQ(wrong.ok, 0);
  std::vector<uint8_t> cut(saved.begin(), saved.end() - 1);
  Archive short_one{&cut, 0, 0, 1};
  b.driver.Serialize(short_one);
  EXPECT_EQ(short_one.ok, 0);
}

// The list normally ends with its 0xE3 entry. Without one the driver gives up after 256 writes and
// still does the rest of start-up, 64 writes for the voices and 7 closing ones.
TEST(SoundDriverDamaged, StartUpListWithoutItsEndStops) {
  std::vector<uint8_t> image = StandardImage().bytes;
  for (int at = 0xD5; at < 0x400; at++) image[at] = 0x11;  // no 0xE3 anywhere
  Rig r(image);
  r.Interrupts(8);
  EXPECT_EQ(r.writes.size(), 256u + 64u + 7u);
  EXPECT_EQ(r.driver.block.delay, 2);
}

// The fine step is shifted and kept to 16 bits: 0x55 << 15 leaves only 0x8000, which with 0x1000
// gives 0x9000, and from 16 on nothing remains. Counts of 40 and 255 exceed the width of a 32-bit
// integer, where a plain C++ shift is undefined.
TEST(SoundDriverDamaged, HugeShiftCountsLeaveNothingOfTheFineStep) {
  std::vector<uint8_t> image = StandardImage().bytes;
  image[0x23A8 + 60 * 256] = 0x55;  // the fine step that note 60 reads with base note 0
  for (auto [shift, rate] : {std::pair<int, int>{15, 0x9000}, {16, 0x1000}, {40, 0x1000}, {255, 0x1000}}) {
    image[0x2183 + 60] = uint8_t(shift);
    Rig r(image);
    EXPECT_EQ(r.driver.RateFor(0x3C00), rate) << shift;
  }
  // All 108 shift counts are spoilt, and the effect must still play through to its end.
  for (int at = 0x2183; at < 0x21EF; at++) image[at] = 0xFF;
  Rig r(image);
  r.Boot();
  r.Play(1);
  r.Interrupts(16);
  EXPECT_EQ(r.Effect(0).state, 0);
}

// Bytes beyond the image read as 0xFF. The count joins the last real byte, 0x00, with one missing
// byte to make 0x00FF, and the volume, made of missing bytes, is -1. The code table still follows
// five bytes after the header, at 0x8004.
TEST(SoundDriverDamaged, HeaderAndCodeTablePastTheEnd) {
  std::vector<uint8_t> image = StandardImage().bytes;
  image[0x3FE0] = 0xFF;  // the header at 0x7FFF, its last byte
  image[0x3FE1] = 0x7F;
  Rig r(image);
  r.Boot();
  EXPECT_EQ(r.driver.block.sound_count, 0x00FF);
  EXPECT_EQ(r.driver.block.master_volume, -1);
  EXPECT_EQ(r.driver.block.code_table, 0x8004u);
  r.Play(1);
  r.Interrupts(8);  // the entry reads 0xFFFFFF: past the image, nothing
  EXPECT_EQ(r.driver.block.sound_address, 0xFFFFFFu);
  EXPECT_TRUE(r.writes.empty());
}

}  // namespace
}  // namespace kbx2recomp::test
