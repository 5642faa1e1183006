#include "app/rotopix_main.h"

// Grows into the whole program: display chooser, start-up, main loop, exit.
int runRotopix(int, char**) { return 0; }
