#pragma once
#include <cstdint>

// The colour matrices a clip can name for its YCbCr samples.
enum class YuvMatrix { Bt601, Bt709, Bt2020, Smpte240m, Fcc };

// How a clip's samples turn into RGB: the matrix and whether luma spans 16-235 (limited, the
// usual) or 0-255 (full). Clips that say nothing are taken as BT.601 limited, as ffmpeg
// takes them, so a picture looks the same here as in ffmpeg's own conversion.
struct YuvColours {
  YuvMatrix matrix = YuvMatrix::Bt601;
  bool fullRange = false;
};

// Fixed-point factors (16 fractional bits) for one YuvColours.
struct YuvFactors {
  int32_t luma, lumaOffset, rv, gu, gv, bu;
};
YuvFactors yuvFactorsFor(const YuvColours& colours);

// One sample, 0xFFRRGGBB.
inline uint32_t yuvToRgb(const YuvFactors& f, int y, int u, int v) {
  const int32_t c = (y - f.lumaOffset) * f.luma + (1 << 15);
  u -= 128;
  v -= 128;
  auto clamp = [](int32_t x) { return uint32_t(x < 0 ? 0 : x > 255 ? 255 : x); };
  return 0xFF000000u | clamp((c + f.rv * v) >> 16) << 16 | clamp((c - f.gu * u - f.gv * v) >> 16) << 8 |
         clamp((c + f.bu * u) >> 16);
}
