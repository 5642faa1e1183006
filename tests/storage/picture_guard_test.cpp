// Pictures found by fuzzing the decoder: each once crashed it or made it reserve memory
// for sizes the file does not hold.
#include "storage/picture_guard.h"

#include <gtest/gtest.h>

#include "document_fixture.h"
#include "storage/png_codec.h"

namespace {

std::string fuzzFixture(const std::string& name) {
  return std::string(ROTOPIX_SOURCE_DIR) + "/tests/fixtures/fuzz/picture/" + name;
}

TEST(PictureGuard, HostilePicturesDecodeToNothing) {
  // A JPEG whose Huffman table lists more codes than its tables hold, and a PNG whose data
  // chunk claims a gigabyte the file does not have.
  for (const char* name : {"jpeg_huffman_overrun.jpg", "png_idat_past_end.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(loadPicture(fuzzFixture(name)), nullptr);
  }
  const std::string pastEnd = fileBytes(fuzzFixture("png_idat_past_end.png"));
  EXPECT_FALSE(pngChunksSound(reinterpret_cast<const unsigned char*>(pastEnd.data()), pastEnd.size()));
  const std::string sound = fileBytes(fixturePath("damaged/damaged/damaged0_3.png"));
  EXPECT_TRUE(pngChunksSound(reinterpret_cast<const unsigned char*>(sound.data()), sound.size()));
  // Cut anywhere before its end chunk, a PNG is refused before decoding.
  for (size_t cut : {size_t(9), size_t(40), sound.size() - 13}) {
    EXPECT_FALSE(pngChunksSound(reinterpret_cast<const unsigned char*>(sound.data()), cut)) << cut;
  }
}

TEST(PictureGuard, EmptyDataChunkStillGivesThePicture) {
  Image* expected = loadPicture(fixturePath("damaged/damaged/damaged0_3.png"));
  ASSERT_NE(expected, nullptr);
  PictureFileInfo info;
  Image* withEmpty = loadPicture(fuzzFixture("png_empty_idat.png"), &info);
  EXPECT_TRUE(samePixels(withEmpty, expected));
  EXPECT_TRUE(info.rgba8Png);
  destroyImage(withEmpty);
  destroyImage(expected);
}

}  // namespace

namespace {

// A bitmap header stating width x height at 24 bits, followed by `rows` rows of pixels.
std::string bitmap(int width, int height, int rows) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string bytes(54 + size_t(stride) * rows, '\x40');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, uint32_t(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  put32(26, 1 | 24 << 16);  // planes, bits
  put32(30, 0);
  return bytes;
}

Image* decode(const std::string& bytes) {
  return decodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(PictureGuard, PicturesLargerThanACellOrMissingTheirRowsGiveNothing) {
  // 54 bytes once stood for a 4096 x 4096 picture of black rows.
  EXPECT_EQ(decode(bitmap(4096, 4096, 0)), nullptr);
  EXPECT_EQ(decode(bitmap(3, 2, 1)), nullptr);
  EXPECT_EQ(decode(bitmap(4097, 4096, 4096)), nullptr);  // every row there, but beyond a cell
  Image* whole = decode(bitmap(3, 2, 2));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->row(1)[2], 0xFF404040u);
  destroyImage(whole);
}

}  // namespace
