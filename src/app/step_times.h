#pragma once
#include <chrono>
#include <ctime>
#include <cstdint>

// Opt-in timings of the steps whose cost grows with the project (the environment variable
// ROTOPIX_LOG_TIMES set): one line "time STEP MILLISECONDS CPU_MILLISECONDS" on standard error
// per step, for bench/long_project.sh. The processor time (of all threads; wall time where the
// C library's clock gives no other) tells the step's own cost on a busy machine. Off, a step
// costs one test of the flag.
struct StepTimer {
  bool on = false;
  std::chrono::steady_clock::time_point started;
  std::clock_t cpuStarted = 0;
};

StepTimer startStep(bool on);
void logStep(const StepTimer& timer, const char* step);

// The history step a pass took, from the history position before and after it and whether
// its key was redo's: a new snapshot, an undo or a redo ("" when the position did not move).
// The numbers alone cannot tell them apart: a snapshot just below the top moves them as a redo does.
const char* historyStepName(int32_t positionBefore, int32_t positionAfter, bool redoKey);
