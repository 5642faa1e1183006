// Enlarged copies written straight from the picture's rows must decode to the nearest-neighbour
// enlargement, whichever filter each row took; the export of many reports its progress and
// leaves nothing behind when one file cannot be written.
#include "storage/scaled_png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "document_fixture.h"
#include "storage/png_codec.h"

namespace {

Image* patterned(int w, int h, uint32_t seed) {
  Image* image = createImage(w, h, 0);
  paintPattern(image, seed);
  return image;
}

// Equal rows (the Up filter wins) over rows of vertical stripes (Sub wins).
Image* stripes(int w, int h) {
  Image* image = createImage(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->row(y)[x] = y < h / 2 ? 0x80FF0000u + uint32_t(x * 0x010203) : 0x00FFFFFFu;
  return image;
}

// A smooth slope both ways: the Paeth filter predicts it best.
Image* slope(int w, int h) {
  Image* image = createImage(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->row(y)[x] = 0xFF000000u | uint32_t(x * 7 + y * 5) << 8 | uint32_t(x * 3 + y * 11);
  return image;
}

bool decodesAsEnlarged(const Image* picture, int factor) {
  std::vector<unsigned char> png;
  if (!encodeScaledPng(picture, factor, png)) return false;
  Image* decoded = decodePicture(png.data(), png.size());
  bool same = decoded && decoded->width == picture->width * factor && decoded->height == picture->height * factor;
  for (int y = 0; same && y < decoded->height; ++y)
    for (int x = 0; same && x < decoded->width; ++x) same = decoded->row(y)[x] == picture->row(y / factor)[x / factor];
  destroyImage(decoded);
  return same;
}

TEST(ScaledPng, DecodesAsTheNearestNeighbourEnlargement) {
  struct Case {
    const char* what;
    Image* picture;
    int factor;
  };
  const Case cases[] = {
      {"every pixel different", patterned(7, 5, 3), 6},
      {"equal rows and stripes", stripes(9, 8), 6},
      {"a slope both ways", slope(12, 10), 6},
      {"one pixel", patterned(1, 1, 4), 6},
      {"one row", patterned(11, 1, 5), 3},
      {"one column", patterned(1, 9, 6), 2},
      {"not enlarged", patterned(5, 4, 7), 1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(decodesAsEnlarged(c.picture, c.factor)) << c.what;
    destroyImage(c.picture);
  }
}

TEST(ScaledExport, ReportsEachPictureAndStopsAtAFailure) {
  std::vector<Image*> cells;
  for (int i = 0; i < 9; ++i) cells.push_back(patterned(6, 4, uint32_t(i)));
  const std::vector<const Image*> pictures(cells.begin(), cells.end());
  std::vector<int> told;
  std::mutex lock;
  std::vector<std::vector<unsigned char>> stored(9);
  ASSERT_TRUE(encodeScaledPngs(
      pictures, 6,
      [&](int i, const std::vector<unsigned char>& png) {
        std::lock_guard<std::mutex> hold(lock);
        stored[size_t(i)] = png;
        return true;
      },
      [&](int done, int total) {
        EXPECT_EQ(total, 9);
        told.push_back(done);
      }));
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 9);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  for (int i = 0; i < 9; ++i) {
    Image* decoded = decodePicture(stored[size_t(i)].data(), stored[size_t(i)].size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->row(23)[35], cells[size_t(i)]->row(3)[5]);
    destroyImage(decoded);
  }

  // A picture that cannot be stored fails the whole.
  EXPECT_FALSE(encodeScaledPngs(pictures, 6, [](int i, const std::vector<unsigned char>&) { return i != 4; }, {}));
  for (Image* cell : cells) destroyImage(cell);
}

}  // namespace
