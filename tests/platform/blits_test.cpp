#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "image_fixture.h"

namespace {
// A 3 x 2 source of distinct pixels: alpha 0, key colours and translucent ones among them.
ImagePtr sampleSource() {
  ImagePtr s = makeImage(3, 2);
  const uint32_t pixels[6] = {0x00000000, 0xFFFF00FF, 0x80FF0000, 0x00FF00FF, 0xFFFE00FF, 0xFF0000FF};
  for (int i = 0; i < 6; ++i) setPixel(s.get(), i % 3, i / 3, pixels[i]);
  return s;
}

ImagePtr sampleTarget() {
  ImagePtr t = makeImage(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) setPixel(t.get(), x, y, 0xFF101010u * uint32_t(x + 1) + uint32_t(y));
  return t;
}
}  // namespace

// Clipping: each blit equals the same operation done pixel by pixel over the source pixels that
// land inside the target, wherever the source is placed, partly or wholly outside.
TEST(Blits, ClipAtEveryEdge) {
  using Blit = void (*)(Image*, const Image*, int, int);
  const struct {
    const char* name;
    Blit blit;
    uint32_t (*combine)(uint32_t s, uint32_t d);
  } blits[] = {
      {"copy", blitCopy, [](uint32_t s, uint32_t) { return s; }},
      {"keyed", blitKeyed, [](uint32_t s, uint32_t d) { return isKeyColour(s) ? d : s; }},
      {"alpha", blitAlpha,
       [](uint32_t s, uint32_t d) {
         uint32_t out = 0;
         for (int shift = 0; shift < 32; shift += 8) {
           const int sc = int(s >> shift & 0xFF), dc = int(d >> shift & 0xFF);
           out |= uint32_t(dc + int(std::floor((sc - dc) * int(s >> 24) / 256.0))) << shift;
         }
         return out;
       }},
  };
  ImagePtr source = sampleSource();
  for (const auto& b : blits) {
    for (int y = -3; y <= 5; ++y)
      for (int x = -4; x <= 6; ++x) {
        ImagePtr target = sampleTarget();
        ImagePtr expected = sampleTarget();
        for (int sy = 0; sy < 2; ++sy)
          for (int sx = 0; sx < 3; ++sx) {
            const uint32_t d = getPixel(expected.get(), x + sx, y + sy);
            setPixel(expected.get(), x + sx, y + sy, b.combine(getPixel(source.get(), sx, sy), d));
          }
        b.blit(target.get(), source.get(), x, y);
        ASSERT_TRUE(sameImage(target.get(), expected.get())) << b.name << " at " << x << "," << y;
      }
    b.blit(nullptr, source.get(), 0, 0);
    ImagePtr target = sampleTarget();
    b.blit(target.get(), nullptr, 0, 0);
    EXPECT_TRUE(sameImage(target.get(), sampleTarget().get()));
  }
}

