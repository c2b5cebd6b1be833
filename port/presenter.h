// Puts the board's picture into the window: through SDL's GPU API with a
// sharp-bilinear shader (every picture pixel a crisp block, only the seams
// between blocks blended), or, where there is no GPU device, through SDL's
// 2D renderer, which enlarges the picture by a whole factor with nearest
// sampling and scales that linearly. Pixels go over as they are: red in
// bits 0-7 (R8G8B8A8_UNORM on the GPU, XBGR8888 on the renderer).
#pragma once

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/display.h"

namespace port {

struct Presenter {
  // a texture's sides are at most 16,384 on any device SDL takes
  static constexpr int kLargestSide = 16384;

  SDL_Window* window = nullptr;  // not owned
  Scaling scaling{};             // set by the caller before each Show

  // the GPU path
  SDL_GPUDevice* device = nullptr;
  SDL_GPUGraphicsPipeline* pipeline = nullptr;
  SDL_GPUSampler* sampler = nullptr;
  SDL_GPUTexture* texture = nullptr;           // the picture
  SDL_GPUTransferBuffer* transfer = nullptr;  // its upload buffer
  int texture_width = 0;                       // the picture texture's size (either path), 0 none
  int texture_height = 0;

  // the renderer path
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture_texture = nullptr;
  SDL_Texture* upscale_texture = nullptr;  // the picture enlarged `upscale` times
  int upscale = 0;

  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter() { Close(); }

  // presenter.cpp
  // The GPU when asked and it opens, else SDL's renderer. False only when
  // neither opens; true with the GPU's failure in `message` when the
  // renderer stands in for it.
  bool Open(SDL_Window* window, bool gpu, std::string& message);
  bool OpenGpu(SDL_Window* window, std::string& message);
  bool MakePipeline(SDL_GPUTextureFormat target_format, std::string& message);
  // the output's size in pixels
  void Size(int& width, int& height);
  // Draws the picture into `rect` (black around it) and presents it. A
  // frame that cannot be drawn is not shown; the next one tries again.
  void Show(const uint32_t* pixels, int width, int height, const SDL_FRect& rect);
  bool Upload(SDL_GPUCommandBuffer* commands, const uint32_t* pixels, int width, int height);
  void Draw(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* target, const SDL_FRect& rect);
  void Close();

  // presenter_render.cpp
  // The picture drawn as Show would, into an off-screen output of out_w x
  // out_h read back into `output`: through the GPU path, or with `gpu`
  // false through the renderer path's steps on SDL's software renderer.
  static bool Render(const uint32_t* pixels, int width, int height, int out_w, int out_h, const SDL_FRect& rect,
                     Scaling scaling, std::vector<uint32_t>& output, std::string& message, bool gpu = true);

 private:
  // the renderer path's drawing, up to the present
  bool DrawWithRenderer(const uint32_t* pixels, int width, int height, const SDL_FRect& rect);
  // a 2D texture in the pixels' format, and a transfer buffer of its size
  static SDL_GPUTexture* MakeTexture(SDL_GPUDevice* device, int width, int height, SDL_GPUTextureUsageFlags usage);
  static SDL_GPUTransferBuffer* MakeBuffer(SDL_GPUDevice* device, int width, int height,
                                           SDL_GPUTransferBufferUsage usage);
  static bool RenderSoftware(Presenter& presenter, const uint32_t* pixels, int width, int height, int out_w,
                             int out_h, const SDL_FRect& rect, std::vector<uint32_t>& output, std::string& message);
};

}  // namespace port
