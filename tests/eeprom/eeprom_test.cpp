/*
 * Checks the 64-word serial EEPROM model by toggling its lines one clock edge at a time, then by
 * saving and loading its state and its contents file. Wire turns commands into clock pulses. The
 * EepromTest fixture gives each test a chip with known words, and EepromFileTest adds a temporary
 * folder. A new chip refuses to store, so a test that expects stored data must enable writes
 * first, and that enable survives deselecting. A chip restored in mid-command is clocked on
 * without a new select, because selection is part of the saved state.
 */
#include "core/eeprom/eeprom.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kbx2recomp {
namespace {

// The game's side of the three lines: chip select, clock and data in.
class Wire {
 public:
  explicit Wire(Eeprom& chip) : chip_(chip) {}

  // Clock is low here so that the next Clock() makes a real rising edge; chip select rising while
  // the clock is high would count nothing.
  void Select() { chip_.SetLines(true, false, false); }
  void Deselect() { chip_.SetLines(false, false, false); }

  // One clock pulse with DI held; returns the data-out line after the edge.
  int Clock(int data_in) {
    // Low before high: the chip acts on rising edges only, and the previous pulse left the clock
    // high.
    chip_.SetLines(true, false, data_in);
    chip_.SetLines(true, true, data_in);
    return chip_.data_out;
  }

  // Highest bit first. A count of 0 sends nothing, which lets Framed serve commands without data.
  void Bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; i--) Clock((value >> i) & 1);
  }

  // start bit, 2-bit opcode, 6-bit address
  void Command(uint32_t opcode, uint32_t address) {
    // Leaves chip select alone, so a test can send several commands within one select.
    Clock(1);
    Bits(opcode, 2);
    Bits(address, 6);
  }

  uint32_t ClockOut(int count) {
    // The first bit clocked out ends up highest. Past 32 bits the oldest ones drop off the top.
    uint32_t value = 0;
    for (int i = 0; i < count; i++) value = value * 2 + Clock(0);
    return value;
  }

  // Whole commands, each in its own chip-select period.
  uint16_t Read(uint32_t address) {
    Select();
    Command(2, address);
    // The dummy zero already appeared on the last address clock, so these 16 clocks give bit 15
    // down to bit 0 with nothing to skip.
    uint16_t value = uint16_t(ClockOut(16));
    Deselect();
    return value;
  }
  void Write(uint32_t address, uint16_t value) { Framed(1, address, value, 16); }
  void Erase(uint32_t address) { Framed(3, address, 0, 0); }
  // With opcode 0 the top two of the six address bits pick the command: 0x30 is 11 (enable), 0x00
  // is 00 (disable), 0x10 is 01 (write all) and 0x20 is 10 (erase all).
  void Enable() { Framed(0, 0x30, 0, 0); }
  void Disable() { Framed(0, 0x00, 0, 0); }
  void WriteAll(uint16_t value) { Framed(0, 0x10, value, 16); }
  void EraseAll() { Framed(0, 0x20, 0, 0); }

 private:
  // The final deselect returns the chip to waiting for a start bit, so no command here depends on
  // how the one before it ended.
  void Framed(uint32_t opcode, uint32_t address, uint16_t data, int data_bits) {
    Select();
    Command(opcode, address);
    Bits(data, data_bits);
    Deselect();
  }

  // Wire holds no protocol state of its own, so a temporary Wire can take over a chip in the
  // middle of a command.
  Eeprom& chip_;
};

// A chip whose word i holds 0x0100 x i + 3, written straight into its memory.
class EepromTest : public testing::Test {
 protected:
  EepromTest() : wire(chip) {
    // Each word differs, so a wrong address shows up: word 9 is 0x0903, word 33 is 0x2103. Filling
    // the array directly needs no write enable and leaves dirty at 0, which later tests rely on.
    for (int i = 0; i < Eeprom::kWords; i++) chip.words[i] = uint16_t(0x0100 * i + 3);
  }

