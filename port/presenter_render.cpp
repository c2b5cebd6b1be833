// The presenter's drawing without a window: into an off-screen output read
// back as pixels (--present-test, the tests, the benchmark).
#include <SDL3/SDL_surface.h>

#include <cstring>

#include "port/presenter.h"

namespace port {

// the renderer path's steps on SDL's software renderer, drawing into a
// surface of the output's size
bool Presenter::RenderSoftware(Presenter& presenter, const uint32_t* pixels, int width, int height, int out_w,
                               int out_h, const SDL_FRect& rect, std::vector<uint32_t>& output,
                               std::string& message) {
  // This is the pixel layout the picture already has, so a surface row can be read back as the
  // same 32-bit values.
  SDL_Surface* surface = SDL_CreateSurface(out_w, out_h, SDL_PIXELFORMAT_XBGR8888);
  if (surface) presenter.renderer = SDL_CreateSoftwareRenderer(surface);
  // The renderer queues its drawing, so the flush has to come before the surface's memory is read.
  // A failed surface or renderer leaves the pointer null and the chain stops there.
  bool ok = presenter.renderer && presenter.DrawWithRenderer(pixels, width, height, rect) &&
            SDL_FlushRenderer(presenter.renderer);
  if (ok) {
    output.resize(size_t(out_w) * out_h);
    for (int y = 0; y < out_h; y++) {
      // The pitch counts bytes and may be larger than four times the width, so each row's start is
      // worked out in bytes and the rows are copied one by one.
      const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                              size_t(y) * surface->pitch);
      // the top byte as the GPU path reads it back: opaque
      for (int x = 0; x < out_w; x++) output[size_t(y) * out_w + x] = row[x] | 0xFF000000u;
    }
  } else {
    message = SDL_GetError();
  }
  // Closed while the surface still exists, because the renderer draws into it. The error text has
  // been taken by now, before cleanup could replace it.
  presenter.Close();
  if (surface) SDL_DestroySurface(surface);
  return ok;
}

bool Presenter::Render(const uint32_t* pixels, int width, int height, int out_w, int out_h, const SDL_FRect& rect,
                       Scaling scaling, std::vector<uint32_t>& output, std::string& message, bool gpu) {
  Presenter presenter;
  presenter.scaling = scaling;
  // Checked before anything is created, so this return has nothing to release. The upper limit
  // also keeps the output to 16384 x 16384 pixels, which the size_t products and Uint32 casts
  // below can hold.
  if (out_w < 1 || out_h < 1 || width < 1 || height < 1 || out_w > kLargestSide || out_h > kLargestSide) {
    message = "cannot draw a " + std::to_string(width) + "x" + std::to_string(height) + " picture at " +
              std::to_string(out_w) + "x" + std::to_string(out_h);
    return false;
  }
  if (!gpu) {
    return RenderSoftware(presenter, pixels, width, height, out_w, out_h, rect, output, message);
  }

  presenter.device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false, nullptr);
  if (!presenter.device) {
    message = SDL_GetError();
    return false;
  }
  SDL_GPUDevice* device = presenter.device;
  SDL_GPUTexture* target = nullptr;
  SDL_GPUTransferBuffer* download = nullptr;
  SDL_GPUCommandBuffer* commands = nullptr;
  // The format has to match the texture that is drawn into, and it gives the bytes read back the
  // order of the input pixels.
  bool ok = presenter.MakePipeline(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM, message);
  if (ok) {
    target = MakeTexture(device, out_w, out_h, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET);
    download = MakeBuffer(device, out_w, out_h, SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD);
    // Stays null when the texture or the buffer failed, which turns `ok` false on the next line
    // without calling Upload.
    if (target && download) commands = SDL_AcquireGPUCommandBuffer(device);
    ok = commands && presenter.Upload(commands, pixels, width, height);
  }
  if (ok) {
    presenter.Draw(commands, target, rect);
    // Recorded after Draw in the same command buffer, so the copy sees the finished picture.
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    SDL_GPUTextureRegion region{};
    region.texture = target;
    region.w = Uint32(out_w);
    region.h = Uint32(out_h);
    region.d = 1;
    // The row length left at zero means tightly packed rows, which is why a single memcpy can take
    // the whole output below: 4 x 3 pixels are 48 bytes in a row.
    SDL_GPUTextureTransferInfo destination{};
    destination.transfer_buffer = download;
    SDL_DownloadFromGPUTexture(copy, &region, &destination);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    // A submitted command buffer may not be cancelled, so it is forgotten here even if no fence
    // came back.
    commands = nullptr;
    // The download buffer holds the pixels only once the GPU has finished, so the mapping below
    // must wait for this.
    ok = fence && SDL_WaitForGPUFences(device, true, &fence, 1);
    if (fence) SDL_ReleaseGPUFence(device, fence);
  }
  if (ok) {
    const void* mapped = SDL_MapGPUTransferBuffer(device, download, false);
    ok = mapped != nullptr;
    if (ok) {
      output.resize(size_t(out_w) * out_h);
      std::memcpy(output.data(), mapped, output.size() * 4);
      SDL_UnmapGPUTransferBuffer(device, download);
    }
  }
  // A message already set by MakePipeline is kept, and SDL's error serves for the other steps.
  if (!ok && message.empty()) message = SDL_GetError();
  // Reached with a command buffer only when a step failed before submission. These releases need
  // the device, so the presenter is closed after them.
  if (commands) SDL_CancelGPUCommandBuffer(commands);
  if (download) SDL_ReleaseGPUTransferBuffer(device, download);
  if (target) SDL_ReleaseGPUTexture(device, target);
  presenter.Close();
  return ok;
}

}  // namespace port
