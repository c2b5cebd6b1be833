// The launcher's main loop: SDL, one window with a renderer, Dear ImGui and
// the kit, the App; then turns that draw only when something changed, or
// save every page as a picture, or play a scripted sequence of presses.
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/image/png.h"
#include "core/rom/rom_set.h"
#include "imgui.h"
#include "imgui_impl_sdl3.h"
#include "imgui_impl_sdlrenderer3.h"
#include "imgui_internal.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"

namespace launcher {
namespace {

constexpr const char* kIdentifier = "io.github.murkel_tovrin.launcher";
constexpr int kWarmFrames = 44;  // a picture is taken from the 45th frame on
constexpr int kFirstPress = 10;  // the press sequence starts at this frame

bool SystemDark() { return SDL_GetSystemTheme() == SDL_SYSTEM_THEME_DARK; }

void ShowError(const Loop& loop) {
  if (loop.error_box) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kbx2recomp::kGameTitle, SDL_GetError(), nullptr);
  } else {
    std::fprintf(stderr, "%s: %s\n", kbx2recomp::kGameTitle, SDL_GetError());
  }
}

void Dispatch(Loop& loop, const SDL_Event& event) {
  if (!loop.app->consume(event)) ImGui_ImplSDL3_ProcessEvent(&event);
  if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) loop.last_turn = true;
  if (event.type == SDL_EVENT_SYSTEM_THEME_CHANGED) {
    ui::set_dark(SystemDark());
    ui::apply_style(ui::scale());
  }
  ui::request_frames(3);
}

}  // namespace

bool save_picture(SDL_Renderer* renderer, const std::string& path, std::string& message) {
  // SDL 3.2 has no SDL_SavePNG: the pixels read back go through our writer
  SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
  SDL_Surface* rgba = shot ? SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGBA32) : nullptr;
  bool written = true;  // pixels that cannot be read are passed over
  if (rgba) {
    std::vector<uint32_t> pixels(size_t(rgba->w) * size_t(rgba->h));
    for (int y = 0; y < rgba->h; y++) {
      std::memcpy(&pixels[size_t(y) * size_t(rgba->w)],
                  static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    }
    written = kbx2recomp::WritePng(path, rgba->w, rgba->h, pixels.data(), message);
  }
  SDL_DestroySurface(rgba);
  SDL_DestroySurface(shot);
  return written;
}

SDL_JoystickID attach_test_gamepad() {
  SDL_VirtualJoystickDesc description;
  SDL_INIT_INTERFACE(&description);
  description.type = SDL_JOYSTICK_TYPE_GAMEPAD;
  description.vendor_id = 1;
  description.product_id = 1;
  description.naxes = 6;
  description.nbuttons = 26;
  description.name = "Test gamepad";
  return SDL_AttachVirtualJoystick(&description);
}

void press_key(SDL_Window* window, SDL_Joystick* gamepad, char c, bool down) {
  PressKey key;
  if (press_key_for(c, key)) {
    SDL_Event event{};
    event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.which = 0;
    event.key.scancode = key.scancode;
    event.key.key = key.key;
    // Ctrl+F lets go of both keys at once: a modifier left on the release
    // would keep Ctrl held for Dear ImGui, which then ignores typed text
    event.key.mod = down ? key.mod : SDL_KMOD_NONE;
    event.key.raw = 0;
    event.key.down = down;
    event.key.repeat = false;
    SDL_PushEvent(&event);
    return;
  }
  const int button = press_button_for(c);
  if (button >= 0 && gamepad) SDL_SetJoystickVirtualButton(gamepad, button, down);
}

