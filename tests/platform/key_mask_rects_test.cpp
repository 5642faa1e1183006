#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/key_mask.h"

namespace {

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

}  // namespace
