// The game program with a window: its main loop, and the headless run's
// --present-test, which draws as the window would.
#pragma once

namespace port {

struct Port;

// window.cpp: until the player quits (or --frames have run). 0 when the
// loop ended normally, 1 when SDL, the window or the presenter could not be
// started.
int RunWindowed(Port& port);

// present_to_png.cpp: the shown picture drawn off-screen at --present-size
// (896 x 672 at 4:3 unless said) and written to the --present-test file;
// false, with "--present-test: " and the reason on standard error, when
// that fails.
bool PresentTest(const Port& port);

}  // namespace port