TEST(Blits, CopyReplacesAlphaTooAndKeyedCopySkipsOnlyTheKeyColour) {
  ImagePtr source = sampleSource();
  ImagePtr copied = makeImage(3, 2, 0xFFFFFFFF);
  blitCopy(copied.get(), source.get(), 0, 0);
  EXPECT_TRUE(sameImage(copied.get(), source.get()));

  ImagePtr keyed = makeImage(3, 2, 0xFFFFFFFF);
  blitKeyed(keyed.get(), source.get(), 0, 0);
  // Both key pixels are skipped whatever their alpha; a near-key colour is not.
  EXPECT_EQ(getPixel(keyed.get(), 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(getPixel(keyed.get(), 0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(getPixel(keyed.get(), 0, 0), 0x00000000u);
  EXPECT_EQ(getPixel(keyed.get(), 2, 0), 0x80FF0000u);
  EXPECT_EQ(getPixel(keyed.get(), 1, 1), 0xFFFE00FFu);
}

// Rows long enough for the vector steps and their tails, placed across the edges: both keyed
// blits equal their pixel rule, the key colour found whatever its alpha.
TEST(Blits, KeyedRowsOfEveryLengthMatchThePixelRule) {
  constexpr uint32_t kUnder = 0xFF203040;
  std::mt19937 random(7);
  auto pixel = [&] {
    switch (random() % 4) {
      case 0: return kKeyColour;
      case 1: return 0x00FF00FFu | (uint32_t(random()) << 24);
      case 2: return kKeyColour ^ (uint32_t(1) << (random() % 24));
      default: return uint32_t(random());
    }
  };
  for (int width : {1, 7, 8, 9, 16, 23, 37}) {
    ImagePtr source = makeImage(width, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x) source->row(y)[x] = pixel();
    for (int x : {-9, -1, 0, 3, 20}) {
      for (bool over : {false, true}) {
        ImagePtr target = makeImage(40, 4), expected;
        for (int y = 0; y < 4; ++y)
          for (int tx = 0; tx < 40; ++tx) target->row(y)[tx] = pixel();
        expected.reset(copyImage(target.get()));
        for (int sy = 0; sy < 3; ++sy)
          for (int sx = 0; sx < width; ++sx) {
            const int tx = x + sx, ty = sy + 1;
            if (tx < 0 || tx >= 40) continue;
            const uint32_t s = source->row(sy)[sx];
            if (!isKeyColour(s)) expected->row(ty)[tx] = s;
            else if (over) expected->row(ty)[tx] = kUnder;
          }
        if (over) blitKeyedOver(target.get(), source.get(), x, 1, kUnder);
        else blitKeyed(target.get(), source.get(), x, 1);
        ASSERT_TRUE(sameImage(target.get(), expected.get())) << "width " << width << " at " << x << (over ? " over" : "");
      }
    }
  }
}

// d + ((s - d) * a >> 8) on all four channels, the shift flooring negative differences.
TEST(Blits, AlphaBlendFormula) {
  struct Case {
    uint32_t source, target, expected;
  };
  const std::vector<Case> cases = {
      {0xFFFF0000, 0x00FFFFFF, 0xFEFF0000},  // opaque paint on a blank pixel keeps alpha 254
      {0xFF336699, 0xFF336699, 0xFF336699},
      {0x80000000, 0xFFFFFFFF, 0xBF7F7F7F},  // 255 + floor(-127.5) on every channel but alpha
      {0x80FFFFFF, 0x00000000, 0x407F7F7F},
      {0x00123456, 0xFF654321, 0xFF654321},  // alpha 0 leaves the target
      {0x01FFFFFF, 0xFF000000, 0xFE000000},
      {0xFF000000, 0xFFFFFFFF, 0xFF000000},  // floored: opaque black reaches black...
      {0xFFFFFFFF, 0xFF000000, 0xFFFEFEFE},  // ...but opaque white stops at 254
  };
  for (const Case& c : cases) {
    ImagePtr source = makeImage(1, 1, c.source);
    ImagePtr target = makeImage(1, 1, c.target);
    blitAlpha(target.get(), source.get(), 0, 0);
    EXPECT_EQ(getPixel(target.get(), 0, 0), c.expected) << std::hex << c.source << " over " << c.target;
  }
}

// Blitting an Image onto itself gives what a separate copy of it would.
TEST(Blits, OntoTheirOwnSource) {
  using Blit = void (*)(Image*, const Image*, int, int);
  for (Blit blit : {Blit(blitCopy), Blit(blitKeyed), Blit(blitAlpha)}) {
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {-1, -1}, {2, 0}, {0, -1}, {-2, 1}}) {
      ImagePtr image = sampleTarget();
      setPixel(image.get(), 1, 1, 0x40FF00FF);
      setPixel(image.get(), 2, 2, 0x80FFFFFF);
      ImagePtr expected(copyImage(image.get()));
      ImagePtr separate(copyImage(image.get()));
      blit(expected.get(), separate.get(), x, y);
      blit(image.get(), image.get(), x, y);
      EXPECT_TRUE(sameImage(image.get(), expected.get())) << x << "," << y;
    }
  }
}

// Every source and target value at a spread of alphas, against the formula in plain arithmetic.
TEST(Blits, AlphaBlendIsExactForEveryChannelValue) {
  const auto expect = [](int s, int d, int a) {
    const int q = (s - d) * a;
    return d + (q >= 0 ? q / 256 : -((-q + 255) / 256));
  };
  ImagePtr source = makeImage(256, 256), target = makeImage(256, 256);
  for (int a : {1, 2, 64, 127, 128, 129, 200, 254, 255}) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        source->row(y)[x] = uint32_t(a) << 24 | uint32_t(x) << 16 | uint32_t(255 - x) << 8 | uint32_t(x);
        target->row(y)[x] = uint32_t(y) << 24 | uint32_t(y) << 16 | uint32_t(255 - y) << 8 | uint32_t(y);
      }
    blitAlpha(target.get(), source.get(), 0, 0);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const uint32_t want = uint32_t(expect(a, y, a)) << 24 | uint32_t(expect(x, y, a)) << 16 |
                              uint32_t(expect(255 - x, 255 - y, a)) << 8 | uint32_t(expect(x, y, a));
        if (target->row(y)[x] != want) {
          FAIL() << std::hex << "alpha " << a << " source " << x << " target " << y << ": " << target->row(y)[x]
                 << " instead of " << want;
        }
      }
  }
}
