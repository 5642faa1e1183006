#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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

enum class Encoding { Direct, BitFields, Palette, Rle8, Rle4 };

struct BmpLayout {
  int64_t width = 0, height = 0;  // height > 0
  bool topDown = false;
  int bitsPerPixel = 0;
  Encoding encoding = Encoding::Direct;
  int64_t stride = 0, dataOffset = 0;
  bool alphaFromMask = false;
  Channel red, green, blue, alpha;
  std::vector<uint32_t> palette;  // at most 256 entries, all opaque
};

// The most a run-length picture's data is read for: far more than any real one needs.
constexpr int64_t kMaxRleBytes = int64_t(64) << 20;
// What is read of the file's start: both headers, masks after a short one, a full palette.
constexpr size_t kHeadBytes = kFileHeaderSize + 124 + 16 + 256 * 4;

bool readPalette(const uint8_t* h, size_t got, int64_t start, int entrySize, uint32_t count, BmpLayout& b) {
  // A palette runs at most up to the pixels; one stated longer is cut there.
  const int64_t room = std::min<int64_t>(b.dataOffset, int64_t(got)) - start;
  if (room < entrySize) return false;
  count = uint32_t(std::min<int64_t>(count, room / entrySize));
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = h + start + int64_t(i) * entrySize;
    b.palette.push_back(0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
  }
  return true;
}

bool parseHeader(const uint8_t* h, size_t got, int64_t fileSize, BmpLayout& b) {
  if (got < kFileHeaderSize + 12 || h[0] != 'B' || h[1] != 'M') return false;
  const uint32_t offset = readU32(h + 10);
  const uint32_t infoSize = readU32(h + 14);
  b.dataOffset = offset;
  if (b.dataOffset > fileSize) return false;
  int64_t headerEnd = kFileHeaderSize + int64_t(infoSize);
  uint32_t compression = 0, coloursUsed = 0;
  int paletteEntry = 4;
  if (infoSize == 12) {
    // The oldest header: 16-bit sizes, no compression, palette entries of three bytes.
    b.width = readU16(h + 18);
    b.height = readU16(h + 20);
    b.bitsPerPixel = readU16(h + 24);
    paletteEntry = 3;
  } else {
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 && infoSize != 124)
      return false;
    if (got < kFileHeaderSize + 40) return false;
    const int32_t width = int32_t(readU32(h + 18));
    const int32_t height = int32_t(readU32(h + 22));
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    b.width = width;
    b.topDown = height < 0;
    b.height = height < 0 ? -int64_t(height) : height;
    b.bitsPerPixel = readU16(h + 28);
    compression = readU32(h + 30);
    coloursUsed = readU32(h + 46);
    // The second OS/2 header numbers its own compressions from 3 on: none of them is read.
    if (infoSize == 64 && compression > 2) return false;
  }
  if (b.width <= 0 || b.height <= 0) return false;
  const int bpp = b.bitsPerPixel;
  if (bpp == 1 || bpp == 4 || bpp == 8) {
    if (compression == 0) {
      b.encoding = Encoding::Palette;
    } else if (compression == 1 && bpp == 8) {
      b.encoding = Encoding::Rle8;
    } else if (compression == 2 && bpp == 4) {
      b.encoding = Encoding::Rle4;
    } else {
      return false;
    }
    // Run-length rows are always stored bottom-up.
    if (b.encoding != Encoding::Palette && b.topDown) return false;
    const uint32_t most = 1u << bpp;
    const uint32_t count = (coloursUsed == 0 || coloursUsed > most) ? most : coloursUsed;
    if (!readPalette(h, got, headerEnd, paletteEntry, count, b)) return false;
    headerEnd += int64_t(b.palette.size()) * paletteEntry;
  } else if ((bpp == 24 || bpp == 32) && compression == 0) {
    b.encoding = Encoding::Direct;
  } else if (bpp == 16 && compression == 0) {
    // Five bits a channel, the top bit unused.
    b.encoding = Encoding::BitFields;
    b.red.set(0x7C00);
    b.green.set(0x03E0);
    b.blue.set(0x001F);
  } else if ((bpp == 16 || bpp == 32) && (compression == 3 || compression == 6) && infoSize >= 40) {
    b.encoding = Encoding::BitFields;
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
  if (b.dataOffset < headerEnd) return false;
  const int64_t available = fileSize - b.dataOffset;
  if (b.encoding == Encoding::Rle8 || b.encoding == Encoding::Rle4) return available >= 2 && available <= kMaxRleBytes;
  b.stride = (b.width * bpp + 31) / 32 * 4;
  // The last row's padding is often left out. Divided rather than multiplied: absurd sizes
  // would overflow the product.
  const int64_t lastRow = (b.width * bpp + 7) / 8;
  return lastRow <= available && b.height - 1 <= (available - lastRow) / b.stride;
}

