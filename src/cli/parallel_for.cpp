/*
 * Threads, the caller's included, draw indices from one atomic counter until it passes count, so
 * slow items do not hold up the rest; work must tolerate concurrent calls.
 */
#include "cli/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void forEachIndex(int count, const std::function<void(int)>& work) {
  if (count <= 0) return;
  const int threads = std::max(1, std::min<int>(count, static_cast<int>(std::thread::hardware_concurrency())));
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}
