/*
 * Scales a picture into an output on the processor, notes how strictly each output pixel can be
 * checked, and measures another output against the result. SharpReference maps each pixel centre
 * inside the rectangle back to the picture, gets a sharpened coordinate per axis from
 * SharpCoordinate and mixes four texels there. Beside the colour it stores a place and the channel
 * limits of the surrounding picture pixels. CompareWithReference picks its test by that place, so
 * all these vectors must share one row-by-row layout. NoisePicture makes repeatable input.
 */
#include "tests/window/sharp_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace port {

namespace {

uint8_t Channel(uint32_t pixel, int c) { return uint8_t(pixel >> (8 * c)); }

// One axis of the shader: the texel coordinate to sample at, and whether
// the position is in the flat middle of a picture pixel.
float SharpCoordinate(float uv, float size, float scale, bool& flat_middle) {
  const float at = uv * size;
  const float pixel = std::floor(at);
  const float within = at - pixel - 0.5f;
  // Below 1, flat would turn negative and std::clamp would get its limits in the wrong order,
  // which is undefined.
  const float s = std::max(scale, 1.0f);
  const float flat = 0.5f - 0.5f / s;
  // Zero inside the flat part, so sampling there hits the texel centre. Beyond it the remainder is
  // stretched by s to reach 0.5 at the pixel's border, where the next pixel takes over at the same
  // coordinate. At s = 3, flat is 1/3 and within = 0.4 gives a blend of 0.2; at s = 1, flat is 0
  // and the coordinate comes back unchanged, which is plain bilinear.
  const float blend = (within - std::clamp(within, -flat, flat)) * s;
  // a little inside the flat part, so that the GPU's rounding cannot move it
  flat_middle = std::fabs(within) < flat - 1e-3f;
  return pixel + 0.5f + blend;
}

}  // namespace

Reference SharpReference(const uint32_t* pixels, int w, int h, int out_w, int out_h, const SDL_FRect& rect,
                         Scaling scaling) {
  Reference r;
  r.width = out_w;
  r.height = out_h;
  const size_t n = size_t(out_w) * out_h;
  r.pixels.assign(n, 0xFF000000u);
  r.places.assign(n, Place::kOutside);
  r.low.assign(n, 0xFF000000u);
  r.high.assign(n, 0xFF000000u);
  const PictureSizes sizes = PictureUniforms(rect, w, h, scaling);

  // each picture pixel's 3 x 3 neighbourhood: the least and most of each
  // channel
  auto texel = [&](int tx, int ty) { return pixels[size_t(std::clamp(ty, 0, h - 1)) * w + std::clamp(tx, 0, w - 1)]; };
  // One texel each way is enough, because the sampler blends a picture pixel only with its direct
  // neighbours.
  std::vector<uint32_t> around_low(size_t(w) * h), around_high(size_t(w) * h);
  for (int ty = 0; ty < h; ty++) {
    for (int tx = 0; tx < w; tx++) {
      uint32_t low = 0xFF000000u, high = 0xFF000000u;
      for (int c = 0; c < 3; c++) {
        int least = 255, most = 0;
        for (int dy = -1; dy <= 1; dy++) {
          for (int dx = -1; dx <= 1; dx++) {
            const int v = Channel(texel(tx + dx, ty + dy), c);
            least = std::min(least, v);
            most = std::max(most, v);
          }
        }
        low |= uint32_t(least) << (8 * c);
        high |= uint32_t(most) << (8 * c);
      }
      around_low[size_t(ty) * w + tx] = low;
      around_high[size_t(ty) * w + tx] = high;
    }
  }

  for (int y = 0; y < out_h; y++) {
    for (int x = 0; x < out_w; x++) {
      const size_t at = size_t(y) * out_w + x;
      const float cx = x + 0.5f, cy = y + 0.5f;
      // Half open, so a rectangle of zero width or height holds no pixel and the divisions below
      // are not reached.
      const bool inside = cx >= rect.x && cx < rect.x + rect.w && cy >= rect.y && cy < rect.y + rect.h;
      // a pixel the border runs through may go either way
      const bool near_edge = std::fabs(cx - rect.x) < 1 || std::fabs(cx - rect.x - rect.w) < 1 ||
                             std::fabs(cy - rect.y) < 1 || std::fabs(cy - rect.y - rect.h) < 1;
      if (!inside) {
        // near_edge measures against endless lines; these limits keep a pixel in line with a side
        // but far past its ends as outside.
        if (near_edge && cx > rect.x - 1 && cx < rect.x + rect.w + 1 && cy > rect.y - 1 && cy < rect.y + rect.h + 1) {
          r.places[at] = Place::kEdge;
        }
        continue;
      }
      bool flat_x, flat_y;
      const float tx = SharpCoordinate((cx - rect.x) / rect.w, sizes.size[0], sizes.scale[0], flat_x);
      const float ty = SharpCoordinate((cy - rect.y) / rect.h, sizes.size[1], sizes.scale[1], flat_y);
      // the linear sampler, clamped to the edge
      const float sx = tx - 0.5f, sy = ty - 0.5f;
      // floor, not truncation: left of the first texel's centre sx is negative, say -0.375, which
      // gives x0 = -1 and fx = 0.625, with both texels clamped to column 0.
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      const float fx = sx - x0, fy = sy - y0;
      const uint32_t p00 = texel(x0, y0), p10 = texel(x0 + 1, y0), p01 = texel(x0, y0 + 1), p11 = texel(x0 + 1, y0 + 1);
      uint32_t out = 0xFF000000u;
      for (int c = 0; c < 3; c++) {
        const float top = Channel(p00, c) * (1 - fx) + Channel(p10, c) * fx;
        const float bottom = Channel(p01, c) * (1 - fx) + Channel(p11, c) * fx;
        const float value = top * (1 - fy) + bottom * fy;
        out |= uint32_t(std::lround(value)) << (8 * c);
      }
      // the picture pixels around this one, for a looser comparison
      const int px = std::clamp(int(std::floor((cx - rect.x) / rect.w * w)), 0, w - 1);
      const int py = std::clamp(int(std::floor((cy - rect.y) / rect.h * h)), 0, h - 1);
      r.pixels[at] = out;
      r.low[at] = around_low[size_t(py) * w + px];
      r.high[at] = around_high[size_t(py) * w + px];
      r.places[at] = near_edge ? Place::kEdge : flat_x && flat_y ? Place::kBlock : Place::kSeam;
    }
  }
  return r;
}

