/*
 * Puts a finished picture into a window, either through SDL's GPU API or through SDL's 2D
 * renderer. Open settles on one path, and a non-null renderer is what marks the second from then
 * on. Show does the work of each frame: it uploads the pixels and draws them into the given
 * rectangle over black. Textures are kept between frames and rebuilt when the picture's size
 * changes. texture_width and texture_height serve both paths, so Close resets them along with the
 * handles.
 */
#include "port/presenter.h"

#include <cstring>

#include "port/shaders.h"
#include "port/window_logic.h"

namespace port {

namespace {

// The device takes one of two formats, and each has its own code, size and entry point name. The
// sampler and uniform buffer counts must match what the shader declares, since SDL lays out its
// bindings from them. Returns null on failure, with the reason in SDL_GetError.
SDL_GPUShader* MakeShader(SDL_GPUDevice* device, const ShaderCode& code, bool msl, SDL_GPUShaderStage stage,
                          uint32_t samplers, uint32_t uniform_buffers) {
  SDL_GPUShaderCreateInfo info{};
  if (msl) {
    info.code = reinterpret_cast<const Uint8*>(code.msl);
    info.code_size = code.msl_size;
    info.entrypoint = "main0";
    info.format = SDL_GPU_SHADERFORMAT_MSL;
  } else {
    info.code = code.spirv;
    info.code_size = code.spirv_size;
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
  }
  info.stage = stage;
  info.num_samplers = samplers;
  info.num_uniform_buffers = uniform_buffers;
  return SDL_CreateGPUShader(device, &info);
}

}  // namespace

bool Presenter::Open(SDL_Window* target, bool gpu, std::string& message) {
  window = target;
  // A failed GPU start is not final: the renderer is tried next. Message can then hold the GPU's
  // error although the result is true, so it says something only when the result is false.
  if (gpu && OpenGpu(target, message)) return true;
  renderer = SDL_CreateRenderer(target, nullptr);
  if (!renderer) {
    message = SDL_GetError();
    return false;
  }
  // Vertical sync is turned off for the same reason as in OpenGpu: the caller sets the pace.
  SDL_SetRenderVSync(renderer, 0);
  return true;
}

bool Presenter::OpenGpu(SDL_Window* target, std::string& message) {
  window = target;
  device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false, nullptr);
  if (!device) {
    message = SDL_GetError();
    return false;
  }
  if (!SDL_ClaimWindowForGPUDevice(device, target)) {
    message = SDL_GetError();
    // Destroyed here and not through Close, which would also release the window from a device that
    // had not claimed it.
    SDL_DestroyGPUDevice(device);
    device = nullptr;
    return false;
  }
  // the loop keeps its own pace: no waiting for the screen where it can
  // be helped
  for (SDL_GPUPresentMode mode : {SDL_GPU_PRESENTMODE_IMMEDIATE, SDL_GPU_PRESENTMODE_MAILBOX}) {
    if (SDL_WindowSupportsGPUPresentMode(device, target, mode)) {
      SDL_SetGPUSwapchainParameters(device, target, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, mode);
      break;
    }
  }
  // The pipeline is tied to the format of the target it draws to, so the window must be claimed
  // and its swapchain set up before this. Close undoes all of it on failure and leaves the members
  // null for the renderer path.
  if (!MakePipeline(SDL_GetGPUSwapchainTextureFormat(device, target), message)) {
    Close();
    return false;
  }
  return true;
}

bool Presenter::MakePipeline(SDL_GPUTextureFormat target_format, std::string& message) {
  const bool msl = (SDL_GetGPUShaderFormats(device) & SDL_GPU_SHADERFORMAT_MSL) != 0;
  // The vertex shader takes no resources. The fragment shader takes one sampler and one uniform
  // buffer, which Draw fills at slot 0 of each.
  SDL_GPUShader* vertex = MakeShader(device, kPictureVertexShader, msl, SDL_GPU_SHADERSTAGE_VERTEX, 0, 0);
  SDL_GPUShader* fragment = MakeShader(device, kPictureFragmentShader, msl, SDL_GPU_SHADERSTAGE_FRAGMENT, 1, 1);
  if (vertex && fragment) {
    SDL_GPUColorTargetDescription colour{};
    colour.format = target_format;
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = vertex;
    info.fragment_shader = fragment;
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    info.multisample_state.sample_count = SDL_GPU_SAMPLECOUNT_1;
    info.target_info.color_target_descriptions = &colour;
    info.target_info.num_color_targets = 1;
    pipeline = SDL_CreateGPUGraphicsPipeline(device, &info);
  }
  // The shaders are needed only while the pipeline is created, so they are released whether or not
  // that worked.
  if (vertex) SDL_ReleaseGPUShader(device, vertex);
  if (fragment) SDL_ReleaseGPUShader(device, fragment);

  SDL_GPUSamplerCreateInfo filter{};
  filter.min_filter = SDL_GPU_FILTER_LINEAR;
  filter.mag_filter = SDL_GPU_FILTER_LINEAR;
  filter.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
  // Clamping keeps linear filtering at the picture's border from mixing in the opposite edge.
  filter.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  filter.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  filter.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
  if (pipeline) sampler = SDL_CreateGPUSampler(device, &filter);
  if (pipeline && sampler) return true;
  message = SDL_GetError();
  return false;
}

