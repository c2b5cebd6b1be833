#include "core/qsound/qsound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace kbx2recomp {
namespace {

using Pair = std::pair<int, int>;

// Register numbers of voice v's block, and of the chip-wide registers.
constexpr uint8_t BankOfNext(int v) { return uint8_t(8 * v + 0); }
constexpr uint8_t Address(int v) { return uint8_t(8 * v + 1); }
constexpr uint8_t Rate(int v) { return uint8_t(8 * v + 2); }
constexpr uint8_t Phase(int v) { return uint8_t(8 * v + 3); }
constexpr uint8_t Loop(int v) { return uint8_t(8 * v + 4); }
constexpr uint8_t End(int v) { return uint8_t(8 * v + 5); }
constexpr uint8_t Volume(int v) { return uint8_t(8 * v + 6); }
constexpr uint8_t Pan(int v) { return uint8_t(0x80 + v); }
constexpr uint8_t EchoSend(int v) { return uint8_t(0xBA + v); }
constexpr uint8_t kFeedback = 0x93;
constexpr uint8_t kEchoLength = 0xD9;
constexpr uint8_t kInitCode = 0xE3;

constexpr int kLeft = 0x110;
constexpr int kCentre = 0x120;
constexpr int kRight = 0x130;

// A chip over a 256 KiB sample image of zeros, past its four silent samples.
class QSoundTest : public testing::Test {
 protected:
  QSoundTest() : rom(0x40000, 0) {
    chip.rom = rom.data();
    chip.rom_size = rom.size();
    chip.Reset();
    Skip(4);
  }

  void Skip(int samples) {
    for (int i = 0; i < samples; i++) Next();
  }

  Pair Next() {
    int16_t out[2] = {111, 111};
    chip.Step(out);
    return {out[0], out[1]};
  }

  std::vector<Pair> Run(int samples) {
    std::vector<Pair> outs;
    for (int i = 0; i < samples; i++) outs.push_back(Next());
    return outs;
  }

  // Voice v plays from bank 0 at the given address, one sample a step.
  void Play(int v, uint16_t address, int16_t volume, int pan) {
    chip.WriteRegister(BankOfNext((v + 15) % 16), 0);
    chip.WriteRegister(Address(v), address);
    chip.WriteRegister(Rate(v), 0x1000);
    chip.WriteRegister(End(v), 0x7FFF);
    chip.WriteRegister(Volume(v), uint16_t(volume));
    chip.WriteRegister(Pan(v), uint16_t(pan));
  }

  // Random sample bytes, and the random numbers the test draws next from seed.
  void RandomSamples(unsigned seed) {
    std::srand(seed);
    for (uint8_t& byte : rom) byte = uint8_t(std::rand());
  }

  std::vector<uint8_t> Save() {
    std::vector<uint8_t> image;
    Archive archive{&image, 0, 1, 1};
    chip.Serialize(archive);
    return image;
  }

  std::vector<uint8_t> rom;
  QSound chip;
};

TEST(QSoundPanTable, HoldsTheSquareRootWeights) {
  const std::array<int16_t, 33>& table = QSoundPanTable();
  const std::pair<int, int> entries[] = {{0, 16384}, {1, 16126}, {8, 14189},  {14, 12288}, {16, 11585},
                                         {24, 8192}, {26, 7094}, {28, 5793},  {30, 4096},  {31, 2896},
                                         {32, 0}};
  for (auto [index, weight] : entries) EXPECT_EQ(table[index], weight) << "entry " << index;
  for (int i = 1; i < 33; i++) EXPECT_LT(table[i], table[i - 1]) << "entry " << i;
  // every entry as the floating-point rule rounds it
  for (int i = 0; i < 33; i++) EXPECT_EQ(table[i], std::lround(std::sqrt((32 - i) / 32.0) * 16384.0)) << "entry " << i;
}

TEST_F(QSoundTest, ResetGivesFourSilentSamplesThenSetsStatus) {
  rom[0] = 0x40;
  chip.Reset();
  Play(0, 0, 0x4000, kLeft);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(Next(), Pair(0, 0)) << "sample " << i;
    EXPECT_EQ(chip.status, 0);
    EXPECT_EQ(chip.voices[0].address, 0) << "voices hold still while silent";
  }
  EXPECT_NE(Next(), Pair(0, 0));
  EXPECT_EQ(chip.status, 0x80);
  EXPECT_EQ(chip.voices[0].address, 1);
}