namespace {

void PushText(Loop& loop, char c) {
  SDL_Event event{};
  event.type = SDL_EVENT_TEXT_INPUT;
  event.text.windowID = SDL_GetWindowID(loop.window);
  event.text.text = typed_text(static_cast<unsigned char>(c));
  SDL_PushEvent(&event);
}

// the screenshot's page and the press sequence, before the frame is drawn
void BeforeDrawing(Loop& loop) {
  App& app = *loop.app;
  Options& options = loop.options;
  if (!options.pressing && !options.screenshot.empty() && loop.counter == 0) app.current_page = loop.shot;
  if (!options.pressing || loop.counter < kFirstPress || loop.press_position >= options.press.size() ||
      app.busy()) {
    return;
  }
  const char c = options.press[loop.press_position];
  const int step = loop.counter % 8;
  if (c == '"' || loop.typing) {
    if (step == 2) {
      if (c == '"') {
        loop.typing = !loop.typing;
      } else {
        PushText(loop, c);
      }
    }
  } else if (step == 2) {
    if (c >= '0' && c <= '9') {
      app.current_page = std::min(c - '0', app.page_count() - 1);
    } else {
      press_key(loop.window, loop.gamepad, c, true);
    }
  } else if (step == 6) {
    press_key(loop.window, loop.gamepad, c, false);
  }
  if (step == 1 && ++loop.press_position >= options.press.size()) {
    options.press.clear();
    loop.press_position = 0;
    loop.counter = -1;  // 0 after this frame
  }
}

// the frame counter and the pictures, after the frame is drawn
void AfterDrawing(Loop& loop) {
  App& app = *loop.app;
  const Options& options = loop.options;
  if (options.pressing && (!options.press.empty() || loop.counter < 0)) {
    loop.counter++;
    return;
  }
  if (options.screenshot.empty()) return;
  if (loop.counter < kWarmFrames || app.busy()) {
    loop.counter++;
    return;
  }
  std::string message;
  if (!save_picture(loop.renderer, options.screenshot + (options.pressing ? "" : std::to_string(loop.shot)) + ".png",
                    message)) {
    // a picture that cannot be written (its folder missing, say): the run
    // ends at once, with a message and status 1
    std::fprintf(stderr, "--screenshot: %s\n", message.c_str());
    loop.status = 1;
    loop.last_turn = true;
    return;
  }
  loop.counter = 0;
  if (options.pressing || ++loop.shot == app.page_count()) loop.last_turn = true;
}

}  // namespace

bool start_window(Loop& loop, const Options& options) {
  loop.options = options;
  if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) {
    ShowError(loop);
    return false;
  }
  const SDL_DisplayID display = SDL_GetPrimaryDisplay();
  float scale = SDL_GetDisplayContentScale(display);
  if (!(scale > 0)) scale = 1.0f;
  loop.window = SDL_CreateWindow(kbx2recomp::kGameTitle, int(float(options.width) * scale), int(float(options.height) * scale),
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
  if (loop.window) loop.renderer = SDL_CreateRenderer(loop.window, nullptr);
  if (!loop.window || !loop.renderer) {
    ShowError(loop);
    if (loop.window) SDL_DestroyWindow(loop.window);
    loop.window = nullptr;
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(loop.window, int(800 * scale), int(540 * scale));
  SDL_SetRenderVSync(loop.renderer, loop.vsync ? 1 : 0);
  SDL_SetWindowPosition(loop.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));

  IMGUI_CHECKVERSION();
  loop.context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  io.ConfigNavEscapeClearFocusItem = false;
  // Ctrl+Tab and the held menu button would switch between Dear ImGui's windows
  ImGuiContext& g = *loop.context;
  g.ConfigNavWindowingKeyNext = 0;
  g.ConfigNavWindowingKeyPrev = 0;
  g.ConfigNavWindowingWithGamepad = false;

  ui::load_fonts();
  ImGui_ImplSDL3_InitForSDLRenderer(loop.window, loop.renderer);
  ImGui_ImplSDLRenderer3_Init(loop.renderer);
  ImGui_ImplSDL3_SetGamepadMode(ImGui_ImplSDL3_GamepadMode_AutoAll);  // every gamepad navigates
  ui::set_dark(SystemDark());
  ui::apply_style(SDL_GetWindowDisplayScale(loop.window));

  // reads both settings files, lists the game's features, checks the set
  loop.app = std::make_unique<App>(loop.window);
  if (options.screenshot.empty()) {
    SDL_ShowWindow(loop.window);
    loop.app->set_interactive();
  }
  if (needs_virtual_gamepad(options.press)) {
    // pressed while the hidden window has no focus
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    loop.gamepad_id = attach_test_gamepad();
    if (loop.gamepad_id) loop.gamepad = SDL_OpenJoystick(loop.gamepad_id);
  }
  loop.last_frame = SDL_GetTicksNS();
  return true;
}

