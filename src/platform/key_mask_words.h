#pragma once
#include <cstdint>

// Replaces the bits `part` of a mask word with `bits`; gives those that changed.
inline uint64_t setBits(uint64_t& word, uint64_t part, uint64_t bits) {
  const uint64_t fresh = (word & ~part) | bits;
  const uint64_t diff = fresh ^ word;
  word = fresh;
  return diff;
}

// The key-mask words of a run of whole words of one row (64 pixels a word, `count` words
// from `in`), copying the pixels to `out` on the way unless it is null. The words are
// replaced; gives the bits that changed. The wide form uses AVX2 and may be called only
// where keyWordsWideAvailable(); scanKeyWords picks the best the processor has.
uint64_t scanKeyWords(const uint32_t* in, uint32_t* out, uint64_t* words, int count);
uint64_t scanKeyWordsNarrow(const uint32_t* in, uint32_t* out, uint64_t* words, int count);
uint64_t scanKeyWordsWide(const uint32_t* in, uint32_t* out, uint64_t* words, int count);
bool keyWordsWideAvailable();

// A keyed copy of `count` pixels over `under`: key-coloured pixels of `in` give `under` in
// `out`, the others themselves. The key bits of what it writes go into the mask words of
// the row (`words`), the first pixel being column x. Gives the bits that changed.
uint64_t keyedOverRow(const uint32_t* in, uint32_t* out, int count, uint32_t under, uint64_t* words, int x);
