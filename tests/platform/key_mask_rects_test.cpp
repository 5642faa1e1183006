#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/key_mask.h"
#include "platform/key_mask_words.h"
#include "platform/draw.h"

namespace {

// The mask as one pixel at a time makes it.
std::vector<uint64_t> plainMask(const Image& frame) {
  const int words = (frame.width + 63) / 64;
  std::vector<uint64_t> bits(size_t(words) * frame.height, 0);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (isKeyColour(frame.row(y)[x])) bits[size_t(y) * words + x / 64] |= uint64_t(1) << (x % 64);
  return bits;
}

// Key colour with any alpha, its near misses, and others, so every lane's compare matters.
uint32_t randomPixel(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return kKeyColour;
    case 1: return 0x00FF00FFu | (random() << 24);
    case 2: return kKeyColour ^ (uint32_t(1) << (random() % 24));
    default: return random();
  }
}

Image* randomFrame(std::mt19937& random, int w, int h) {
  Image* frame = createImage(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame->row(y)[x] = randomPixel(random);
  return frame;
}

// The narrow and the wide run of whole words: the plain mask's bits, the copy, and the
// changed bits against words that held something else.
TEST(KeyMaskWords, BothFormsGiveThePlainBitsAndCopy) {
  std::mt19937 random(5);
  for (int count = 0; count <= 5; ++count) {
    Image* row = randomFrame(random, 64 * count + 1, 1);
    const std::vector<uint64_t> plain = plainMask(*row);
    for (bool wide : {false, true}) {
      if (wide && !keyWordsWideAvailable()) continue;
      for (bool copy : {false, true}) {
        SCOPED_TRACE(testing::Message() << count << " words, wide " << wide << ", copy " << copy);
        std::vector<uint64_t> words(size_t(count) + 1), old(words.size());
        for (uint64_t& w : old) w = uint64_t(random()) << 32 | random();
        words = old;
        std::vector<uint32_t> out(size_t(64) * count + 1, 0x12345678);
        const uint64_t diff = (wide ? scanKeyWordsWide : scanKeyWordsNarrow)(row->pixels, copy ? out.data() : nullptr,
                                                                             words.data(), count);
        uint64_t expectedDiff = 0;
        for (int w = 0; w < count; ++w) {
          ASSERT_EQ(words[size_t(w)], plain[size_t(w)]) << "word " << w;
          expectedDiff |= plain[size_t(w)] ^ old[size_t(w)];
        }
        EXPECT_EQ(words[size_t(count)], old[size_t(count)]);  // the word after the run is left alone
        EXPECT_EQ(diff, expectedDiff);
        for (int x = 0; x <= 64 * count; ++x)
          ASSERT_EQ(out[size_t(x)], copy && x < 64 * count ? row->pixels[x] : 0x12345678u) << "pixel " << x;
      }
    }
    destroyImage(row);
  }
}

// Rectangles that start and end on a word, inside one word, across two words without a
// whole one, and on the last partial word of a row: the mask a plain scan gives, and the
// rectangle copied, not a pixel more.
TEST(KeyMaskRects, RectanglesOfEveryAlignmentMatchAPlainScan) {
  const DamageRect rects[] = {
      {0, 0, 128, 3},  {64, 1, 192, 4},  {3, 0, 61, 2},    {0, 2, 1, 3},    {63, 0, 65, 5},  {5, 1, 100, 4},
      {70, 0, 200, 5}, {128, 0, 201, 5}, {199, 2, 201, 3}, {33, 0, 197, 5}, {192, 3, 201, 4}, {-5, -2, 300, 9},
  };
  std::mt19937 random(17);
  for (const DamageRect& r : rects) {
    SCOPED_TRACE(testing::Message() << r.x0 << "," << r.y0 << "-" << r.x1 << "," << r.y1);
    constexpr int w = 201, h = 5;
    Image* frame = randomFrame(random, w, h);
    KeyMask mask;
    updateKeyMask(*frame, mask);
    ASSERT_EQ(mask.bits, plainMask(*frame));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (random() % 2) frame->row(y)[x] = randomPixel(random);
    const DamageRect in = intersect(r, {0, 0, w, h});
    // Outside the rectangle the mask keeps what it had: the new frame inside, the old outside.
    std::vector<uint32_t> window(size_t(w) * h, 0x12345678);
    std::vector<uint64_t> expected = mask.bits;
    const std::vector<uint64_t> fresh = plainMask(*frame);
    for (int y = in.y0; y < in.y1; ++y)
      for (int x = in.x0; x < in.x1; ++x) {
        uint64_t& word = expected[size_t(y) * mask.wordsPerRow + x / 64];
        const uint64_t bit = uint64_t(1) << (x % 64);
        word = (word & ~bit) | (fresh[size_t(y) * mask.wordsPerRow + x / 64] & bit);
      }
    const std::vector<uint64_t> before = mask.bits;
    Damage damage;
    damage.add(r);
    const bool changed = copyRectsUpdatingMask(*frame, damage, window.data(), w * 4, mask);
    EXPECT_EQ(mask.bits, expected);
    EXPECT_EQ(changed, expected != before);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= in.x0 && x < in.x1 && y >= in.y0 && y < in.y1;
        ASSERT_EQ(window[size_t(y) * w + x], inside ? frame->row(y)[x] : 0x12345678u) << x << "," << y;
      }
    // The whole-frame forms against the same plain scan.
    KeyMask whole;
    std::vector<uint32_t> copied(size_t(w) * h, 0);
    copyFrameUpdatingMask(*frame, copied.data(), w * 4, whole);
    EXPECT_EQ(whole.bits, fresh);
    for (int y = 0; y < h; ++y) EXPECT_TRUE(std::equal(frame->row(y), frame->row(y) + w, copied.begin() + y * w));
    destroyImage(frame);
  }
}