  std::vector<uint16_t> Words() const { return std::vector<uint16_t>(std::begin(chip.words), std::end(chip.words)); }

  std::vector<uint8_t> Save() {
    std::vector<uint8_t> image;
    // The third value is 1 to save; the tests that load pass 0 there.
    Archive archive{&image, 0, 1, 1};
    chip.Serialize(archive);
    return image;
  }

  // Declared before wire, so it is built first and destroyed last, as wire refers to it.
  Eeprom chip;
  Wire wire;
};

TEST(EepromFresh, ErasedAndWriteProtected) {
  Eeprom chip;
  Wire wire(chip);
  for (uint16_t word : chip.words) EXPECT_EQ(word, 0xFFFF);
  EXPECT_EQ(chip.data_out, 1);
  EXPECT_EQ(chip.out_bits, -1);
  EXPECT_EQ(wire.Read(17), 0xFFFF);
  // Both commands are sent in full but refused, as nothing has enabled writes; the changed flag
  // must stay clear too.
  wire.Write(17, 0x1234);
  wire.WriteAll(0);
  EXPECT_EQ(wire.Read(17), 0xFFFF);
  EXPECT_EQ(chip.dirty, 0);
}

TEST_F(EepromTest, ReadGivesADummyZeroThenSixteenBits) {
  // The top bit is 1, so counting the dummy zero as data would give 0x5962 instead.
  chip.words[5] = 0xB2C5;
  wire.Select();
  wire.Command(2, 5);
  EXPECT_EQ(chip.data_out, 0) << "dummy bit after the last address bit";
  EXPECT_EQ(wire.ClockOut(16), 0xB2C5u);
  wire.Deselect();
  EXPECT_EQ(chip.data_out, 1);
}

TEST_F(EepromTest, ReadRunsOnThroughTheFollowingWords) {
  chip.words[62] = 0x1234;
  chip.words[63] = 0xA5A5;
  chip.words[0] = 0x5A5A;
  chip.words[1] = 0x0F0F;
  wire.Select();
  wire.Command(2, 62);
  EXPECT_EQ(wire.ClockOut(32), 0x1234A5A5u);
  EXPECT_EQ(wire.ClockOut(32), 0x5A5A0F0Fu) << "63 is followed by word 0";
  // After 64 bits the address is still that of the last word shifted out; it moves on only when a
  // further bit is clocked.
  EXPECT_EQ(chip.address, 1u);
}

TEST_F(EepromTest, ReadIgnoresDataInWhileShiftingOut) {
  chip.words[9] = 0x8001;
  wire.Select();
  wire.Command(2, 9);
  uint32_t value = 0;
  // Data in is held high: a chip still listening would take these ones as start bits.
  for (int i = 0; i < 16; i++) value = value * 2 + wire.Clock(1);
  EXPECT_EQ(value, 0x8001u);
}

TEST_F(EepromTest, WriteStoresWhenEnabled) {
  wire.Enable();
  EXPECT_EQ(chip.write_enabled, 1);
  wire.Write(40, 0xBEEF);
  // Taken after the write, to show that the read below changes no word.
  std::vector<uint16_t> expected = Words();
  EXPECT_EQ(chip.words[40], 0xBEEF);
  EXPECT_EQ(chip.dirty, 1);
  EXPECT_EQ(wire.Read(40), 0xBEEF);
  EXPECT_EQ(Words(), expected);
  EXPECT_EQ(chip.write_enabled, 1) << "enable outlasts chip select";
}

