// launcher_pictures: pictures of the launcher's window for a person to look
// at: the Game page in each of its states (no set, a set refused, a usable
// one, the game program missing, playing, stopped with code 3, a failed
// start, the switches on, a long path, a path of a million characters, a
// path launcher.ini cannot hold, the focus on Play, the in-app browser
// with entries and empty), the Features page (a made-up list, a search, no
// features, no program, the game program's own list when it is built) and
// the Controllers page (no gamepad, the virtual gamepad held, a waiting chip,
// player 2), at 980x660 and 1600x1000 points, light and dark. Each is taken by the program's own
// loop in a hidden window, with the fake game and stand-in sets in a
// temporary home. Run it on a display (with_display.sh):
//   with_display.sh launcher_pictures OUT [NAME]
// (NAME: only the states whose names begin with it)
#include <SDL3/SDL.h>

#include <cstdio>
#include <functional>

#include "imgui_internal.h"

#include "launcher/ui/ui.h"
#include "tests/file/test_paths.h"
#include "tests/launcher_window/window_test_support.h"

namespace launcher::test {
namespace {

using Prepare = std::function<void(const Path& home, const Path& programs, std::vector<std::unique_ptr<ScopedEnv>>& env)>;
using During = std::function<void(Loop& loop)>;

struct State {
  const char* name;
  const char* press;  // the sequence played before the picture
  Prepare prepare;
  During during;      // after the start, before the first turn
  // a run's picture waits while the game runs: this one is taken by hand
  bool while_playing = false;
  float scroll = 0;  // the page area scrolled down this far, points
};

void Install(const Path& programs);

constexpr const char* kFeatureList =
    "widescreen_walls\tDisplay\t2\tWalls in widescreen\tDraws the stage's walls past the old edges of the "
    "picture.\n"
    "scanlines\tDisplay\t0\tScanlines\tDarkens every other line, as on the cabinet's screen.\tOff|Light|Heavy\n"
    "smoothing\tDisplay\t0\tSmoothing\tHow the picture is scaled to the window.\tSharp pixels|Soft\n"
    "run_ahead\tLatency\t2\tRun-ahead\tCuts the input lag by running frames ahead and rewinding.\n"
    "hitboxes\tTraining\t36\tHit boxes\tShows the boxes that hit and are hit.\n"
    "frame_meter\tTraining\t36\tFrame meter\tCounts the start-up, active and recovery frames of each move.\n"
    "input_display\tTraining\t36\tInput display\tLists the last inputs of both players.\n"
    "skip_intro\tExtras\t2\tSkip intro\tStarts at the title screen.\n";

Prepare Listing(const char* text) {
  return [text](const Path& home, const Path& programs, auto& env) {
    Install(programs);
    WriteText(home / "list.txt", text);
    env.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_LIST", (home / "list.txt").string()));
  };
}

// the virtual gamepad, its left and top buttons held, the left stick a
// little to the left and the right one half right: none of which moves the
// focus in the launcher
void HeldGamepad(Loop& loop) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  loop.gamepad_id = attach_test_gamepad();
  loop.gamepad = loop.gamepad_id ? SDL_OpenJoystick(loop.gamepad_id) : nullptr;
  if (!loop.gamepad) return;
  SDL_SetJoystickVirtualButton(loop.gamepad, SDL_GAMEPAD_BUTTON_WEST, true);
  SDL_SetJoystickVirtualButton(loop.gamepad, SDL_GAMEPAD_BUTTON_NORTH, true);
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_LEFTX, -6000);
  SDL_SetJoystickVirtualAxis(loop.gamepad, SDL_GAMEPAD_AXIS_RIGHTX, 16384);
}

void Install(const Path& programs) {
  std::filesystem::create_directories(programs);
  std::filesystem::copy_file(kbx2test::TestPath(FAKE_GAME_PATH), programs / "murkel_tovrin",
                             std::filesystem::copy_options::overwrite_existing);
}

void Choose(const std::string& path) {
  App chosen(nullptr);
  chosen.use_game_file(path);
}

std::string Usable(const Path& home) { return WriteUsableSet(kbx2recomp::SyntheticForm::Zip, home / "Games" / "Arcade"); }

