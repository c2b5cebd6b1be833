/*
 * Turns a PNG file into 32-bit pixels: the signature is checked, the chunks are walked for the
 * size and the packed data, zlib unpacks that data, and the rows become pixels. A stage that meets
 * input it cannot take returns false with a message naming the file, and the picture's size may
 * already be set by then.
 */
#include "tests/window/png_read.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace port {

namespace {

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

bool ReadPng(const std::string& path, PngPicture& picture, std::string& message) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    message = path + ": not a PNG file";
    return false;
  }
  std::vector<uint8_t> packed;
  size_t at = 8;
  // A chunk is its data plus 12 bytes: length, type and checksum.
  while (at + 12 <= bytes.size()) {
    const uint32_t length = BigEndian32(&bytes[at]);
    const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
    if (at + 12 + length > bytes.size()) break;
    const uint8_t* data = &bytes[at + 8];
    if (type == "IHDR" && length >= 13) {
      picture.width = int(BigEndian32(data));
      picture.height = int(BigEndian32(data + 4));
      if (data[8] != 8 || data[9] != 2) {
        message = path + ": not 8-bit RGB";
        return false;
      }
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, so they are joined before unpacking.
      packed.insert(packed.end(), data, data + length);
    }
    at += 12 + length;
  }
  // A filter byte leads each row: 384 pixels take 1,153 bytes.
  const size_t row = 1 + size_t(picture.width) * 3;
  std::vector<uint8_t> raw(row * picture.height);
  uLongf size = uLongf(raw.size());
  // zlib sets size to the bytes it wrote, so a picture that unpacks short is refused too.
  if (picture.width < 1 || picture.height < 1 ||
      uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != raw.size()) {
    message = path + ": cannot unpack the picture";
    return false;
  }
  picture.pixels.resize(size_t(picture.width) * picture.height);
  for (int y = 0; y < picture.height; y++) {
    const uint8_t* line = &raw[row * y];
    if (line[0] != 0) {
      message = path + ": a row with a filter";
      return false;
    }
    for (int x = 0; x < picture.width; x++) {
      const uint8_t* p = line + 1 + 3 * x;
      picture.pixels[size_t(y) * picture.width + x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return true;
}

}  // namespace port
