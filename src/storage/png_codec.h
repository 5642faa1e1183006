#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

// What a decoded file was, so a caller knows whether re-encoding it would give the same bytes' meaning.
struct PictureFileInfo {
  bool rgba8Png = false;  // an 8-bit, four-channel PNG: exactly what encodePng writes
};

// Decodes a PNG or BMP file (recognised by its bytes) into a new Image of the file's size;
// files without alpha give alpha 0xFF. nullptr when the file is missing, undecodable or larger
// than a cell may be.
Image* loadPicture(const std::string& path, PictureFileInfo* info = nullptr);
Image* decodePicture(const unsigned char* bytes, size_t size, PictureFileInfo* info = nullptr);

// Encodes an Image as an 8-bit PNG: R, G, B, A (alpha kept) or R, G, B. False when memory is short.
bool encodePng(const Image* image, std::vector<unsigned char>& out, bool withAlpha = true);
// A zlib stream of data (for PNG IDAT chunks); false when memory is short.
bool zlibCompress(const unsigned char* data, size_t size, std::vector<unsigned char>& out);
// The CRC of a PNG chunk's type and data.
uint32_t pngCrc32(const unsigned char* data, size_t size);
// encodePng written to path through a temporary file renamed over it.
bool savePng(const Image* image, const std::string& path, bool withAlpha = true);
