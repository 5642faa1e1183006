/*
 * Walks the headers of PNG and BMP bytes to compare the sizes they state with the bytes really
 * there, without decoding a pixel. Input of another format passes both checks, so they can be run
 * one after the other on the same bytes. The PNG functions share one chunk walker, which relies on
 * isPng having been asked first.
 */
#include "storage/picture_guard.h"

#include <algorithm>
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
    // The 12 bytes are a chunk's length, type and CRC. Since at never passes size, the subtraction
    // cannot wrap.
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

bool bmpRowsPresent(const unsigned char* bytes, size_t size) {
  if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M') return true;
  if (size < 26) return false;
  const auto u16 = [&](size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; };
  const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  const int64_t infoSize = u32(14);
  int64_t width, height, bits;
  if (infoSize == 12) {  // the oldest header: 16-bit sizes
    width = u16(18);
    height = u16(20);
    bits = u16(24);
  } else {
    if (size < 30) return false;
    width = int32_t(u32(18));
    height = int32_t(u32(22));
    bits = u16(28);
  }
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || bits <= 0 || bits > 32) return true;  // the decoder refuses these itself
  // An offset pointing into the headers is moved to their end, so header bytes are not counted as
  // pixels.
  const int64_t start = std::max<int64_t>(u32(10), 14 + infoSize);
  const int64_t available = int64_t(size) - start;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes in a stride of 12, so two rows
  // need at least 12 + 9 = 21.
  const int64_t rowBytes = (width * bits + 7) / 8, stride = (width * bits + 31) / 32 * 4;
  // The last row's padding is often left out. Divided rather than multiplied, so absurd
  // sizes cannot overflow.
  return rowBytes <= available && height - 1 <= (available - rowBytes) / stride;
}

bool pngChunksSound(const unsigned char* bytes, size_t size) {
  if (!isPng(bytes, size)) return true;
  return walkPngChunks(bytes, size, [](size_t, size_t, const unsigned char*) {});
}

bool withoutEmptyPngData(const unsigned char* bytes, size_t size, std::vector<unsigned char>& out) {
  out.clear();
  if (!isPng(bytes, size)) return false;
  bool anyEmpty = false;
  // A first walk only looks, so a file without empty IDAT chunks is not copied.
  walkPngChunks(bytes, size, [&](size_t, size_t length, const unsigned char* type) {
    if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) anyEmpty = true;
  });
  if (!anyEmpty) return false;
  out.assign(bytes, bytes + kPngSignatureSize);
  walkPngChunks(bytes, size, [&](size_t at, size_t length, const unsigned char* type) {
    if (length == 0 && std::memcmp(type, "IDAT", 4) == 0) return;
    // Chunks are copied whole with their CRC, which stays valid; bytes after IEND are dropped.
    out.insert(out.end(), bytes + at, bytes + at + length + 12);
  });
  return true;
}
