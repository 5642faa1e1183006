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
