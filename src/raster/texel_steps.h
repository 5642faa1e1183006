#pragma once
// The number rules that decide which texel each pixel of a scaled or turned blit takes. Both
// blits use these same rules, so the unturned fast blit gives exactly the general one's pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace texel_steps {

// Corners this far out are past anything a float can place to the pixel; such a picture
// is refused rather than walked row by row.
constexpr float kMaxPosition = 16777216.0f;
// Steps beyond any texture width behave the same after clamping; bounding them keeps the
// integer conversion defined.
constexpr float kMaxStep = 1048576.0f;
constexpr int32_t kFracUnit = 100000;

inline int32_t stepTexel(int32_t t, int32_t step, int32_t frac, int32_t& acc, int32_t max) {
  t += step;
  acc += frac;
  if (acc >= kFracUnit) {
    ++t;
    acc -= kFracUnit;
  }
  return std::clamp(t, 0, max);
}

// Splits a per-column step into whole texels and hundred-thousandths.
inline void splitStep(float d, int32_t& whole, int32_t& frac) {
  d = std::clamp(d, -kMaxStep, kMaxStep);
  const float w = std::floor(d);
  whole = static_cast<int32_t>(w);
  frac = static_cast<int32_t>(std::nearbyint((d - w) * static_cast<float>(kFracUnit)));
}

// The start texel, held inside the texture: float error at a corner must not read outside it.
inline int32_t texel(float t, int32_t max) {
  const float f = std::floor(t);
  if (!(f > 0.0f)) return 0;
  if (f >= static_cast<float>(max)) return max;
  return static_cast<int32_t>(f);
}

// Where stepTexel stands after k steps from t with no fraction gathered: each step moves the
// same way (never back), so holding the end inside the texture once is the same as at every step.
inline int32_t advanceTexel(int32_t t, int32_t step, int32_t frac, int64_t k, int32_t max, int32_t& acc) {
  const int64_t gathered = k * frac;
  acc = static_cast<int32_t>(gathered % kFracUnit);
  const int64_t moved = int64_t(t) + k * step + gathered / kFracUnit;
  return static_cast<int32_t>(std::clamp<int64_t>(moved, 0, max));
}

}  // namespace texel_steps