TEST_F(QSoundTest, ResetValues) {
  chip.Write(0, 0x12);
  chip.Write(1, 0x34);
  chip.Reset();
  for (const QSoundVoice& voice : chip.voices) {
    EXPECT_EQ(voice.bank, 0x8000);
    EXPECT_EQ(voice.volume, 0);
  }
  for (uint16_t pan : chip.pans) EXPECT_EQ(pan, kCentre);
  EXPECT_EQ(chip.echo_length, 1370);
  EXPECT_EQ(chip.latch, 0);
  EXPECT_EQ(chip.silence, 4);
  EXPECT_EQ(chip.alternate, 0);
  EXPECT_EQ(chip.rom, rom.data());
  EXPECT_EQ(chip.rom_size, rom.size());
}

TEST_F(QSoundTest, PortsBuildTheWordAndApplyIt) {
  Skip(1);
  ASSERT_EQ(chip.status, 0x80);
  chip.Write(1, 0x34);  // low byte first, as the sound program does
  chip.Write(0, 0x12);
  EXPECT_EQ(chip.latch, 0x1234);
  EXPECT_EQ(chip.status, 0x80) << "only the register port clears the status";
  chip.Write(2, Volume(3));
  EXPECT_EQ(chip.voices[3].volume, 0x1234);
  EXPECT_EQ(chip.status, 0);
  chip.Write(0, 0xAB);
  EXPECT_EQ(chip.latch, 0xAB34);

  std::vector<uint8_t> before = Save();
  chip.Write(3, 0x55);
  chip.Write(-1, 0x55);
  EXPECT_EQ(Save(), before);
}

TEST_F(QSoundTest, RegisterMap) {
  struct Case {
    uint8_t reg;
    uint16_t* field;
  };
  const Case cases[] = {
      {0x00, &chip.voices[1].bank},     {0x78, &chip.voices[0].bank},
      {0x70, &chip.voices[15].bank},    {0x21, &chip.voices[4].address},
      {0x22, &chip.voices[4].rate},     {0x23, &chip.voices[4].phase},
      {0x24, reinterpret_cast<uint16_t*>(&chip.voices[4].loop)},
      {0x25, reinterpret_cast<uint16_t*>(&chip.voices[4].end)},
      {0x26, reinterpret_cast<uint16_t*>(&chip.voices[4].volume)},
      {0x8F, &chip.pans[15]},           {0xBA, reinterpret_cast<uint16_t*>(&chip.voices[0].echo)},
      {0xC9, reinterpret_cast<uint16_t*>(&chip.voices[15].echo)},
      {0x93, reinterpret_cast<uint16_t*>(&chip.echo_feedback)},
      {0xD9, &chip.echo_length},        {0xE3, &chip.init_code},
  };
  uint16_t value = 0x8101;
  for (const Case& c : cases) {
    chip.WriteRegister(c.reg, value);
    EXPECT_EQ(*c.field, value) << "register " << int(c.reg);
    value += 0x0101;
  }

  std::vector<uint8_t> before = Save();
  for (uint8_t reg : {0x07, 0x7F, 0x90, 0x92, 0x94, 0xB9, 0xCA, 0xD8, 0xDA, 0xE2, 0xE4, 0xFF}) {
    chip.WriteRegister(reg, 0x4242);
  }
  EXPECT_EQ(Save(), before) << "unused registers change nothing";
}

// A constant sample of 64 (x 1024) at volume 0x1000 leaves 4096 per voice;
// each side gives (4096 x weight + 4096) >> 13.
TEST_F(QSoundTest, ConstantSampleAtEachPan) {
  rom[0x100] = 0x40;
  struct Case {
    int pan;
    Pair out;
  };
  const Case cases[] = {
      {kLeft, {8192, 0}},   {kCentre, {5793, 5793}}, {kRight, {0, 8192}},   {0x118, {7095, 4096}},
      {0x100, {8192, 0}},   {0x140, {0, 8192}},      {0x0000, {8192, 0}},   {0xFFFF, {0, 8192}},
  };
  for (const Case& c : cases) {
    chip.Reset();
    Skip(4);
    Play(5, 0x100, 0x1000, c.pan);
    chip.WriteRegister(Rate(5), 0);  // hold the address
    EXPECT_EQ(Run(3), std::vector<Pair>(3, c.out)) << "pan " << c.pan;
  }
}

TEST_F(QSoundTest, NegativeSamplesAndVolumes) {
  rom[0] = 0xC0;  // -64
  rom[1] = 0x40;
  Play(0, 0, 0x1000, kLeft);
  Play(1, 1, -0x1000, kRight);
  EXPECT_EQ(Next(), Pair(-8192, -8192));
}

