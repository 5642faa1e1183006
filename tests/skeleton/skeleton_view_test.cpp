// The skeleton view draws again only where a painted part or a new reference picture shows,
// and what it draws there is what a whole redraw draws: lines, rings, labels, turned and
// magnified parts cut by the edges of the redrawn rectangle included.
#include <gtest/gtest.h>

#include <random>

#include "document/cell_changes.h"
#include "editor_fixture.h"
#include "skeleton/editor_view.h"

namespace {

class SkeletonView : public EditorTest {
 protected:
  // The view as a whole redraw of the same state shows it; the editor's own picture is kept.
  Image* wholeRedraw() {
    Image* incremental = copyImage(view.image);
    forgetPanelDrawing(view);
    pass();
    Image* whole = copyImage(view.image);
    blitCopy(view.image, incremental, 0, 0);
    destroyImage(incremental);
    return whole;
  }
};

int differingPixels(const Image* a, const Image* b) {
  int n = 0;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x) n += a->row(y)[x] != b->row(y)[x];
  return n;
}

TEST_F(SkeletonView, PaintedPartsAndNewPicturesRedrawExactlyAsAWholeRedraw) {
  // Fractional lengths, angles and offsets: joints and part middles off the pixel grid.
  setUp({{-1, -90, 20}, {0, 17.3, 13.7, {0.3, -0.45}}, {1, -61.9, 9.1}});
  overlay.width = 90, overlay.height = 50;
  rebuildOverlayImages(overlay);
  std::mt19937 rng(77);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double zooms[] = {1.0, 2.5, 4.5, 7.3, 12.1};
  int failures = 0, partial = 0;
  for (int n = 0; n < 60 && failures < 3; ++n) {
    m.zoom = zooms[uni(0, 4)];
    m.originX = uni(-50, 700), m.originY = uni(-50, 400);
    m.previewScale = uni(0, 1) ? 1.0 : 2.7;
    setCheckBox(kShowBonesBox, uni(0, 1));
    setCheckBox(kShowSkinBox, uni(0, 3) != 0);
    setCheckBox(kPixelPreviewBox, uni(0, 1));
    setCheckBox(kSimpleRotationBox, uni(0, 2) == 0);
    setCheckBox(kMirrorBox, uni(0, 1));
    pass();
    const bool newPicture = uni(0, 2) == 0;
    if (newPicture) {
      fillImage(overlay.displayImage, 0xFF000000u | uint32_t(uni(0, 0xFFFFFF)));
      fillBox(overlay.displayImage, uni(0, 80), uni(0, 40), uni(0, 89), uni(0, 49), 0xFF00FF00u);
      ++overlay.pictureVersion;
    } else {
      // A stroke on a part: a few pixels of one cell, some half see-through.
      Image* cell = document.cells[size_t(uni(0, frameCount(document) - 1))][0];
      const int x = uni(0, 95), y = uni(0, 95);
      fillBox(cell, x, y, x + uni(0, 4), y + uni(0, 4), uni(0, 1) ? 0xFF204080u : 0x80FF8000u);
      markCellChanged(document.changes, cell);
    }
    const Damage before = view.damage;
    view.damage.clear();
    pass();
    const DamageRect redrawn = view.damage.bounds();
    partial += !redrawn.empty() && redrawn.area() < int64_t(view.image->width) * view.image->height;
    Image* whole = wholeRedraw();
    const int wrong = differingPixels(view.image, whole);
    if (wrong) {
      ++failures;
      ADD_FAILURE() << "case " << n << (newPicture ? " (new picture)" : " (painted part)") << ": " << wrong
                    << " pixels differ; zoom " << m.zoom << " origin " << m.originX << "," << m.originY
                    << " redrawn " << redrawn.x0 << "," << redrawn.y0 << " to " << redrawn.x1 << "," << redrawn.y1;
    }
    destroyImage(whole);
  }
  // Most cases must have gone the partial way, or the comparison proves little.
  EXPECT_GT(partial, 20);
}

}  // namespace
