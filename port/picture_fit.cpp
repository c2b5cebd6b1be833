/*
 * Works out where the picture goes in the output and how strongly it is enlarged, as plain
 * arithmetic without state. FitPicture first settles the width to height ratio, then tries
 * whole-number line scaling if asked to, and otherwise takes the largest centred rectangle that
 * fits. The other functions derive sampling factors from that rectangle.
 */
#include <cmath>

#include "port/window_logic.h"

namespace port {

namespace {

// the board's monitor was 4:3 for 384 columns; wider pictures keep its
// pixel shape
constexpr float kMonitorShape = 1.3333334f;

float Shown(int picture_w, int picture_h, Shape shape, float fill) {
  if (shape == Shape::kFill) return fill;
  if (shape == Shape::kSquare) return picture_h > 0 ? float(picture_w) / float(picture_h) : 1.0f;
  // 384 columns give 4:3 and 320 give about 1.11: the width of a pixel stays the same and the
  // picture gets narrower. The height plays no part.
  return float(picture_w) * kMonitorShape / 384;
}

}  // namespace

float PictureShape(int width, int height, Shape shape, float fill) { return Shown(width, height, shape, fill); }

SDL_FRect FitPicture(int out_w, int out_h, int picture_w, int picture_h, Shape shape, Scaling scaling) {
  const float fill = out_h < 1 ? 1.0f : float(out_w) / float(out_h);
  const float a = Shown(picture_w, picture_h, shape, fill);

  // whole pixels: every picture line the same whole number of output lines
  const int n = picture_h > 0 ? out_h / picture_h : 0;
  if (scaling == Scaling::kWhole && n >= 1) {
    int width = -1, height = 0;
    if (shape == Shape::kFill) {
      width = out_w;
      height = n * picture_h;
    } else {
      // Takes the largest multiple whose width fits. A 384x224 picture at 4:3 in 800x700 starts at
      // n = 3, where 896 is too wide, and settles on k = 2 with 597x448. If not even k = 1 fits,
      // width stays -1 and the fractional fit below is used.
      for (int k = n; k >= 1; k--) {
        const int w = int(std::lround(double(a) * k * picture_h));
        if (w <= out_w) {
          width = w;
          height = k * picture_h;
          break;
        }
      }
    }
    if (width >= 0) {
      // The floor keeps the corner on a whole pixel when the space left over is odd.
      return SDL_FRect{std::floor((out_w - width) / 2.0f), std::floor((out_h - height) / 2.0f), float(width),
                       float(height)};
    }
  }

  const float width = std::fmin(a * float(out_h), float(out_w));
  const float height = shape == Shape::kFill ? float(out_h) : a > 0 ? width / a : 0.0f;
  return SDL_FRect{(float(out_w) - width) / 2, (float(out_h) - height) / 2, width, height};
}

PictureSizes PictureUniforms(const SDL_FRect& rect, int texture_w, int texture_h, Scaling scaling) {
  PictureSizes sizes{{float(texture_w), float(texture_h)}, {1, 1}};
  if (scaling != Scaling::kSmooth && texture_w > 0 && texture_h > 0) {
    // Adding 0.999 rounds up but leaves whole ratios alone: 896 / 384 = 2.33 gives 3, and exactly
    // 3 stays 3.
    sizes.scale[0] = std::floor(rect.w / float(texture_w) + 0.999f);
    sizes.scale[1] = std::floor(rect.h / float(texture_h) + 0.999f);
  }
  return sizes;
}

int Enlargement(const SDL_FRect& rect, int picture_h) {
  // Rounded up in the same way, then held to 1 to 8: 672 lines for 224 give 3, and 700 give 4.
  const int f = picture_h > 0 ? int(rect.h / float(picture_h) + 0.999f) : 1;
  return f < 1 ? 1 : f > 8 ? 8 : f;
}

}  // namespace port
