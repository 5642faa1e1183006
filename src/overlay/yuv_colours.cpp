/*
 * Turns a clip's matrix and range into the 16.16 factors yuvToRgb uses, so converting a sample
 * takes only integer arithmetic.
 */
#include "overlay/yuv_colours.h"

#include <cmath>

YuvFactors yuvFactorsFor(const YuvColours& colours) {
  // Each matrix is its red and blue weights; green takes the rest.
  double kr = 0.299, kb = 0.114;
  switch (colours.matrix) {
    case YuvMatrix::Bt601: break;
    case YuvMatrix::Bt709: kr = 0.2126, kb = 0.0722; break;
    case YuvMatrix::Bt2020: kr = 0.2627, kb = 0.0593; break;
    case YuvMatrix::Smpte240m: kr = 0.212, kb = 0.087; break;
    case YuvMatrix::Fcc: kr = 0.30, kb = 0.11; break;
  }
  const double kg = 1 - kr - kb;
  // Limited luma has 219 steps: 255/219 becomes 76309, and 235 gives (219 * 76309 + 32768) >> 16 =
  // 255.
  const double lumaScale = colours.fullRange ? 1.0 : 255.0 / 219.0;
  const double chromaScale = colours.fullRange ? 1.0 : 255.0 / 224.0;
  auto fixed = [](double v) { return int32_t(std::lround(v * 65536.0)); };
  // Positional, so the order must match YuvFactors; both green factors are positive because
  // yuvToRgb subtracts them.
  return YuvFactors{fixed(lumaScale),
                    colours.fullRange ? 0 : 16,
                    fixed(2 * (1 - kr) * chromaScale),
                    fixed(2 * kb * (1 - kb) / kg * chromaScale),
                    fixed(2 * kr * (1 - kr) / kg * chromaScale),
                    fixed(2 * (1 - kb) * chromaScale)};
}
