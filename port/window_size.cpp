/*
 * Turns scale, picture width and shape into a window size, and picks between the GPU and renderer
 * paths.
 */
#include <cmath>
#include <cstring>

#include "port/window_logic.h"

namespace port {

int WindowScale(int option_scale, int window_size) { return option_scale > 0 ? option_scale : window_size; }

int PictureWidth(int (*picture_width)()) {
  if (!picture_width) return 384;
  const int w = picture_width();
  return w < 384 ? 384 : w > 512 ? 512 : w;
}

WindowArea WindowFor(int height, int picture_w, Shape shape) {
  // The fill ratio is 4:3 at kPictureColumns and grows in proportion to picture_w.
  const float shown = PictureShape(picture_w, kbx2recomp::kPictureRows, shape, float(picture_w) * 1.3333334f / kbx2recomp::kPictureColumns);
  return WindowArea{int(std::lroundf(float(height) * shown)), height};
}

bool Resize(SizedFor& sized, int picture_w, Shape shape, int scale, bool full_or_maximized, int height,
            WindowArea& area) {
  if (picture_w == sized.picture_w && shape == sized.shape && scale == sized.scale) return false;
  // Must be read before sized is overwritten: an unchanged scale keeps the height passed in.
  const bool same_scale = scale == sized.scale;
  // Recorded even when full screen or maximized, so that change brings no resize on later calls.
  sized = SizedFor{picture_w, shape, scale};
  if (full_or_maximized) return false;
  area = WindowFor(same_scale ? height : scale * kbx2recomp::kPictureRows, picture_w, shape);
  return true;
}

bool GpuWanted(const std::string& renderer, const char* video_driver) {
  if (renderer == "sdl") return false;
  return !video_driver || std::strcmp(video_driver, "dummy") != 0;
}

}  // namespace port
