#include "storage/picture_guard.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kPngSignatureSize = 8;

uint32_t readBigEndian32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool isPng(const unsigned char* bytes, size_t size) {
  static const unsigned char signature[kPngSignatureSize] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= kPngSignatureSize && std::memcmp(bytes, signature, kPngSignatureSize) == 0;
}

// Calls chunk(offset, length, type) for every chunk up to and including IEND; false when a
// chunk's header or body would run past the end.
template <typename Visit>
bool walkPngChunks(const unsigned char* bytes, size_t size, Visit chunk) {
  size_t at = kPngSignatureSize;
  while (true) {
    if (size - at < 12) return false;
    const uint64_t length = readBigEndian32(bytes + at);
    if (length > size - at - 12) return false;
    const unsigned char* type = bytes + at + 4;
    chunk(at, size_t(length), type);
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += size_t(length) + 12;
  }
}

}  // namespace

bool pngChunksSound(const unsigned char* bytes, size_t size) {
  if (!isPng(bytes, size)) return true;
  return walkPngChunks(bytes, size, [](size_t, size_t, const unsigned char*) {});
}

bool withoutEmptyPngData(const unsigned char* bytes, size_t size, std::vector<unsigned char>& out) {
  out.clear();
  if (!isPng(bytes, size)) return false;
  bool anyEmpty = false;
  walkPngChunks(bytes, size, [&](size_t, size_t length, const unsigned char* type) {
    if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) anyEmpty = true;
  });
  if (!anyEmpty) return false;
  out.assign(bytes, bytes + kPngSignatureSize);
  walkPngChunks(bytes, size, [&](size_t at, size_t length, const unsigned char* type) {
    if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) return;
    out.insert(out.end(), bytes + at, bytes + at + length + 12);
  });
  return true;
}
