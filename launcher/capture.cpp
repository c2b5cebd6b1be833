// The Controllers page captures bindings from here; until it does, every
// event goes on to Dear ImGui.
#include "launcher/app.h"

bool App::capture(const SDL_Event& event) { return false; }
