/*
 * Turns PNG and BMP bytes into Images whose pixels are packed as 0xAARRGGBB, and Images back into
 * PNG bytes, with stb doing the format work. Loading a path fetches the bytes through the file
 * layer and hands them to decodePicture, which checks structure, then the header's size, and only
 * then decodes. Saving runs the other way: encodePng builds the whole PNG in memory before savePng
 * touches the disk. The stb macros must be set before its headers are included, since they shape
 * the code compiled here.
 */
#include "storage/png_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "document/document.h"
#include "storage/atomic_file.h"
#include "storage/file_layer.h"
#include "storage/picture_guard.h"

#include <zlib.h>

#ifdef ROTOPIX_HAVE_LIBDEFLATE
#include <libdeflate.h>

// Chosen by bench/png_encode_bench.cpp: the fastest level, still well below the bytes of stb's own deflate.
constexpr int kPngDeflateLevel = 1;
// stb_image_write's own deflate is slow and loose; libdeflate gives smaller files faster.
static unsigned char* compressWithLibdeflate(unsigned char* data, int size, int* outSize, int /*quality*/) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(kPngDeflateLevel);
  if (!compressor) return nullptr;
  const size_t bound = libdeflate_zlib_compress_bound(compressor, size_t(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  size_t written = 0;
  if (out) written = libdeflate_zlib_compress(compressor, data, size_t(size), out, bound);
  libdeflate_free_compressor(compressor);
  // Zero covers both a failed malloc and a failed compression; free accepts the null of the first
  // case.
  if (written == 0) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(written);
  // Ownership passes to stb, which releases the buffer with STBIW_FREE, plain free by default, so
  // it has to come from malloc.
  return out;
}
#define STBIW_ZLIB_COMPRESS compressWithLibdeflate
#endif

// The one place stb's implementations are compiled; static so no other copy can clash.
// Its JPEG decoder is left out: this version of it reads and writes outside its tables on
// damaged files, and every picture rotopix reads may come from someone else.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS kMaxImageSide
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Pictures are cells and skin parts, so none is of use beyond the largest cell; a file far
// larger than such a picture stored without compression is refused before reading.
constexpr int64_t kMaxPicturePixels = kMaxCellPixels;

// The length is tested first, so memcmp does not read past a shorter buffer.
bool isPngSignature(const unsigned char* bytes, size_t size) {
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(bytes, signature, 8) == 0;
}

}  // namespace

// Four times the place's area, but at least 65536 pixels and at most the cap. A 100 x 50 place
// gives 20000, raised to 65536; 400 x 300 gives 480000 if the cap allows it. Negative sides count
// as zero.
int64_t picturePixelsFor(int64_t width, int64_t height) {
  return std::min(kMaxPicturePixels, std::max<int64_t>(4 * std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0),
                                                       256 * 256));
}

