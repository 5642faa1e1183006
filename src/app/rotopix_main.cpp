/*
 * Runs the program from its arguments to its exit status: start-up, main loop, closing steps. One
 * state object is shared by them all.
 */
#include "app/rotopix_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/crash_recovery.h"
#include "app/exit_dialogue.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "app/video_options.h"

int runRotopix(int argc, char** argv) {
  RotopixState state;
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    if (argv[i]) arguments.push_back(argv[i]);
  const RunArguments parsed = parseRunArguments(arguments);
  if (!startUp(state, parsed.project, parsed)) {
    std::fprintf(stderr, "rotopix: the window could not be opened\n");
    return 1;
  }
  runMainLoop(state);
  // With quitAsked set the dialogue is skipped, but endRunCleanly still follows.
  if (!state.skeleton.quitAsked) exitDialogue(state);
  endRunCleanly(state);
  return 0;  // the state is released on the way out, in the program's release order
}