TEST_F(QSoundTest, RateOneSamplePerStep) {
  for (int i = 0; i < 4; i++) rom[i] = uint8_t(i + 1);
  Play(0, 0, 0x4000, kLeft);  // sample k gives k x 256, then k x 512 on the left
  EXPECT_EQ(Run(4), (std::vector<Pair>{{512, 0}, {1024, 0}, {1536, 0}, {2048, 0}}));
  EXPECT_EQ(chip.voices[0].address, 4);
  EXPECT_EQ(chip.voices[0].phase, 0);
}

TEST_F(QSoundTest, RateHalfCarriesTheFraction) {
  for (int i = 0; i < 3; i++) rom[i] = uint8_t(i + 1);
  Play(0, 0, 0x4000, kLeft);
  chip.WriteRegister(Rate(0), 0x0800);
  EXPECT_EQ(Next(), Pair(512, 0));
  EXPECT_EQ(chip.voices[0].address, 0);
  EXPECT_EQ(chip.voices[0].phase, 0x8000);
  EXPECT_EQ(Run(5), (std::vector<Pair>{{512, 0}, {1024, 0}, {1024, 0}, {1536, 0}, {1536, 0}}));
}

TEST_F(QSoundTest, PhaseRegisterHoldsTwelveBitsOfFraction) {
  rom[0] = 1;
  rom[1] = 2;
  Play(0, 0, 0x4000, kLeft);
  chip.WriteRegister(Rate(0), 0x0001);
  chip.WriteRegister(Phase(0), 0xFFF0);  // one 4096th short of the next sample
  EXPECT_EQ(Run(2), (std::vector<Pair>{{512, 0}, {1024, 0}}));
}

TEST_F(QSoundTest, LoopJumpsBackInTheSameStep) {
  rom[0xFE] = 10;
  rom[0xFF] = 20;
  rom[0x80] = 30;
  rom[0x81] = 40;
  Play(0, 0xFE, 0x4000, kLeft);
  chip.WriteRegister(End(0), 0x0100);
  chip.WriteRegister(Loop(0), 0x0080);
  EXPECT_EQ(Run(2), (std::vector<Pair>{{5120, 0}, {10240, 0}}));
  EXPECT_EQ(chip.voices[0].address, 0x80) << "0x100 is never played";
  EXPECT_EQ(Run(2), (std::vector<Pair>{{15360, 0}, {20480, 0}}));
}

// A voice at rate 0 moves only where the step still changes it: at or past
// its end it jumps back by its loop length, and a phase with bits 0-3 set
// loses them. Each case sits in every place of a block of four voices whose
// others stand still, since the chip may pass over voices that stand still.
TEST_F(QSoundTest, VoicesAtRateZero) {
  struct Case {
    uint16_t address, phase, end, loop;
    uint16_t address_after, phase_after;
  };
  const Case cases[] = {
      {0x0100, 0x0000, 0x0100, 0x0080, 0x0080, 0x0000},  // at its end: back by the loop length
      {0x0120, 0x0000, 0x0100, 0x0080, 0x00A0, 0x0000},  // past it
      {0x0100, 0x0000, 0x0100, 0x0000, 0x0100, 0x0000},  // at its end, no loop length: stays
      {0x0050, 0x0000, 0x0100, 0x0080, 0x0050, 0x0000},  // before its end: stays
      {0x0050, 0x123F, 0x0100, 0x0080, 0x0050, 0x1230},  // the fraction's low bits go
      {0x8000, 0x0000, 0x8000, 0x7FFF, 0x8000, 0x0000},  // back past the bottom: held there
  };
  for (const Case& c : cases) {
    for (int v = 4; v < 8; v++) {
      SCOPED_TRACE(testing::Message() << "address " << c.address << " voice " << v);
      chip.Reset();
      Skip(4);
      chip.WriteRegister(Address(v), c.address);
      chip.WriteRegister(Phase(v), c.phase);
      chip.WriteRegister(End(v), c.end);
      chip.WriteRegister(Loop(v), c.loop);
      Next();
      EXPECT_EQ(chip.voices[v].address, c.address_after);
      EXPECT_EQ(chip.voices[v].phase, c.phase_after);
      for (int other = 0; other < QSound::kVoices; other++) {
        if (other == v) continue;
        EXPECT_EQ(chip.voices[other].address, 0) << "voice " << other;
        EXPECT_EQ(chip.voices[other].phase, 0) << "voice " << other;
      }
    }
  }
}

