#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/picture_pixels.h"

namespace {

uint32_t shownAs(uint32_t p) {
  p |= 0xFF000000u;
  return (p & 0xFFFFFFu) == 0xFF00FFu ? (0xFF000000u | kKeyColourStandIn) : p;
}

// Every length up to a few vector widths, so the wide loop's tails are covered; pixels drawn
// from a few colours near the key colour, with every alpha.
TEST(PicturePixels, RowsComeOutOpaqueOffTheKeyColourAndTellWhetherTheyChanged) {
  std::mt19937 random(7);
  const uint32_t colours[] = {0xFF00FF, 0xFE00FF, 0xFF00FE, 0x7F00FF, 0x000000, 0x336699};
  for (int count = 0; count <= 70; ++count) {
    SCOPED_TRACE(count);
    std::vector<uint32_t> from(size_t(count) + 1), to(size_t(count) + 1, 0x12345678u);
    for (uint32_t& p : from) p = (random() & 0xFF000000u) | colours[random() % 6];
    const uint32_t beyond = to[size_t(count)];
    std::vector<uint32_t> expected(static_cast<size_t>(count));
    for (int x = 0; x < count; ++x) expected[size_t(x)] = shownAs(from[size_t(x)]);

    EXPECT_EQ(takePictureRow(to.data(), from.data(), count), count > 0);
    EXPECT_EQ(std::vector<uint32_t>(to.begin(), to.begin() + count), expected);
    EXPECT_EQ(to[size_t(count)], beyond) << "nothing past the row is written";
    EXPECT_FALSE(takePictureRow(to.data(), from.data(), count)) << "the same picture again";
    // The same pixels made where the copy lies (as readers make them in their row buffers),
    // and made again on settled pixels they stay as they are.
    std::vector<uint32_t> inPlace(from);
    settlePictureRow(inPlace.data(), count);
    EXPECT_EQ(std::vector<uint32_t>(inPlace.begin(), inPlace.begin() + count), expected);
    EXPECT_EQ(inPlace[size_t(count)], from[size_t(count)]) << "nothing past the row is settled";
    settlePictureRow(inPlace.data(), count);
    EXPECT_EQ(std::vector<uint32_t>(inPlace.begin(), inPlace.begin() + count), expected) << "settled twice";
    if (count > 0) {
      // One pixel of another colour anywhere is a change, the last one included.
      from[size_t(count) - 1] ^= 0x000100u;
      EXPECT_TRUE(takePictureRow(to.data(), from.data(), count));
      std::vector<uint32_t> copied(size_t(count), 0);
      copyPictureRow(copied.data(), from.data(), count);
      EXPECT_EQ(copied, std::vector<uint32_t>(to.begin(), to.begin() + count));
    }
  }
}

TEST(PicturePixels, FilledRowsTellWhetherTheyChanged) {
  std::vector<uint32_t> row(37, 0xFF000000u);
  EXPECT_FALSE(fillPictureRow(row.data(), 0xFF000000u, 37));
  row[36] = 0xFF000001u;
  EXPECT_TRUE(fillPictureRow(row.data(), 0xFF000000u, 37));
  EXPECT_EQ(row[36], 0xFF000000u);
}

}  // namespace
