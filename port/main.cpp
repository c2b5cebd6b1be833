// The game program.
#include "port/program.h"

int main(int argc, char** argv) { return port::Main(argc, argv); }
