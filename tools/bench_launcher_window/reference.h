// The launcher benchmarks' reference and timing helpers: an empty Dear ImGui
// window over the viewport, built as the App's frame is, in the loop's own
// context.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "imgui.h"
#include "imgui_impl_sdl3.h"
#include "imgui_impl_sdlrenderer3.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

inline double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

// the median time of building the empty window, in seconds
inline double EmptyFrame(int frames) {
  std::vector<double> times;
  for (int i = 0; i < frames; i++) {
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();
    const Clock::time_point start = Clock::now();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##empty", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::End();
    times.push_back(Since(start));
    ImGui::Render();
  }
  return Median(times);
}

}  // namespace bench
