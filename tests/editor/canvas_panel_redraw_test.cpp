// The canvas panel brought up to date part by part equals the panel drawn whole from the
// same inputs, and its damage covers every pixel that changed.
#include <gtest/gtest.h>

#include <random>

#include "editor/canvas_view.h"
#include "editor/document_edit.h"
#include "platform/draw.h"

namespace {

// Draws the expected picture on a panel that holds no earlier drawing, so nothing can be carried
// over from a previous pass. The reference goes down before the view because the view is blended
// over it. The caller owns the returned image and must destroy it.
Image* wholeDrawing(const Document& d, const Panel& panel, const OverlayWindow& overlay, bool viewShown) {
  Panel fresh;
  fresh.width = panel.width;
  fresh.height = panel.height;
  fresh.image = createImage(panel.image->width, panel.image->height);
  clearPanelImage(fresh);
  drawReference(d, fresh, overlay);
  if (viewShown) drawView(d, fresh);
  return fresh.image;
}

// Draws 1 to 12 boxes of random colour. A box may start on the last column or row and reach 5
// pixels right and 3 down from there, so some run over the image's edge.
void scribble(Image* image, std::mt19937& random, bool withAlpha) {
  const int count = 1 + int(random() % 12);
  for (int i = 0; i < count; ++i) {
    // One draw a line, so that every platform makes the same scenes.
    const int x = int(random() % unsigned(image->width));
    const int y = int(random() % unsigned(image->height));
    // With alpha, about one box in three is fully transparent and the rest take a random top byte;
    // without it every box is opaque.
    const uint32_t alpha = withAlpha ? (random() % 3 == 0 ? 0u : uint32_t(random()) & 0xFF000000u) : 0xFF000000u;
    const int w = int(random() % 6);
    const int h = int(random() % 4);
    fillBox(image, x, y, x + w, y + h, alpha | (uint32_t(random()) & 0xFFFFFFu));
  }
}

// New player pictures, changed view pixels, both, or neither, over random zooms, pans,
// opacities and odd sizes; now and then a zoom or pan change (a full redraw) in between.
TEST(CanvasPanelRedraw, NewPicturesAndViewChangesEqualTheWholeDrawing) {
  // The fixed seed makes a failing trial repeatable. One more or one fewer draw anywhere changes
  // every scene after it.
  std::mt19937 random(15);
  const float zooms[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.25f, 3.0f, 4.0f, 7.0f};
  const int alphas[] = {0, 77, 128, 255};
  for (int trial = 0; trial < 120; ++trial) {
    SCOPED_TRACE(trial);
    Document d;
    initDocument(d);
    const int width = 3 + int(random() % 30);
    const int height = 3 + int(random() % 30);
    ASSERT_TRUE(newDocument(d, width, height));
    d.zoom = zooms[random() % 8];
    d.panX = int(random() % 21) - 10;
    d.panY = int(random() % 21) - 10;
    d.drawingAlpha = alphas[random() % 4];
    const bool viewShown = random() % 5 != 0;
    // The view's pixels are written directly, so composing it from cells plays no part here.
    scribble(d.viewImage, random, true);

    OverlayWindow overlay;
    initOverlay(overlay);
    // Mostly twice the document, as the program makes it; sometimes another size.
    const bool twice = random() % 3 != 0;
    overlay.width = twice ? 2 * d.width : 2 + int(random() % 70);
    overlay.height = twice ? 2 * d.height : 2 + int(random() % 70);
    rebuildOverlayImages(overlay);
    scribble(overlay.displayImage, random, false);

    Panel panel;
    panel.width = 8 + int(random() % 90);
    panel.height = 8 + int(random() % 90);
    panel.image = createImage(panel.width, panel.height);
    // This first drawing gives the steps below a panel to bring up to date.
    redrawCanvasPanel(d, panel, overlay, viewShown);
    SCOPED_TRACE(testing::Message() << "document " << d.width << "x" << d.height << ", zoom " << d.zoom << ", pan "
                                    << d.panX << "," << d.panY << ", opacity " << d.drawingAlpha << ", reference "
                                    << overlay.width << "x" << overlay.height << ", panel " << panel.width << "x"
                                    << panel.height << (viewShown ? "" : ", no view"));

    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(step);
      // Bit 0 changes the picture and bit 1 the view, so 5 changes the picture alone and 7 both; 0
      // changes nothing and exactly 4 moves the pan.
      const unsigned what = random() % 8;
      if (what & 1) {
        scribble(overlay.displayImage, random, false);
        // New picture pixels come with a raised version, whereas the view's pixels change below
        // without any count being raised here.
        ++overlay.pictureVersion;
      }
      if (what & 2) scribble(d.viewImage, random, true);
      if (what == 4) d.panX += 1;
      Image* before = copyImage(panel.image);
      // Emptied so that the rectangles found afterwards come from this step alone.
      panel.damage.clear();
      redrawCanvasPanel(d, panel, overlay, viewShown);
      Image* whole = wholeDrawing(d, panel, overlay, viewShown);
      int wrong = 0, unmarked = 0;
      for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x) {
          if (panel.image->row(y)[x] != whole->row(y)[x] && wrong++ == 0)
            ADD_FAILURE() << "first at " << x << "," << y << ": " << std::hex << panel.image->row(y)[x] << " not "
                          << whole->row(y)[x];
          // Only changed pixels must be covered; damage larger than the change is allowed.
          if (panel.image->row(y)[x] == before->row(y)[x]) continue;
          bool marked = false;
          // Rectangles are half-open: x0 = 2, x1 = 5 covers columns 2, 3 and 4.
          for (const DamageRect& r : panel.damage.rects) marked |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
          unmarked += !marked;
        }
      EXPECT_EQ(wrong, 0) << "pixels unlike the whole drawing, changes " << what;
      EXPECT_EQ(unmarked, 0) << "changed pixels outside the panel's damage";
      destroyImage(before);
      destroyImage(whole);
      // Later steps would start from an already wrong panel. The break leaves only the step loop,
      // so the clean-up below still runs.
      if (wrong || unmarked) break;
    }
    destroyImage(panel.image);
    releaseOverlay(overlay);
    destroyDocument(d);
  }
}

}  // namespace
