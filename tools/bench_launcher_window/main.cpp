// bench_launcher_window: the launcher's window, on a display (run it under
// tests/launcher_window/with_display.sh).
//   - start to the first frame drawn (goal 1 s): the program's own start
//     (SDL, window, renderer, Dear ImGui, the App with a real-sized zip saved
//     and, when given, the game program's feature list), against SDL, the
//     window, the renderer and Dear ImGui alone with an empty frame;
//   - each page's frame and the in-app browser's, vsync off (goal 2 ms): the
//     App's frame (what the launcher computes every frame), against an empty
//     Dear ImGui window measured in the same run; the whole turn with the
//     renderer in use (software under the virtual display) for information;
//   - App::list_folder of a folder of 10,000 names, against listing the same
//     folder with a bare directory iterator.
//   bench_launcher_window [--game PATH] [RUNS]   (default 5 runs)
#include <SDL3/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/file/write_file.h"
#include "imgui.h"
#include "imgui_impl_sdl3.h"
#include "imgui_impl_sdlrenderer3.h"
#include "launcher/ui/ui.h"
#include "launcher/window/window.h"
#include "tools/bench_launcher_window/reference.h"
#include "tools/make_synthetic_set/synthetic_set.h"
#include "tools/make_synthetic_set/zip_writer.h"

namespace {

using Path = std::filesystem::path;
using bench::Clock;
using bench::EmptyFrame;
using bench::Median;
using bench::Since;

// SDL, a hidden window, its renderer and Dear ImGui with the kit, one empty
// frame drawn: the least a window of this kind costs to show
double BareStart() {
  const Clock::time_point start = Clock::now();
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD);
  SDL_Window* window = SDL_CreateWindow("bench", 980, 660, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, nullptr);
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ui::load_fonts();
  ImGui_ImplSDL3_InitForSDLRenderer(window, renderer);
  ImGui_ImplSDLRenderer3_Init(renderer);
  ui::apply_style(1.0f);
  ImGui_ImplSDLRenderer3_NewFrame();
  ImGui_ImplSDL3_NewFrame();
  ImGui::NewFrame();
  ImGui::Render();
  SDL_RenderClear(renderer);
  ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);
  SDL_RenderPresent(renderer);
  const double seconds = Since(start);
  ImGui_ImplSDLRenderer3_Shutdown();
  ImGui_ImplSDL3_Shutdown();
  ImGui::DestroyContext(context);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return seconds;
}

launcher::Options Arguments(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "murkel_tovrin-launcher");
  return launcher::parse_options(int(arguments.size()), arguments.data());
}

// the program's start to its first frame, hidden (as a screenshot run)
double LauncherStart() {
  const Clock::time_point start = Clock::now();
  launcher::Loop loop;
  loop.vsync = false;
  loop.error_box = false;
  if (!launcher::start_window(loop, Arguments({"--screenshot", "/nowhere/p"}))) return -1;
  launcher::turn(loop);
  const double seconds = Since(start);
  launcher::shut_down(loop);
  return seconds;
}

struct FrameTimes {
  double frame = 0;  // App::frame, median
  double turn = 0;   // the whole turn, median
};

// frames of the page shown, vsync off: the App's frame and the whole turn
FrameTimes Frames(launcher::Loop& loop, int frames) {
  std::vector<double> frame_times, turn_times;
  Clock::time_point frame_start;
  loop.frame_hook = [&](bool after) {
    if (!after) {
      frame_start = Clock::now();
    } else {
      frame_times.push_back(Since(frame_start));
    }
  };
  for (int i = 0; i < frames; i++) {
    const Clock::time_point start = Clock::now();
    launcher::turn(loop);
    turn_times.push_back(Since(start));
  }
  loop.frame_hook = nullptr;
  return {Median(frame_times), Median(turn_times)};
}

void BrowserLine(launcher::Loop& loop, int frames, double empty, const char* what) {
  Frames(loop, 10);
  const FrameTimes times = Frames(loop, frames);
  std::printf("  %-12s App::frame %7.1f us (%5.1fx; goal 2000 us)   whole turn %6.2f ms  (%s, %zu entries)\n",
              "browser", times.frame * 1e6, times.frame / empty, times.turn * 1e3, what,
              loop.app->browser_entries.size());
}