bool turn(Loop& loop) {
  App& app = *loop.app;
  SDL_Event event;
  if (loop.options.screenshot.empty() && !ui::animating() && !app.busy()) {
    // idle: the window is still redrawn at least four times a second
    if (SDL_WaitEventTimeout(&event, loop.wait_ms)) Dispatch(loop, event);
  }
  while (SDL_PollEvent(&event)) Dispatch(loop, event);
  if (loop.last_turn) return false;  // a quit ends the run before anything more is drawn
  if (SDL_GetWindowFlags(loop.window) & SDL_WINDOW_MINIMIZED) {
    SDL_Delay(50);
    return true;
  }

  ImGuiIO& io = ImGui::GetIO();
  const ImGuiConfigFlags navigation = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  if (app.capture_row >= 0 || app.gamepad_hold || app.process.running) {
    io.ConfigFlags &= ~navigation;
  } else {
    io.ConfigFlags |= navigation;
  }

  // from one frame's start to the next: a present that waits for vsync
  // belongs to the time that passed. A press sequence is played frame by
  // frame, and each of its frames counts as a sixtieth of a second: on a
  // loaded machine a key held for a few frames would otherwise repeat.
  const uint64_t now = SDL_GetTicksNS();
  const float seconds = loop.options.pressing ? 1.0f / 60 : float(double(now - loop.last_frame) / 1e9);
  ui::begin_frame(seconds);
  loop.last_frame = now;
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  // Dear ImGui steps by the kit's capped time: after an idle wait the back
  // end would hand it the whole wait, and a key held through it would count
  // as held past its repeat delay at once
  if (ui::time_step() > 0) io.DeltaTime = ui::time_step();
  ImGui::NewFrame();
  BeforeDrawing(loop);
  if (loop.frame_hook) loop.frame_hook(false);
  app.frame();
  if (loop.frame_hook) loop.frame_hook(true);
  ImGui::Render();
  SDL_SetRenderScale(loop.renderer, io.DisplayFramebufferScale.x, io.DisplayFramebufferScale.y);
  const ImVec4 clear = ImGui::ColorConvertU32ToFloat4(ui::palette().background);
  SDL_SetRenderDrawColorFloat(loop.renderer, clear.x, clear.y, clear.z, 1.0f);
  SDL_RenderClear(loop.renderer);
  ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), loop.renderer);
  AfterDrawing(loop);
  SDL_RenderPresent(loop.renderer);
  loop.frames_drawn++;
  return !loop.last_turn;
}

void shut_down(Loop& loop) {
  if (loop.context) {
    ImGui_ImplSDLRenderer3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext(loop.context);
    loop.context = nullptr;
  }
  if (loop.gamepad) SDL_CloseJoystick(loop.gamepad);
  if (loop.gamepad_id) SDL_DetachVirtualJoystick(loop.gamepad_id);
  loop.gamepad = nullptr;
  loop.gamepad_id = 0;
  if (loop.renderer) SDL_DestroyRenderer(loop.renderer);
  if (loop.window) SDL_DestroyWindow(loop.window);
  loop.renderer = nullptr;
  loop.window = nullptr;
  SDL_Quit();
  loop.app.reset();
}

int run_launcher(int argc, const char* const* argv) {
  const Options options = parse_options(argc, argv);
  SDL_SetAppMetadata(kbx2recomp::kGameTitle, "0.1", kIdentifier);
  if (options.play) {
    const int status = play_directly();
    SDL_Quit();
    return status;
  }
  Loop loop;
  if (!start_window(loop, options)) return 1;
  while (turn(loop)) {
  }
  shut_down(loop);
  return loop.status;
}

}  // namespace launcher