std::string CompareWithReference(const Reference& r, const std::vector<uint32_t>& output, int margin, int tolerance,
                                 bool between) {
  if (output.size() != r.pixels.size()) {
    return "output has " + std::to_string(output.size()) + " pixels, the reference " + std::to_string(r.pixels.size());
  }
  std::string report;
  int differences = 0;
  auto differ = [&](int x, int y, const char* what, uint32_t got, uint32_t want) {
    // Counting goes on past eight without adding text, so that the last line can give the rest: 11
    // differences end in "3 more".
    if (++differences > 8) return;
    char line[128];
    std::snprintf(line, sizeof line, "(%d, %d) %s: %06x, expected %06x\n", x, y, what, got & 0xFFFFFF, want & 0xFFFFFF);
    report += line;
  };
  for (int y = 0; y < r.height; y++) {
    for (int x = 0; x < r.width; x++) {
      const size_t at = size_t(y) * r.width + x;
      Place place = r.places[at];
      if (place == Place::kBlock && margin > 0) {
        // A seam or edge nearby loosens only the local copy; r.places stays as it was, so the
        // widening cannot spread from pixel to pixel.
        for (int dy = -margin; dy <= margin && place == Place::kBlock; dy++) {
          for (int dx = -margin; dx <= margin; dx++) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= r.width || ny >= r.height) continue;
            const Place near = r.places[size_t(ny) * r.width + nx];
            if (near == Place::kSeam || near == Place::kEdge) {
              place = Place::kSeam;
              break;
            }
          }
        }
      }
      const uint32_t got = output[at];
      switch (place) {
        case Place::kEdge: break;
        case Place::kOutside:
          if ((got & 0xFFFFFF) != 0) differ(x, y, "outside", got, 0);
          break;
        case Place::kBlock:
          if ((got & 0xFFFFFF) != (r.pixels[at] & 0xFFFFFF)) differ(x, y, "block", got, r.pixels[at]);
          break;
        case Place::kSeam:
          for (int c = 0; c < 3; c++) {
            const int v = Channel(got, c);
            // The channels widen to int here, so a low of 3 with tolerance 5 gives -2 rather than
            // wrapping.
            const bool near = between ? v >= Channel(r.low[at], c) - tolerance && v <= Channel(r.high[at], c) + tolerance
                                      : std::abs(v - Channel(r.pixels[at], c)) <= tolerance;
            if (!near) {
              differ(x, y, "seam", got, r.pixels[at]);
              // Leaves the channel loop, so a pixel with several bad channels counts as one
              // difference.
              break;
            }
          }
          break;
      }
    }
  }
  if (differences > 8) report += std::to_string(differences - 8) + " more\n";
  return report;
}

std::vector<uint32_t> NoisePicture(int w, int h, uint32_t seed) {
  std::vector<uint32_t> pixels(size_t(w) * h);
  // An xorshift state of 0 would stay 0; setting the low bit prevents that, and makes seeds 2 and
  // 3 give the same picture.
  uint32_t s = seed | 1;
  for (uint32_t& p : pixels) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    p = s & 0xFFFFFF;
  }
  return pixels;
}

}  // namespace port
