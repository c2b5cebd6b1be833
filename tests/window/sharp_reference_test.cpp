// The reference the presenter is held against, checked on its own, and the
// shaders as the build embeds them.
#include "tests/window/sharp_reference.h"

#include <gtest/gtest.h>

#include <cstring>

#include "port/shaders.h"

namespace port {
namespace {

TEST(SharpReference, WholeScaleIsNearestNeighbour) {
  const int w = 16, h = 8;
  const std::vector<uint32_t> picture = NoisePicture(w, h, 3);
  const SDL_FRect rect{2, 1, 48, 24};
  const Reference r = SharpReference(picture.data(), w, h, 52, 26, rect, Scaling::kSharp);
  for (int y = 0; y < 26; y++) {
    for (int x = 0; x < 52; x++) {
      const bool inside = x >= 2 && x < 50 && y >= 1 && y < 25;
      const uint32_t want = inside ? picture[((y - 1) / 3) * w + (x - 2) / 3] | 0xFF000000u : 0xFF000000u;
      ASSERT_EQ(r.pixels[y * 52 + x], want) << x << ", " << y;
    }
  }
}

TEST(SharpReference, FractionalScaleBlendsOnlyAtSeams) {
  // two pixels, black and white, at 2.5 output pixels each: scale 3, so the
  // flat middle is |within| < 1/3 and the ramp a third of a pixel a side
  const uint32_t picture[2] = {0x000000, 0xFFFFFF};
  // (the rectangle reaches past the output's top and bottom: no edges there)
  const Reference r = SharpReference(picture, 2, 1, 5, 3, SDL_FRect{0, -2, 5, 7}, Scaling::kSharp);
  // centres at 0.2, 0.6, 1.0 | 1.4, 1.8 picture pixels
  const uint32_t* row = &r.pixels[5];
  EXPECT_EQ(row[1] & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(r.places[5 + 1], Place::kBlock);
  EXPECT_EQ(row[3] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(r.places[5 + 3], Place::kBlock);
  // the seam between them, exactly on the border: half way
  EXPECT_NEAR(int(row[2] & 0xFF), 128, 1);
  EXPECT_EQ(r.places[5 + 2], Place::kSeam);
}

TEST(SharpReference, SmoothIsPlainBilinear) {
  const uint32_t picture[2] = {0x000000, 0x0000FF};
  const Reference r = SharpReference(picture, 2, 1, 8, 1, SDL_FRect{0, 0, 8, 1}, Scaling::kSmooth);
  // red at each centre: clamped outside the two texel centres, linear between
  const int want[8] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int x = 0; x < 8; x++) EXPECT_EQ(int(r.pixels[x] & 0xFF), want[x]) << x;
}

TEST(SharpReference, CompareFindsDifferences) {
  const int w = 8, h = 4;
  const std::vector<uint32_t> picture = NoisePicture(w, h, 9);
  const SDL_FRect rect{4, 4, 24, 12};
  const Reference r = SharpReference(picture.data(), w, h, 32, 20, rect, Scaling::kSharp);
  std::vector<uint32_t> output = r.pixels;
  EXPECT_EQ(CompareWithReference(r, output, 0, 0, false), "");
  output[0] = 0xFF000001u;  // outside, not black
  EXPECT_NE(CompareWithReference(r, output, 0, 0, false), "");
  output = r.pixels;
  output[10 * 32 + 13] ^= 0x010000;  // a block's middle
  EXPECT_NE(CompareWithReference(r, output, 0, 0, false), "");
  EXPECT_EQ(CompareWithReference(r, std::vector<uint32_t>(3), 0, 0, false).empty(), false);
}

TEST(Shaders, EmbeddedModulesAndTexts) {
  for (const ShaderCode* shader : {&kPictureVertexShader, &kPictureFragmentShader}) {
    ASSERT_GE(shader->spirv_size, 20u);
    EXPECT_EQ(shader->spirv_size % 4, 0u);
    uint32_t header[2];
    std::memcpy(header, shader->spirv, sizeof header);
    EXPECT_EQ(header[0], 0x07230203u);  // the SPIR-V magic
    EXPECT_EQ(header[1], 0x00010000u);  // version 1.0
    EXPECT_EQ(std::strlen(shader->msl), shader->msl_size);
    EXPECT_NE(std::strstr(shader->msl, "main0("), nullptr);
  }
}

}  // namespace
}  // namespace port
