/*
 * Times a step between startStep and logStep, in wall and processor milliseconds, and names
 * history steps by how the position moved.
 */
#include "app/step_times.h"

#include <cstdio>

StepTimer startStep(bool on) {
  StepTimer timer;
  timer.on = on;
  if (on) {
    timer.started = std::chrono::steady_clock::now();
    timer.cpuStarted = std::clock();
  }
  return timer;
}

void logStep(const StepTimer& timer, const char* step) {
  // An empty name, which historyStepName gives for an unmoved position, prints nothing.
  if (!timer.on || !step || !*step) return;
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - timer.started;
  const double cpu = 1000.0 * double(std::clock() - timer.cpuStarted) / CLOCKS_PER_SEC;
  std::fprintf(stderr, "time %s %.1f %.1f\n", step, took.count(), cpu);
}

const char* historyStepName(int32_t positionBefore, int32_t positionAfter, bool redoKey) {
  // From position 3 to 4 is "redo" with the redo key, otherwise "snapshot".
  if (positionAfter > positionBefore) return redoKey ? "redo" : "snapshot";
  if (positionAfter < positionBefore) return "undo";
  return "";
}