uint32_t paletteColour(const BmpLayout& b, uint32_t index) {
  // An index past a short palette reads as black.
  return index < b.palette.size() ? b.palette[index] : 0xFF000000u;
}

// One stored row's first `width` pixels.
void decodeRow(const BmpLayout& b, const uint8_t* p, int width, uint32_t* out, bool& anyAlpha) {
  switch (b.encoding) {
    case Encoding::Palette:
      for (int x = 0; x < width; ++x) {
        uint32_t index = 0;
        if (b.bitsPerPixel == 8) index = p[x];
        else if (b.bitsPerPixel == 4) index = (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else index = (p[x >> 3] >> (7 - (x & 7))) & 1;
        out[x] = paletteColour(b, index);
      }
      break;
    case Encoding::Direct:
      if (b.bitsPerPixel == 24) {
        for (int x = 0; x < width; ++x, p += 3) out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      } else {
        for (int x = 0; x < width; ++x, p += 4) {
          out[x] = readU32(p);
          anyAlpha |= p[3] != 0;
        }
      }
      break;
    case Encoding::BitFields:
      for (int x = 0; x < width; ++x) {
        const uint32_t v = b.bitsPerPixel == 16 ? readU16(p + 2 * x) : readU32(p + 4 * x);
        out[x] = b.alpha.get(v, 0xFF) << 24 | b.red.get(v, 0) << 16 | b.green.get(v, 0) << 8 | b.blue.get(v, 0);
      }
      break;
    default:
      break;
  }
}

// Run-length data into the visible width x height of `pixels` (which holds what the target
// had: pixels the file skips keep it). Every step takes at least two bytes of the data, and a
// run touches only the pixels that are visible, so the work stays within the file's size.
void decodeRle(const BmpLayout& b, const std::vector<uint8_t>& d, int width, int height, std::vector<uint32_t>& pixels) {
  const bool four = b.encoding == Encoding::Rle4;
  int64_t x = 0, row = 0;  // row counts up from the bottom of the picture
  auto put = [&](int64_t at, uint32_t index) {
    const int64_t y = b.height - 1 - row;
    if (at >= 0 && at < width && y >= 0 && y < height) pixels[size_t(y) * size_t(width) + size_t(at)] = paletteColour(b, index);
  };
  size_t i = 0;
  while (i + 1 < d.size() && row < b.height) {
    const uint8_t count = d[i], value = d[i + 1];
    i += 2;
    if (count > 0) {
      const int64_t visibleEnd = std::min<int64_t>(x + count, width);
      for (int64_t at = x; at < visibleEnd; ++at) put(at, four ? ((at - x) & 1 ? value & 0x0F : value >> 4) : value);
      x += count;
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= d.size()) break;
      x += d[i];
      row += d[i + 1];
      i += 2;
    } else {
      // Literal pixels, padded to a whole number of 16-bit words.
      const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
      if (i + bytes > d.size()) break;
      const int64_t visibleEnd = std::min<int64_t>(x + value, width);
      for (int64_t at = x; at < visibleEnd; ++at) {
        const int64_t k = at - x;
        put(at, four ? ((k & 1) ? d[i + size_t(k / 2)] & 0x0F : d[i + size_t(k / 2)] >> 4) : d[i + size_t(k)]);
      }
      x += value;
      i += (bytes + 1) & ~size_t(1);
    }
  }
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

namespace {
// Reads `size` bytes at `offset` of the picture's bytes; false when they are not all there.
using ReadAt = std::function<bool(int64_t offset, uint8_t* out, size_t size)>;

bool decodeBmpFrom(Image* into, int64_t fileSize, const ReadAt& readAt) {
  if (!drawable(into)) return false;
  if (fileSize < int64_t(kFileHeaderSize + 12)) return false;
  std::vector<uint8_t> header(kHeadBytes, 0);
  const size_t got = size_t(std::min<int64_t>(fileSize, int64_t(header.size())));
  if (!readAt(0, header.data(), got)) return false;
  BmpLayout b;
  if (!parseHeader(header.data(), got, fileSize, b)) return false;

  const int width = int(std::min<int64_t>(b.width, into->width));
  const int height = int(std::min<int64_t>(b.height, into->height));
  const bool runLength = b.encoding == Encoding::Rle8 || b.encoding == Encoding::Rle4;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> line;
  try {
    pixels.resize(size_t(width) * size_t(height));
    if (runLength) {
      line.resize(size_t(fileSize - b.dataOffset));
    } else {
      line.resize(size_t((int64_t(width) * b.bitsPerPixel + 7) / 8));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool anyAlpha = false;
  if (runLength) {
    if (!readAt(b.dataOffset, line.data(), line.size())) return false;
    for (int y = 0; y < height; ++y) std::memcpy(pixels.data() + size_t(y) * size_t(width), into->row(y), size_t(width) * 4);
    decodeRle(b, line, width, height, pixels);
  } else {
    for (int y = 0; y < height; ++y) {
      const int64_t fileRow = b.topDown ? y : b.height - 1 - y;
      if (!readAt(b.dataOffset + fileRow * b.stride, line.data(), line.size())) return false;
      decodeRow(b, line.data(), width, pixels.data() + size_t(y) * size_t(width), anyAlpha);
    }
  }
  // Many programs write 32-bit pictures with the fourth byte left 0; such a picture is opaque.
  if (b.encoding == Encoding::Direct && b.bitsPerPixel == 32 && !anyAlpha) {
    for (uint32_t& v : pixels) v |= 0xFF000000u;
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(into->row(y), pixels.data() + size_t(y) * size_t(width), size_t(width) * 4);
  markDrawn(into);
  return true;
}
}  // namespace

bool loadBmp(Image* into, const std::string& path) {
  if (!drawable(into)) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  const int64_t fileSize = size > uintmax_t(INT64_MAX / 2) ? INT64_MAX / 2 : int64_t(size);
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  return decodeBmpFrom(into, fileSize, [&](int64_t offset, uint8_t* out, size_t n) {
    return seekTo(file.get(), offset) && std::fread(out, 1, n, file.get()) == n;
  });
}

bool decodeBmp(Image* into, const uint8_t* bytes, size_t size) {
  return decodeBmpFrom(into, int64_t(size), [&](int64_t offset, uint8_t* out, size_t n) {
    if (offset < 0 || uint64_t(offset) > size || n > size - size_t(offset)) return false;
    std::memcpy(out, bytes + offset, n);
    return true;
  });
}

// Written as 32-bit bottom-up with a version-4 header whose masks include alpha, so the
// alpha byte survives and common viewers still read the file.
bool encodeBmp(const Image* image, std::vector<uint8_t>& out) {
  out.clear();
  if (!drawable(image)) return false;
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

  try {
    out.reserve(sizeof header + size_t(dataSize));
  } catch (const std::bad_alloc&) {
    return false;
  }
  out.assign(header, header + sizeof header);
  std::vector<uint8_t> line(size_t(image->width) * 4);
  for (int y = image->height - 1; y >= 0; --y) {
    const uint32_t* row = image->row(y);
    for (int x = 0; x < image->width; ++x) putU32(line.data() + size_t(x) * 4, row[x]);
    out.insert(out.end(), line.begin(), line.end());
  }
  return true;
}

bool saveBmp(const Image* image, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (path.empty() || !encodeBmp(image, bytes)) return false;
  // A half-written file must never replace a good one: write beside it, then rename over it.
  const std::string temporary = path + ".writing";
  bool ok = false;
  {
    File file(std::fopen(temporary.c_str(), "wb"));
    if (!file) return false;
    ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = (std::fclose(file.release()) == 0) && ok;
  }
  if (ok) ok = replaceFile(temporary, path);
  std::error_code ec;
  if (!ok) std::filesystem::remove(temporary, ec);
  return ok;
}
