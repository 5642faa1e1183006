#include "raster/selection_outline.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The mask is read as bit rows, one bit per pixel in blocks of 32 columns: which pixels are
// selected and which unselected. Borders then come from a few shifts and ors per block, and
// the many blocks without a border pixel are plain fills.
constexpr int kBlock = 32;

struct BlockBits {
  uint32_t selected, unselected;
};

void readBits(const uint32_t* m, int width, BlockBits* bits) {
  int b = 0, x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i unselected = _mm_set1_epi32(static_cast<int>(kUnselected));
  // Saturating packs keep a value zero exactly when it was zero, so one byte per pixel tells
  // whether the pixel equals the value compared with.
  auto zeroBits = [&](const __m128i* v) {
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[3]));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
  };
  for (; x + kBlock <= width; ++b, x += kBlock) {
    const __m128i* p = reinterpret_cast<const __m128i*>(m + x);
    __m128i v[8], u[8];
    for (int k = 0; k < 8; ++k) {
      v[k] = _mm_loadu_si128(p + k);
      u[k] = _mm_xor_si128(v[k], unselected);
    }
    bits[b].selected = zeroBits(v) | zeroBits(v + 4) << 16;
    bits[b].unselected = zeroBits(u) | zeroBits(u + 4) << 16;
  }
#endif
  for (; x < width; ++b, x += kBlock) {
    uint32_t sel = 0, unsel = 0;
    for (int i = 0; i < kBlock && x + i < width; ++i) {
      sel |= static_cast<uint32_t>(m[x + i] == kSelected) << i;
      unsel |= static_cast<uint32_t>(m[x + i] == kUnselected) << i;
    }
    bits[b] = {sel, unsel};
  }
}

void fillRun(uint32_t* out, int n, uint32_t colour) {
#if defined(__SSE2__)
  if (n == kBlock) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
    __m128i* p = reinterpret_cast<__m128i*>(out);
    for (int k = 0; k < kBlock / 4; ++k) _mm_storeu_si128(p + k, v);
    return;
  }
#endif
  std::fill(out, out + n, colour);
}

// A block with a border: each pixel the border colour, clear or the tint by its bits.
void mixedRun(uint32_t* out, int n, uint32_t border, uint32_t unsel, uint32_t tint) {
#if defined(__SSE2__)
  if (n == kBlock) {
    const __m128i lanes = _mm_setr_epi32(1, 2, 4, 8);
    const __m128i borderColour = _mm_set1_epi32(static_cast<int>(kSelectionBorder));
    const __m128i tintColour = _mm_set1_epi32(static_cast<int>(tint));
    __m128i* p = reinterpret_cast<__m128i*>(out);
    for (int k = 0; k < kBlock / 4; ++k) {
      // Four pixels' bits, one a lane, as all-ones or all-zero lanes.
      const __m128i b = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int(border >> (4 * k) & 15u)), lanes), lanes);
      const __m128i u = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int(unsel >> (4 * k) & 15u)), lanes), lanes);
      const __m128i inside = _mm_andnot_si128(u, tintColour);
      _mm_storeu_si128(p + k, _mm_or_si128(_mm_and_si128(b, borderColour), _mm_andnot_si128(b, inside)));
    }
    return;
  }
#endif
  for (int i = 0; i < n; ++i) out[i] = (border >> i & 1u) ? kSelectionBorder : (unsel >> i & 1u) ? 0u : tint;
}

}  // namespace

void updateSelectionOutline(const Image* mask, Image* outline, bool tinted) {
  if (!mask || !outline || !mask->pixels || !outline->pixels) return;
  const uint32_t tint = tinted ? kSelectionTint : 0u;
  const int count = std::min(mask->width, outline->width);
  const int rows = std::min(mask->height, outline->height);
  if (count <= 0 || rows <= 0) return;

  // Bits of three mask rows (above, this, below); an empty block either side and an empty row
  // stand for the outside of the mask, which holds no selected pixel.
  const int blocks = (mask->width + kBlock - 1) / kBlock;
  const size_t stride = static_cast<size_t>(blocks) + 2;
  std::vector<BlockBits> ring(3 * stride, BlockBits{0, 0});
  const std::vector<BlockBits> outside(stride, BlockBits{0, 0});
  auto bitsOf = [&](int y) { return ring.data() + static_cast<size_t>(y % 3) * stride + 1; };
  readBits(mask->row(0), mask->width, bitsOf(0));

  for (int y = 0; y < rows; ++y) {
    // The slot of row y - 2 is free for row y + 1.
    if (y + 1 < mask->height) readBits(mask->row(y + 1), mask->width, bitsOf(y + 1));
    const BlockBits* here = bitsOf(y);
    const BlockBits* above = y > 0 ? bitsOf(y - 1) : outside.data() + 1;
    const BlockBits* below = y + 1 < mask->height ? bitsOf(y + 1) : outside.data() + 1;
    uint32_t* out = outline->row(y);
    for (int b = 0, x0 = 0; x0 < count; ++b, x0 += kBlock) {
      const int n = std::min(kBlock, count - x0);
      const uint32_t sel = here[b].selected, unsel = here[b].unselected;
      // Bit i of left is whether pixel i's left neighbour is selected; likewise right.
      const uint32_t left = sel << 1 | here[b - 1].selected >> (kBlock - 1);
      const uint32_t right = sel >> 1 | (here[b + 1].selected & 1u) << (kBlock - 1);
      const uint32_t border = unsel & (left | right | above[b].selected | below[b].selected);
      const uint32_t all = n == kBlock ? ~0u : (1u << n) - 1;
      // Without the tint every pixel but the border is clear, whatever the mask holds.
      if (border == 0 && (tint == 0 || (unsel & all) == all || (unsel & all) == 0)) {
        fillRun(out + x0, n, tint == 0 || (unsel & all) ? 0u : tint);
      } else {
        mixedRun(out + x0, n, border, unsel, tint);
      }
    }
  }
}