// Each storing command once with writes enabled, once disabled.
TEST_F(EepromTest, StoringCommandsObeyTheWriteEnable) {
  // send issues one command; expected gives the value word index must hold afterwards if the
  // command was allowed. The lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* name;
    void (*send)(Wire&);
    uint16_t (*expected)(int index, uint16_t before);
  };
  const Case cases[] = {
      {"write", [](Wire& w) { w.Write(12, 0x4321); },
       [](int i, uint16_t before) { return i == 12 ? uint16_t(0x4321) : before; }},
      {"erase", [](Wire& w) { w.Erase(12); },
       [](int i, uint16_t before) { return i == 12 ? uint16_t(0xFFFF) : before; }},
      {"write all", [](Wire& w) { w.WriteAll(0x00A5); }, [](int, uint16_t) { return uint16_t(0x00A5); }},
      {"erase all", [](Wire& w) { w.EraseAll(); }, [](int, uint16_t) { return uint16_t(0xFFFF); }},
  };
  for (const Case& c : cases) {
    for (bool enabled : {true, false}) {
      // A new chip for each run, since an enable from the previous run would otherwise carry over
      // to the disabled one.
      Eeprom fresh;
      Wire w(fresh);
      for (int i = 0; i < Eeprom::kWords; i++) fresh.words[i] = uint16_t(0x0100 * i + 3);
      if (enabled) w.Enable();
      c.send(w);
      for (int i = 0; i < Eeprom::kWords; i++) {
        uint16_t before = uint16_t(0x0100 * i + 3);
        EXPECT_EQ(fresh.words[i], enabled ? c.expected(i, before) : before)
            << c.name << (enabled ? " enabled" : " disabled") << ", word " << i;
      }
      EXPECT_EQ(fresh.dirty, enabled ? 1 : 0) << c.name;
    }
  }
}

TEST_F(EepromTest, DisableRefusesLaterWrites) {
  // Enabled first, so that the refusal below comes from Disable and not from the power-up state.
  wire.Enable();
  wire.Disable();
  EXPECT_EQ(chip.write_enabled, 0);
  wire.Write(3, 0);
  wire.Erase(4);
  EXPECT_EQ(chip.words[3], 0x0303);
  EXPECT_EQ(chip.words[4], 0x0403);
  EXPECT_EQ(chip.dirty, 0);
}

TEST_F(EepromTest, OpcodeZeroIgnoresTheLowAddressBits) {
  wire.Select();
  // 0x3A is 11 1010 and 0x0F is 00 1111: the top two bits alone choose enable or disable.
  wire.Command(0, 0x3A);  // enable with don't-care bits set
  wire.Deselect();
  EXPECT_EQ(chip.write_enabled, 1);
  wire.Select();
  wire.Command(0, 0x0F);  // disable
  wire.Deselect();
  EXPECT_EQ(chip.write_enabled, 0);
}

// The data phase takes its 16 bits even when they cannot be stored, and the
// next command needs a new start bit, also without a chip-select pulse.
TEST_F(EepromTest, DisabledWriteConsumesItsDataBits) {
  wire.Select();
  wire.Command(1, 3);
  // Split as a command this is 1, 10, 001001 and seven zeros. A chip that skipped the data phase
  // would now be reading out, with out_bits no longer -1.
  wire.Bits(0xC480, 16);  // "start, read, word 9" if it were taken as a command
  EXPECT_EQ(chip.words[3], 0x0303);
  EXPECT_EQ(chip.out_bits, -1);
  EXPECT_EQ(chip.started, 0);
  wire.Clock(0);  // ignored before the start bit
  wire.Command(2, 9);
  EXPECT_EQ(wire.ClockOut(16), 0x0903u);
  EXPECT_EQ(chip.dirty, 0);
}

TEST_F(EepromTest, CommandsFollowOneAnotherWithinOneSelect) {
  wire.Select();
  wire.Command(0, 0x30);
  wire.Command(1, 20);
  wire.Bits(0x1111, 16);
  wire.Command(1, 21);
  wire.Bits(0x2222, 16);
  EXPECT_EQ(chip.data_out, 1) << "no busy signal after a write";
  wire.Command(3, 22);
  wire.Deselect();
  EXPECT_EQ(chip.words[20], 0x1111);
  EXPECT_EQ(chip.words[21], 0x2222);
  EXPECT_EQ(chip.words[22], 0xFFFF);
}

