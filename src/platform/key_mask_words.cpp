/*
 * Turns rows of pixels into key-mask words, where bit i of a word stands for its pixel i, and
 * returns non-zero when stored bits changed. scanKeyWords rebuilds whole words and can copy the
 * pixels in the same pass, while keyedOverRow composes a row over a fill colour and, through
 * putBits, updates bits from any starting column. Both pick an AVX2 or a narrow path by
 * keyWordsWideAvailable, and the two paths have to give the same pixels and bits.
 */
#include "platform/key_mask_words.h"

#include "platform/image.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// The target attributes below let single functions use AVX2 without the whole file being built for
// it, so this macro says that the code exists, not that the processor can run it.
#define ROTOPIX_KEY_WORDS_WIDE 1
#endif

namespace {

// The key bits of 64 pixels, copying them on the way when asked.
template <bool kCopy>
inline uint64_t keyBits64(const uint32_t* in, uint32_t* out) {
#if defined(__SSE2__)
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  const __m128i key = _mm_set1_epi32(0x00FF00FF);
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    if constexpr (kCopy) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), v);
    // The and drops the alpha byte, so 0x80FF00FF matches just as 0xFFFF00FF does; a matching lane
    // becomes all ones.
    const __m128i eq = _mm_cmpeq_epi32(_mm_and_si128(v, rgb), key);
    // movemask gathers the top bit of each of the four lanes, so step i = 3 fills bits 12..15.
    bits |= uint64_t(unsigned(_mm_movemask_ps(_mm_castsi128_ps(eq)))) << (4 * i);
  }
  return bits;
#else
  uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) {
    const uint32_t c = in[i];
    if constexpr (kCopy) out[i] = c;
    bits |= uint64_t(isKeyColour(c)) << i;
  }
  return bits;
#endif
}

template <bool kCopy>
uint64_t narrowWords(const uint32_t* in, uint32_t* out, uint64_t* words, int count) {
  uint64_t diff = 0;
  for (int w = 0; w < count; ++w) {
    const uint64_t b = keyBits64<kCopy>(in + 64 * w, kCopy ? out + 64 * w : nullptr);
    // Compared before the word is overwritten. The differences of all words are or-ed together, so
    // the result tells that something changed, not in which word.
    diff |= b ^ words[w];
    words[w] = b;
  }
  return diff;
}

#if ROTOPIX_KEY_WORDS_WIDE
// 32 pixels' key bits from four compares: the two packs keep one byte a pixel but interleave
// the 128-bit halves, which the permute puts back in pixel order for the byte mask.
[[gnu::target("avx2")]] inline uint32_t keyBits32(__m256i e0, __m256i e1, __m256i e2, __m256i e3) {
  // Signed saturation keeps an all-ones lane at -1 down to a 0xFF byte. After both packs the eight
  // 4-byte groups start at pixels 0, 8, 16, 24, 4, 12, 20, 28; taking groups 0, 4, 1, 5 and so on
  // restores 0, 4, 8, 12.
  const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(e0, e1), _mm256_packs_epi32(e2, e3));
  const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  return uint32_t(_mm256_movemask_epi8(ordered));
}

template <bool kCopy>
[[gnu::target("avx2")]] uint64_t wideWords(const uint32_t* in, uint32_t* out, uint64_t* words, int count) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i key = _mm256_set1_epi32(0x00FF00FF);
  uint64_t diff = 0;
  for (int w = 0; w < count; ++w) {
    __m256i eq[8];
    for (int i = 0; i < 8; ++i) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64 * w + 8 * i));
      if constexpr (kCopy) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64 * w + 8 * i), v);
      eq[i] = _mm256_cmpeq_epi32(_mm256_and_si256(v, rgb), key);
    }
    const uint64_t b = uint64_t(keyBits32(eq[0], eq[1], eq[2], eq[3])) |
                       uint64_t(keyBits32(eq[4], eq[5], eq[6], eq[7])) << 32;
    diff |= b ^ words[w];
    words[w] = b;
  }
  return diff;
}
#endif

}  // namespace

uint64_t scanKeyWordsNarrow(const uint32_t* in, uint32_t* out, uint64_t* words, int count) {
  return out ? narrowWords<true>(in, out, words, count) : narrowWords<false>(in, nullptr, words, count);
}

