#include "storage/cell_hash.h"

#include <array>
#include <cstring>

namespace {

// Runs over every cell of the document on each history snapshot, so it must go at memory
// speed: eight independent lanes of 32 x 32 -> 64-bit multiplies (which compilers turn into
// vector code), keyed per stripe position so moved pixels change the result, in the manner of XXH3.
constexpr int kLanes = 8;
constexpr int kStripeBytes = kLanes * 8;
constexpr int kStripesPerBlock = 16;

constexpr uint64_t splitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::array<uint64_t, kStripesPerBlock + 2 * kLanes> makeSecret() {
  std::array<uint64_t, kStripesPerBlock + 2 * kLanes> secret{};
  uint64_t state = 0x726F746F706978ull;
  for (uint64_t& s : secret) s = splitMix(state);
  return secret;
}
constexpr auto kSecret = makeSecret();

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime32 = 0x9E3779B1ull;

inline uint64_t load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void accumulateStripe(uint64_t* acc, const unsigned char* p, const uint64_t* secret) {
  for (int i = 0; i < kLanes; ++i) {
    const uint64_t data = load64(p + 8 * i);
    const uint64_t key = data ^ secret[i];
    acc[i ^ 1] += data;  // keeps every bit of the data even where the product loses it
    acc[i] += (key & 0xFFFFFFFFull) * (key >> 32);
  }
}

inline void scramble(uint64_t* acc) {
  const uint64_t* secret = kSecret.data() + kStripesPerBlock;
  for (int i = 0; i < kLanes; ++i) {
    uint64_t a = acc[i];
    a ^= a >> 47;
    a ^= secret[i];
    acc[i] = a * kPrime32;
  }
}

void accumulateRow(uint64_t* state, const unsigned char* p, size_t size) {
  // A local copy: the pixel bytes could alias the state for all the compiler knows.
  uint64_t acc[kLanes];
  std::memcpy(acc, state, sizeof acc);
  const size_t stripes = size / kStripeBytes;
  size_t s = 0;
  for (; s + kStripesPerBlock <= stripes; s += kStripesPerBlock) {
    for (int k = 0; k < kStripesPerBlock; ++k) {
      accumulateStripe(acc, p + (s + k) * kStripeBytes, kSecret.data() + k);
    }
    scramble(acc);
  }
  for (int k = 0; s < stripes; ++s, ++k) accumulateStripe(acc, p + s * kStripeBytes, kSecret.data() + k);
  unsigned char tail[kStripeBytes] = {};
  const size_t rest = size % kStripeBytes;
  std::memcpy(tail, p + stripes * kStripeBytes, rest);
  accumulateStripe(acc, tail, kSecret.data() + kStripesPerBlock + kLanes - 1);
  acc[0] += size;
  scramble(acc);  // ends every row, so rows cannot trade places unnoticed
  std::memcpy(state, acc, sizeof acc);
}

inline uint64_t avalanche(uint64_t h) {
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime1;
  h ^= h >> 32;
  return h;
}

}  // namespace

CellContentKey cellContentKey(const Image* image) {
  CellContentKey key;
  if (!image || !image->pixels || image->width <= 0 || image->height <= 0) return key;
  key.width = image->width;
  key.height = image->height;
  uint64_t acc[kLanes];
  for (int i = 0; i < kLanes; ++i) acc[i] = kSecret[i] ^ (uint64_t(image->width) << 32 | uint32_t(image->height));
  const size_t rowBytes = size_t(image->width) * 4;
  for (int y = 0; y < image->height; ++y) {
    accumulateRow(acc, reinterpret_cast<const unsigned char*>(image->row(y)), rowBytes);
  }
  uint64_t h = 0;
  for (int i = 0; i < kLanes; ++i) h = avalanche(h ^ acc[i]) + kPrime1 * uint64_t(i + 1);
  key.hash = avalanche(h);
  return key;
}
