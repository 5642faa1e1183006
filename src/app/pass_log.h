#pragma once
#include <cstdint>

// One line per pass on standard error, for measuring the loop from outside (the
// ROTOPIX_LOG_PASSES environment variable): when the pass began, how long its work and the
// wait after it took, and what was presented since the previous line. Off, it reads no clock.
struct PassLog {
  bool on = false;
  int64_t passStartMicros = 0, waitStartMicros = 0;
  int64_t presents = 0, rects = 0, pixels = 0;  // the screen's counts at the previous line
};

void passBegins(PassLog& log);
void passWaits(PassLog& log);  // the work is done, the wait for the next pass begins
void passEnds(PassLog& log);   // the wait is over: the line is printed