// Frames with scattered key-colour pixels; the next frame differs only inside the damage.
// Watching only the damage must give the mask a whole scan gives, and copy only the damage.
TEST(KeyMaskRects, MatchesAWholeScanAndCopiesOnlyTheDamage) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    const int w = 1 + int(random() % 200), h = 1 + int(random() % 40);
    Image* frame = createImage(w, h, 0xFF000000);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (random() % 3 == 0) frame->row(y)[x] = kKeyColour;
    KeyMask watched;
    updateKeyMask(*frame, watched);
    std::vector<uint32_t> window(size_t(w) * h, 0x12345678);

    Damage damage;
    for (int i = int(random() % 4); i >= 0; --i) {
      const int x = int(random() % w) - 3, y = int(random() % h) - 3;
      damage.add({x, y, x + 1 + int(random() % 90), y + 1 + int(random() % 20)});
    }
    Damage inside = damage;
    inside.clipTo(w, h);
    auto inDamage = [&](int x, int y) {
      for (const DamageRect& r : inside.rects)
        if (r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1) return true;
      return false;
    };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (inDamage(x, y) && random() % 2) frame->row(y)[x] = random() % 2 ? kKeyColour : 0xFF00FF00;

    KeyMask before = watched, whole;
    const bool changed = copyRectsUpdatingMask(*frame, damage, window.data(), w * 4, watched);
    updateKeyMask(*frame, whole);
    ASSERT_EQ(watched.bits, whole.bits) << "round " << round;
    EXPECT_EQ(changed, before.bits != whole.bits) << "round " << round;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(window[size_t(y) * w + x], inDamage(x, y) ? frame->row(y)[x] : 0x12345678u)
            << "round " << round << " at " << x << "," << y;
    destroyImage(frame);
  }
}

TEST(KeyMaskRects, AMaskOfAnotherSizeIsMadeFromTheWholeFrame) {
  Image* frame = createImage(70, 5, kKeyColour);
  frame->row(4)[69] = 0xFF000000;
  KeyMask mask, whole;
  EXPECT_TRUE(updateKeyMaskInRects(*frame, Damage{}, mask));
  updateKeyMask(*frame, whole);
  EXPECT_EQ(mask.bits, whole.bits);
  EXPECT_FALSE(updateKeyMaskInRects(*frame, Damage{}, mask));
  destroyImage(frame);
}

// The compositor's keyed copy that sets the window mask on the way: against the plain keyed
// copy followed by reading the mask from the result, on rectangles at every word offset and
// width that matters, over a key-coloured and an ordinary `under`, the rest of the mask kept.
TEST(KeyedCopyMask, EqualsTheKeyedCopyThenTheMaskReadFromIt) {
  std::mt19937 random(11);
  constexpr int W = 200, H = 3;
  for (const uint32_t under : {kKeyColour, 0xFF191919u}) {
    for (const int x0 : {0, 1, 8, 63, 64, 65, 120}) {
      for (const int width : {1, 7, 8, 9, 63, 64, 65, 79, 130}) {
        if (x0 + width > W) continue;
        SCOPED_TRACE(testing::Message() << "under " << std::hex << under << std::dec << ", x " << x0 << ", width " << width);
        Image* source = randomFrame(random, width, H);
        Image* frame = randomFrame(random, W, H);
        Image* expected = copyImage(frame);
        KeyMask mask, expectedMask;
        updateKeyMask(*frame, mask);
        updateKeyMask(*frame, expectedMask);
        Image part = imagePart(*expected, {x0, 0, x0 + width, H});
        blitKeyedOver(&part, source, 0, 0, under);
        Damage rect;
        rect.add({x0, 0, x0 + width, H});
        const bool changes = updateKeyMaskInRects(*expected, rect, expectedMask);

        Image target = imagePart(*frame, {x0, 0, x0 + width, H});
        EXPECT_EQ(blitKeyedOverUpdatingMask(&target, source, 0, 0, under, mask, x0, 0), changes);
        for (int y = 0; y < H; ++y)
          ASSERT_TRUE(std::equal(frame->row(y), frame->row(y) + W, expected->row(y))) << "row " << y;
        EXPECT_EQ(mask.bits, expectedMask.bits);
        destroyImage(source);
        destroyImage(frame);
        destroyImage(expected);
      }
    }
  }
}

// Pixels known to hold no key colour: clearing their bits gives the mask of the frame with
// them made opaque, across word edges and at the frame's edges, and says whether a bit went.
TEST(KeyMaskRects, ClearingARectangleMatchesAScanOfItMadeOpaque) {
  const DamageRect cases[] = {{0, 0, 1, 1},    {63, 2, 65, 3},  {64, 0, 128, 5}, {5, 1, 190, 9},
                              {127, 3, 129, 4}, {0, 0, 200, 10}, {150, 4, 260, 12}, {-5, -5, 3, 2}};
  for (const DamageRect& r : cases) {
    SCOPED_TRACE(std::to_string(r.x0) + "," + std::to_string(r.y0) + " - " + std::to_string(r.x1) + "," + std::to_string(r.y1));
    Image* frame = createImage(200, 10, kKeyColour);
    KeyMask mask;
    updateKeyMask(*frame, mask);
    EXPECT_TRUE(clearKeyMaskIn(mask, r));
    fillBox(frame, r.x0, r.y0, r.x1 - 1, r.y1 - 1, 0xFF102030);
    EXPECT_EQ(mask.bits, plainMask(*frame));
    EXPECT_FALSE(clearKeyMaskIn(mask, r)) << "nothing left to clear";
    destroyImage(frame);
  }
}

}  // namespace
