// The game program's main loop when it runs with a window.
#pragma once

namespace port {

struct Port;

// window.cpp: until the player quits (or --frames have run). 0 when the
// loop ended normally, 1 when SDL, the window or the presenter could not be
// started.
int RunWindowed(Port& port);

}  // namespace port