void BenchPages(int frames, const Path& many) {
  launcher::Loop loop;
  loop.vsync = false;
  loop.error_box = false;
  if (!launcher::start_window(loop, Arguments({"--press", "", "--screenshot", "/nowhere/p"}))) return;
  loop.options.screenshot.clear();  // hidden, and never ends by itself
  loop.wait_ms = 0;
  Frames(loop, 60);  // settled
  const double empty = EmptyFrame(frames);
  std::printf("frame, vsync off, medians of %d (reference: an empty Dear ImGui window %.1f us)\n", frames,
              empty * 1e6);
  const char* names[] = {"Game", "Features", "Controllers"};
  for (int page = 0; page < loop.app->page_count(); page++) {
    loop.app->current_page = page;
    Frames(loop, 10);
    const FrameTimes times = Frames(loop, frames);
    std::printf("  %-12s App::frame %7.1f us (%5.1fx; goal 2000 us)   whole turn %6.2f ms\n", names[page % 3],
                times.frame * 1e6, times.frame / empty, times.turn * 1e3);
  }
  loop.app->current_page = 0;
  loop.app->open_browser();
  BrowserLine(loop, frames, empty, "the home folder");
  loop.app->list_folder(many);  // rows out of sight are clipped
  BrowserLine(loop, frames, empty, "10,000 names");
  launcher::shut_down(loop);
}

// a folder as a downloads folder might be: mostly other files, some zips, some folders
Path ManyNames(const Path& root) {
  const Path folder = root / "many";
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 10000; i++) {
    const std::string name = "entry " + std::to_string(i * 7919 % 10000);
    if (i % 10 == 0) {
      std::filesystem::create_directory(folder / name);
    } else {
      std::ofstream(folder / (name + (i % 3 == 0 ? ".zip" : ".txt")));
    }
  }
  return folder;
}

void BenchListing(const Path& folder, int runs) {
  std::vector<double> bare, listed;
  size_t shown = 0;
  App app(nullptr);
  for (int run = 0; run < runs; run++) {
    Clock::time_point start = Clock::now();
    size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
      count += it->path().filename().string().size() > 0;
    }
    bare.push_back(Since(start));
    start = Clock::now();
    app.list_folder(folder);
    listed.push_back(Since(start));
    shown = app.browser_entries.size();
    if (count == 0) std::fprintf(stderr, "bench_launcher_window: nothing listed\n");
  }
  std::printf("list_folder of 10,000 names (%zu listed): %.2f ms, %.1fx a bare listing (%.2f ms)\n", shown,
              Median(listed) * 1e3, Median(listed) / Median(bare), Median(bare) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  std::string game;
  int runs = 5;
  for (int i = 1; i < argc; i++) {
    if (std::string(argv[i]) == "--game" && i + 1 < argc) {
      game = argv[++i];
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  const Path root = std::filesystem::temp_directory_path() / ("bench_launcher_window_" + std::to_string(getpid()));
  const Path programs = root / "the launcher";
  std::filesystem::create_directories(programs);
  if (!game.empty()) std::filesystem::copy_file(game, programs / "murkel_tovrin");
  launcher::override_executable_folder(programs);
  setenv("MURKEL_TOVRIN_HOME", (root / "data").c_str(), 1);

  // a set of the real one's size, chosen before
  std::vector<kbx2recomp::ZipEntry> entries;
  for (kbx2recomp::SyntheticFile& file : kbx2recomp::RealSizedFiles(kbx2recomp::GameRomList())) {
    entries.push_back({file.name, std::move(file.bytes), 8});
  }
  const Path zip = root / "mtovj.zip";
  const std::vector<uint8_t> bytes = kbx2recomp::BuildZip(entries);
  if (!kbx2recomp::WriteFileWhole(zip, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "bench_launcher_window: cannot write %s\n", zip.c_str());
    return 1;
  }
  std::vector<kbx2recomp::ZipEntry>().swap(entries);
  {
    App chosen(nullptr);
    chosen.use_game_file(zip.string());
    if (chosen.check_state != 0) {
      std::fprintf(stderr, "bench_launcher_window: the set is not usable: %s\n", chosen.check_message.c_str());
      return 1;
    }
  }

  std::vector<double> bare, full;
  for (int run = 0; run < runs; run++) {
    bare.push_back(BareStart());
    full.push_back(LauncherStart());
  }
  if (Median(full) < 0) {
    std::fprintf(stderr, "bench_launcher_window: no window (run it on a display)\n");
    return 1;
  }
  std::printf("start to the first frame%s: %.3f s (goal 1 s), %.1fx a bare window's (%.3f s); %d runs, medians\n",
              game.empty() ? "" : " with the game's feature list", Median(full), Median(full) / Median(bare),
              Median(bare), runs);
  const Path many = ManyNames(root);
  BenchPages(100, many);
  BenchListing(many, runs);
  launcher::override_executable_folder(Path());
  std::filesystem::remove_all(root);
  return 0;
}
