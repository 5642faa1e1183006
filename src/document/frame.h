#pragma once
#include <cstdint>

// How long a frame shows when it states no duration of its own: the animation's 12 a second.
constexpr double kDefaultFrameMs = 1000.0 / 12;
// Durations a user may give a frame, in milliseconds.
constexpr int32_t kMinFrameMs = 1, kMaxFrameMs = 60000;

// What a frame is beside its cells.
struct Frame {
  int32_t durationMs = 0;  // 0: the animation's rate (kDefaultFrameMs, or an export's --fps)
};

// The frame's duration in milliseconds at `defaultMs` for frames without one.
inline double frameMs(const Frame& frame, double defaultMs = kDefaultFrameMs) {
  return frame.durationMs > 0 ? double(frame.durationMs) : defaultMs;
}