TEST_F(EepromTest, DeselectMidWordStoresNothing) {
  wire.Enable();
  // 1 sends a write to word 3, 2 a write to all words; word 3 would change under either.
  for (int mode : {1, 2}) {
    wire.Select();
    if (mode == 1) {
      wire.Command(1, 3);
    } else {
      wire.Command(0, 0x10);
    }
    // The top 15 bits of 0x1234, one short of a full word.
    wire.Bits(0x1234 >> 1, 15);
    wire.Deselect();
    EXPECT_EQ(Words()[3], 0x0303) << "mode " << mode;
    EXPECT_EQ(chip.dirty, 0);
    EXPECT_EQ(chip.mode, 0u);
    EXPECT_EQ(chip.bit_count, 0u);
  }
  // No new Enable: the write enable is still in force after both broken-off writes.
  wire.Write(3, 0x1234);  // the protocol starts cleanly afterwards
  EXPECT_EQ(chip.words[3], 0x1234);
}

TEST_F(EepromTest, DeselectMidReadEndsIt) {
  wire.Select();
  wire.Command(2, 7);
  wire.ClockOut(5);
  wire.Deselect();
  EXPECT_EQ(chip.out_bits, -1);
  EXPECT_EQ(chip.data_out, 1);
  EXPECT_EQ(wire.Read(8), 0x0803);
}

TEST_F(EepromTest, ZerosBeforeTheStartBitAreIgnored) {
  wire.Select();
  for (int i = 0; i < 7; i++) wire.Clock(0);
  EXPECT_EQ(chip.started, 0);
  EXPECT_EQ(chip.bit_count, 0u);
  wire.Command(2, 33);
  EXPECT_EQ(wire.ClockOut(16), 0x2103u);
}

TEST_F(EepromTest, OnlyRisingClockEdgesWithChipSelectCount) {
  // The clock level is followed even while deselected, so the select on the next line sees a high
  // clock but no edge.
  chip.SetLines(false, true, true);  // clock already high when chip select rises
  chip.SetLines(true, true, true);
  EXPECT_EQ(chip.started, 0);
  chip.SetLines(true, true, true);  // clock held high
  EXPECT_EQ(chip.started, 0);
  chip.SetLines(false, false, true);  // a pulse while deselected
  chip.SetLines(false, true, true);
  EXPECT_EQ(chip.started, 0);
  EXPECT_EQ(chip.clk, 1);
  // Only now does the clock rise while selected, and with data in high that is a start bit.
  chip.SetLines(true, false, true);
  chip.SetLines(true, true, true);
  EXPECT_EQ(chip.started, 1);
}

TEST_F(EepromTest, SectionSizeAndLayout) {
  chip.words[0] = 0x1234;
  std::vector<uint8_t> image = Save();
  // 4 tag bytes, 128 bytes of words, 5 one-byte flags and 24 bytes of further protocol state.
  ASSERT_EQ(image.size(), 161u);
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 4), (std::vector<uint8_t>{'R', 'P', 'E', 'E'}));
  // Words are saved in the host's byte order, so the byte check holds on little-endian hosts only.
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(image[4], 0x34);
    EXPECT_EQ(image[5], 0x12);
  }
  EXPECT_EQ(image[4 + 128 + 2], 1) << "data_out";
  int32_t out_bits;
  std::memcpy(&out_bits, &image[4 + 128 + 5 + 8], 4);
  EXPECT_EQ(out_bits, -1);
}

TEST_F(EepromTest, RoundTripInTheMiddleOfAReadContinues) {
  wire.Enable();
  wire.Select();
  wire.Command(2, 62);
  wire.ClockOut(7);
  std::vector<uint8_t> image = Save();
  // The 9 bits left of word 62, the 16 of word 63 and the first 7 of word 0, so the copy needs the
  // words and the wrap as well as the position.
  uint32_t expected = wire.ClockOut(32);

  Eeprom copy;
  copy.dirty = 1;
  Archive archive{&image, 0, 0, 1};
  copy.Serialize(archive);
  EXPECT_EQ(archive.ok, 1);
  EXPECT_EQ(archive.pos, image.size());
  EXPECT_EQ(copy.dirty, 1) << "loading leaves the changed flag alone";
  // No Select() here: chip select and the clock level come from the saved state.
  EXPECT_EQ(Wire(copy).ClockOut(32), expected);
  EXPECT_EQ(copy.write_enabled, 1);
}

