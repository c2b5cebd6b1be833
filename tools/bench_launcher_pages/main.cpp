// bench_launcher_pages: the Features and Controllers pages' frames, on a
// display (run it under tests/with_display.sh), vsync off, the App's frame
// (what the launcher computes every frame) against an empty Dear ImGui
// window measured in the same run (goal 2 ms, as every page's):
//   - the Features page with 300 features, the search empty, then while a
//     search is typed (the text changes every frame), then with every value
//     stored in settings.ini (the custom preset);
//   - the Controllers page without a gamepad and with four virtual ones.
//   bench_launcher_pages [FRAMES]   (default 200 frames a figure)
#include <SDL3/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imgui.h"
#include "imgui_impl_sdl3.h"
#include "imgui_impl_sdlrenderer3.h"
#include "launcher/window/window.h"
#include "tools/bench_launcher_window/reference.h"

namespace {

using bench::Clock;
using bench::EmptyFrame;
using bench::Median;
using bench::Since;

// App::frame's median over the frames; before each, `change` (may be empty)
double Frames(launcher::Loop& loop, int frames, const std::function<void(int)>& change) {
  std::vector<double> times;
  Clock::time_point start;
  int frame = 0;
  loop.frame_hook = [&](bool after) {
    if (!after) {
      if (change) change(frame++);
      start = Clock::now();
    } else {
      times.push_back(Since(start));
    }
  };
  for (int i = 0; i < frames; i++) launcher::turn(loop);
  loop.frame_hook = nullptr;
  return Median(times);
}

// 300 features on 10 pages, every third with four choices, every page's
// last three one at a time
std::vector<recomp::FeatureInfo> ManyFeatures() {
  std::vector<recomp::FeatureInfo> features;
  for (int i = 0; i < 300; i++) {
    recomp::FeatureInfo feature;
    feature.key = "feature_" + std::to_string(i);
    feature.page = "Page " + std::to_string(i / 30);
    feature.title = "Feature number " + std::to_string(i);
    feature.help = "What feature " + std::to_string(i) + " changes in the game, told in a sentence of some length.";
    feature.flags = (i % 30 >= 27 ? 0x4 : 0) | (i % 5 == 0 ? 0x2 : 0);
    if (i % 3 == 0) feature.choices = {"Off", "Some", "More", "All of it"};
    features.push_back(feature);
  }
  return features;
}

void Line(const char* what, double frame, double empty) {
  std::printf("  %-40s App::frame %8.1f us (%6.1fx; goal 2000 us)\n", what, frame * 1e6, frame / empty);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("bench_launcher_pages_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "the launcher");
  launcher::override_executable_folder(root / "the launcher");  // no game program
  setenv("MURKEL_TOVRIN_HOME", (root / "data").c_str(), 1);

  const char* argv_launcher[] = {"murkel_tovrin-launcher", "--press", "", "--screenshot", "/nowhere/p"};
  launcher::Loop loop;
  loop.vsync = false;
  loop.error_box = false;
  if (!launcher::start_window(loop, launcher::parse_options(5, argv_launcher))) {
    std::fprintf(stderr, "bench_launcher_pages: no window (run it on a display)\n");
    return 1;
  }
  loop.options.screenshot.clear();  // hidden, and never ends by itself
  loop.wait_ms = 0;
  App& app = *loop.app;
  app.features = ManyFeatures();
  app.features_error.clear();
  app.read_feature_values();  // the page shows a value for every feature
  Frames(loop, 30, nullptr);
  const double empty = EmptyFrame(frames);
  std::printf("frame, vsync off, medians of %d (reference: an empty Dear ImGui window %.1f us)\n", frames,
              empty * 1e6);

  app.current_page = 1;
  Frames(loop, 20, nullptr);
  Line("Features, 300 features", Frames(loop, frames, nullptr), empty);
  // typed a key a frame, the whole search again and again
  const std::string typed = "page 3 some featur";
  const double typing = Frames(loop, frames, [&](int frame) {
    const size_t length = size_t(frame) % typed.size() + 1;
    std::memcpy(app.search, typed.data(), length);
    app.search[length] = 0;
  });
  Line("Features, 300 features, typing a search", typing, empty);
  app.search[0] = 0;
  // under custom every feature's value is stored in settings.ini, read every frame
  app.set_feature(1, 1);
  Frames(loop, 20, nullptr);
  Line("Features, 300 features, all stored", Frames(loop, frames, nullptr), empty);

  app.current_page = 2;
  Frames(loop, 20, nullptr);
  Line("Controllers, no gamepad", Frames(loop, frames, nullptr), empty);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  std::vector<SDL_JoystickID> gamepads;
  for (int i = 0; i < 4; i++) gamepads.push_back(launcher::attach_test_gamepad());
  Frames(loop, 20, nullptr);
  Line("Controllers, four gamepads", Frames(loop, frames, nullptr), empty);
  for (SDL_JoystickID id : gamepads) SDL_DetachVirtualJoystick(id);

  launcher::shut_down(loop);
  launcher::override_executable_folder(std::filesystem::path());
  std::filesystem::remove_all(root);
  return 0;
}