// Gives pixels, not window units, which differ on high-density screens. Both sizes stay 0 if the
// query fails.
void Presenter::Size(int& width, int& height) {
  width = height = 0;
  if (renderer) {
    SDL_GetRenderOutputSize(renderer, &width, &height);
  } else {
    SDL_GetWindowSizeInPixels(window, &width, &height);
  }
}

bool Presenter::Upload(SDL_GPUCommandBuffer* commands, const uint32_t* pixels, int width, int height) {
  // The bounds are checked before any size is converted to unsigned or multiplied for the buffer.
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) return false;
  // Buffer and texture are made for one exact size, so a change in either dimension replaces both.
  if (width != texture_width || height != texture_height) {
    if (transfer) SDL_ReleaseGPUTransferBuffer(device, transfer);
    if (texture) SDL_ReleaseGPUTexture(device, texture);
    transfer = nullptr;
    texture = nullptr;
    texture_width = texture_height = 0;
    texture = MakeTexture(device, width, height, SDL_GPU_TEXTUREUSAGE_SAMPLER);
    transfer = MakeBuffer(device, width, height, SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD);
    // the size is kept only when both exist, so that a failure is tried
    // again at the next picture
    if (texture && transfer) {
      texture_width = width;
      texture_height = height;
    }
  }
  if (!texture || !transfer) return false;
  // The true asks SDL to cycle the buffer: if an earlier frame is still being copied from it,
  // other memory is handed out instead of overwriting that frame. The old contents are lost, which
  // does no harm as the whole picture is written.
  void* mapped = SDL_MapGPUTransferBuffer(device, transfer, true);
  if (!mapped) return false;
  // Rows are packed without gaps, 4 bytes a pixel. The row length left at 0 in source tells SDL
  // the same.
  std::memcpy(mapped, pixels, size_t(width) * height * 4);
  SDL_UnmapGPUTransferBuffer(device, transfer);

  SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
  SDL_GPUTextureTransferInfo source{};
  source.transfer_buffer = transfer;
  SDL_GPUTextureRegion region{};
  region.texture = texture;
  region.w = Uint32(width);
  region.h = Uint32(height);
  region.d = 1;
  // Cycled as well, so a frame still being drawn keeps its texture; the region covers the whole
  // picture, so nothing old is needed.
  SDL_UploadToGPUTexture(copy, &source, &region, true);
  SDL_EndGPUCopyPass(copy);
  return true;
}

SDL_GPUTexture* Presenter::MakeTexture(SDL_GPUDevice* gpu, int width, int height, SDL_GPUTextureUsageFlags usage) {
  SDL_GPUTextureCreateInfo info{};
  info.type = SDL_GPU_TEXTURETYPE_2D;
  // Red comes first in memory, the same layout as XBGR8888 in DrawWithRenderer on a little-endian
  // machine, so both paths take the same pixels.
  info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
  info.usage = usage;
  info.width = Uint32(width);
  info.height = Uint32(height);
  info.layer_count_or_depth = 1;
  info.num_levels = 1;
  return SDL_CreateGPUTexture(gpu, &info);
}

SDL_GPUTransferBuffer* Presenter::MakeBuffer(SDL_GPUDevice* gpu, int width, int height,
                                             SDL_GPUTransferBufferUsage usage) {
  SDL_GPUTransferBufferCreateInfo info{};
  info.usage = usage;
  // 4 bytes a pixel, matching the texture's format: 384x224 needs 344064 bytes.
  info.size = Uint32(width) * Uint32(height) * 4;
  return SDL_CreateGPUTransferBuffer(gpu, &info);
}

void Presenter::Draw(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* target, const SDL_FRect& rect) {
  SDL_GPUColorTargetInfo colour{};
  colour.texture = target;
  colour.clear_color = SDL_FColor{0, 0, 0, 1};
  // The clear covers the whole target, not just the viewport, and so paints the black bars around
  // the picture.
  colour.load_op = SDL_GPU_LOADOP_CLEAR;
  colour.store_op = SDL_GPU_STOREOP_STORE;
  SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, &colour, 1, nullptr);
  if (!pass) return;
  SDL_BindGPUGraphicsPipeline(pass, pipeline);
  // The viewport alone places the picture; the vertices know nothing of rect.
  const SDL_GPUViewport viewport{rect.x, rect.y, rect.w, rect.h, 0, 1};
  SDL_SetGPUViewport(pass, &viewport);
  const SDL_GPUTextureSamplerBinding binding{texture, sampler};
  SDL_BindGPUFragmentSamplers(pass, 0, &binding, 1);
  // The factors depend on the rectangle and the scaling, so they are worked out and pushed anew
  // for each draw.
  const PictureSizes sizes = PictureUniforms(rect, texture_width, texture_height, scaling);
  SDL_PushGPUFragmentUniformData(commands, 0, &sizes, sizeof sizes);
  // Three vertices with no vertex buffer bound: the vertex shader has to make the positions from
  // the vertex index.
  SDL_DrawGPUPrimitives(pass, 3, 1, 0, 0);
  SDL_EndGPURenderPass(pass);
}