TEST_F(EepromTest, RoundTripInTheMiddleOfAWriteCompletesIt) {
  wire.Enable();
  chip.dirty = 0;
  wire.Select();
  wire.Command(1, 50);
  // The top 10 bits of 0xABCD; the restored chip gets the low 6. It can store the word only if the
  // write enable was restored too.
  wire.Bits(0xABCD >> 6, 10);
  std::vector<uint8_t> image = Save();

  Eeprom copy;
  Archive archive{&image, 0, 0, 1};
  copy.Serialize(archive);
  ASSERT_EQ(archive.ok, 1);
  EXPECT_EQ(copy.dirty, 0);
  Wire(copy).Bits(0xABCD & 0x3F, 6);
  EXPECT_EQ(copy.words[50], 0xABCD);
  EXPECT_EQ(copy.dirty, 1);
}

TEST_F(EepromTest, DamagedProtocolStateIsRefused) {
  constexpr size_t kFlags = 4 + 128;
  constexpr size_t kShift = kFlags + 5;
  constexpr size_t kBitCount = kShift + 4;
  constexpr size_t kOutBits = kBitCount + 4;
  // Eight bytes on from out_bits: four for that field and four that this test does not touch.
  constexpr size_t kAddress = kOutBits + 8;
  constexpr size_t kMode = kAddress + 4;
  struct Case {
    size_t offset;
    int64_t value;
    int size;
  };
  // Mostly values just outside a field's range: addresses end at 63, out_bits runs from -1 to 16,
  // a command has at most 7 bits pending after its start bit, and flags are 0 or 1.
  const Case cases[] = {
      {kAddress, 64, 4},   {kAddress, 0xFFFFFFFF, 4}, {kOutBits, 17, 4},  {kOutBits, 40, 4},
      {kOutBits, -2, 4},   {kBitCount, 8, 4},         {kMode, 3, 4},      {kFlags, 2, 1},
      {kFlags + 4, 7, 1},
  };
  wire.Select();
  wire.Command(2, 10);  // reading out, chip select high
  std::vector<uint8_t> good = Save();
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    std::memcpy(&image[c.offset], &c.value, c.size);
    Eeprom copy;
    Archive archive{&image, 0, 0, 1};
    copy.Serialize(archive);
    EXPECT_EQ(archive.ok, 0) << "offset " << c.offset << " value " << c.value;
    // A refused load must still leave the position fields within bounds, as later clocks use them.
    EXPECT_LT(copy.address, 64u);
    EXPECT_GE(copy.out_bits, -1);
    EXPECT_LE(copy.out_bits, 16);
    Wire w(copy);
    // Forty clocks would cross a word boundary if a read were still running. Nothing deselects
    // before Enable, so a chip stuck in a read would ignore that command and the write below would
    // fail.
    w.ClockOut(40);
    w.Enable();
    w.Write(63, 0x7777);
    EXPECT_EQ(copy.words[63], 0x7777);
  }

  // in the data phase a count of 15 is fine; in the command phase it is not
  std::vector<uint8_t> image = good;
  uint32_t count = 15;
  std::memcpy(&image[kBitCount], &count, 4);
  uint32_t mode = 1;
  std::memcpy(&image[kMode], &mode, 4);
  // The image was saved during a read, which has to be switched off before it can describe a data
  // phase.
  int32_t idle = -1;
  std::memcpy(&image[kOutBits], &idle, 4);
  Eeprom copy;
  Archive archive{&image, 0, 0, 1};
  copy.Serialize(archive);
  EXPECT_EQ(archive.ok, 1);
}

