#pragma once
// After the usual table, each figure as a multiple of its reference. With
// --benchmark_repetitions the fastest repetition of each counts, being the least disturbed by
// other work on the machine (add --benchmark_enable_random_interleaving=true on a busy one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The "min" statistic the reporter reads: register it with ComputeStatistics("min", fastest).
inline double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Column widths of the two names and of the figure, to suit the names a bench uses.
  explicit RatioReporter(int oursWidth = 16, int referenceWidth = 8, int figureWidth = 6)
      : oursWidth_(oursWidth), referenceWidth_(referenceWidth), figureWidth_(figureWidth) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration && r.aggregate_name != "min") continue;
      const std::string name = r.run_name.str();
      const double t = r.GetAdjustedRealTime();
      if (!times.count(name) || t < times[name]) times[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints ours / reference; with a goal above 0, whether the figure meets it.
  void ratio(const std::string& ours, const std::string& reference, double goal) {
    if (!times.count(ours) || !times.count(reference)) return;
    const double q = times[ours] / times[reference];
    if (goal > 0)
      std::printf("%-*s / %-*s = %*.2f (goal <= %.2f: %s)\n", oursWidth_, ours.c_str(), referenceWidth_,
                  reference.c_str(), figureWidth_, q, goal, q <= goal ? "met" : "missed");
    else
      std::printf("%-*s / %-*s = %*.2f\n", oursWidth_, ours.c_str(), referenceWidth_, reference.c_str(), figureWidth_,
                  q);
  }

  std::map<std::string, double> times;

 private:
  int oursWidth_, referenceWidth_, figureWidth_;
};
