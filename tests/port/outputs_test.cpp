// The front end's files: frame options, entry files, pokes,
// traces, RAM dumps and the WAV file.
#include <gtest/gtest.h>

#include <cstring>

#include "port/outputs.h"
#include "tests/file/file_test_support.h"

namespace port {
namespace {

using kbx2test::ReadWhole;
using kbx2test::TempFolder;
using kbx2test::WriteWhole;

TEST(Outputs, FrameOption) {
  const struct {
    const char* value;
    uint64_t frame;
    bool match;
    const char* text;
  } cases[] = {
      {"300:a.bin", 300, true, "a.bin"}, {"300:a.bin", 301, false, ""},  {"0:x:y", 0, true, "x:y"},
      {"", 0, false, ""},                {"12", 12, false, ""},          {"12:", 12, true, ""},
      {"abc:f", 0, true, "f"},           {"07:f", 7, true, "f"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(FrameOption(c.value, c.frame, text), c.match) << c.value;
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(Outputs, EntryFilesMerged) {
  TempFolder folder("entries");
  const std::string path = (folder.path / "entries.txt").string();
  const std::string header = "# Places the game's code was seen to reach in ways the translator cannot follow\n";
  // a file that does not exist yet is written even with nothing recorded
  ::testing::internal::CaptureStderr();
  MergeEntries(path, {}, "%06X\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "entries: 0 new (0 in " + path + ")\n");
  EXPECT_EQ(ReadWhole(path), header);
  // new places are added in order, old ones and comments kept
  WriteWhole(path, header + "00A000\n\n# note\nff0010\n");
  ::testing::internal::CaptureStderr();
  MergeEntries(path, {0x1234, 0xA000, 0x100}, "%06X\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "entries: 2 new (4 in " + path + ")\n");
  EXPECT_EQ(ReadWhole(path), header + "000100\n001234\n00A000\nFF0010\n");
  // the file as written reads back whole: its long header is no address
  ::testing::internal::CaptureStderr();
  MergeEntries(path, {0x100}, "%06X\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // nothing new: nothing written, nothing said
  WriteWhole(path, header + "1234\n");
  ::testing::internal::CaptureStderr();
  MergeEntries(path, {0x1234}, "%04X\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(ReadWhole(path), header + "1234\n");
  // a write that fails says so
  const std::string missing = (folder.path / "no" / "entries.txt").string();
  ::testing::internal::CaptureStderr();
  MergeEntries(missing, {0x38}, "%04X\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "entries: cannot write " + missing + " (1 new places not kept)\n");
}

TEST(Outputs, Pokes) {
  const struct {
    const char* pokes;
    std::vector<std::pair<uint32_t, uint8_t>> written;
  } cases[] = {
      {"ff8000=12,8001=3456", {{0x8000, 0x12}, {0x8001, 0x56}}},
      {"10=ab,20", {{0x10, 0xAB}}},  // the second entry has no "=": stop there
      {"10=1,,20=2", {{0x10, 1}}},   // an empty entry stops the rest
      {"", {}},
      {"=7", {{0, 7}}},
      {"10=", {{0x10, 0}}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> ram(0x10000, 0xEE);
    PokeRam(c.pokes, ram);
    std::vector<uint8_t> expected(0x10000, 0xEE);
    for (auto [address, value] : c.written) expected[address] = value;
    EXPECT_EQ(ram, expected) << c.pokes;
  }
}

// One trace a process: this is the only test that sets it up.
TEST(Outputs, TraceWithHighBelowLowCreatesAnEmptyFile) {
  TempFolder folder("trace");
  const std::string path = (folder.path / "t.bin").string();
  std::vector<uint8_t> ram(0x10000, 1);
  TraceRam("20-10:" + path, ram);
  TraceRam("20-10:" + path, ram);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(ReadWhole(path), "");
}

TEST(Outputs, WavFile) {
  TempFolder folder("wav");
  WavDump wav;
  wav.Add({1, -1, 2, -2});
  wav.Add({});
  const std::string path = (folder.path / "s.wav").string();
  ASSERT_TRUE(wav.Write(path));
  const std::string bytes = ReadWhole(path);
  ASSERT_EQ(bytes.size(), 44u + 8);
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, &bytes[at], 2);
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(4), 8u + 36);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1);
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), 24038u);
  EXPECT_EQ(u32(28), 96152u);
  EXPECT_EQ(u16(32), 4);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32(40), 8u);
  EXPECT_EQ(int16_t(u16(46)), -1);
  EXPECT_FALSE(wav.Write((folder.path / "no" / "s.wav").string()));
}

// The header's sizes hold about 12 hours; what comes after is left out
// with one message (a small limit stands in for the real one).
TEST(Outputs, WavFileStopsWhereItsSizesWouldOverflow) {
  EXPECT_EQ(WavDump::kDataLimit % 4, 0u);
  EXPECT_LE(WavDump::kDataLimit + 36, 0xFFFFFFFFull);
  EXPECT_GT(WavDump::kDataLimit + 36 + 4, 0xFFFFFFFFull);
  WavDump wav;
  wav.limit = 20;
  ::testing::internal::CaptureStderr();
  wav.Add(std::vector<int16_t>(6, 1));  // 12 bytes
  wav.Add(std::vector<int16_t>(6, 2));  // 8 of them fit
  wav.Add(std::vector<int16_t>(6, 3));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "audio dump: a WAV file holds about 12 hours of sound; the rest of the run is left out\n");
  EXPECT_EQ(wav.bytes.size(), 44u + 20);
  EXPECT_TRUE(wav.full);
}

}  // namespace
}  // namespace port