TEST_F(EepromTest, ReadOutWithChipSelectLowIsRefused) {
  wire.Select();
  wire.Command(2, 10);
  std::vector<uint8_t> image = Save();
  // Each field is valid by itself, but a read cannot be under way while deselected, since
  // deselecting ends it.
  image[4 + 128] = 0;  // cs
  Eeprom copy;
  Archive archive{&image, 0, 0, 1};
  copy.Serialize(archive);
  EXPECT_EQ(archive.ok, 0);
  EXPECT_EQ(copy.out_bits, -1);
}

class EepromFileTest : public EepromTest {
 protected:
  EepromFileTest() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder = std::filesystem::path(testing::TempDir()) /
             ("eeprom_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "eeprom.bin").string();
  }
  ~EepromFileTest() override { std::filesystem::remove_all(folder); }

  void Put(const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // anything reads it. An older file is cut to nothing first.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<uint8_t> Get() {
    // A file that cannot be opened gives an empty vector.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }

  std::filesystem::path folder;
  std::string path;
  std::string message;
};

TEST_F(EepromFileTest, WrittenAsTheWordsInOrder) {
  chip.words[0] = 0x1234;
  chip.words[63] = 0xA0B0;
  ASSERT_TRUE(WriteEepromFile(chip, path, message)) << message;
  std::vector<uint8_t> bytes = Get();
  ASSERT_EQ(bytes.size(), 128u);
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 0x03);  // word 1: 0x0103
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(bytes[126], 0xB0);
    EXPECT_EQ(bytes[127], 0xA0);
  }
  Eeprom other;
  ASSERT_TRUE(ReadEepromFile(other, path, message)) << message;
  EXPECT_EQ(std::vector<uint16_t>(std::begin(other.words), std::end(other.words)), Words());
  // Loading from the file does not count as a change to be saved.
  EXPECT_EQ(other.dirty, 0);
}

TEST_F(EepromFileTest, WriteReplacesTheOldFileAndLeavesNoTemporary) {
  // Longer than the 128 bytes to come, so a tail left over from the old file would show in the
  // size.
  Put(std::vector<uint8_t>(300, 0x11));
  ASSERT_TRUE(WriteEepromFile(chip, path, message)) << message;
  EXPECT_EQ(Get().size(), 128u);
  int entries = 0;
  // Adds one for each entry found; a temporary file left behind would make it 2.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.exists();
  EXPECT_EQ(entries, 1);
}

TEST_F(EepromFileTest, FailedWriteKeepsWhatWasThere) {
  // a folder in the file's place cannot be replaced
  std::filesystem::create_directory(path);
  EXPECT_FALSE(WriteEepromFile(chip, path, message));
  EXPECT_FALSE(message.empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove(path);

  // The parent folder does not exist, and writing is expected to fail rather than create it.
  std::string nowhere = (folder / "missing" / "eeprom.bin").string();
  // Cleared so that the text of the first failure cannot pass for that of the second.
  message.clear();
  EXPECT_FALSE(WriteEepromFile(chip, nowhere, message));
  EXPECT_FALSE(message.empty());
}

TEST_F(EepromFileTest, OnlyExactly128BytesAreTaken) {
  for (size_t size : {0, 1, 127, 129, 256}) {
    // Zeros, unlike the erased 0xFFFF, so even a partly accepted file would show in the words.
    Put(std::vector<uint8_t>(size, 0x00));
    Eeprom other;
    message.clear();
    EXPECT_FALSE(ReadEepromFile(other, path, message)) << size << " bytes";
    EXPECT_FALSE(message.empty());
    for (uint16_t word : other.words) EXPECT_EQ(word, 0xFFFF) << size << " bytes";
  }
  std::filesystem::remove(path);
  Eeprom other;
  EXPECT_FALSE(ReadEepromFile(other, path, message)) << "missing file";
  for (uint16_t word : other.words) EXPECT_EQ(word, 0xFFFF);
}

}  // namespace
}  // namespace kbx2recomp
