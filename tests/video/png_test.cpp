// The PNG writer: the chunks, their CRCs and the picture's bytes read back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/image/png.h"

namespace kbx2recomp {
namespace {

// A fresh folder, removed with everything in it at the end of the test.
struct TempDir {
  std::string path = testing::TempDir() + "png_test_XXXXXX";
  TempDir() {
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer. If it
    // fails, the path is emptied: the destructor then removes nothing, and the tests stop at their
    // check for an empty folder name.
    if (!mkdtemp(path.data())) path.clear();
  }
  ~TempDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};

// A file that can't be opened gives an empty vector, which Chunks then reports as too short.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Counts files and folders directly inside the folder, without descending, so a leftover temporary
// raises the count.
int Entries(const std::string& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.exists();
  return count;
}

// The first byte is widened before its shift because 0x80 or more shifted by 24 would not fit a
// signed int. Bytes 0, 0, 1, 2 give 258.
uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Splits the file into chunks after checking the signature and every CRC.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& file) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<Chunk> chunks;
  EXPECT_GE(file.size(), 8u);
  // EXPECT_GE records a failure but carries on, so this return keeps the signature comparison from
  // reading past a short file.
  if (file.size() < 8) return chunks;
  EXPECT_TRUE(std::equal(kSignature, kSignature + 8, file.begin()));
  size_t at = 8;
  // Twelve bytes is the smallest chunk: four each for length, type and CRC, with no data.
  while (at + 12 <= file.size()) {
    const uint32_t length = BigEndian32(&file[at]);
    // A length that runs past the end leaves the loop with at short of the file size, so the check
    // after the loop fails.
    if (at + 12 + length > file.size()) break;
    Chunk chunk{std::string(file.begin() + at + 4, file.begin() + at + 8),
                std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + length)};
    // The CRC covers type and data but not the length field, hence the start at at + 4 and the
    // four extra bytes.
    EXPECT_EQ(BigEndian32(&file[at + 8 + length]), crc32(0, &file[at + 4], length + 4)) << chunk.type;
    chunks.push_back(chunk);
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size());
  return chunks;
}

TEST(Png, WritesRgbRowsThatReadBack) {
  const TempDir temp;
  const std::string& dir = temp.path;
  ASSERT_FALSE(dir.empty());
  const int width = 3, height = 2;
  const uint32_t pixels[6] = {0x00112233, 0xFF445566, 0x80778899, 0x00000000, 0x00FFFFFF, 0x7F010203};
  const std::string path = dir + "/picture.png";
  std::string message;
  ASSERT_TRUE(WritePng(path, width, height, pixels, message)) << message;

  const std::vector<Chunk> chunks = Chunks(ReadFile(path));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  // Width 3 and height 2 as big-endian words, then bit depth 8, colour type 2 (RGB), and zero for
  // compression, filter and interlace.
  EXPECT_EQ(chunks[0].data, (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  EXPECT_TRUE(chunks[2].data.empty());

  // Two rows of one filter byte and three 3-byte pixels need 20 bytes, so 64 leaves room for a
  // wrong, longer result to show. uncompress takes the capacity in raw_size and overwrites it with
  // the size produced.
  std::vector<uint8_t> raw(64);
  uLongf raw_size = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &raw_size, chunks[1].data.data(), chunks[1].data.size()), Z_OK);
  raw.resize(raw_size);
  // filter byte 0, then red (bits 0-7), green, blue; the top byte dropped
  const std::vector<uint8_t> want = {0, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77,
                                     0, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x03, 0x02, 0x01};
  EXPECT_EQ(raw, want);
  EXPECT_EQ(Entries(dir), 1);  // no temporary left beside it
}

TEST(Png, FailuresReportAndKeepWhatWasThere) {
  const TempDir temp;
  const std::string& dir = temp.path;
  ASSERT_FALSE(dir.empty());
  const uint32_t pixel = 0;
  std::string message;
  EXPECT_FALSE(WritePng(dir + "/missing/picture.png", 1, 1, &pixel, message));
  EXPECT_NE(message.find("cannot write"), std::string::npos) << message;

  // a folder in the file's place: the rename fails, the folder stays
  const std::string folder = dir + "/taken.png";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  message.clear();
  EXPECT_FALSE(WritePng(folder, 1, 1, &pixel, message));
  EXPECT_FALSE(message.empty());
  struct stat info;
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(Entries(dir), 1);

  // Zero and negative sides, then a product of 2^60 pixels, which would wrap to 0 in 32 bits. Only
  // one pixel is supplied, so the huge size has to be refused before the pixels are read.
  for (const auto& [width, height] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-5, 3}, std::pair{1 << 30, 1 << 30}}) {
    message.clear();
    EXPECT_FALSE(WritePng(dir + "/size.png", width, height, &pixel, message)) << width << "x" << height;
    EXPECT_FALSE(message.empty());
  }
}

TEST(Png, AChunkIsLengthTypeDataAndTheCrcOfTypeAndData) {
  std::vector<uint8_t> file = {0xAA};  // appended to what is there
  // Null data goes with length 0, and the expected CRC is then that of the four type letters
  // alone.
  WritePngChunk(file, "IEND", nullptr, 0);
  EXPECT_EQ(file, (std::vector<uint8_t>{0xAA, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  const uint8_t data[3] = {1, 2, 3};
  file.clear();
  WritePngChunk(file, "teXt", data, 3);
  const uint8_t typed[7] = {'t', 'e', 'X', 't', 1, 2, 3};
  const uint32_t crc = uint32_t(crc32(0, typed, 7));
  EXPECT_EQ(file, (std::vector<uint8_t>{0, 0, 0, 3, 't', 'e', 'X', 't', 1, 2, 3, uint8_t(crc >> 24),
                                        uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)}));
}

}  // namespace
}  // namespace kbx2recomp
