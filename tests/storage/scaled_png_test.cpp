// Enlarged copies written straight from the picture's rows must decode to the nearest-neighbour
// enlargement, whichever filter each row took, with the same small scratch whatever the size;
// the export of many reports its progress and stops at the first picture that cannot be stored.
#include "storage/scaled_png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <mutex>
#include <set>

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

uint32_t bigEndian(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// What a PNG is made of, read back independently of the decoder (which checks no CRC): the
// number of IDAT chunks, the filter types its rows start with, and whether every chunk's CRC
// holds and IEND ends the file.
struct Layout {
  int idatChunks = 0;
  std::set<int> filters;
  bool sound = false;
};

Layout layoutOf(const std::vector<unsigned char>& png) {
  Layout layout;
  std::vector<unsigned char> zlib;
  uint32_t width = 0, height = 0;
  bool crcs = true, ended = false;
  size_t at = 8;
  while (!ended && at + 12 <= png.size()) {
    const uint32_t size = bigEndian(&png[at]);
    if (at + 12 + size > png.size()) break;
    const std::string type(png.begin() + std::ptrdiff_t(at) + 4, png.begin() + std::ptrdiff_t(at) + 8);
    crcs = crcs && crc32(0, &png[at + 4], size + 4) == bigEndian(&png[at + 8 + size]);
    if (type == "IHDR") width = bigEndian(&png[at + 8]), height = bigEndian(&png[at + 12]);
    if (type == "IDAT") {
      ++layout.idatChunks;
      zlib.insert(zlib.end(), png.begin() + std::ptrdiff_t(at) + 8, png.begin() + std::ptrdiff_t(at + 8 + size));
    }
    ended = type == "IEND";
    at += 12 + size;
  }
  layout.sound = crcs && ended && at == png.size();
  const size_t rowBytes = size_t(width) * 4 + 1;
  std::vector<unsigned char> raw(rowBytes * height);
  uLongf size = uLongf(raw.size());
  if (uncompress(raw.data(), &size, zlib.data(), uLong(zlib.size())) != Z_OK || size != raw.size()) layout.sound = false;
  for (size_t row = 0; row < height; ++row) layout.filters.insert(raw[row * rowBytes]);
  return layout;
}

::testing::AssertionResult decodesAsEnlarged(const std::vector<unsigned char>& png, const Image* picture, int factor) {
  Image* decoded = decodePicture(png.data(), png.size());
  if (!decoded) return ::testing::AssertionFailure() << "does not decode";
  bool same = decoded->width == picture->width * factor && decoded->height == picture->height * factor;
  for (int y = 0; same && y < decoded->height; ++y)
    for (int x = 0; same && x < decoded->width; ++x) same = decoded->row(y)[x] == picture->row(y / factor)[x / factor];
  destroyImage(decoded);
  if (!same) return ::testing::AssertionFailure() << "decodes to another picture";
  return ::testing::AssertionSuccess();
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
      // Rows of more than the stream's input buffer, and more output than one chunk.
      {"busy and wide", patterned(3001, 13, 8), 6},
  };
  std::set<int> filters;
  for (const Case& c : cases) {
    std::vector<unsigned char> png;
    EXPECT_TRUE(encodeScaledPng(c.picture, c.factor, png)) << c.what;
    EXPECT_TRUE(decodesAsEnlarged(png, c.picture, c.factor)) << c.what;
    const Layout layout = layoutOf(png);
    EXPECT_TRUE(layout.sound) << c.what;
    filters.insert(layout.filters.begin(), layout.filters.end());
    if (c.picture->width > 3000) {
      EXPECT_GT(layout.idatChunks, 2) << c.what;
    }
    destroyImage(c.picture);
  }
  EXPECT_EQ(filters, (std::set<int>{1, 2, 4})) << "the fixtures must take Sub, Up and Paeth";
}

TEST(ScaledPng, ScratchStaysTheSameWhateverThePictureSize) {
  // The small picture's scratch is the budget: a picture whose filtered rows alone are many
  // times that still writes within it, and decodes whole.
  Image* small = patterned(3, 2, 1);
  Image* large = stripes(600, 400);
  size_t smallPeak = 0, largePeak = 0, written = 0;
  std::vector<unsigned char> png;
  ASSERT_TRUE(writeScaledPng(small, 6, [](const void*, size_t) { return true; }, &smallPeak));
  ASSERT_TRUE(writeScaledPng(
      large, 6,
      [&](const void* bytes, size_t size) {
        written += size;
        png.insert(png.end(), static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size);
        return true;
      },
      &largePeak));
  const size_t filteredBytes = (size_t(large->width) * 6 * 4 + 1) * size_t(large->height) * 6;
  EXPECT_GT(smallPeak, 0u);
  EXPECT_LE(largePeak, smallPeak);
  EXPECT_GT(filteredBytes, 50 * smallPeak);
  EXPECT_EQ(written, png.size());
  EXPECT_TRUE(decodesAsEnlarged(png, large, 6));
  destroyImage(small);
  destroyImage(large);
}

TEST(ScaledPng, StopsAtTheFirstPieceTheSinkRefuses) {
  Image* picture = patterned(900, 40, 2);
  size_t bytesToAccept = 0, calls = 0, callsAfterRefusal = 0;
  bool refused = false;
  const ByteSink sink = [&](const void*, size_t size) {
    ++calls;
    if (refused) ++callsAfterRefusal;
    if (size > bytesToAccept) return !(refused = true);
    bytesToAccept -= size;
    return true;
  };
  // In the signature, in the header, in the middle of the picture data.
  for (const size_t room : {size_t(0), size_t(20), size_t(100000)}) {
    bytesToAccept = room;
    refused = false;
    callsAfterRefusal = 0;
    EXPECT_FALSE(writeScaledPng(picture, 6, sink)) << room;
    EXPECT_TRUE(refused) << room;
    EXPECT_EQ(callsAfterRefusal, 0u) << room;
  }
  std::vector<unsigned char> png;
  ASSERT_TRUE(encodeScaledPng(picture, 6, png));
  EXPECT_GT(png.size(), 100000u) << "the last case must stop inside the picture data";
  EXPECT_FALSE(writeScaledPng(nullptr, 6, sink));
  EXPECT_FALSE(writeScaledPng(picture, 0, sink));
  destroyImage(picture);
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
      [&](int i, const ByteWriter& png) {
        std::vector<unsigned char> bytes;
        const bool ok = png([&](const void* p, size_t size) {
          bytes.insert(bytes.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + size);
          return true;
        });
        std::lock_guard<std::mutex> hold(lock);
        stored[size_t(i)] = bytes;
        return ok;
      },
      [&](int done, int total) {
        EXPECT_EQ(total, 9);
        told.push_back(done);
      }));
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 9);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(decodesAsEnlarged(stored[size_t(i)], cells[size_t(i)], 6)) << i;

  // A picture that cannot be stored fails the whole.
  EXPECT_FALSE(encodeScaledPngs(pictures, 6, [](int i, const ByteWriter&) { return i != 4; }, {}));
  for (Image* cell : cells) destroyImage(cell);
}

}  // namespace
