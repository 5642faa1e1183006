#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_internal.h"

#ifdef _WIN32
#include <windows.h>
#endif

// Files are read as outside input: every size and offset is checked against the file's real
// length before anything is read or allocated, and the target Image changes only once the
// whole visible part has been read.

namespace {
constexpr int kFileHeaderSize = 14;
constexpr int kV4HeaderSize = 108;

uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void putU16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One colour channel of a 32-bit bit-fields pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  bool set(uint32_t m) {
    mask = m;
    if (m == 0) return true;
    shift = 0;
    while (!((m >> shift) & 1)) ++shift;
    bits = 0;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    return (m >> shift) == (bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1));  // contiguous only
  }
  uint32_t get(uint32_t pixel, uint32_t absent) const {
    if (mask == 0) return absent;
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    const uint32_t top = (1u << bits) - 1;  // fewer than 8 bits: the full value maps to 255
    return (v * 255 + top / 2) / top;
  }
};

struct BmpLayout {
  int64_t width = 0, height = 0;  // height > 0
  bool topDown = false;
  int bytesPerPixel = 0;
  int64_t stride = 0, dataOffset = 0;
  bool bitFields = false;  // 32-bit with masks
  bool alphaFromMask = false;
  Channel red, green, blue, alpha;
};

bool parseHeader(const uint8_t* h, size_t got, int64_t fileSize, BmpLayout& b) {
  if (got < kFileHeaderSize + 40 || h[0] != 'B' || h[1] != 'M') return false;
  const uint32_t offset = readU32(h + 10);
  const uint32_t infoSize = readU32(h + 14);
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) return false;
  const int32_t width = int32_t(readU32(h + 18));
  const int32_t height = int32_t(readU32(h + 22));
  const uint16_t bpp = readU16(h + 28);
  const uint32_t compression = readU32(h + 30);
  if (width <= 0 || height == 0 || height == INT32_MIN) return false;
  b.width = width;
  b.topDown = height < 0;
  b.height = height < 0 ? -int64_t(height) : height;
  int64_t headerEnd = kFileHeaderSize + int64_t(infoSize);
  if (bpp == 24 && compression == 0) {
    b.bytesPerPixel = 3;
  } else if (bpp == 32 && compression == 0) {
    b.bytesPerPixel = 4;
  } else if (bpp == 32 && (compression == 3 || compression == 6)) {
    b.bytesPerPixel = 4;
    b.bitFields = true;
    // With the short header the masks follow it; the longer headers hold them.
    const bool hasAlpha = compression == 6 || infoSize >= 56;
    if (infoSize == 40) headerEnd += hasAlpha ? 16 : 12;
    if (got < size_t(kFileHeaderSize + 40 + (hasAlpha ? 16 : 12))) return false;
    if (!b.red.set(readU32(h + 54)) || !b.green.set(readU32(h + 58)) || !b.blue.set(readU32(h + 62))) return false;
    if (hasAlpha && !b.alpha.set(readU32(h + 66))) return false;
    b.alphaFromMask = b.alpha.mask != 0;
  } else {
    return false;
  }
  b.stride = (b.width * bpp + 31) / 32 * 4;
  b.dataOffset = offset;
  if (b.dataOffset < headerEnd || b.dataOffset > fileSize) return false;
  // The last row's padding is often left out. Divided rather than multiplied: absurd sizes
  // would overflow the product.
  const int64_t available = fileSize - b.dataOffset;
  const int64_t lastRow = b.width * b.bytesPerPixel;
  return lastRow <= available && b.height - 1 <= (available - lastRow) / b.stride;
}

// Replaces the target in one step where the system allows it.
bool replaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return !ec;
#endif
}

bool seekTo(std::FILE* f, int64_t position) {
#ifdef _WIN32
  return _fseeki64(f, position, SEEK_SET) == 0;
#else
  return fseeko(f, off_t(position), SEEK_SET) == 0;
#endif
}
}  // namespace

