/*
 * Checks the Image basics: creation and size limits, copying, clipped pixel access, horizontal
 * lines, and the dirty flag that drawing on the screen sets. Pictures the tests make are held by
 * ImagePtr and freed with it. The screen test also needs a backend attached and a mode set before
 * it can ask for the screen's Image.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "image_fixture.h"
#include "platform/scripted/scripted_backend.h"
#include "platform/screen.h"

TEST(Image, CreatedFilledWithKeyColourUnlessToldOtherwise) {
  ImagePtr keyed = makeImage(3, 2);
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->width, 3);
  EXPECT_EQ(keyed->height, 2);
  // The pitch is in bytes: 3 pixels of 4 bytes each.
  EXPECT_EQ(keyed->pitch, 12);
  EXPECT_EQ(inkMap(keyed.get(), kKeyColour), "###\n###\n");

  ImagePtr blank = makeImage(2, 2, kBlankPixel);
  EXPECT_EQ(inkMap(blank.get(), kBlankPixel), "##\n##\n");
  fillImage(blank.get(), 0x12345678);
  EXPECT_EQ(inkMap(blank.get(), 0x12345678), "##\n##\n");
}

TEST(Image, RefusesEmptyAndOversizedPictures) {
  struct Size {
    int width, height;
  };
  for (Size s : std::vector<Size>{{0, 1}, {1, 0}, {-4, 4}, {4, -4}, {kMaxImageSide + 1, 1}, {1, kMaxImageSide + 1},
                                  {20000, 20000}}) {
    EXPECT_EQ(createImage(s.width, s.height), nullptr) << s.width << " x " << s.height;
  }
  // The division rounds down, so this is the tallest picture of full width within kMaxImagePixels,
  // and one more row goes over.
  EXPECT_TRUE(imageSizeAcceptable(kMaxImageSide, kMaxImagePixels / kMaxImageSide));
  EXPECT_FALSE(imageSizeAcceptable(kMaxImageSide, kMaxImagePixels / kMaxImageSide + 1));
  // The area is 2 to the power 80, which would wrap to 0 in 64 bits and pass a limit on the
  // product alone.
  EXPECT_FALSE(imageSizeAcceptable(int64_t(1) << 40, int64_t(1) << 40));  // area beyond 64 bits
  destroyImage(nullptr);
  EXPECT_EQ(copyImage(nullptr), nullptr);
}

TEST(Image, CopyIsIndependentOfTheOriginal) {
  ImagePtr original = makeImage(4, 3, 0xFF102030);
  // One pixel unlike the fill shows that the copy takes the contents and not just the size and a
  // colour.
  setPixel(original.get(), 1, 2, 0x00ABCDEF);
  ImagePtr copy(copyImage(original.get()));
  ASSERT_TRUE(copy);
  ASSERT_NE(copy->pixels, original->pixels);
  EXPECT_TRUE(sameImage(copy.get(), original.get()));
  setPixel(copy.get(), 0, 0, 0);
  EXPECT_EQ(getPixel(original.get(), 0, 0), 0xFF102030u);
}

TEST(Pixels, ReadAndWriteAreClippedToTheImage) {
  ImagePtr image = makeImage(3, 2, 0xFF000000);
  setPixel(image.get(), 2, 1, 0x80FF8000);
  EXPECT_EQ(getPixel(image.get(), 2, 1), 0x80FF8000u);
  // In rows of three, (3, 0) taken as a plain index would land on (0, 1). The map below shows that
  // none of these writes reached a pixel inside; only (2, 1) differs from the fill.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-100000, 100000}}) {
    setPixel(image.get(), x, y, 0xFFFFFFFF);
    EXPECT_EQ(getPixel(image.get(), x, y), 0xFFFFFFFFu);
  }
  EXPECT_EQ(inkMap(image.get(), 0xFF000000), "###\n##.\n");
  EXPECT_EQ(getPixel(nullptr, 0, 0), 0xFFFFFFFFu);
  setPixel(nullptr, 0, 0, 0);
}

TEST(Pixels, HorizontalLineTakesEndsInEitherOrder) {
  ImagePtr image = makeImage(6, 1, 0);
  // Both ends belong to the line, so 4 and 1 colour the four columns 1 to 4.
  drawHLine(image.get(), 4, 1, 0, 0xFFFFFFFF);
  EXPECT_EQ(inkMap(image.get(), 0xFFFFFFFF), ".####.\n");
  drawHLine(image.get(), -5, 100, 0, 0xFF00FF00);
  EXPECT_EQ(inkMap(image.get(), 0xFF00FF00), "######\n");
}

// The screen presents what was drawn on it only if the primitives report it.
TEST(Pixels, DrawingOnTheScreenMarksItForPresenting) {
  ScriptedBackend backend;
  attachPlatform(&backend, nullptr);
  ASSERT_TRUE(setScreenMode(64, 32, true, true));
  Image* s = screenImage();
  ImagePtr picture = makeImage(4, 4, 0xFF00FF00);
  std::vector<std::pair<const char*, std::function<void(Image*)>>> draws = {
      {"fillImage", [](Image* t) { fillImage(t, 0); }},
      {"setPixel", [](Image* t) { setPixel(t, 1, 1, 0); }},
      {"drawHLine", [](Image* t) { drawHLine(t, 0, 3, 1, 0); }},
      {"drawLine", [](Image* t) { drawLine(t, 0, 0, 5, 5, 0); }},
      {"drawBox", [](Image* t) { drawBox(t, 0, 0, 5, 5, 0); }},
      {"fillBox", [](Image* t) { fillBox(t, 0, 0, 5, 5, 0); }},
      {"drawEllipse", [](Image* t) { drawEllipse(t, 8, 8, 3, 0); }},
      {"fillEllipse", [](Image* t) { fillEllipse(t, 8, 8, 3, 0); }},
      {"drawText", [](Image* t) { drawText(t, 0, 0, "A", 0); }},
      {"blitCopy", [&](Image* t) { blitCopy(t, picture.get(), 0, 0); }},
      {"blitKeyed", [&](Image* t) { blitKeyed(t, picture.get(), 0, 0); }},
      {"blitAlpha", [&](Image* t) { blitAlpha(t, picture.get(), 0, 0); }},
  };
  ImagePtr other = makeImage(16, 16);
  for (auto& [name, draw] : draws) {
    // The flag is cleared once per primitive, and the other Image is drawn on first. In the
    // opposite order the flag set by the screen drawing would still be up and hide whether the
    // other Image had set it.
    screen().dirty = false;
    draw(other.get());
    EXPECT_FALSE(screen().dirty) << name << " on another Image";
    draw(s);
    EXPECT_TRUE(screen().dirty) << name;
  }
  // The backend is a local of this test, so it is detached while it still exists.
  detachPlatform();
}
