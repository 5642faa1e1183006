#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/draw.h"
#include "raster/rotate_scale_blit.h"
#include "skeleton/zoomed_preview.h"
#include "ui/panel.h"

namespace {

constexpr int kViewW = 64, kViewH = 48;

// A small preview: opaque texels, texels of alpha 0 that are not the key colour, the key
// colour at full and at no alpha, and (when `blending`) texels of alpha 128 that mix with
// whatever lies under them.
std::shared_ptr<Image> preview(int shift, bool blending) {
  std::shared_ptr<Image> p = sharedImage(createImage(12, 10, kKeyColour));
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x) {
      const int k = (x * 3 + y * 5 + shift) % 7;
      uint32_t c = kKeyColour;
      if (k < 3) c = 0xFF000000u | uint32_t(x * 20 + shift) << 16 | uint32_t(y * 25) << 8 | uint32_t(k * 80);
      else if (k == 3) c = 0x00123456u;
      else if (k == 4) c = 0x00FF00FFu;
      else if (k == 5 && blending) c = 0x80C04020u;
      p->row(y)[x] = c;
    }
  return p;
}

// The view as a new reference picture leaves it: different under every step.
void paintUnder(Image* view, int step) {
  for (int y = 0; y < view->height; ++y)
    for (int x = 0; x < view->width; ++x) view->row(y)[x] = 0xFF000000u | uint32_t((x * 7 + y * 13 + step * 31) * 2654435761u >> 8);
}

struct Step {
  int preview;  // which of the two previews
  float zoom;
  int32_t x, y;
  DamageRect clip;
};

// A preview kept over steps where the picture under it changes, the clip moves, the
// placement or the preview changes, and the enlargement reaches past the view's edges: every
// step must give the pixels of enlarging the preview straight onto the view.
TEST(ZoomedPreview, GivesThePixelsOfTheDirectEnlargement) {
  const DamageRect whole{0, 0, kViewW, kViewH}, left{0, 0, 20, kViewH}, middle{10, 5, 41, 30};
  const std::vector<Step> steps = {
      {0, 3.0f, 30, 20, whole}, {0, 3.0f, 30, 20, whole}, {0, 3.0f, 30, 20, middle}, {0, 3.0f, 30, 20, left},
      {0, 2.5f, 31, 20, whole}, {0, 2.5f, 31, 20, middle}, {0, 2.5f, 31, 20, whole},  {1, 2.5f, 31, 20, left},
      {1, 2.5f, 31, 20, whole}, {1, 2.5f, 31, 20, middle}, {1, 4.0f, -5, 44, whole}, {1, 4.0f, -5, 44, whole},
      {1, 4.0f, -5, 44, left},  {0, 0.5f, 60, 3, whole},   {0, 0.5f, 60, 3, whole},  {0, 3.0f, 30, 20, middle},
      {0, 3.0f, 30, 20, whole}, {0, 3.5f, 30, 20, whole},  {0, 3.5f, 30, 20, whole},
      {0, 3.5f, 30, 23, whole}, {0, 3.5f, 30, 23, whole}};
  for (const bool blending : {false, true}) {
    const std::shared_ptr<Image> previews[] = {preview(0, blending), preview(2, blending)};
    std::shared_ptr<Image> view = sharedImage(createImage(kViewW, kViewH));
    std::shared_ptr<Image> direct = sharedImage(createImage(kViewW, kViewH));
    ZoomedPreview kept;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      paintUnder(view.get(), int(i));
      paintUnder(direct.get(), int(i));
      const std::shared_ptr<Image>& p = previews[s.preview];
      drawZoomedPreview(kept, view.get(), s.clip, p, s.x, s.y, s.zoom);
      rotateScaleBlitClipped(direct.get(), s.clip, s.x, s.y, p.get(), s.zoom, s.zoom, 0.0f, false, false, true, 255);
      bool same = true;
      for (int y = 0; y < kViewH && same; ++y) same = std::memcmp(view->row(y), direct->row(y), kViewW * 4) == 0;
      EXPECT_TRUE(same) << (blending ? "blending" : "opaque") << " preview, step " << i;
    }
    // The kept image is in use unless texels blend.
    EXPECT_EQ(kept.made, !blending);
  }
}

}  // namespace
