/*
 * Gives the raster tests owning image pointers, pictures drawn as text or filled at random, and
 * pixel-exact comparison. A raw image goes straight into an ImagePtr, which hands it to
 * destroyImage at the end of its life.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/image.h"

struct ImageDeleter {
  void operator()(Image* image) const { destroyImage(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

inline ImagePtr makeImage(int width, int height, uint32_t fill = kKeyColour) {
  ImagePtr image(createImage(width, height, fill));
  // EXPECT_NE does not stop the test, so after a failed creation the null pointer is still
  // returned.
  EXPECT_NE(image, nullptr) << width << " x " << height;
  return image;
}

// An Image drawn as text, one string per row, each character looked up in `colours`.
inline ImagePtr imageFromArt(const std::vector<std::string>& rows, const std::map<char, uint32_t>& colours) {
  // The first row sets the width, so rows must not be empty and no later row may be shorter; at()
  // throws on a character missing from the map.
  ImagePtr image = makeImage(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) image->row(y)[x] = colours.at(rows[y][x]);
  return image;
}

inline uint32_t pixelAt(const Image& image, int x, int y) { return image.row(y)[x]; }

inline bool sameImage(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.row(y)[x] != b.row(y)[x]) return false;
  return true;
}

// The first differing pixel, for failure messages.
inline std::string firstDifference(const Image& a, const Image& b) {
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.row(y)[x] != b.row(y)[x]) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %08X vs %08X", x, y, a.row(y)[x], b.row(y)[x]);
        return text;
      }
  return "none";
}

inline void fillRandom(Image& image, std::mt19937& rng, const std::vector<uint32_t>& palette) {
  // Entries have equal chances, so repeats act as weights: {A, A, A, B} gives A three times in
  // four. The palette must hold at least one entry.
  std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.row(y)[x] = palette[pick(rng)];
}