#if ROTOPIX_KEY_WORDS_WIDE
uint64_t scanKeyWordsWide(const uint32_t* in, uint32_t* out, uint64_t* words, int count) {
  return out ? wideWords<true>(in, out, words, count) : wideWords<false>(in, nullptr, words, count);
}
bool keyWordsWideAvailable() {
  // The processor is asked once, at the first call.
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#else
uint64_t scanKeyWordsWide(const uint32_t* in, uint32_t* out, uint64_t* words, int count) {
  return scanKeyWordsNarrow(in, out, words, count);
}
bool keyWordsWideAvailable() { return false; }
#endif

uint64_t scanKeyWords(const uint32_t* in, uint32_t* out, uint64_t* words, int count) {
  return keyWordsWideAvailable() ? scanKeyWordsWide(in, out, words, count) : scanKeyWordsNarrow(in, out, words, count);
}

namespace {
// Sets the bits of the n (1..64) pixels from column `at` to the low n of `bits`.
inline uint64_t putBits(uint64_t* words, int at, int n, uint64_t bits) {
  const int w = at >> 6, shift = at & 63;
  const uint64_t part = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
  bits &= part;
  uint64_t diff = setBits(words[w], part << shift, bits << shift);
  // With at = 10 and n = 64, word 0 takes 54 bits and word 1 the last 10, shifted down by 54. A
  // run that ends inside word w leaves the next word alone, which may belong to the next row.
  if (shift && shift + n > 64) diff |= setBits(words[w + 1], part >> (64 - shift), bits >> (64 - shift));
  return diff;
}

uint64_t keyedOverFew(const uint32_t* in, uint32_t* out, int count, uint32_t under) {
  uint64_t bits = 0;
  for (int i = 0; i < count; ++i) {
    const bool key = isKeyColour(in[i]);
    out[i] = key ? under : in[i];
    bits |= uint64_t(key) << i;
  }
  return bits;
}

uint64_t keyedOverRowNarrow(const uint32_t* in, uint32_t* out, int count, uint32_t under, uint64_t* words, int x,
                            uint64_t keep) {
  uint64_t diff = 0;
  // Blocks count from the first pixel, not from a word border, so one block may straddle two mask
  // words; putBits splits it.
  for (int i = 0; i < count; i += 64) {
    const int n = count - i < 64 ? count - i : 64;
    diff |= putBits(words, x + i, n, keyedOverFew(in + i, out + i, n, under) & keep);
  }
  return diff;
}

#if ROTOPIX_KEY_WORDS_WIDE
[[gnu::target("avx2")]] uint64_t keyedOverRowWide(const uint32_t* in, uint32_t* out, int count, uint32_t under,
                                                   uint64_t* words, int x, uint64_t keep) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF), key = _mm256_set1_epi32(0x00FF00FF);
  const __m256i fill = _mm256_set1_epi32(int(under));
  uint64_t diff = 0;
  for (int i = 0; i < count; i += 64) {
    const int n = count - i < 64 ? count - i : 64;
    uint64_t bits = 0;
    int k = 0;
    for (; k + 8 <= n; k += 8) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + k));
      const __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(v, rgb), key);
      const unsigned lanes = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(keyed)));
      // In place (an image lent its place in the frame) only key pixels can change.
      if (in != out || lanes != 0)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + k), _mm256_blendv_epi8(v, fill, keyed));
      bits |= uint64_t(lanes) << k;
    }
    // With n = 21 the loop stops at k = 16 and the last 5 pixels go one by one, their bits moved
    // up by 16. A full block skips this, as a shift by 64 is undefined.
    if (k < n) bits |= keyedOverFew(in + i + k, out + i + k, n - k, under) << k;
    diff |= putBits(words, x + i, n, bits & keep);
  }
  return diff;
}
#endif
}  // namespace

// A keep of 0 does not skip the mask: putBits then clears the bits of the whole run, so columns
// marked see-through before become opaque.
uint64_t keyedOverRow(const uint32_t* in, uint32_t* out, int count, uint32_t under, uint64_t* words, int x) {
  // Where `under` is not the key colour nothing written is see-through.
  const uint64_t keep = isKeyColour(under) ? ~uint64_t(0) : 0;
#if ROTOPIX_KEY_WORDS_WIDE
  if (keyWordsWideAvailable()) return keyedOverRowWide(in, out, count, under, words, x, keep);
#endif
  return keyedOverRowNarrow(in, out, count, under, words, x, keep);
}
