// --present-test: the run's last picture, as it would be shown, drawn by
// the presentation off-screen and written as a PNG file.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/image/png.h"
#include "port/display.h"
#include "port/port.h"
#include "port/presenter.h"
#include "port/window.h"
#include "port/window_logic.h"

namespace port {

bool PresentTest(const Port& port) {
  const Options& options = port.options;
  std::vector<uint32_t> picture;
  port.Shown(picture);
  const int width = port.machine->width;
  const Shape shape = DisplayShape();
  const Scaling scaling = DisplayScaling();
  const int out_h = options.present_height >= 1 ? options.present_height : 672;
  const int out_w = options.present_width >= 1
                        ? options.present_width
                        : int(std::lroundf(float(out_h) * PictureShape(width, kbx2recomp::kPictureRows, shape, 4.0f / 3)));
  const SDL_FRect rect = FitPicture(out_w, out_h, width, kbx2recomp::kPictureRows, shape, scaling);

  std::string message;
  std::vector<uint32_t> output;
  // --renderer sdl: the renderer path's steps, on SDL's software renderer
  bool ok = SDL_Init(SDL_INIT_VIDEO) &&
            Presenter::Render(picture.data(), width, kbx2recomp::kPictureRows, out_w, out_h, rect, scaling, output, message,
                              options.renderer != "sdl");
  // a file that cannot be written fails the test as well
  ok = ok && kbx2recomp::WritePng(options.present_test, out_w, out_h, output.data(), message);
  if (!ok) std::fprintf(stderr, "--present-test: %s\n", message.empty() ? SDL_GetError() : message.c_str());
  SDL_Quit();
  return ok;
}

}  // namespace port
