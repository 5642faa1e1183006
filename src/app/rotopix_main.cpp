#include "app/rotopix_main.h"

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/crash_recovery.h"
#include "app/exit_dialogue.h"
#include "app/main_loop.h"
#include "app/startup.h"

int runRotopix(int argc, char** argv) {
  RotopixState state;
  const std::string argument = argc > 1 && argv[1] ? argv[1] : "";
  if (!startUp(state, argument)) {
    std::fprintf(stderr, "rotopix: the window could not be opened\n");
    return 1;
  }
  runMainLoop(state);
  exitDialogue(state);
  markCleanExit();
  return 0;  // the state is released on the way out, in the program's release order
}
