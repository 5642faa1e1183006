#pragma once
#include <cstdint>

// Colours are 0xAARRGGBB; in memory a pixel's bytes are blue, green, red, alpha.
constexpr uint32_t kKeyColour = 0xFFFF00FF;   // see-through on screen, skipped by keyed copies
constexpr uint32_t kBlankPixel = 0x00FFFFFF;  // new, erased and deleted cell pixels
constexpr uint32_t kSelected = 0x00000000;    // selection mask: selected
constexpr uint32_t kUnselected = 0xFFFF00FF;  // selection mask: not selected

inline bool isKeyColour(uint32_t c) { return (c & 0x00FFFFFFu) == 0x00FF00FFu; }

// A 32-bit raster picture. Pixel (x, y) lies in row y, column x.
struct Image {
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes per row
  uint32_t* pixels = nullptr;

  uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<intptr_t>(y) * pitch); }
  const uint32_t* row(int y) const {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + static_cast<intptr_t>(y) * pitch);
  }
};

// Largest Image side and area accepted; beyond that creation fails instead of exhausting memory.
constexpr int kMaxImageSide = 32768;
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

// Gives nullptr when the size is 0 or below, too large, or memory is short.
Image* createImage(int width, int height, uint32_t fill = kKeyColour);
void destroyImage(Image* image);
Image* copyImage(const Image* image);
bool imageSizeAcceptable(int64_t width, int64_t height);

// Fills the whole Image.
void fillImage(Image* image, uint32_t colour);
