// The launcher program, murkel_tovrin-launcher: the settings window from
// which the player chooses the ROM set, the features and the bindings and
// starts the game program beside it.
#include "launcher/window/window.h"

int main(int argc, char** argv) { return launcher::run_launcher(argc, argv); }
