#include "app/clip_opening.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/screen.h"

namespace {

// What the opening thread hands over. Shared, because a thread the user gave up on may
// finish long after the wait: it then releases what it opened by itself.
struct Opening {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::unique_ptr<VideoFileSource> source;
  std::string why;
};

// Takes an Escape typed while waiting; every other key stays for what comes next.
bool escapeTyped() {
  InputQueue* queue = pendingInput();
  if (!queue) return false;
  for (const InputItem& item : queue->items()) {
    if (item.isKey && item.key == "\x1b") {
      queue->take(item.arrival);
      return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<VideoFileSource> openClipWhileWaiting(const InputState& input, const std::string& path,
                                                      int32_t startFrame, int32_t step, std::string& why) {
  // A FIFO or a device would block the open for good: only a plain file (or a link to one).
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) {
    why = "No such file";
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = "not a regular file";
    return nullptr;
  }

  return openWhileWaiting(
      input, path, [=](std::string& reason) { return VideoFileSource::open(path, startFrame, step, reason); }, why);
}

std::unique_ptr<VideoFileSource> openWhileWaiting(const InputState& input, const std::string& path,
                                                  const ClipOpener& open, std::string& why) {
  auto opening = std::make_shared<Opening>();
  std::thread([opening, open] {
    std::string reason;
    std::unique_ptr<VideoFileSource> source = open(reason);
    std::lock_guard<std::mutex> lock(opening->mutex);
    opening->source = std::move(source);
    opening->why = std::move(reason);
    opening->finished = true;
    opening->done.notify_all();
  }).detach();

  showPrompt(input, "Opening video " + path + " (Escape gives up)");
  sleepMs(1);  // presents the message
  std::unique_lock<std::mutex> lock(opening->mutex);
  while (!opening->done.wait_for(lock, std::chrono::milliseconds(30), [&] { return opening->finished; })) {
    lock.unlock();
    // Polls the window without starting a pass: keys typed meanwhile stay queued.
    const bool givenUp = escapeTyped() || keyHeld(kScanEscape);
    lock.lock();
    if (givenUp && !opening->finished) {
      why = "given up while it was being opened";
      return nullptr;
    }
  }
  why = opening->why;
  return std::move(opening->source);
}