Image* decodePicture(const unsigned char* bytes, size_t size, PictureFileInfo* info, int64_t maxPixels) {
  if (info) *info = PictureFileInfo{};
  // A negative limit, the default, means the general cap; a caller can lower the cap but not raise
  // it.
  if (maxPixels < 0 || maxPixels > kMaxPicturePixels) maxPixels = kMaxPicturePixels;
  // stb takes lengths as int, so a larger size would not survive the cast below.
  if (!bytes || size == 0 || size > size_t(INT32_MAX)) return nullptr;
  if (!pngChunksSound(bytes, size) || !bmpRowsPresent(bytes, size)) return nullptr;
  std::vector<unsigned char> filtered;
  // From here on bytes may point into filtered, which therefore has to live until the function
  // returns.
  if (withoutEmptyPngData(bytes, size, filtered)) {
    bytes = filtered.data();
    size = filtered.size();
  }
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return nullptr;
  // Filled in before the size check, so a caller can still report the dimensions of a picture that
  // is refused.
  if (info) {
    info->width = width;
    info->height = height;
  }
  // The product is taken in 64 bits because two int sides can overflow 32.
  if (!imageSizeAcceptable(width, height) || int64_t(width) * height > maxPixels) {
    if (info) info->tooLarge = true;
    return nullptr;
  }
  // Asked of the source bytes because the load below reduces samples to 8 bits, after which the
  // original depth can't be told.
  const bool sixteenBit = stbi_is_16_bit_from_memory(bytes, length) != 0;
  // The 4 forces RGBA output, while channels still receives the count in the file, which the
  // rgba8Png test relies on.
  unsigned char* rgba = stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
  if (!rgba) return nullptr;
  Image* image = createImage(width, height, 0);
  // A failed createImage skips the copy but still reaches the free below, and null is returned.
  if (image) {
    const unsigned char* p = rgba;
    for (int y = 0; y < height; ++y) {
      uint32_t* row = image->row(y);
      for (int x = 0; x < width; ++x, p += 4) {
        // stb's byte order is R, G, B, A: 10 20 30 FF in hex becomes 0xFF102030.
        row[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
      }
    }
  }
  stbi_image_free(rgba);
  if (image && info) info->rgba8Png = isPngSignature(bytes, size) && channels == 4 && !sixteenBit;
  return image;
}

Image* loadPicture(const std::string& path, PictureFileInfo* info, int64_t maxPixels) {
  if (info) *info = PictureFileInfo{};
  std::string folder, name;
  splitPath(path, folder, name);
  FileLayer& files = systemFileLayer();
  FolderHandle at = openFolderPath(files, folder, false);
  std::vector<unsigned char> bytes;
  if (!at || !files.readFile(at.get(), name, kMaxPictureFileBytes, bytes) || bytes.empty()) return nullptr;
  return decodePicture(bytes.data(), bytes.size(), info, maxPixels);
}

bool readPictureSize(const std::string& path, int& width, int& height) {
  std::string folder, name;
  splitPath(path, folder, name);
  FileLayer& files = systemFileLayer();
  FolderHandle at = openFolderPath(files, folder, false);
  // fopen would follow a link, so the entry's kind is asked first.
  if (!at || files.entryKind(at.get(), name) != EntryKind::File) return false;
  // Both headers sit in the first bytes: a PNG's IHDR right after its signature, a BMP's info header.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  unsigned char head[512];
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  int channels = 0;
  // A file shorter than the buffer is fine as long as its header is whole; width and height mean
  // something only when this returns true.
  return got > 0 && stbi_info_from_memory(head, int(got), &width, &height, &channels) && width > 0 && height > 0;
}

bool encodePng(const Image* image, std::vector<unsigned char>& out, bool withAlpha) {
  out.clear();
  if (!image || !image->pixels || image->width <= 0 || image->height <= 0) return false;
  const int channels = withAlpha ? 4 : 3;
  // Rows are packed without padding, so this is also the stride given to stb.
  const size_t rowBytes = size_t(image->width) * size_t(channels);
  unsigned char* bytes = static_cast<unsigned char*>(std::malloc(rowBytes * size_t(image->height)));
  if (!bytes) return false;
  unsigned char* p = bytes;
  for (int y = 0; y < image->height; ++y) {
    const uint32_t* row = image->row(y);
    for (int x = 0; x < image->width; ++x) {
      const uint32_t c = row[x];
      *p++ = uint8_t(c >> 16);
      *p++ = uint8_t(c >> 8);
      *p++ = uint8_t(c);
      if (withAlpha) *p++ = uint8_t(c >> 24);
    }
  }
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(bytes, int(rowBytes), image->width, image->height, channels, &length);
  std::free(bytes);
  if (!png) return false;
  bool ok = true;
  // The exception is caught here so that png is still released and running out of memory comes
  // back as false.
  try {
    out.assign(png, png + length);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  STBIW_FREE(png);
  return ok;
}

uint32_t pngCrc32(const unsigned char* data, size_t size) {
#ifdef ROTOPIX_HAVE_LIBDEFLATE
  return libdeflate_crc32(0, data, size);
#else
  // zlib takes its length as uInt, which can be narrower than size_t, so the data goes in pieces
  // of at most 1 GiB, each continuing the previous CRC. 2.5 GiB takes three calls.
  uLong crc = crc32(0, nullptr, 0);
  for (size_t done = 0; done < size;) {
    const uInt n = uInt(std::min<size_t>(size - done, size_t(1) << 30));
    crc = crc32(crc, data + done, n);
    done += n;
  }
  return uint32_t(crc);
#endif
}

bool savePng(const Image* image, const std::string& path, bool withAlpha, std::string* why) {
  std::vector<unsigned char> png;
  // A failed encode returns before any writing, leaving a file already at path as it was.
  if (!encodePng(image, png, withAlpha)) {
    if (why) *why = path + " cannot be written: not enough memory to encode it";
    return false;
  }
  return writeFileAtomically(path, png.data(), png.size(), why);
}
