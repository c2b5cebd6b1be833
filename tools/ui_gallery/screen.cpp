/*
 * Runs Dear ImGui in a hidden SDL window with the software renderer, so that a caller can draw
 * frames, feed in input and read the pixels back. open has to succeed before frames are drawn or
 * input is sent, and close, which the destructor also calls, undoes it. The input methods only
 * queue events, which the next frame takes in. frame builds the draw data, renders it and marks
 * the stored pixels stale; read fetches them again only then.
 */
#include "tools/ui_gallery/screen.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "imgui_impl_sdlrenderer3.h"
#include "launcher/ui/ui.h"

namespace ui_screen {

Screen::~Screen() { close(); }

bool Screen::open(int width, int height, float scale, bool dark, std::string& message) {
  close();
  // Hints come before SDL_InitSubSystem, which chooses the driver.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  // the window's pixels in plain memory: no OpenGL context behind them, whose
  // Mesa driver leaks when SDL unloads it
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
    message = std::string("SDL: ") + SDL_GetError();
    return false;
  }
  window_ = SDL_CreateWindow("kit", width, height, SDL_WINDOW_HIDDEN);
  if (window_) renderer_ = SDL_CreateRenderer(window_, "software");
  if (!window_ || !renderer_) {
    // Fetched before close, whose SDL calls could replace the error.
    message = std::string("SDL window or renderer: ") + SDL_GetError();
    close();
    return false;
  }
  width_ = width;
  height_ = height;

  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Without a settings file no state saved by an earlier run can alter the picture.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  // no platform back end: the tests are the gamepad
  io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
  io.DisplaySize = ImVec2(float(width), float(height));
  ui::load_fonts();
  ImGui_ImplSDLRenderer3_Init(renderer_);
  ui::set_dark(dark);
  ui::apply_style(scale);
  return true;
}

void Screen::close() {
  // The back end's shutdown needs both the context and the renderer, so it goes first; the
  // renderer goes before its window. Pointers are cleared after use, so a second call does
  // nothing.
  if (context_) {
    ImGui_ImplSDLRenderer3_Shutdown();
    ImGui::DestroyContext(context_);
    context_ = nullptr;
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  renderer_ = nullptr;
  window_ = nullptr;
}

void Screen::frame(const std::function<void()>& draw, float dt) {
  build(draw, dt);
  const ImVec4 clear = ImGui::ColorConvertU32ToFloat4(ui::palette().background);
  SDL_SetRenderDrawColorFloat(renderer_, clear.x, clear.y, clear.z, 1.0f);
  SDL_RenderClear(renderer_);
  ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer_);
  pixels_fresh_ = false;
}

void Screen::build(const std::function<void()>& draw, float dt) {
  ImGuiIO& io = ImGui::GetIO();
  // A dt of 0 becomes 0.0001 here; ui::begin_frame still gets the value as given.
  io.DeltaTime = std::max(dt, 1e-4f);  // Dear ImGui needs time to pass
  ui::begin_frame(dt);
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus;
  ImGui::Begin("##root", nullptr, flags);
  if (draw) draw();
  ImGui::End();
  ImGui::Render();
}

void Screen::settle(const std::function<void()>& draw, int limit) {
  for (int i = 0; i < limit; i++) {
    // Drawn before the test, so a limit above 0 gives at least one frame.
    frame(draw, 0.1f);
    if (!ui::animating()) break;
  }
}

const std::vector<uint32_t>& Screen::read() {
  if (pixels_fresh_) return pixels_;
  // Zeros stay wherever the surface is missing or smaller than the picture.
  pixels_.assign(size_t(width_) * height_, 0);
  SDL_Surface* shot = SDL_RenderReadPixels(renderer_, nullptr);
  SDL_Surface* rgba = shot ? SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGBA32) : nullptr;
  if (rgba) {
    const int rows = std::min(rgba->h, height_);
    const int columns = std::min(rgba->w, width_);
    for (int y = 0; y < rows; y++) {
      // Copied row by row, because a surface's pitch may exceed its width * 4 bytes.
      std::memcpy(&pixels_[size_t(y) * width_], static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                  size_t(columns) * 4);
    }
  }
  SDL_DestroySurface(rgba);
  SDL_DestroySurface(shot);
  pixels_fresh_ = true;
  return pixels_;
}

uint32_t Screen::pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  read();
  return pixels_[size_t(y) * width_ + x];
}

void Screen::mouse_to(float x, float y) { ImGui::GetIO().AddMousePosEvent(x, y); }

void Screen::mouse_button(bool down) { ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, down); }

// Dear ImGui takes this position to mean that there is no mouse.
void Screen::mouse_away() { ImGui::GetIO().AddMousePosEvent(-FLT_MAX, -FLT_MAX); }

void Screen::key(ImGuiKey key, bool down) { ImGui::GetIO().AddKeyEvent(key, down); }

void Screen::text_input(const char* utf8) { ImGui::GetIO().AddInputCharactersUTF8(utf8); }

}  // namespace ui_screen