void Presenter::Show(const uint32_t* pixels, int width, int height, const SDL_FRect& rect) {
  if (renderer) {
    if (DrawWithRenderer(pixels, width, height, rect)) SDL_RenderPresent(renderer);
    return;
  }
  if (!device) return;
  SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
  if (!commands) return;
  SDL_GPUTexture* target = nullptr;
  // SDL can succeed and still give no texture, for example for a minimized window. That frame is
  // skipped, not treated as an error.
  if (SDL_AcquireGPUSwapchainTexture(commands, window, &target, nullptr, nullptr) && target) {
    if (Upload(commands, pixels, width, height)) Draw(commands, target, rect);
  }
  // Submitted even when nothing was drawn: an acquired command buffer has to be handed back, and
  // it may not be cancelled once it holds a swapchain texture.
  SDL_SubmitGPUCommandBuffer(commands);
}

bool Presenter::DrawWithRenderer(const uint32_t* pixels, int width, int height, const SDL_FRect& rect) {
  if (!picture_texture || width != texture_width || height != texture_height) {
    if (picture_texture) SDL_DestroyTexture(picture_texture);
    texture_width = texture_height = 0;
    // Enlargement returns at least 1, so 0 cannot match and forces a new enlarged texture for the
    // new picture size.
    upscale = 0;
    picture_texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!picture_texture) return false;
    SDL_SetTextureScaleMode(picture_texture, SDL_SCALEMODE_NEAREST);
    texture_width = width;
    texture_height = height;
  }
  SDL_UpdateTexture(picture_texture, nullptr, pixels, width * 4);

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (scaling == Scaling::kSmooth) {
    // The filter is set on every frame because the scaling may change while the texture stays.
    SDL_SetTextureScaleMode(picture_texture, SDL_SCALEMODE_LINEAR);
    SDL_RenderClear(renderer);
    SDL_RenderTexture(renderer, picture_texture, nullptr, &rect);
    return true;
  }

  // sharp or whole pixels: enlarged by a whole factor with nearest
  // sampling, then scaled linearly, so only the seams blend
  SDL_SetTextureScaleMode(picture_texture, SDL_SCALEMODE_NEAREST);
  const int f = Enlargement(rect, height);
  // The factor is stored even if the texture could not be made, so the attempt is not repeated
  // until the factor or the picture size changes.
  if (f != upscale) {
    if (upscale_texture) SDL_DestroyTexture(upscale_texture);
    upscale_texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_TARGET, width * f, height * f);
    if (upscale_texture) SDL_SetTextureScaleMode(upscale_texture, SDL_SCALEMODE_LINEAR);
    upscale = f;
  }
  if (upscale_texture) {
    // The enlargement is drawn before the window is cleared, since a clear acts on the current
    // target. Null puts the window back as the target.
    SDL_SetRenderTarget(renderer, upscale_texture);
    SDL_RenderTexture(renderer, picture_texture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
  }
  SDL_RenderClear(renderer);
  // Without the enlarged texture the picture is drawn directly with nearest sampling, so it still
  // appears, only with uneven pixels.
  SDL_RenderTexture(renderer, upscale_texture ? upscale_texture : picture_texture, nullptr, &rect);
  return true;
}

// Works from any partly opened state, as each handle is tested, and a second call does nothing
// because all of them are reset. Objects go before the device or renderer that made them, and the
// window is released before its device is destroyed.
void Presenter::Close() {
  if (device) {
    if (transfer) SDL_ReleaseGPUTransferBuffer(device, transfer);
    if (texture) SDL_ReleaseGPUTexture(device, texture);
    if (sampler) SDL_ReleaseGPUSampler(device, sampler);
    if (pipeline) SDL_ReleaseGPUGraphicsPipeline(device, pipeline);
    if (window) SDL_ReleaseWindowFromGPUDevice(device, window);
    SDL_DestroyGPUDevice(device);
  }
  if (picture_texture) SDL_DestroyTexture(picture_texture);
  if (upscale_texture) SDL_DestroyTexture(upscale_texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  device = nullptr;
  pipeline = nullptr;
  sampler = nullptr;
  texture = nullptr;
  transfer = nullptr;
  texture_width = texture_height = 0;
  renderer = nullptr;
  picture_texture = upscale_texture = nullptr;
  upscale = 0;
}

}  // namespace port
