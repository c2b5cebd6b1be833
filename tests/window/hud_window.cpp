// A test build of the game window whose HUD shows lines and boxes of its
// own (this build's game record makes none): the program's options, its
// run, then the window with the HUD set before the first frame. For the
// pictures a person looks at (screenshots.sh).
//   hud_window --rom SET [option...]
#include <cstdio>
#include <string>

#include "port/options.h"
#include "port/port.h"
#include "port/window.h"
#include "recomp/hud.h"

int main(int argc, char** argv) {
  port::Port run;
  if (port::ParseOptions(argc, argv, run.options) != port::Parsed::kRun) return 2;
  std::string error;
  if (!run.Init(error)) {
    std::fprintf(stderr, "hud_window: %s\n", error.c_str());
    return 1;
  }
  kbx2recomp::SetHud({{0.02f, 0.03f, -1, "P1 COMBO 12 HITS"},
                      {0.98f, 0.03f, 1, "FRAME +3"},
                      {0.5f, 0.45f, 0, "HUD CENTRED"},
                      {0.5f, 0.9f, 0, "bottom line, 5x8 font ~ ?"}});
  kbx2recomp::SetBoxes({{40, 60, 60, 40, 255, 40, 40, 0},
                        {120, 60, 60, 40, 40, 255, 40, 128},
                        {200, 60, 60, 40, 40, 80, 255, 255},
                        {360, 150, 60, 40, 255, 255, 0, 128}});
  const int status = port::RunWindowed(run);
  run.Finish();
  return status;
}
