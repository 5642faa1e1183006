#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

// What a decoded file was, so a caller knows whether re-encoding it would give the same bytes' meaning.
struct PictureFileInfo {
  bool rgba8Png = false;  // an 8-bit, four-channel PNG: exactly what encodePng writes
  int width = 0, height = 0;  // as its header states, when it has one
  bool tooLarge = false;      // refused on its header: more pixels than allowed
};

// Largest picture file read at all.
constexpr size_t kMaxPictureFileBytes = size_t(128) << 20;
// The most pixels worth decoding for a place of width x height (a cell, a skin part): a few
// times the place, so a picture of about the right size still loads (and is then fitted),
// while a small file stating a huge picture costs nothing.
int64_t picturePixelsFor(int64_t width, int64_t height);

// Decodes a PNG or BMP file (recognised by its bytes) into a new Image of the file's size;
// files without alpha give alpha 0xFF. nullptr when the file is missing, undecodable or its
// header states more than maxPixels (checked before anything is decoded). The file is read
// without following links, on any folder of its path.
Image* loadPicture(const std::string& path, PictureFileInfo* info = nullptr, int64_t maxPixels = -1);
Image* decodePicture(const unsigned char* bytes, size_t size, PictureFileInfo* info = nullptr, int64_t maxPixels = -1);

// The size a PNG or BMP file's header states, read from its first bytes only (nothing is
// decoded), so a reader can check counts and memory before it decodes; false when the file
// is missing, a link, or has no such header.
bool readPictureSize(const std::string& path, int& width, int& height);

// Encodes an Image as an 8-bit PNG: R, G, B, A (alpha kept) or R, G, B. False when memory is short.
bool encodePng(const Image* image, std::vector<unsigned char>& out, bool withAlpha = true);
// The CRC of a PNG chunk's type and data.
uint32_t pngCrc32(const unsigned char* data, size_t size);
// encodePng written to path through a temporary file renamed over it.
bool savePng(const Image* image, const std::string& path, bool withAlpha = true, std::string* why = nullptr);