// runs until the game has run and ended
void RunGame(Loop& loop) {
  loop.app->play();
  while (loop.app->process.running) turn(loop);
}

std::vector<State> States() {
  return {
      {"game-no-set", "0", [](const Path&, const Path& programs, auto&) { Install(programs); }, nullptr},
      {"game-refused", "0",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         const std::string set = WriteUsableSet(kbx2recomp::SyntheticForm::Folder, home / "Games" / "mtovj");
         std::filesystem::remove(Path(set) / "mt3.01");
         Choose(set);
       },
       nullptr},
      {"game-usable", "0",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         Choose(Usable(home));
       },
       nullptr},
      {"game-program-missing", "0", [](const Path& home, const Path&, auto&) { Choose(Usable(home)); }, nullptr},
      {"game-playing", "0",
       [](const Path& home, const Path& programs, auto& env) {
         Install(programs);
         Choose(Usable(home));
         env.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_WAIT", (home / "go").string()));
       },
       [](Loop& loop) { loop.app->play(); }, true},
      {"game-stopped", "0",
       [](const Path& home, const Path& programs, auto& env) {
         Install(programs);
         Choose(Usable(home));
         env.push_back(std::make_unique<ScopedEnv>("FAKE_GAME_EXIT", "3"));
       },
       RunGame},
      {"game-start-failed", "0",
       [](const Path& home, const Path& programs, auto&) {
         std::filesystem::create_directories(programs / "murkel_tovrin");  // a folder: no program
         Choose(Usable(home));
       },
       [](Loop& loop) { loop.app->play(); }},
      {"game-switches-on", "0",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         Choose(Usable(home));
         WriteText(home / "data" / "launcher.ini",
                   "[launcher]\npreset_chosen=1\n[game]\nrom=" + (home / "Games" / "Arcade" / "mtovj.zip").string() +
                       "\n[video]\nfullscreen=1\nwidescreen=1\n[audio]\nmuted=1\n");
       },
       nullptr},
      {"game-long-path", "0",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         Path folder = home / "Games";
         for (int i = 0; i < 8; i++) folder /= "a rather long folder name " + std::to_string(i);
         Choose(WriteUsableSet(kbx2recomp::SyntheticForm::Zip, folder));
       },
       nullptr},
      // a path of a million characters, the end of which is shown
      {"game-huge-path", "0",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         Choose((home / std::string(1 << 20, 'x')).string() + "/mtovj.zip");
       },
       nullptr},
      // a set whose folder's name launcher.ini cannot hold, chosen in the window
      {"game-unkept-path", "0", [](const Path&, const Path& programs, auto&) { Install(programs); },
       [](Loop& loop) {
         const Path home = loop.app->data_path.parent_path();
         loop.app->use_game_file(WriteUsableSet(kbx2recomp::SyntheticForm::Zip, home / "Games" / "line\nbreak"));
       }},
      // the keyboard's first press shows the focus; four more go down to Play
      {"game-focus-on-play", "rrdddd",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         Choose(Usable(home));
       },
       nullptr},
      {"browser", "RRAD",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         const Path games = home / "Games" / "Arcade";
         Choose(Usable(home));
         for (const char* folder : {"Mods", "old sets", "Screenshots"}) std::filesystem::create_directories(games / folder);
         for (const char* file : {"mtov.zip", "mtovj (backup).zip",
                                  "a very long file name of a set kept from years ago, before the move.zip",
                                  "readme.txt"}) {
           WriteText(games / file, "x");
         }
       },
       nullptr},
      {"browser-empty", "RRADA",
       [](const Path& home, const Path& programs, auto&) {
         Install(programs);
         std::filesystem::create_directories(home / "Games" / "Arcade" / "Empty");
         Choose(Usable(home));
       },
       nullptr},
      {"features-list", "1", Listing(kFeatureList), nullptr},
      {"features-search", "1f\"wide\"", Listing(kFeatureList), nullptr},
      {"features-no-match", "1f\"wide rewind\"", Listing(kFeatureList), nullptr},
      {"features-none", "1", Listing(""), nullptr},
      {"features-program-missing", "1", nullptr, nullptr},
