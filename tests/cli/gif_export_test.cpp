// The GIF encoder's frame plan (changed rectangles, pixels left as they were, clearing before
// a frame with new holes) must show exactly the frames it was given, at any scale.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "../common/scratch_dir.h"
#include "cli/export_gif.h"
#include "cli/gif_decode.h"
#include "storage/atomic_file.h"

namespace {

using Frames = std::vector<Image*>;

// Clearing the list leaves no pointers to destroyed images, so it can be filled again.
void release(Frames& frames) {
  for (Image* f : frames) destroyImage(f);
  frames.clear();
}

// Random animations built to hit every case of the plan: still frames, small moves, pixels
// that turn transparent, frames that repeat, and (with many colours) a reduced palette.
[[maybe_unused]] Frames randomAnimation(std::mt19937& random, int width, int height, int count, int colours) {
  Frames frames;
  // One running picture is edited from frame to frame, so each frame differs from the one before
  // only by its own edits.
  Image* now = createImage(width, height, kBlankPixel);
  for (int f = 0; f < count; ++f) {
    const int change = static_cast<int>(random() % 4);
    // One draw in four makes no edits and repeats the frame, one makes two, and the other two edit
    // up to a third of the pixels.
    const int edits = change == 0 ? 0 : change == 1 ? 2 : width * height / 3;
    for (int e = 0; e < edits; ++e) {
      const int x = static_cast<int>(random() % unsigned(width)), y = static_cast<int>(random() % unsigned(height));
      const bool hole = random() % 4 == 0;
      // Colours are multiples of 0x010203, so `colours` limits how many can occur: a factor of 2
      // gives 0x020406. Even 250 times the base fits in 24 bits.
      now->row(y)[x] = hole ? kBlankPixel : 0xFF000000u | (0x010203u * (1 + random() % unsigned(colours)) & 0xFFFFFFu);
    }
    // A copy is stored because later edits go on changing the running picture.
    frames.push_back(copyImage(now));
  }
  destroyImage(now);
  return frames;
}

class GifExport : public ScratchDirTest {};

TEST_F(GifExport, DecodedFramesEqualTheFramesGiven) {
#ifndef ROTOPIX_HAVE_GIFLIB
  GTEST_SKIP() << "built without giflib";
#else
  // The fixed seed gives the same animations on every run, so a failing trial number can be
  // repeated.
  std::mt19937 random(7);
  for (int trial = 0; trial < 24; ++trial) {
    const int width = 1 + static_cast<int>(random() % 13), height = 1 + static_cast<int>(random() % 9);
    // Scale repeats every 3 trials and the colour choice every 4, so 24 trials meet each of the 12
    // pairings twice.
    const int scale = 1 + trial % 3;
    const bool exact = trial % 4 != 3;
    Frames frames = randomAnimation(random, width, height, 2 + static_cast<int>(random() % 8), exact ? 40 : 250);
    SCOPED_TRACE("trial " + std::to_string(trial));
    GifPalette palette;
    std::string why;
    ASSERT_TRUE(buildGifPalette(frames, false, palette, why)) << why;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(encodeGif(palette, planGifFrames(palette, width, height), width, height, scale, std::vector<int>(frames.size(), 8), bytes, why)) << why;
    ASSERT_TRUE(writeFileAtomically("a.gif", bytes.data(), bytes.size()));
    Frames decoded;
    ASSERT_TRUE(decodeGifFrames("a.gif", decoded, why)) << why;
    // A repeated frame must still come out as a frame of its own, not be merged into the one
    // before.
    ASSERT_EQ(decoded.size(), frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
      ASSERT_EQ(decoded[f]->width, width * scale);
      for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x) {
          // Dividing by the scale finds the source pixel: at scale 3, decoded column 7 is checked
          // against column 2.
          const uint32_t want = frames[f]->row(y / scale)[x / scale], got = decoded[f]->row(y)[x];
          // Only alpha is compared for a transparent pixel, since its colour bits are never seen.
          if ((want >> 24) == 0) {
            ASSERT_EQ(got >> 24, 0u) << "frame " << f << " pixel " << x << "," << y;
          } else if (palette.exact) {
            ASSERT_EQ(got, want) << "frame " << f << " pixel " << x << "," << y;
          } else {
            // A reduced palette maps each colour the same way in every frame.
            ASSERT_EQ(got >> 24, 0xFFu);
            // Palette indices are stored row by row at the unscaled width: with width 13, pixel
            // (2, 3) is entry 3 * 13 + 2 = 41.
            ASSERT_EQ(got, palette.colours[palette.frames[f][size_t(y / scale) * size_t(width) + size_t(x / scale)]] |
                               0xFF000000u);
          }
        }
    }
    release(decoded);
    release(frames);
  }
#endif
}

// The plan is checked without encoding, so this test also runs in a build without giflib. The
// first frame has nothing to build on and covers all 20 x 10 pixels, while an identical one
// shrinks to a single pixel, not to nothing. The changes at (7, 4) and (9, 6) span columns 7 to 9
// and rows 4 to 6, a 3 x 3 rectangle.
TEST_F(GifExport, UnchangedFramesCostOnePixelAndChangesOnlyTheirRectangle) {
  Frames frames;
  for (int f = 0; f < 3; ++f) frames.push_back(createImage(20, 10, 0xFF102030));
  frames[2]->row(4)[7] = 0xFFFFFFFF;
  frames[2]->row(6)[9] = 0xFFFFFFFF;
  GifPalette palette;
  std::string why;
  ASSERT_TRUE(buildGifPalette(frames, false, palette, why)) << why;
  const std::vector<GifFramePlan> plans = planGifFrames(palette, 20, 10);
  EXPECT_EQ(plans[0].width * plans[0].height, 200);
  EXPECT_EQ(plans[1].width * plans[1].height, 1);
  EXPECT_EQ(plans[2].x, 7);
  EXPECT_EQ(plans[2].y, 4);
  EXPECT_EQ(plans[2].width, 3);
  EXPECT_EQ(plans[2].height, 3);
  release(frames);
}

}  // namespace
