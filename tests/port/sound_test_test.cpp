// The sound test's generator, records and commands against a second working
// of the same rules (sound_test_derivation.py, whose output is in golden/),
// and on images whose header points anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "port/sound_test_commands.h"
#include "tests/file/test_paths.h"
#include "tests/port/sound_test_support.h"

namespace {

constexpr uint64_t kHeader = port::test::kSoundHeader;

uint32_t EntryAddress(const std::vector<uint8_t>& image, uint64_t entry) {
  const uint64_t at = kHeader + 5 + 4 * entry;
  return uint32_t(image[at]) << 16 | uint32_t(image[at + 1]) << 8 | image[at + 2];
}

struct Derived {
  const char* golden;
  uint64_t seed;
  size_t size;
};

class SoundTestDerived : public testing::TestWithParam<Derived> {};

// The records in the image, the bytes of the instrument table and the first
// commands are those the separate working gives; nothing else changed.
TEST_P(SoundTestDerived, RecordsAndCommandsMatchTheSeparateWorking) {
  const Derived& c = GetParam();
  const port::test::Golden golden = port::test::ReadGolden(kbx2test::TestPath(GOLDEN_FOLDER) + "/" + c.golden);
  ASSERT_FALSE(golden.commands.empty());
  const std::vector<uint8_t> before = port::test::SoundTestImage(c.size);
  std::vector<uint8_t> image = before;
  uint64_t state = c.seed;
  EXPECT_EQ(port::WriteSoundTestRecords(image, state), int(golden.records.size()));
  ASSERT_EQ(image.size(), c.size);

  for (const auto& r : golden.records) {
    ASSERT_EQ(EntryAddress(before, r.entry), 0u) << "an entry that was taken";
    ASSERT_LE(r.address + r.bytes.size(), c.size);
  }
  const std::vector<uint8_t> expected = port::test::AfterRecords(before, golden);
  for (size_t i = 1; i < golden.records.size(); i++) {
    // back to back from 0x30000, never overlapping
    EXPECT_EQ(golden.records[i].address, golden.records[i - 1].address + golden.records[i - 1].bytes.size());
  }
  if (!golden.records.empty()) {
    EXPECT_EQ(golden.records[0].address, 0x30000u);
  }
  EXPECT_TRUE(image == expected);
  for (size_t i = 0; i < image.size(); i++) {
    if (image[i] != expected[i]) {
      ADD_FAILURE() << "first difference at image offset " << std::hex << i;
      break;
    }
  }

  uint16_t count = 0;
  for (size_t n = 0; n < golden.commands.size(); n++) {
    uint8_t shared[0x1000];
    std::memset(shared, 0xEE, sizeof shared);
    port::WriteSoundTestCommand(shared, state, count);
    EXPECT_EQ(std::vector<uint8_t>(shared, shared + 16), golden.commands[n]) << "command " << n;
    EXPECT_EQ(shared[16], 0xEE);
  }
}

INSTANTIATE_TEST_SUITE_P(Images, SoundTestDerived,
                         testing::Values(Derived{"sound_test_roomy.txt", 7, 0x40000},
                                         // room for eight records: the ninth does not fit, and no later
                                         // one is placed even where it would
                                         Derived{"sound_test_tight.txt", 5, 0x30400}),
                         [](const testing::TestParamInfo<Derived>& info) {
                           return std::string(info.param.golden).substr(11, 5);
                         });

// The generator's course does not depend on the image: a table without
// free entries, or an image whose offsets point anywhere, draws as many
// values as a roomy one. Run under the sanitizers, no access leaves the image.
TEST(SoundTest, AnyImageDrawsTheSameAndStaysInside) {
  std::vector<uint8_t> roomy = port::test::SoundTestImage(0x40000);
  uint64_t reference = 7;
  ASSERT_EQ(port::WriteSoundTestRecords(roomy, reference), 150);

  struct Case {
    const char* what;
    size_t size;
    long header;       // -1: as the test image has it
    long count;        // -1: likewise
    long instruments;  // -1: likewise
    bool all_taken;
  };
  const Case cases[] = {
      {"every entry taken", 0x40000, -1, -1, -1, true},
      {"shorter than the header word", 0x3FE1, -1, -1, -1, false},
      {"a few bytes", 16, -1, -1, -1, false},
      {"empty", 0, -1, -1, -1, false},
      {"header at the very end", 0x40000, 0xFFFF, 0xFFFF, 0xFFFF, false},
      {"image ends inside the code table", 0x4100, -1, 0xFFFF, -1, false},
      {"image ends inside an entry", 0x4000 + 5 + 4 * 7 + 2, -1, -1, -1, false},
      {"instruments past the end", 0x31000, -1, -1, 0xFFF0, false},
      {"just room for a short record", 0x30005, -1, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> image = port::test::SoundTestImage(0x40000);
    if (c.header >= 0) {
      image[0x3FE0] = uint8_t(c.header);
      image[0x3FE1] = uint8_t(c.header >> 8);
    }
    const uint64_t header = image[0x3FE0] | image[0x3FE1] << 8;
    if (c.count >= 0) {
      image[header] = uint8_t(c.count >> 8);
      if (header + 1 < image.size()) image[header + 1] = uint8_t(c.count);
    }
    if (c.instruments >= 0) {
      image[0x3FE4] = uint8_t(c.instruments);
      image[0x3FE5] = uint8_t(c.instruments >> 8);
    }
    if (c.all_taken) {
      for (uint64_t e = 0; e < 200; e++) image[kHeader + 5 + 4 * e] = 0x01;
    }
    image.resize(c.size);
    image.shrink_to_fit();
    const std::vector<uint8_t> before = image;
    uint64_t state = 7;
    const int placed = port::WriteSoundTestRecords(image, state);
    EXPECT_EQ(state, reference);
    EXPECT_EQ(image.size(), c.size);
    if (c.all_taken) {
      EXPECT_EQ(placed, 0);
      // only the instrument bytes changed
      for (uint64_t at = 0x30000; at < image.size(); at++) ASSERT_EQ(image[at], before[at]);
      for (uint64_t e = 0; e < 200; e++) EXPECT_EQ(image[kHeader + 5 + 4 * e], 0x01);
    }
    if (c.size == 0x30005) {
      EXPECT_LE(placed, 1);
    }
  }
  // the stand-in set's far-pointing image: a search that runs off the end
  std::vector<uint8_t> anywhere = port::test::SoundTestImageAnywhere();
  const std::vector<uint8_t> before = anywhere;
  uint64_t state = 7;
  EXPECT_EQ(port::WriteSoundTestRecords(anywhere, state), 0);
  EXPECT_EQ(state, reference);
  EXPECT_TRUE(std::equal(anywhere.begin() + 0x10200, anywhere.end(), before.begin() + 0x10200));
}

// Over many seeds: songs are numbered in turn, other commands take their
// numbers from the table, the flag byte is always 0, and bytes 13 to 15 of
// a song and 5 to 15 of another command are 0.
TEST(SoundTest, CommandsKeepTheirForm) {
  const uint8_t others[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0C, 0x0D};
  uint64_t state = 12345;
  uint16_t count = 0xFFFE;  // song numbers wrap at 16 bits
  int songs = 0;
  for (int n = 0; n < 2000; n++) {
    uint8_t shared[16];
    std::memset(shared, 0xEE, sizeof shared);
    const uint16_t before = count;
    port::WriteSoundTestCommand(shared, state, count);
    EXPECT_EQ(shared[15], 0);
    if (count == before) {
      EXPECT_EQ(shared[0], 0xFF);
      EXPECT_NE(std::find(std::begin(others), std::end(others), shared[1]), std::end(others));
      for (int i = 5; i < 16; i++) EXPECT_EQ(shared[i], 0);
    } else {
      ASSERT_EQ(count, uint16_t(before + 1));
      EXPECT_EQ(shared[0] << 8 | shared[1], before);
      songs++;
      EXPECT_LT(shared[6], 8);
      EXPECT_LT(shared[7], 36);
      for (int i = 13; i < 16; i++) EXPECT_EQ(shared[i], 0);
    }
  }
  // eleven in sixteen are songs
  EXPECT_NEAR(songs, 2000 * 11 / 16, 100);
}

}  // namespace