#ifdef GAME_PROGRAM_PATH
      {"features-game", "1",
       [](const Path&, const Path& programs, auto&) {
         std::filesystem::create_directories(programs);
         std::filesystem::copy_file(kbx2test::TestPath(GAME_PROGRAM_PATH), programs / "murkel_tovrin",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       nullptr},
      {"features-game-end", "1",
       [](const Path&, const Path& programs, auto&) {
         std::filesystem::create_directories(programs);
         std::filesystem::copy_file(kbx2test::TestPath(GAME_PROGRAM_PATH), programs / "murkel_tovrin",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       nullptr, false, 100000},
#endif
      {"controllers-none", "2", nullptr, nullptr},
      {"controllers-gamepad", "2", nullptr, HeldGamepad},
      {"controllers-waiting", "2", nullptr,
       [](Loop& loop) {
         loop.app->capture_row = 6;
         loop.app->capture_device = 1;
       },
       false, 330},
      {"controllers-player-2", "2", nullptr,
       [](Loop& loop) {
         loop.app->player = 1;
         loop.app->bindings.keyboard[1][0] = SDL_SCANCODE_I;
         loop.app->bindings.keyboard[1][4] = SDL_SCANCODE_KP_4;
       },
       false, 330},
      {"controllers-end", "2", nullptr, nullptr, false, 100000},
  };
}

// one picture: the state prepared in a fresh home, the launcher started at
// this size and palette, the sequence played, the picture taken
bool Picture(const State& state, const char* size, bool dark, const Path& out) {
  kbx2recomp::test::TempFolder temp;
  const Path home = temp.path();
  const Path programs = home / "the launcher";
  std::vector<std::unique_ptr<ScopedEnv>> env;
  env.push_back(std::make_unique<ScopedEnv>("MURKEL_TOVRIN_HOME", (home / "data").string()));
  std::filesystem::create_directories(programs);
  override_executable_folder(programs);
  if (state.prepare) state.prepare(home, programs, env);

  const std::string name = std::string(state.name) + "-" + size + (dark ? "-dark" : "-light");
  const std::string prefix = (out / name).string();
  const char* argv[] = {"murkel_tovrin-launcher", "--size", size, "--press", state.press, "--screenshot",
                        prefix.c_str()};
  Loop loop;
  loop.error_box = false;
  if (!start_window(loop, parse_options(7, argv))) return false;
  ui::set_dark(dark);
  ui::apply_style(ui::scale());
  if (state.during) state.during(loop);
  if (state.scroll > 0) {
    const float scroll = ui::px(state.scroll);
    loop.frame_hook = [scroll](bool after) {
      ImGuiWindow* root = ImGui::FindWindowByName("##root");
      for (ImGuiWindow* window : GImGui->Windows) {
        if (!after && window->ParentWindow == root && window->WasActive && (window->Flags & ImGuiWindowFlags_ChildWindow) &&
            !(window->Flags & ImGuiWindowFlags_Popup)) {
          ImGui::SetScrollY(window, std::min(scroll, window->ScrollMax.y));
        }
      }
    };
  }
  if (state.while_playing) {
    for (int i = 0; i < 60; i++) turn(loop);
    std::string message;
    if (!save_picture(loop.renderer, prefix + ".png", message)) std::fprintf(stderr, "%s\n", message.c_str());
    WriteText(home / "go", "");
    while (loop.app->process.running) turn(loop);
  } else {
    for (int i = 0; i < 5000 && turn(loop); i++) {
    }
  }
  shut_down(loop);
  override_executable_folder(Path());
  std::printf("%s.png\n", prefix.c_str());
  return true;
}

}  // namespace
}  // namespace launcher::test

int main(int argc, char** argv) {
  using namespace launcher::test;
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: launcher_pictures OUT [NAME]\n");
    return 2;
  }
  const Path out = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(out);
  for (const char* size : {"980x660", "1600x1000"}) {
    for (bool dark : {false, true}) {
      for (const State& state : States()) {
        if (argc == 3 && std::string(state.name).rfind(argv[2], 0) != 0) continue;
        if (!Picture(state, size, dark, out)) return 1;
      }
    }
  }
  return 0;
}