TEST_F(QSoundTest, AddressIsSignedAndClampedAtTheTop) {
  rom[0x8000] = 3;                 // the image index takes the address unsigned
  Play(0, 0x8000, 0x4000, kLeft);  // -32768: below any end
  chip.WriteRegister(End(0), 0);
  EXPECT_EQ(Next(), Pair(1536, 0));
  EXPECT_EQ(chip.voices[0].address, 0x8001);

  Play(1, 0x7FFF, 0x4000, kLeft);
  chip.WriteRegister(Loop(1), 0);  // an end without a loop: the address pins
  Skip(2);
  EXPECT_EQ(chip.voices[1].address, 0x7FFF);
  EXPECT_EQ(chip.voices[1].phase, 0xFFF0);
}

TEST_F(QSoundTest, BankComesThroughThePreviousVoicesBlock) {
  rom[0x00010] = 99;
  rom[0x30010] = 5;
  rom[0x20020] = 7;
  Play(0, 0x10, 0x4000, kLeft);
  Play(1, 0x20, 0x4000, kRight);
  chip.WriteRegister(BankOfNext(15), 0x8003);  // voice 0, bit 15 ignored
  chip.WriteRegister(BankOfNext(0), 0x0002);   // voice 1
  chip.WriteRegister(Rate(0), 0);
  chip.WriteRegister(Rate(1), 0);
  EXPECT_EQ(Next(), Pair(2560, 3584));

  chip.WriteRegister(BankOfNext(15), 0x0004);  // 0x40010 lies past the image
  EXPECT_EQ(Next(), Pair(0, 3584));
}

// Voice 0 plays one sample of 64 at volume 0x1000 (4096) on the left with echo
// send 0x4000: the line takes 4096 x 0x4000 x 4 >> 16 = 4096, six slots long.
// Each slot read gives avg = (previous + slot) >> 1 to both sides, times
// 16384 >> 13 = 2 x avg; with feedback 0x4000 a slot is rewritten with
// avg x 0x4000 x 4 >> 16 = avg.
TEST_F(QSoundTest, EchoImpulseResponse) {
  rom[0] = 0x40;
  Play(0, 0, 0x1000, kLeft);
  chip.WriteRegister(EchoSend(0), 0x4000);
  chip.WriteRegister(kFeedback, 0x4000);
  std::vector<Pair> outs = Run(24);
  EXPECT_EQ(outs[0], Pair(8192, 0));
  std::vector<int> right;
  for (const Pair& out : outs) right.push_back(out.second);
  EXPECT_EQ(right, (std::vector<int>{0,    0,    0,    0,    0, 0, 4096, 4096, 0,    0,    0, 0,
                                     2048, 4096, 2048, 0,    0, 0, 1024, 3072, 3072, 1024, 0, 0}));
  for (int i = 6; i < 24; i++) EXPECT_EQ(outs[i].first, outs[i].second) << "sample " << i;
}

