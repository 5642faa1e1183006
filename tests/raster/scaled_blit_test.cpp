// The unturned blit's shortcuts give exactly the general rotate-and-scale blit's pixels.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/draw.h"
#include "platform/picture_pixels.h"
#include "raster/rotate_scale_blit.h"
#include "raster/scaled_blit.h"
#include "raster_test_util.h"

namespace {

// Rows of every kind the shortcuts tell apart: wholly opaque (copied, and repeated when
// magnified), wholly transparent (skipped), and mixed: transparent runs, partial alpha,
// the key colour.
ImagePtr makeSource(int width, int height, std::mt19937& random) {
  ImagePtr image = makeImage(width, height);
  for (int y = 0; y < height; ++y) {
    const int kind = int(random() % 4);
    for (int x = 0; x < width; ++x) {
      uint32_t p = 0xFF000000u | (uint32_t(random()) & 0xFFFFFFu);
      if (kind == 1) p &= 0x00FFFFFFu;
      if (kind == 2 && (x / 5) % 2 == 0) p &= 0x00FFFFFFu;
      if (kind == 3) {
        const unsigned pick = random() % 6;
        if (pick == 0) p = 0x00FFFFFF;
        if (pick == 1) p = (p & 0x00FFFFFFu) | (uint32_t(random() % 255) << 24);
        if (pick == 2) p = kKeyColour;
        if (pick == 3) p = 0x00FF00FFu;  // the key colour as a depth-24 copy gives it
      }
      image->row(y)[x] = p;
    }
  }
  return image;
}

ImagePtr makeBackdrop(int width, int height, std::mt19937& random) {
  ImagePtr image = makeImage(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Mostly opaque, as the canvas under the view is; some see-through pixels too.
      const uint32_t a = random() % 5 == 0 ? uint32_t(random() % 256) << 24 : 0xFF000000u;
      image->row(y)[x] = a | (uint32_t(random()) & 0xFFFFFFu);
    }
  return image;
}

TEST(ScaledBlit, EqualsTheGeneralBlitOverZoomsOffsetsClipsMirrorsAndOpacities) {
  std::mt19937 random(7);
  // Halves and wholes (the canvas's integer zooms), fractions, extremes.
  const float scales[] = {0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 8.0f, 0.25f, 1.0f / 3.0f, 0.6f, 1.5f, 2.25f, 0.001f};
  struct Mode {
    bool keyed;
    int32_t alpha;
  };
  const Mode modes[] = {{false, 255}, {true, 255}, {false, 128}, {true, 77}, {false, 1}};
  const DamageRect clips[] = {{0, 0, 70, 50}, {9, 5, 40, 31}, {-20, -20, 12, 90}, {33, 17, 34, 18}, {50, 0, 200, 49}};
  for (const float scaleX : scales) {
    for (int flips = 0; flips < 4; ++flips) {
      for (const Mode& mode : modes) {
        SCOPED_TRACE(testing::Message() << "scale " << scaleX << " flips " << flips << " keyed " << mode.keyed
                                        << " alpha " << mode.alpha);
        const int sw = 2 + int(random() % 40), sh = 2 + int(random() % 30);
        ImagePtr source = makeSource(sw, sh, random);
        const float scaleY = random() % 3 == 0 ? scales[random() % 12] : scaleX;
        const int cx = int(random() % 110) - 20, cy = int(random() % 80) - 15;
        const DamageRect clip = clips[random() % 5];
        ImagePtr backdrop = makeBackdrop(70, 50, random);
        // Now and then with the clip cleared first, which the fast blit does in the same pass.
        const bool cleared = random() % 2 == 0;
        const uint32_t clear = random() % 2 ? 0xFF191919 : 0x40102030;
        // Read as a capture, the raw source must draw as the settled one does read as it is.
        ImagePtr settled(copyImage(source.get()));
        for (int y = 0; y < sh; ++y) settlePictureRow(settled->row(y), sw);
        for (const SourceReading reading : {SourceReading::AsStored, SourceReading::AsCapture}) {
          SCOPED_TRACE(reading == SourceReading::AsCapture ? "read as a capture" : "read as stored");
          const Image* drawn = reading == SourceReading::AsCapture ? settled.get() : source.get();
          ImagePtr general(copyImage(backdrop.get())), fast(copyImage(backdrop.get()));
          if (cleared) fillBox(general.get(), clip.x0, clip.y0, clip.x1 - 1, clip.y1 - 1, clear);
          rotateScaleBlitClipped(general.get(), clip, cx, cy, drawn, scaleX, scaleY, 0.0f, flips & 1, flips & 2,
                                 mode.keyed, mode.alpha);
          scaleBlitClipped(fast.get(), clip, cx, cy, source.get(), scaleX, scaleY, flips & 1, flips & 2, mode.keyed,
                           mode.alpha, cleared ? &clear : nullptr, reading);
          for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 70; ++x)
              ASSERT_EQ(fast->row(y)[x], general->row(y)[x]) << "at " << x << ", " << y << " source " << sw << " x "
                                                             << sh << " centre " << cx << ", " << cy;
        }
      }
    }
  }
}

// The canvas's own case at full size: the 1280 x 720 reference at half the zoom, then a
// mostly empty view over it, in a panel whose clip cuts the picture.
TEST(ScaledBlit, EqualsTheGeneralBlitForTheCanvasAtItsZooms) {
  std::mt19937 random(11);
  ImagePtr reference = makeImage(1280, 720);
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) reference->row(y)[x] = 0xFF000000u | (uint32_t(random()) & 0xFFFFFFu);
  ImagePtr view = makeImage(640, 360, 0x00FFFFFF);
  for (int y = 100; y < 140; ++y)
    for (int x = 200 + y; x < 260 + y; ++x) view->row(y)[x] = 0xFE000000u | (uint32_t(random()) & 0xFFFFFFu);
  for (const float zoom : {1.0f, 2.0f, 3.0f, 4.0f, 0.4f, 1.2f, 2.6f}) {
    SCOPED_TRACE(zoom);
    ImagePtr general = makeImage(900, 920, 0xFF191919), fast = makeImage(900, 920, 0xFF2A2A2A);
    const DamageRect clip{0, 0, 900, 920};
    const uint32_t clear = 0xFF191919;
    const float half = float(double(zoom) / 2.0);
    for (Image* target : {general.get(), fast.get()}) {
      const bool isFast = target == fast.get();
      if (isFast) {
        scaleBlitClipped(target, clip, 452, 461, reference.get(), half, half, false, false, false, 255, &clear);
        scaleBlitClipped(target, clip, 452, 461, view.get(), zoom, zoom, false, false, false, 255);
      } else {
        rotateScaleBlitClipped(target, clip, 452, 461, reference.get(), half, half, 0.0f, false, false, false, 255);
        rotateScaleBlitClipped(target, clip, 452, 461, view.get(), zoom, zoom, 0.0f, false, false, false, 255);
      }
    }
    EXPECT_TRUE(sameImage(*fast, *general));
  }
}

}  // namespace
