// The game program's whole course: started bare it hands over to the
// launcher; otherwise it reads its options, builds the run, runs it headless
// (or in its window) and ends it.
#pragma once

namespace port {

// program.cpp: the exit status.
int Main(int argc, const char* const* argv);

}  // namespace port