TEST_F(QSoundTest, EchoWithoutFeedbackRepeatsOnce) {
  rom[0] = 0x40;
  Play(0, 0, 0x1000, kLeft);
  chip.WriteRegister(EchoSend(0), 0x4000);
  std::vector<int> right;
  for (const Pair& out : Run(18)) right.push_back(out.second);
  EXPECT_EQ(right, (std::vector<int>{0, 0, 0, 0, 0, 0, 4096, 4096, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A send of -4 leaves a slot of -1 (4096 x -4 x 4 = -65536): the average
// with its neighbours is -1 (rounded down), and 2 x -16384 >> 13 gives -2.
// A send of +4 leaves 1, whose average is 0.
TEST_F(QSoundTest, EchoAverageRoundsDown) {
  rom[0] = 0x40;
  for (int send : {-4, 4}) {
    chip.Reset();
    Skip(4);
    Play(0, 0, 0x1000, kLeft);
    chip.WriteRegister(EchoSend(0), uint16_t(send));
    std::vector<Pair> outs = Run(9);
    int expected = send < 0 ? -2 : 0;
    EXPECT_EQ(outs[6], Pair(expected, expected)) << "send " << send;
    EXPECT_EQ(outs[7], Pair(expected, expected)) << "send " << send;
    EXPECT_EQ(outs[8], Pair(0, 0)) << "send " << send;
  }
}

// The send sum wraps at 32 bits: 65536 x 0x2000 x 4 = 2^31 reads back as the
// slot value -32768, whose echo clips; 65536 x 0x4000 x 4 = 2^32 wraps to 0.
TEST_F(QSoundTest, EchoSendSumWraps) {
  rom[0] = 0x80;
  Play(0, 0, -0x8000, kLeft);
  chip.WriteRegister(EchoSend(0), 0x2000);
  std::vector<Pair> outs = Run(8);
  EXPECT_EQ(outs[6], Pair(-32767, -32767));
  EXPECT_EQ(outs[7], Pair(-32767, -32767));

  chip.Reset();
  Skip(4);
  Play(0, 0, -0x8000, kLeft);
  chip.WriteRegister(EchoSend(0), 0x4000);
  outs = Run(8);
  EXPECT_EQ(outs[6], Pair(0, 0));
}

TEST_F(QSoundTest, EchoLineLengthFollowsTheDelayRegister) {
  rom[0] = 0x40;
  Play(0, 0, 0x1000, kLeft);
  chip.WriteRegister(EchoSend(0), 0x4000);
  chip.WriteRegister(kEchoLength, 1364 + 3);
  std::vector<int> right;
  for (const Pair& out : Run(6)) right.push_back(out.second);
  EXPECT_EQ(right, (std::vector<int>{0, 0, 0, 4096, 4096, 0}));
  EXPECT_EQ(chip.echo_end, 3);

  chip.WriteRegister(kEchoLength, 1364);  // no line at all: it holds still
  int16_t position = chip.echo_position;
  for (const Pair& out : Run(8)) EXPECT_EQ(out.second, 0);
  EXPECT_EQ(chip.echo_position, position);
  EXPECT_EQ(chip.echo_end, 0);

  chip.WriteRegister(kEchoLength, 0xFFFF);  // at most the whole buffer
  chip.echo_position = 0;
  Skip(1030);
  EXPECT_EQ(chip.echo_end, 1024);
  EXPECT_EQ(chip.echo_position, 6);
}

TEST_F(QSoundTest, ClipsAtBothEnds) {
  struct Case {
    uint8_t sample;
    int16_t volume;
    int pan;
    Pair out;
  };
  const Case cases[] = {
      {0x40, 0x4000, kLeft, {32767, 0}},           // exactly 32768
      {0xC0, 0x4000, kLeft, {-32767, 0}},          // exactly -32768 is not output
      {0x7F, 0x7FFF, kRight, {0, 32767}},          // product beyond 32 bits
      {0x80, 0x7FFF, kCentre, {-32767, -32767}},
      {0x80, -0x8000, kCentre, {32767, 32767}},    // -128 x -32768 = 2^32 before the shift
  };
  for (const Case& c : cases) {
    chip.Reset();
    Skip(4);
    rom[0] = c.sample;
    Play(0, 0, c.volume, c.pan);
    EXPECT_EQ(Next(), c.out) << "sample " << int(c.sample) << " volume " << c.volume;
  }
}

TEST_F(QSoundTest, SixteenFullVoicesDoNotOverflowTheMix) {
  rom[0] = 0x80;
  for (int v = 0; v < 16; v++) Play(v, 0, -0x8000, kLeft);
  EXPECT_EQ(Next(), Pair(32767, 0));
  for (int v = 0; v < 16; v++) chip.WriteRegister(Volume(v), 0x7FFF);
  for (int v = 0; v < 16; v++) chip.WriteRegister(Address(v), 0);
  EXPECT_EQ(Next(), Pair(-32767, 0));
}

// A voice's pan weight at a distance (in pan steps) from one side.
int PanWeight(int distance) { return QSoundPanTable()[std::clamp(distance, 0, 32)]; }

// An echo line of a few samples worked out as the chip does it, and the
// output pair of the voices' sums with its echo: the average of the slot
// and the one before it comes out, the sends and the fed-back average go in.
struct EchoModel {
  int length;
  int16_t feedback;
  int16_t line[8] = {};
  int16_t last = 0;
  int step = 0;

  Pair Output(int64_t left, int64_t right, uint32_t sends) {
    int16_t& slot = line[step++ % length];
    const int32_t average = (last + slot) >> 1;
    last = slot;
    slot = int16_t((sends + uint32_t(average * feedback) * 4u) >> 16);
    const auto output = [&](int64_t mix) {
      return int(std::clamp<int64_t>((mix + int64_t(average) * 16384 + 4096) >> 13, -32767, 32767));
    };
    return {output(left), output(right)};
  }
};

// Sixteen voices at random volumes, pans (inside and outside the pan range),
// echo sends and sample bytes, each playing on, with an echo line of five
// and random feedback: every output sample is the sum of each voice's level
// times its own two pan weights and the echo of the sends, worked out here
// one voice at a time.
TEST_F(QSoundTest, EveryVoiceMixesWithItsOwnLevelAndPans) {
  RandomSamples(46);
  for (int round = 0; round < 8; round++) {
    // the first rounds keep the sum inside the output's range, the last
    // ones take volumes and pans anywhere
    const int volume_range = round < 6 ? 0x800 : 0x10000;
    uint16_t address[16];
    int16_t volume[16];
    uint16_t pan[16];
    int16_t send[16];
    chip.Reset();
    Skip(4);
    const int16_t feedback = int16_t(std::rand());
    chip.WriteRegister(kFeedback, uint16_t(feedback));
    chip.WriteRegister(kEchoLength, 1364 + 5);
    EchoModel echo{5, feedback};
    for (int v = 0; v < 16; v++) {
      address[v] = uint16_t(std::rand() % 0x3000);
      volume[v] = int16_t(std::rand() % volume_range - volume_range / 2);
      pan[v] = uint16_t(round % 2 ? std::rand() : kLeft + std::rand() % 33);
      Play(v, address[v], volume[v], pan[v]);
      send[v] = int16_t(std::rand());
      chip.WriteRegister(EchoSend(v), uint16_t(send[v]));
    }
    chip.WriteRegister(Volume(std::rand() % 16), 0);  // one voice silent
    for (int v = 0; v < 16; v++) volume[v] = chip.voices[v].volume;
    for (int step = 0; step < 24; step++) {
      int64_t left = 0, right = 0;
      uint32_t sends = 0;  // wraps as the chip's sum does
      for (int v = 0; v < 16; v++) {
        const int64_t sample = int8_t(rom[uint16_t(address[v] + step)]) * 1024;
        const int64_t level = (sample * volume[v]) >> 16;
        left += level * PanWeight(pan[v] - kLeft);
        right += level * PanWeight(kRight - pan[v]);
        sends += uint32_t(level) * uint32_t(send[v]) * 4u;
      }
      ASSERT_EQ(Next(), echo.Output(left, right, sends)) << "round " << round << ", step " << step;
    }
  }
}

// Voices silent or sounding, standing still, moving, or held at their end
// and jumping back by their loop each step, in random mixes across the four
// blocks of four the chip works through (so that a block is often all
// silent, all still, or both, and passed over): every output sample and
// every voice's address and phase follow a voice-at-a-time model.
TEST_F(QSoundTest, SilentAndStillVoicesMixAndMoveAsTheOthers) {
  RandomSamples(4646);
  for (int round = 0; round < 40; round++) {
    chip.Reset();
    Skip(4);
    // a block is mostly one kind, now and then with another voice in it
    const int kinds = std::rand();
    for (int v = 0; v < 16; v++) {
      const int kind = (std::rand() % 4 == 0 ? std::rand() : kinds >> (v / 4 * 3)) & 7;
      const bool sounding = kind & 1;
      const uint16_t address = uint16_t(std::rand() % 0x3000);
      Play(v, address, sounding ? int16_t(std::rand() % 0x1000 - 0x800) : 0, kLeft + std::rand() % 33);
      chip.WriteRegister(EchoSend(v), uint16_t(std::rand()));
      switch (kind >> 1) {
        case 0: chip.WriteRegister(Rate(v), 0); break;  // still, before its end
        case 1: chip.WriteRegister(Rate(v), uint16_t(std::rand() % 0x2000)); break;
        case 2:  // still at its end: back by the loop every step
          chip.WriteRegister(Rate(v), 0);
          chip.WriteRegister(End(v), address);
          chip.WriteRegister(Loop(v), uint16_t(std::rand() % 4 + 1));
          break;
        default:  // still, a fraction with its low bits set
          chip.WriteRegister(Rate(v), 0);
          chip.WriteRegister(Phase(v), uint16_t(std::rand() | 1));
      }
    }
    chip.WriteRegister(kEchoLength, 1364 + 3);
    chip.WriteRegister(kFeedback, uint16_t(std::rand()));
    QSoundVoice model[16];
    std::copy(std::begin(chip.voices), std::end(chip.voices), model);
    EchoModel echo{3, chip.echo_feedback};
    for (int step = 0; step < 16; step++) {
      int64_t left = 0, right = 0;
      uint32_t sends = 0;
      for (int v = 0; v < 16; v++) {
        QSoundVoice& m = model[v];
        const int64_t sample = int8_t(rom[(uint32_t(m.bank & 0x7FFF) << 16 | m.address) % rom.size()]) * 1024;
        const int64_t level = (sample * m.volume) >> 16;
        left += level * PanWeight(chip.pans[v] - kLeft);
        right += level * PanWeight(kRight - chip.pans[v]);
        sends += uint32_t(level) * uint32_t(m.echo) * 4u;
        int32_t e = int32_t(int16_t(m.address)) * 4096 + (m.phase >> 4) + m.rate;
        if ((e >> 12) >= m.end) e -= int32_t(m.loop) * 4096;
        e = std::clamp(e, -0x8000000, 0x7FFFFFF);
        m.address = uint16_t(e >> 12);
        m.phase = uint16_t(e * 16);
      }
      ASSERT_EQ(Next(), echo.Output(left, right, sends)) << "round " << round << ", step " << step;
      for (int v = 0; v < 16; v++) {
        ASSERT_EQ(chip.voices[v].address, model[v].address) << "round " << round << ", step " << step << ", voice " << v;
        ASSERT_EQ(chip.voices[v].phase, model[v].phase) << "round " << round << ", step " << step << ", voice " << v;
      }
    }
  }
}

// The code is tested every sixth sample; after the sample that finds it the
// chip starts over and gives four silent samples.
TEST_F(QSoundTest, ReinitialisationTimingAndSilence) {
  rom[0] = 0x40;
  rom[1] = 1;
  rom[2] = 2;
  Play(0, 0, 0x1000, kLeft);
  chip.WriteRegister(Rate(0), 0);
  Skip(3);  // the test comes after three more samples
  chip.Write(0, 0x02);
  chip.Write(1, 0x88);
  chip.Write(2, kInitCode);
  EXPECT_EQ(Run(3), std::vector<Pair>(3, Pair(8192, 0)));
  EXPECT_EQ(chip.voices[0].volume, 0);
  EXPECT_EQ(chip.init_code, 0);
  EXPECT_EQ(chip.status, 0);
  EXPECT_EQ(chip.latch, 0x0288) << "the data word survives";
  EXPECT_EQ(chip.echo_length, 1370);
  EXPECT_EQ(chip.alternate, 0);

  Play(0, 1, 0x4000, kLeft);  // written during the silence, heard after it
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(Next(), Pair(0, 0));
    EXPECT_EQ(chip.status, 0);
  }
  EXPECT_EQ(chip.voices[0].address, 1);
  EXPECT_EQ(Run(2), (std::vector<Pair>{{512, 0}, {1024, 0}}));
  EXPECT_EQ(chip.status, 0x80);

  // silent samples are not counted: the next test comes with the sixth
  // sample after the silence
  chip.WriteRegister(kInitCode, 0x61A);
  Skip(3);
  EXPECT_EQ(chip.init_code, 0x61A);
  Skip(1);
  EXPECT_EQ(chip.init_code, 0);
  EXPECT_EQ(chip.alternate, 1);
  EXPECT_EQ(chip.echo_length, 1346);
  EXPECT_EQ(chip.silence, 4);
}

TEST_F(QSoundTest, OtherCodesDoNothing) {
  chip.WriteRegister(kInitCode, 0x289);
  chip.WriteRegister(Volume(2), 0x1234);
  Skip(12);
  EXPECT_EQ(chip.voices[2].volume, 0x1234);
  EXPECT_EQ(chip.init_code, 0x289);
  EXPECT_EQ(chip.silence, 0);
}

TEST_F(QSoundTest, AlternateEchoLineIsSixLongToo) {
  chip.Init(true);
  EXPECT_EQ(chip.echo_length, 1346);
  rom[0] = 0x40;
  Skip(4);
  Play(0, 0, 0x1000, kLeft);
  chip.WriteRegister(EchoSend(0), 0x4000);
  std::vector<int> right;
  for (const Pair& out : Run(8)) right.push_back(out.second);
  EXPECT_EQ(right, (std::vector<int>{0, 0, 0, 0, 0, 0, 4096, 4096}));
  EXPECT_EQ(chip.echo_end, 6);
}

TEST_F(QSoundTest, InitKeepsLatchAndStepCount) {
  chip.Write(0, 0x12);
  chip.Write(1, 0x34);
  Skip(2);
  chip.Init(false);
  EXPECT_EQ(chip.latch, 0x1234);
  EXPECT_EQ(chip.step_count, 2);
  EXPECT_EQ(chip.silence, 4);
}

TEST_F(QSoundTest, SectionSizeAndRoundTrip) {
  for (size_t i = 0; i < 0x800; i++) rom[i] = uint8_t(i * 37 + (i >> 3));
  for (int v = 0; v < 16; v++) {
    Play(v, uint16_t(v * 64), int16_t(0x0800 + v * 0x300), 0x110 + v * 2);
    chip.WriteRegister(Rate(v), uint16_t(0x0700 + v * 0x55));
    chip.WriteRegister(End(v), uint16_t(v * 64 + 0x200));
    chip.WriteRegister(Loop(v), 0x180);
    chip.WriteRegister(EchoSend(v), uint16_t(0x1000 + v * 0x100));
  }
  chip.WriteRegister(kFeedback, 0x3000);
  chip.WriteRegister(kEchoLength, 1364 + 40);
  chip.WriteRegister(kInitCode, 0x288);
  Skip(3);

  std::vector<uint8_t> image = Save();
  EXPECT_EQ(image.size(), 4u + 2360u);
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 4), (std::vector<uint8_t>{'D', 'N', 'S', 'Q'}));
  std::vector<Pair> expected = Run(100);

  QSound copy;
  copy.rom = rom.data();
  copy.rom_size = rom.size();
  Archive archive{&image, 0, 0, 1};
  copy.Serialize(archive);
  EXPECT_EQ(archive.ok, 1);
  EXPECT_EQ(archive.pos, image.size());
  std::vector<Pair> again;
  for (int i = 0; i < 100; i++) {
    int16_t out[2];
    copy.Step(out);
    again.push_back({out[0], out[1]});
  }
  EXPECT_EQ(again, expected);
}

TEST_F(QSoundTest, DamagedPositionsAreRefused) {
  constexpr size_t kEchoEnd = 4 + 256 + 32 + 4;
  constexpr size_t kEchoPosition = kEchoEnd + 4 + 2048;
  constexpr size_t kSilence = kEchoPosition + 2 + 2 + 2 + 1;
  constexpr size_t kStepCount = kSilence + 4;
  struct Case {
    size_t offset;
    int32_t value;
    int size;
  };
  const Case cases[] = {
      {kEchoPosition, 1024, 2}, {kEchoPosition, -1, 2}, {kEchoEnd, 1025, 2}, {kEchoEnd, -5, 2},
      {kStepCount, 6, 4},       {kStepCount, -1, 4},    {kSilence, 5, 4},    {kSilence, -1, 4},
  };
  std::vector<uint8_t> good = Save();
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    std::memcpy(&image[c.offset], &c.value, c.size);
    QSound copy;
    copy.rom = rom.data();
    copy.rom_size = rom.size();
    Archive archive{&image, 0, 0, 1};
    copy.Serialize(archive);
    EXPECT_EQ(archive.ok, 0) << "offset " << c.offset << " value " << c.value;
    EXPECT_GE(copy.echo_position, 0);
    EXPECT_LT(copy.echo_position, 1024);
    EXPECT_GE(copy.step_count, 0);
    EXPECT_LE(copy.step_count, 5);
    for (int i = 0; i < 2000; i++) {
      int16_t out[2];
      copy.Step(out);
    }
  }
}

TEST_F(QSoundTest, ShortSectionClearsOk) {
  std::vector<uint8_t> image = Save();
  image.resize(image.size() - 1);
  Archive archive{&image, 0, 0, 1};
  chip.Serialize(archive);
  EXPECT_EQ(archive.ok, 0);
}

TEST(QSoundLog, PrintsEveryRegisterWriteWhenAsked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process reads the variable
  EXPECT_EXIT(
      {
        setenv("KBX2RECOMP_QSOUND_LOG", "1", 1);
        QSound chip;
        chip.Reset();
        chip.Write(0, 0x01);
        chip.Write(1, 0x10);
        chip.Write(2, 0x80);
        chip.WriteRegister(0xFF, 0xBEEF);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^qs 80 0110\nqs FF BEEF\n$");
  EXPECT_EXIT(
      {
        unsetenv("KBX2RECOMP_QSOUND_LOG");
        QSound chip;
        chip.WriteRegister(0x80, 0x0110);
        std::exit(0);
      },
      testing::ExitedWithCode(0), testing::IsEmpty());
}

}  // namespace
}  // namespace kbx2recomp
