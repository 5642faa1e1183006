#pragma once
// A disk that fills up, for this process only: while a FileSizeLimit is alive no file can
// grow past `bytes`, so a write beyond that fails part-way (the file keeps what fitted), as
// it would on a full disk. Works for root too, unlike a read-only folder.
#include <cstdint>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

class FileSizeLimit {
 public:
  static constexpr bool available() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
  }
  FileSizeLimit() = default;
  explicit FileSizeLimit(uint64_t bytes) { set(bytes); }
  ~FileSizeLimit() { clear(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  void set(uint64_t bytes) {
#ifndef _WIN32
    if (!active_) {
      getrlimit(RLIMIT_FSIZE, &before_);
      // Past the limit the system sends SIGXFSZ, which would end the process; ignored, the
      // write fails with EFBIG instead.
      previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    rlimit limit = before_;
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
    active_ = true;
#else
    (void)bytes;
#endif
  }
  void clear() {
#ifndef _WIN32
    if (!active_) return;
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previousHandler_);
    active_ = false;
#endif
  }

 private:
  bool active_ = false;
#ifndef _WIN32
  rlimit before_{};
  void (*previousHandler_)(int) = SIG_DFL;
#endif
};