bool loadBmp(Image* into, const std::string& path) {
  if (!drawable(into)) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size < uintmax_t(kFileHeaderSize + 40)) return false;
  const int64_t fileSize = size > uintmax_t(INT64_MAX / 2) ? INT64_MAX / 2 : int64_t(size);
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  uint8_t header[kFileHeaderSize + 124 + 16] = {};
  const size_t got = std::fread(header, 1, sizeof header, file.get());
  BmpLayout b;
  if (!parseHeader(header, got, fileSize, b)) return false;

  const int width = int(std::min<int64_t>(b.width, into->width));
  const int height = int(std::min<int64_t>(b.height, into->height));
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> line;
  try {
    pixels.resize(size_t(width) * size_t(height));
    line.resize(size_t(width) * size_t(b.bytesPerPixel));
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool anyAlpha = false;
  for (int y = 0; y < height; ++y) {
    const int64_t fileRow = b.topDown ? y : b.height - 1 - y;
    if (!seekTo(file.get(), b.dataOffset + fileRow * b.stride)) return false;
    if (std::fread(line.data(), 1, line.size(), file.get()) != line.size()) return false;
    uint32_t* out = pixels.data() + size_t(y) * size_t(width);
    const uint8_t* p = line.data();
    if (b.bytesPerPixel == 3) {
      for (int x = 0; x < width; ++x, p += 3) out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    } else if (!b.bitFields) {
      for (int x = 0; x < width; ++x, p += 4) {
        out[x] = readU32(p);
        anyAlpha |= p[3] != 0;
      }
    } else {
      for (int x = 0; x < width; ++x, p += 4) {
        const uint32_t v = readU32(p);
        out[x] = b.alpha.get(v, 0xFF) << 24 | b.red.get(v, 0) << 16 | b.green.get(v, 0) << 8 | b.blue.get(v, 0);
      }
    }
  }
  // Many programs write 32-bit pictures with the fourth byte left 0; such a picture is opaque.
  if (b.bytesPerPixel == 4 && !b.bitFields && !anyAlpha) {
    for (uint32_t& v : pixels) v |= 0xFF000000u;
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(into->row(y), pixels.data() + size_t(y) * size_t(width), size_t(width) * 4);
  markDrawn(into);
  return true;
}

// Written as 32-bit bottom-up with a version-4 header whose masks include alpha, so the
// alpha byte survives and common viewers still read the file.
bool saveBmp(const Image* image, const std::string& path) {
  if (!drawable(image) || path.empty()) return false;
  const uint32_t dataSize = uint32_t(image->width) * uint32_t(image->height) * 4;
  const uint32_t offset = kFileHeaderSize + kV4HeaderSize;
  uint8_t header[kFileHeaderSize + kV4HeaderSize] = {};
  header[0] = 'B';
  header[1] = 'M';
  putU32(header + 2, offset + dataSize);
  putU32(header + 10, offset);
  uint8_t* info = header + kFileHeaderSize;
  putU32(info + 0, kV4HeaderSize);
  putU32(info + 4, uint32_t(image->width));
  putU32(info + 8, uint32_t(image->height));
  putU16(info + 12, 1);
  putU16(info + 14, 32);
  putU32(info + 16, 3);  // bit fields
  putU32(info + 20, dataSize);
  putU32(info + 24, 2835);  // 72 dpi
  putU32(info + 28, 2835);
  putU32(info + 40, 0x00FF0000);
  putU32(info + 44, 0x0000FF00);
  putU32(info + 48, 0x000000FF);
  putU32(info + 52, 0xFF000000);
  putU32(info + 56, 0x73524742);  // sRGB

  // A half-written file must never replace a good one: write beside it, then rename over it.
  const std::string temporary = path + ".writing";
  bool ok = false;
  {
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) return false;
    ok = std::fwrite(header, 1, sizeof header, file.get()) == sizeof header;
    std::vector<uint8_t> line(size_t(image->width) * 4);
    for (int y = image->height - 1; ok && y >= 0; --y) {
      const uint32_t* row = image->row(y);
      for (int x = 0; x < image->width; ++x) putU32(line.data() + size_t(x) * 4, row[x]);
      ok = std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
    }
    ok = (std::fclose(file.release()) == 0) && ok;
  }
  if (ok) ok = replaceFile(temporary, path);
  std::error_code ec;
  if (!ok) std::filesystem::remove(temporary, ec);
  return ok;
}
