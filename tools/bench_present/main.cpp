// Times the presenter: a frame shown (uploaded, drawn and presented) in a
// window of 896 x 672 and of 1920 x 1080, through SDL's GPU API and through
// its renderer, beside a reference measured in the same run: the same
// picture enlarged on the processor by nearest sampling into the output.
// Needs a display (CI runs it under tests/window/with_display.sh).
//   bench_present [frames]
#include <SDL3/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "port/presenter.h"
#include "port/window_logic.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// the picture enlarged on the processor: the reference a frame
double Reference(const std::vector<uint32_t>& picture, int out_w, int out_h, int frames) {
  std::vector<uint32_t> output(size_t(out_w) * out_h);
  const auto start = Clock::now();
  for (int f = 0; f < frames; f++) {
    for (int y = 0; y < out_h; y++) {
      const uint32_t* row = &picture[size_t(y * kbx2recomp::kPictureRows / out_h) * 384];
      uint32_t* to = &output[size_t(y) * out_w];
      for (int x = 0; x < out_w; x++) to[x] = row[x * 384 / out_w] + uint32_t(f);
    }
  }
  const double seconds = Seconds(start) / frames;
  return output[out_w / 2] == 1 ? seconds * 2 : seconds;  // keeps the loop
}

// one path at one size: seconds a frame, or a negative number when it
// cannot be opened
double Present(bool gpu, int out_w, int out_h, int frames, const std::vector<uint32_t>& picture, std::string& name) {
  SDL_Window* window = SDL_CreateWindow("bench_present", out_w, out_h, 0);
  if (!window) return -1;
  double seconds = -1;
  {
    port::Presenter presenter;
    std::string message;
    if (presenter.Open(window, gpu, message) && (presenter.device != nullptr) == gpu) {
      name = gpu ? SDL_GetGPUDeviceDriver(presenter.device) : SDL_GetRendererName(presenter.renderer);
      presenter.scaling = port::Scaling::kSharp;
      int w = 0, h = 0;
      presenter.Size(w, h);
      const SDL_FRect rect = port::FitPicture(w, h, 384, kbx2recomp::kPictureRows, port::Shape::kFourThree,
                                              port::Scaling::kSharp);
      presenter.Show(picture.data(), 384, kbx2recomp::kPictureRows, rect);  // textures made
      const auto start = Clock::now();
      for (int f = 0; f < frames; f++) {
        SDL_PumpEvents();
        presenter.Show(picture.data(), 384, kbx2recomp::kPictureRows, rect);
      }
      seconds = Seconds(start) / frames;
    } else {
      name = message;
    }
  }
  SDL_DestroyWindow(window);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
  if (!SDL_Init(SDL_INIT_VIDEO)) {
    std::fprintf(stderr, "bench_present: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<uint32_t> picture(384 * kbx2recomp::kPictureRows);
  for (size_t i = 0; i < picture.size(); i++) picture[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;

  std::printf("presenter, a frame shown (%d frames), against the picture enlarged on the processor:\n", frames);
  for (const auto& [w, h] : {std::pair{896, 672}, std::pair{1920, 1080}}) {
    const double reference = Reference(picture, w, h, frames);
    for (bool gpu : {true, false}) {
      std::string name;
      const double seconds = Present(gpu, w, h, frames, picture, name);
      if (seconds < 0) {
        std::printf("  %4dx%-4d %-8s cannot open: %s\n", w, h, gpu ? "gpu" : "renderer", name.c_str());
        continue;
      }
      std::printf("  %4dx%-4d %-8s (%s) %7.3f ms a frame, %5.1f times the reference (%.3f ms)\n", w, h,
                  gpu ? "gpu" : "renderer", name.c_str(), seconds * 1e3, seconds / reference, reference * 1e3);
    }
  }
  SDL_Quit();
  return 0;
}
