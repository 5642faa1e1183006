#include "app/pass_log.h"

#include <chrono>
#include <cstdio>

#include "platform/screen.h"

namespace {
// The steady clock is CLOCK_MONOTONIC, which outside tools (the stroke driver) read too.
int64_t nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void passBegins(PassLog& log) {
  if (log.on) log.passStartMicros = nowMicros();
}

void passWaits(PassLog& log) {
  if (log.on) log.waitStartMicros = nowMicros();
}

void passEnds(PassLog& log) {
  if (!log.on) return;
  const int64_t end = nowMicros();
  const Screen& s = screen();
  // Presents held back by the pacing go out during the wait, so they count here too.
  std::fprintf(stderr, "pass t=%.6f work_us=%lld wait_us=%lld presents=%lld rects=%lld px=%lld last_present=%.6f\n",
               double(log.passStartMicros) * 1e-6, (long long)(log.waitStartMicros - log.passStartMicros),
               (long long)(end - log.waitStartMicros), (long long)(s.presents - log.presents),
               (long long)(s.presentedRects - log.rects), (long long)(s.presentedPixels - log.pixels), double(s.lastPresentMicros) * 1e-6);
  log.presents = s.presents;
  log.rects = s.presentedRects;
  log.pixels = s.presentedPixels;
}
