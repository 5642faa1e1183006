/*
 * Writes small pictures as PNG files and loads them back to compare pixels and the reported file
 * kind, then checks that a bitmap decodes as well. Broken, missing, empty and oversized input has
 * to give a null image.
 */
#include "storage/png_codec.h"

#include <gtest/gtest.h>

#include "document_fixture.h"
#include "temp_dir.h"

namespace {

class PngCodec : public TempDirTest {};

// The colour type byte of a PNG's header chunk: 6 is RGBA, 2 is RGB.
int pngColourType(const std::string& bytes) { return bytes.size() > 25 ? static_cast<unsigned char>(bytes[25]) : -1; }

TEST_F(PngCodec, RgbaRoundTripKeepsEveryValueAndRgbBecomesOpaque) {
  Image* image = createImage(7, 5, 0);
  paintPattern(image, 3);
  image->row(0)[0] = kBlankPixel;
  ASSERT_TRUE(savePng(image, "rgba.png"));
  ASSERT_TRUE(savePng(image, "rgb.png", false));
  EXPECT_EQ(pngColourType(fileBytes("rgba.png")), 6);
  EXPECT_EQ(pngColourType(fileBytes("rgb.png")), 2);

  PictureFileInfo info;
  Image* rgba = loadPicture("rgba.png", &info);
  EXPECT_TRUE(samePixels(rgba, image));
  EXPECT_TRUE(info.rgba8Png);
  Image* rgb = loadPicture("rgb.png", &info);
  ASSERT_NE(rgb, nullptr);
  EXPECT_FALSE(info.rgba8Png);
  // Saving without alpha keeps the colour bits; loading sets the top byte to 0xFF, so that is what
  // the original pixel is compared with.
  EXPECT_EQ(rgb->row(2)[3], image->row(2)[3] | 0xFF000000u);
  destroyImage(rgba);
  destroyImage(rgb);
  destroyImage(image);
}

TEST_F(PngCodec, BitmapsDecodeTooAndBrokenFilesGiveNothing) {
  PictureFileInfo info;
  Image* bmp = loadPicture(fixturePath("legacy/a/old/a0_0.bmp"), &info);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->row(2)[3], 0xFFFF0000u);
  // rgba8Png describes the file, not the decoded image, so it is false for a bitmap.
  EXPECT_FALSE(info.rgba8Png);
  destroyImage(bmp);
  EXPECT_EQ(loadPicture(fixturePath("damaged/damaged/damaged0_2.png")), nullptr);
  EXPECT_EQ(loadPicture(fixturePath("damaged/damaged/damaged0_4.png")), nullptr);
  EXPECT_EQ(loadPicture("missing.png"), nullptr);
  writeFile("empty.png", "");
  EXPECT_EQ(loadPicture("empty.png"), nullptr);
}

TEST_F(PngCodec, PicturesBeyondTheImageLimitsAreRefusedBeforeDecoding) {
  // A valid header stating 40000 x 1: refused from the header alone.
  Image* wide = createImage(1, 1, 0xFF000000);
  std::vector<unsigned char> png;
  ASSERT_TRUE(encodePng(wide, png));
  destroyImage(wide);
  // The width is big-endian and starts at byte 16, after the 8-byte signature and the chunk's
  // length and type: 0x9C40 is 156 * 256 + 64 = 40000.
  png[16] = 0, png[17] = 0, png[18] = 0x9C, png[19] = 0x40;  // IHDR width 40000
  EXPECT_EQ(decodePicture(png.data(), png.size()), nullptr);
}

}  // namespace
