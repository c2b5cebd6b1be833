/*
 * Checks the archive's save and load by running the same serialize calls in both directions over a
 * byte vector. Saving appends to the image, while loading reads from a position that moves forward
 * and clears ok when something does not match or fit. Scalars are still attempted after a failure,
 * but vectors are loaded only while ok is still set. Most tests save a filled sample or write the
 * image by hand, then load it into values chosen so that an unwanted change would show.
 */
#include "core/archive.h"

#include <gtest/gtest.h>

#include <limits>

namespace kbx2recomp {
namespace {

constexpr uint32_t kTestTag = MakeTag("TEST");

struct Sample {
  uint32_t registers[8] = {};
  uint8_t flag = 0;
  uint16_t word = 0;
  uint64_t count = 0;
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> words;

  // Serves both directions, so the order of calls is the stored layout; on load the tag is
  // compared, not assigned.
  void Serialize(Archive& archive) {
    SerializeTag(archive, kTestTag);
    SerializeField(archive, registers);
    SerializeField(archive, flag);
    SerializeField(archive, word);
    SerializeField(archive, count);
    SerializeBytes(archive, bytes);
    SerializeWords(archive, words);
  }
};

Sample Filled() {
  Sample s;
  // The unsigned factor matters: the last value, 0x11111111 * 8 = 0x88888888, does not fit a
  // signed 32-bit int.
  for (int i = 0; i < 8; i++) s.registers[i] = 0x11111111u * (i + 1);
  s.flag = 1;
  s.word = 0xBEEF;
  s.count = 0x0123456789ABCDEFull;
  s.bytes = {1, 2, 3};
  s.words = {0x1234, 0xFFFF};
  return s;
}

// Takes a non-const sample because the shared Serialize can also write to the fields.
std::vector<uint8_t> Save(Sample& s) {
  std::vector<uint8_t> image;
  Archive archive{&image, 0, 1, 1};
  s.Serialize(archive);
  return image;
}

// The archive points at the image and does not own it, so the image must outlive the archive.
Archive Loader(std::vector<uint8_t>& image) { return Archive{&image, 0, 0, 1}; }

TEST(Archive, TagIsStoredLowByteFirst) {
  static_assert(MakeTag("M68K") == 0x4D36384B);
  static_assert(MakeTag("Z80 ") == 0x5A383020);
  std::vector<uint8_t> image;
  Archive archive{&image, 0, 1, 1};
  SerializeTag(archive, MakeTag("M68K"));
  EXPECT_EQ(image, (std::vector<uint8_t>{0x4B, 0x38, 0x36, 0x4D}));
}

TEST(Archive, RoundTripRestoresEveryField) {
  Sample original = Filled();
  std::vector<uint8_t> image = Save(original);
  // Fields are packed without padding, and each vector has an 8-byte count before its elements: 70
  // bytes in all.
  EXPECT_EQ(image.size(), 4u + 32 + 1 + 2 + 8 + (8 + 3) + (8 + 4));

  Sample loaded;
  loaded.bytes = {9, 9, 9, 9, 9, 9};  // longer than stored: cut to 3
  Archive archive = Loader(image);
  loaded.Serialize(archive);
  EXPECT_EQ(archive.ok, 1);
  EXPECT_EQ(archive.pos, image.size());
  EXPECT_EQ(0, memcmp(loaded.registers, original.registers, sizeof(loaded.registers)));
  EXPECT_EQ(loaded.flag, 1);
  EXPECT_EQ(loaded.word, 0xBEEF);
  EXPECT_EQ(loaded.count, original.count);
  EXPECT_EQ(loaded.bytes, original.bytes);
  EXPECT_EQ(loaded.words, original.words);
}

TEST(Archive, LoadingFromEmptyImageChangesNothing) {
  std::vector<uint8_t> image;
  Sample loaded = Filled();
  Archive archive = Loader(image);
  loaded.Serialize(archive);
  EXPECT_EQ(archive.ok, 0);
  EXPECT_EQ(archive.pos, 0u);
  Sample expected = Filled();
  EXPECT_EQ(0, memcmp(loaded.registers, expected.registers, sizeof(loaded.registers)));
  EXPECT_EQ(loaded.count, expected.count);
  EXPECT_EQ(loaded.bytes, expected.bytes);
  EXPECT_EQ(loaded.words, expected.words);
}

TEST(Archive, WrongTagClearsOkButFieldsBehindItAreRead) {
  Sample original = Filled();
  std::vector<uint8_t> image = Save(original);
  // Damages only the tag's value. Its four bytes are still consumed, so the scalars after it line
  // up.
  image[0] ^= 0xFF;
  Sample loaded;
  Archive archive = Loader(image);
  loaded.Serialize(archive);
  EXPECT_EQ(archive.ok, 0);
  EXPECT_EQ(loaded.count, original.count);
  EXPECT_EQ(loaded.word, 0xBEEF);
  // vectors after a failure are left as they were
  EXPECT_TRUE(loaded.bytes.empty());
  EXPECT_TRUE(loaded.words.empty());
}

TEST(Archive, ShortScalarLeavesFieldAndPosition) {
  std::vector<uint8_t> image = {1, 2, 3};
  Archive archive = Loader(image);
  uint32_t value = 0xCAFEF00D;
  SerializeField(archive, value);
  EXPECT_EQ(archive.ok, 0);
  EXPECT_EQ(value, 0xCAFEF00Du);
  EXPECT_EQ(archive.pos, 0u);
  // later elements are still attempted from the same position
  uint8_t byte = 0;
  // Works only because the failed 4-byte read consumed nothing: byte 0 is still next.
  SerializeField(archive, byte);
  EXPECT_EQ(byte, 1);
  EXPECT_EQ(archive.pos, 1u);
}

TEST(Archive, EmptyByteVectorRoundTrips) {
  std::vector<uint8_t> empty, image;
  Archive save{&image, 0, 1, 1};
  SerializeBytes(save, empty);
  EXPECT_EQ(image.size(), 8u);
  std::vector<uint8_t> loaded = {1, 2};
  Archive load = Loader(image);
  SerializeBytes(load, loaded);
  EXPECT_EQ(load.ok, 1);
  EXPECT_TRUE(loaded.empty());
}

// Stored lengths that the image cannot hold, up to 2^64-1, are refused
// before anything is allocated and leave the destination alone.
TEST(Archive, OversizedVectorLengthsAreRefused) {
  // 4 is just one more than the 3 bytes left. The largest value catches a sum that wraps: 8 +
  // (2^64-1) comes to 7, which would seem to fit in 11 bytes.
  const uint64_t lengths[] = {4, 1000, uint64_t(1) << 62, std::numeric_limits<uint64_t>::max()};
  for (uint64_t length : lengths) {
    std::vector<uint8_t> image(8 + 3, 7);  // the length, then 3 bytes
    memcpy(image.data(), &length, 8);
    {
      std::vector<uint8_t> bytes = {5};
      Archive archive = Loader(image);
      SerializeBytes(archive, bytes);
      EXPECT_EQ(archive.ok, 0) << length;
      EXPECT_EQ(bytes, std::vector<uint8_t>{5}) << length;
    }
    {
      std::vector<uint16_t> words = {5};
      // Needs a fresh archive: the one above already has ok cleared, which would refuse the words
      // whatever their length.
      Archive archive = Loader(image);
      SerializeWords(archive, words);
      EXPECT_EQ(archive.ok, 0) << length;
      EXPECT_EQ(words, std::vector<uint16_t>{5}) << length;
    }
  }
}

// Comparing the bare count with the bytes left would pass, 2 being below 3, so the count must be
// scaled by the word size.
TEST(Archive, WordCountMustFitWholeWords) {
  // count 2 needs 4 bytes; only 3 remain
  std::vector<uint8_t> image = {2, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC};
  std::vector<uint16_t> words;
  Archive archive = Loader(image);
  SerializeWords(archive, words);
  EXPECT_EQ(archive.ok, 0);
  EXPECT_TRUE(words.empty());
}

TEST(Archive, VectorAfterEarlierFailureIsNotLoaded) {
  // a wrong tag, then a byte vector of length 2 that would fit
  std::vector<uint8_t> image = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2};
  Archive archive = Loader(image);
  SerializeTag(archive, kTestTag);
  std::vector<uint8_t> bytes = {9};
  SerializeBytes(archive, bytes);
  EXPECT_EQ(archive.ok, 0);
  EXPECT_EQ(bytes, std::vector<uint8_t>{9});
}

TEST(Archive, SavingOnlyAppends) {
  std::vector<uint8_t> image = {0xEE};
  // Position 0 does not make saving overwrite the byte already there.
  Archive archive{&image, 0, 1, 1};
  uint16_t value = 0x0102;
  SerializeField(archive, value);
  EXPECT_EQ(image, (std::vector<uint8_t>{0xEE, 0x02, 0x01}));
}

}  // namespace
}  // namespace kbx2recomp
