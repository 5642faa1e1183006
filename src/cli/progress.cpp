/*
 * Counts finished units and prints at limited intervals. One mutex guards the count, the last
 * print time and the printed flag, so finish stays silent unless step has already printed
 * something.
 */
#include "cli/progress.h"

#include <cstdio>

Progress::Progress(std::string what, int total)
    : what_(std::move(what)), total_(total), start_(std::chrono::steady_clock::now()), last_(start_) {}

void Progress::step() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++done_;
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(500)) return;
  last_ = now;
  printed_ = true;
  std::fprintf(stderr, "rotopix: %s: %d of %d\n", what_.c_str(), done_, total_);
}

void Progress::finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (printed_) std::fprintf(stderr, "rotopix: %s: done\n", what_.c_str());
}
