#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/draw.h"
#include "platform/key_mask.h"
#include "platform/screen.h"
#include "platform/scripted/fake_desktop.h"
#include "platform/scripted/scripted_backend.h"
#include "ui/panel.h"

namespace {

constexpr int W = 160, H = 120;

// The screen as a full redraw makes it: the background, then every panel back to front.
Image* fullRedraw(const PanelSet& set) {
  Image* frame = createImage(W, H, kKeyColour);
  for (size_t pos = set.zOrder.size(); pos-- > 0;) drawPanelOn(frame, set.panels[set.zOrder[pos]], 0, 0);
  return frame;
}

int differingPixels(const Image* a, const Image* b) {
  int n = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) n += a->row(y)[x] != b->row(y)[x];
  return n;
}

// Random moves, resizes, z-order swaps, drawing inside panels and on the screen: after each
// step the window (the rectangles presented so far) shows what a full redraw shows, and has
// its shape; a step that changes nothing presents nothing.
TEST(PanelComposition, WindowMatchesAFullRedrawAfterRandomChanges) {
  ScriptedBackend backend;
  FakeDesktop desktop;
  attachPlatform(&backend, &desktop);
  ASSERT_TRUE(setScreenMode(W, H, true, true));
  setBackgroundColour(kKeyColour);
  clearScreen();
  PanelSet set;
  createPanels(set, 3);
  for (int i = 0; i < 4; ++i) {
    Panel& p = set.panels[i];
    p.x = 10 + 35 * i, p.y = 25 + 5 * i, p.width = 30 + 4 * i, p.height = 25;
    p.image = createImage(p.width, p.height, 0xFF101010 * uint32_t(i + 1));
  }
  std::mt19937 random(3);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  for (int step = 0; step < 400; ++step) {
    Panel& p = set.panels[size_t(pick(4))];
    const int presentsBefore = backend.presentCount;
    bool changes = true;
    switch (pick(7)) {
      case 0: p.x = pick(W + 40) - 30, p.y = pick(H + 40) - 10; break;
      case 1:  // a resize in progress, the size may go negative
        p.state = 2, p.width = pick(60) - 15, p.height = pick(50) - 10;
        break;
      case 2:  // the resize ends with a new image
        p.state = 0, p.width = 10 + pick(40), p.height = 10 + pick(30);
        destroyImage(p.image);
        p.image = createImage(p.width, p.height, random() % 2 ? kKeyColour : 0xFF203040);
        break;
      case 3: std::swap(set.zOrder[0], set.zOrder[size_t(1 + pick(3))]); break;
      case 4: {
        if (!p.image) break;
        const int x = pick(p.image->width), y = pick(p.image->height), w = 1 + pick(12), h = 1 + pick(8);
        fillBox(p.image, x, y, x + w - 1, y + h - 1, random() % 3 ? 0xFF000000 | random() : kKeyColour);
        markPanelDirty(p, {x, y, x + w, y + h});
        break;
      }
      case 5: fillBox(screenImage(), pick(W), pick(H), pick(W), pick(H), 0xFF445566); break;  // a prompt
      default: changes = false; break;
    }
    lockScreen();
    drawPanels(set);
    unlockScreen();
    Image* expected = fullRedraw(set);
    ASSERT_EQ(differingPixels(backend.lastFrame, expected), 0) << "step " << step;
    KeyMask mask;
    updateKeyMask(*expected, mask);
    const std::vector<ShapeRect> shape = shapeRectangles(mask);
    ASSERT_EQ(backend.shape.size(), shape.size()) << "step " << step;
    for (size_t i = 0; i < shape.size(); ++i)
      ASSERT_TRUE(backend.shape[i].x == shape[i].x && backend.shape[i].y == shape[i].y &&
                  backend.shape[i].width == shape[i].width && backend.shape[i].height == shape[i].height)
          << "step " << step;
    if (!changes) {
      EXPECT_EQ(backend.presentCount, presentsBefore) << "step " << step;
    }
    destroyImage(expected);
  }
  releasePanels(set);
  detachPlatform();
}

}  // namespace
