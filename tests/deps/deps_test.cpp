/*
 * Checks the SDL and Dear ImGui the program is built with, by version, by the drivers compiled
 * into SDL, and by one real frame. The driver lists are gathered into sets and searched for
 * required names, without starting SDL. The frame goes from ImGui through its SDL backends into a
 * software renderer, and its pixels are read back and counted inside and outside the ImGui window.
 */
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <set>
#include <string>

namespace {

using Names = std::set<std::string>;

template <typename Count, typename Name>
Names DriverNames(Count count, Name name) {
  Names names;
  for (int i = 0; i < count(); i++) names.insert(name(i));
  return names;
}

// Extra drivers pass; a missing one is named in the failure, and the loop goes on to the rest.
void ExpectHas(const Names& names, std::initializer_list<const char*> wanted) {
  for (const char* name : wanted) EXPECT_TRUE(names.count(name)) << name;
}

TEST(Dependencies, SdlIsThePinnedReleaseWithEveryDriver) {
  EXPECT_EQ(SDL_GetVersion(), SDL_VERSIONNUM(3, 2, 10));
  ExpectHas(DriverNames(SDL_GetNumVideoDrivers, SDL_GetVideoDriver),
            {"x11", "wayland", "offscreen", "dummy"});
  ExpectHas(DriverNames(SDL_GetNumAudioDrivers, SDL_GetAudioDriver),
            {"pulseaudio", "pipewire", "alsa", "dummy"});
  ExpectHas(DriverNames(SDL_GetNumGPUDrivers, SDL_GetGPUDriver), {"vulkan"});
  ExpectHas(DriverNames(SDL_GetNumRenderDrivers, SDL_GetRenderDriver),
            {"software", "opengl", "gpu", "vulkan"});
}

TEST(Dependencies, ImGuiFrameDrawnBySoftwareRenderer) {
  IMGUI_CHECKVERSION();
  EXPECT_EQ(IMGUI_VERSION_NUM, 19222);
  // Hints must be set before SDL_Init, which picks the video driver.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  // the window's own pixels in memory: no OpenGL renderer behind them, whose
  // Mesa driver leaks when SDL unloads it
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("deps", 320, 200, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, "software");
  ASSERT_NE(renderer, nullptr) << SDL_GetError();

  ImGui::CreateContext();
  // Without a file name ImGui neither reads nor writes its settings file, so runs leave nothing
  // behind.
  ImGui::GetIO().IniFilename = nullptr;
  ASSERT_TRUE(ImGui_ImplSDL3_InitForSDLRenderer(window, renderer));
  ASSERT_TRUE(ImGui_ImplSDLRenderer3_Init(renderer));
  // Both backends start their frame before ImGui::NewFrame, which needs the display size the SDL
  // backend supplies.
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(10, 10));
  ImGui::SetNextWindowSize(ImVec2(200, 100));
  ImGui::Begin("smoke");
  ImGui::Button("a button");
  ImGui::End();
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);

  // the window's frame and text are drawn inside its rectangle, nothing outside
  SDL_Surface* picture = SDL_RenderReadPixels(renderer, nullptr);
  ASSERT_NE(picture, nullptr) << SDL_GetError();
  int inside = 0, outside = 0;
  for (int y = 0; y < picture->h; y++) {
    for (int x = 0; x < picture->w; x++) {
      Uint8 r, g, b, a;
      ASSERT_TRUE(SDL_ReadSurfacePixel(picture, x, y, &r, &g, &b, &a));
      bool in_window = x >= 10 && x < 210 && y >= 10 && y < 110;
      // The target was cleared to black, so a pixel with any colour was drawn by ImGui.
      if (r | g | b) (in_window ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, 200 * 100 / 2);
  EXPECT_EQ(outside, 0);
  SDL_DestroySurface(picture);

  // Teardown runs backwards: backends before the context they use, renderer before its window.
  ImGui_ImplSDLRenderer3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
