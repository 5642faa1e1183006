/*
 * Encodes an Image as an 8-bit RGBA PNG in memory and returns its size in bytes, or 0 when libpng
 * reports an error. The caller owns both buffers and can pass them again, so repeated encodes
 * reuse their capacity.
 */
#pragma once
// The reference PNG encoder for the benchmarks: libpng with its default (adaptive) filters
// at a given zlib level, writing to memory. Bench-only.
#include <png.h>

#include <vector>

#include "platform/image.h"

inline size_t encodeWithLibpng(const Image* image, int level, std::vector<unsigned char>& out,
                               std::vector<unsigned char>& row) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so a failure in any later call ends here,
  // and out may then hold a partial file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* sink = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        sink->insert(sink->end(), data, data + size);
      },
      nullptr);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  row.resize(size_t(image->width) * 4);
  for (int y = 0; y < image->height; ++y) {
    const uint32_t* p = image->row(y);
    for (int x = 0; x < image->width; ++x) {
      // Pixels are 0xAARRGGBB words while PNG wants the bytes R, G, B, A: 0x80336699 becomes 33 66
      // 99 80.
      row[size_t(x) * 4] = uint8_t(p[x] >> 16);
      row[size_t(x) * 4 + 1] = uint8_t(p[x] >> 8);
      row[size_t(x) * 4 + 2] = uint8_t(p[x]);
      row[size_t(x) * 4 + 3] = uint8_t(p[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out.size();
}
