#pragma once
#include <chrono>
#include <mutex>
#include <string>

// Progress of a long command on stderr. Quiet for the first second, so short runs print
// nothing; then at most twice a second. Safe to call from several threads.
class Progress {
 public:
  Progress(std::string what, int total);
  void step();  // one more unit done
  void finish();

 private:
  std::string what_;
  int total_, done_ = 0;
  bool printed_ = false;
  std::chrono::steady_clock::time_point start_, last_;
  std::mutex mutex_;
};
