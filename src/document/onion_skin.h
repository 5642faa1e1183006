#pragma once
#include <cstdint>

// The onion skin switched on without a held key: the frames before and after the current one
// beneath it, each further one fainter.
struct OnionSkin {
  static constexpr int32_t kMaxRange = 3;
  bool on = false;
  int32_t range = 1;  // frames shown on each side, 1 to kMaxRange
};
