// A drawing surface for the launcher's kit without a display: SDL's offscreen
// video driver, its software renderer, a Dear ImGui context with the
// SDL_Renderer back end and the kit's fonts and style. Input goes in through
// Dear ImGui's io events, frames come back as pixels. Used by the kit's tests,
// the gallery and the benchmark.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imgui.h"

struct SDL_Window;
struct SDL_Renderer;

namespace ui_screen {

class Screen {
 public:
  ~Screen();
  // width x height pixels at the given display scale and palette. False with
  // a message when SDL, the window or the renderer cannot be made.
  bool open(int width, int height, float scale, bool dark, std::string& message);
  void close();
  // One frame: the kit's clock, Dear ImGui's frame, a window covering the
  // surface whose contents draw() makes, rendering. dt in seconds.
  void frame(const std::function<void()>& draw, float dt = 1.0f / 60);
  // The same frame without the rasterizing: Dear ImGui's draw lists only.
  void build(const std::function<void()>& draw, float dt = 1.0f / 60);
  // Frames of 0.1 s until nothing animates (at most `limit` frames).
  void settle(const std::function<void()>& draw, int limit = 60);
  // The last rendered frame, red in bits 0-7 (as core/image/png.h takes it).
  const std::vector<uint32_t>& read();
  uint32_t pixel(int x, int y);
  int width() const { return width_; }
  int height() const { return height_; }

  // input, as the platform back end would hand it to Dear ImGui
  void mouse_to(float x, float y);
  void mouse_button(bool down);
  void mouse_away();
  void key(ImGuiKey key, bool down);
  void text_input(const char* utf8);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  ImGuiContext* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  bool pixels_fresh_ = false;
};

// The palette's colour as the renderer writes it (alpha dropped).
inline uint32_t opaque(uint32_t colour) { return colour & 0x00FFFFFFu; }

}  // namespace ui_screen
