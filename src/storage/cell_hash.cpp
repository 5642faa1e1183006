#include "storage/cell_hash.h"

#include <cstring>

namespace {

// A four-lane multiply-rotate hash in the manner of xxHash64: fast enough to run over every
// cell of a document on each history snapshot.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline uint64_t load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline uint64_t round64(uint64_t acc, uint64_t input) { return rotl(acc + input * kPrime2, 31) * kPrime1; }
inline uint64_t merge(uint64_t acc, uint64_t lane) { return (acc ^ round64(0, lane)) * kPrime1 + kPrime4; }

uint64_t hashBytes(const unsigned char* p, size_t size, uint64_t seed) {
  const unsigned char* end = p + size;
  uint64_t h;
  if (size >= 32) {
    uint64_t v1 = seed + kPrime1 + kPrime2, v2 = seed + kPrime2, v3 = seed, v4 = seed - kPrime1;
    const unsigned char* limit = end - 32;
    do {
      v1 = round64(v1, load64(p));
      v2 = round64(v2, load64(p + 8));
      v3 = round64(v3, load64(p + 16));
      v4 = round64(v4, load64(p + 24));
      p += 32;
    } while (p <= limit);
    h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
    h = merge(merge(merge(merge(h, v1), v2), v3), v4);
  } else {
    h = seed + kPrime5;
  }
  h += size;
  for (; p + 8 <= end; p += 8) h = rotl(h ^ round64(0, load64(p)), 27) * kPrime1 + kPrime4;
  for (; p < end; ++p) h = rotl(h ^ (*p * kPrime5), 11) * kPrime1;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

}  // namespace

CellContentKey cellContentKey(const Image* image) {
  CellContentKey key;
  if (!image || !image->pixels || image->width <= 0 || image->height <= 0) return key;
  key.width = image->width;
  key.height = image->height;
  const size_t rowBytes = size_t(image->width) * 4;
  uint64_t h = uint64_t(image->width) << 32 | uint32_t(image->height);
  for (int y = 0; y < image->height; ++y) {
    h = hashBytes(reinterpret_cast<const unsigned char*>(image->row(y)), rowBytes, h);
  }
  key.hash = h;
  return key;
}
