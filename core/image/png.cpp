/*
 * Turns 32-bit pixels into RGB rows, compresses them with zlib in one go and wraps them in PNG
 * chunks. The whole file is built in memory first, so that a single WriteFileWhole call can
 * replace an older picture.
 */
#include "core/image/png.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/file/write_file.h"

namespace kbx2recomp {

namespace {

// zlib takes sizes as uLong; a picture this large is far past any use here
constexpr uint64_t kMaxImageBytes = uint64_t(1) << 30;

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

}  // namespace

// The array of 5 is four letters and the closing zero, which is not written. The length counts the
// data alone, while the CRC also covers the type; type_at is an index because the inserts may move
// the vector's storage.
void WritePngChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  PutBigEndian32(out, uint32_t(size));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(crc32(0, nullptr, 0), out.data() + type_at, uInt(size + 4));
  PutBigEndian32(out, uint32_t(crc));
}

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& message) {
  // One filter byte and three bytes a pixel: 320 pixels make 961 bytes. The sum is done in 64
  // bits, where two positive ints and the factor 3 cannot overflow.
  const uint64_t row_bytes = 1 + 3 * uint64_t(width > 0 ? width : 0);
  if (width <= 0 || height <= 0 || !pixels || row_bytes * uint64_t(height) > kMaxImageBytes) {
    message = "png: bad picture size " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }

  // every row starts with filter 0 (none), then red, green, blue a pixel
  std::vector<uint8_t> raw;
  raw.reserve(row_bytes * height);
  for (int y = 0; y < height; y++) {
    raw.push_back(0);
    const uint32_t* row = pixels + size_t(y) * width;
    for (int x = 0; x < width; x++) {
      raw.push_back(uint8_t(row[x]));
      raw.push_back(uint8_t(row[x] >> 8));
      raw.push_back(uint8_t(row[x] >> 16));
    }
  }
  // compressBound gives the worst case; compress2 then sets packed_size to the length really used,
  // and that, not packed.size(), goes into IDAT.
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 6) != Z_OK) {
    message = "png: cannot compress the picture";
    return false;
  }

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> file(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  PutBigEndian32(header, uint32_t(width));
  PutBigEndian32(header, uint32_t(height));
  // bit depth 8, colour type 2 (RGB), deflate, filter set 0, no interlace
  header.insert(header.end(), {8, 2, 0, 0, 0});
  WritePngChunk(file, "IHDR", header.data(), header.size());
  WritePngChunk(file, "IDAT", packed.data(), packed_size);
  WritePngChunk(file, "IEND", nullptr, 0);

  if (!WriteFileWhole(path, file.data(), file.size())) {
    message = "png: cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace kbx2recomp
