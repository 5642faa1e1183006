#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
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

// The platform on a scripted window of W x H, cleared to the background colour.
bool openWindow(ScriptedBackend& backend, FakeDesktop& desktop, uint32_t background) {
  attachPlatform(&backend, &desktop);
  if (!setScreenMode(W, H, true, true)) return false;
  setBackgroundColour(background);
  clearScreen();
  return true;
}

// Whether the window's shape is what the frame's key pixels make.
bool hasShapeOf(const ScriptedBackend& backend, const Image& frame) {
  KeyMask mask;
  updateKeyMask(frame, mask);
  const std::vector<ShapeRect> shape = shapeRectangles(mask);
  if (backend.shape.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i)
    if (backend.shape[i].x != shape[i].x || backend.shape[i].y != shape[i].y ||
        backend.shape[i].width != shape[i].width || backend.shape[i].height != shape[i].height)
      return false;
  return true;
}

// Random moves, resizes, z-order swaps, drawing inside panels and on the screen: after each
// step the window (the rectangles presented so far) shows what a full redraw of what was
// drawn into the panels shows, and has its shape; a step that changes nothing presents
// nothing. With a window that copies what is presented and with one that lends its buffer
// (the compositor then keeps the see-through bits as it draws); each with panels that keep
// their images and with panels that draw in the frame where nothing else shows.
TEST(PanelComposition, WindowMatchesAFullRedrawAfterRandomChanges) {
  for (const int mode : {0, 1, 2, 3}) {
    const bool lend = mode % 2 == 1, inFrame = mode >= 2;
    SCOPED_TRACE(std::string(lend ? "lent buffer" : "copied frames") + (inFrame ? ", panels drawing in the frame" : ""));
    ScriptedBackend backend;
    backend.lendsScreen = lend;
    FakeDesktop desktop;
    ASSERT_TRUE(openWindow(backend, desktop, kKeyColour));
    PanelSet set;
    createPanels(set, 3);
    // What was drawn into each panel, kept apart: a panel drawing in the frame must not lose it.
    Image* drawn[4];
    for (int i = 0; i < 4; ++i) {
      Panel& p = set.panels[i];
      p.x = 10 + 35 * i, p.y = 25 + 5 * i, p.width = 30 + 4 * i, p.height = 25;
      p.image = createImage(p.width, p.height, 0xFF101010 * uint32_t(i + 1));
      p.drawsOnScreen = inFrame;
      drawn[i] = copyImage(p.image);
    }
    std::mt19937 random(3);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    int lentSteps = 0, lentOverOthers = 0;  // the latter with panels behind reaching it
    for (int step = 0; step < 400; ++step) {
      size_t index = size_t(pick(4));
      Panel& p = set.panels[index];
      const int presentsBefore = backend.presentCount;
      bool changes = true;
      switch (pick(7)) {
        case 0:
          p.x = pick(W + 40) - 30, p.y = pick(H + 40) - 10;
          break;
        case 1:  // a resize in progress, the size may go negative
          p.state = 2, p.width = pick(60) - 15, p.height = pick(50) - 10;
          break;
        case 2:  // the resize ends with a new image
          p.state = 0, p.width = 10 + pick(40), p.height = 10 + pick(30);
          takeBackScreenLease(p);
          destroyImage(p.image);
          p.image = createImage(p.width, p.height, random() % 2 ? kKeyColour : 0xFF203040);
          destroyImage(drawn[index]);
          drawn[index] = copyImage(p.image);
          break;
        case 3:
          std::swap(set.zOrder[0], set.zOrder[size_t(1 + pick(3))]);
          break;
        case 4: {
          if (!p.image) break;
          // Half of the drawing goes to a panel drawing in the frame, where there is one.
          if (inFrame && pick(2) == 0) {
            for (size_t i = 0; i < 4; ++i)
              if (set.panels[i].lease && set.panels[i].lease->lent) index = i;
          }
          Panel& into = set.panels[index];
          const int x = pick(into.image->width), y = pick(into.image->height), w = 1 + pick(12), h = 1 + pick(8);
          const uint32_t colour = random() % 3 ? 0xFF000000 | random() : kKeyColour;
          fillBox(into.image, x, y, x + w - 1, y + h - 1, colour);
          fillBox(drawn[index], x, y, x + w - 1, y + h - 1, colour);
          markPanelDirty(into, {x, y, x + w, y + h});
          // What a producer knows of its pixels: no key colour here, or unsure.
          if (random() % 2) {
            into.keyFree.drawn.push_back({x, y, x + w, y + h});
            if (isKeyColour(colour) || random() % 3 == 0) into.keyFree.unsure.add({x, y, x + w, y + h});
          }
          break;
        }
        case 5:  // a prompt, which takes the lent parts back first
          giveBackScreenParts();
          fillBox(screenImage(), pick(W), pick(H), pick(W), pick(H), 0xFF445566);
          break;
        default:
          changes = false;
          break;
      }
      lockScreen();
      drawPanels(set);
      unlockScreen();
      PanelSet asDrawn = set;
      for (size_t i = 0; i < 4; ++i) asDrawn.panels[i].image = drawn[i];
      Image* expected = fullRedraw(asDrawn);
      for (const Panel& q : set.panels) {
        lentSteps += q.lease && q.lease->lent ? 1 : 0;
        lentOverOthers += q.lease && q.lease->lent && !q.behind.rects.empty() ? 1 : 0;
      }
      ASSERT_EQ(differingPixels(backend.lastFrame, expected), 0) << "step " << step;
      ASSERT_TRUE(hasShapeOf(backend, *expected)) << "step " << step;
      if (!changes) {
        EXPECT_EQ(backend.presentCount, presentsBefore) << "step " << step;
      }
      destroyImage(expected);
    }
    if (inFrame) {
      EXPECT_GT(lentSteps, 100);
      EXPECT_GT(lentOverOthers, 20);
    }
    releasePanels(set);
    for (Image* d : drawn) destroyImage(d);
    detachPlatform();
  }
}

// A dirty rectangle that one panel alone reaches is composed in two ways at once: where
// the panel shows only its image, and the rim around that (outline, title strip, the
// screen beside the panel). Every pixel of the rectangle must be recomposed and match a
// full redraw; the screen outside it keeps what it had.
TEST(PanelComposition, RectangleOverOnePanelAndItsRimMatchesAFullRedraw) {
  constexpr uint32_t kBackground = 0xFF283038, kPoison = 0xFFABCDEF;
  struct Case {
    const char* what;
    int x, y, width, height, imageWidth, imageHeight;
    DamageRect dirty;
    int otherX = 140, otherY = 100;  // a second 15 x 12 panel, clear of the first
  };
  const Case cases[] = {
      {"the content with its outline", 40, 40, 50, 30, 50, 30, {40, 40, 90, 70}},
      {"the whole panel and the screen around it", 40, 40, 50, 30, 50, 30, {20, 10, 120, 90}},
      {"the title strip and the top of the content", 40, 40, 50, 30, 50, 30, {45, 22, 70, 50}},
      {"the left outline only", 40, 40, 50, 30, 50, 30, {35, 50, 60, 55}},
      {"the right and bottom outline", 40, 40, 50, 30, 50, 30, {70, 55, 100, 80}},
      {"an image wider and taller than the outline", 40, 40, 50, 30, 61, 37, {30, 30, 110, 85}},
      {"an image narrower than the outline", 40, 40, 50, 30, 33, 20, {30, 30, 110, 85}},
      {"a panel partly off the screen", -7, 5, 50, 30, 50, 30, {0, 0, 60, 50}},
      {"one pixel of content", 40, 40, 50, 30, 50, 30, {41, 41, 42, 42}},
      {"a panel in the rectangle beside the first", 40, 40, 50, 30, 50, 30, {20, 10, 140, 90}, 100, 45},
      {"a neighbour whose bounds reach the outline", 40, 40, 50, 30, 50, 30, {20, 10, 140, 90}, 90, 40},
      {"a panel over the content", 40, 40, 50, 30, 50, 30, {20, 10, 140, 90}, 60, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedBackend backend;
    FakeDesktop desktop;
    ASSERT_TRUE(openWindow(backend, desktop, kBackground));
    PanelSet set;
    createPanels(set, 1);
    Panel& p = set.panels[0];
    p.x = c.x, p.y = c.y, p.width = c.width, p.height = c.height;
    p.title = "Reference";
    // Key colour and opaque pixels in a pattern, so a keyed pixel left unkeyed shows.
    p.image = createImage(c.imageWidth, c.imageHeight, kKeyColour);
    for (int y = 0; y < c.imageHeight; ++y)
      for (int x = 0; x < c.imageWidth; ++x)
        if ((x / 3 + y / 2) % 2) p.image->row(y)[x] = 0xFF000000 | uint32_t(x * 4051 + y * 97);
    Panel& other = set.panels[1];
    other.x = c.otherX, other.y = c.otherY;
    other.width = 15, other.height = 12;
    other.image = createImage(other.width, other.height, 0xFF406080);
    lockScreen();
    drawPanels(set);
    unlockScreen();

    // Poisoned behind the compositor's back (fillImage would mark the screen drawn).
    Image* frame = screenImage();
    for (int y = 0; y < H; ++y) std::fill_n(frame->row(y), W, kPoison);
    screen().drawnOutside.add(c.dirty);
    lockScreen();
    drawPanels(set);
    unlockScreen();

    Image* expected = createImage(W, H, kBackground);
    for (size_t pos = set.zOrder.size(); pos-- > 0;) drawPanelOn(expected, set.panels[set.zOrder[pos]], 0, 0);
    const DamageRect dirty = intersect(c.dirty, {0, 0, W, H});
    int wrong = 0, outsideTouched = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool inside = x >= dirty.x0 && x < dirty.x1 && y >= dirty.y0 && y < dirty.y1;
        if (inside)
          wrong += frame->row(y)[x] != expected->row(y)[x];
        else
          outsideTouched += frame->row(y)[x] != kPoison;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outsideTouched, 0);
    // The outline survives the one-pass copy, and keyed image pixels show the background.
    const int ox = std::max(c.x, dirty.x0), oy = std::max(c.y, dirty.y0);
    if (ox == c.x || oy == c.y) {
      EXPECT_EQ(frame->row(oy)[ox], 0xFF646464u);
    }
    if (c.dirty.x0 <= c.x + 1 && c.dirty.y0 <= c.y + 1 && c.dirty.x1 > c.x + 1 && c.dirty.y1 > c.y + 1) {
      EXPECT_EQ(frame->row(c.y + 1)[c.x + 1], kBackground);  // (1,1) of the image is key colour
    }
    destroyImage(expected);
    releasePanels(set);
    detachPlatform();
  }
}

// A panel drawing in the frame may stand over one behind it (the canvas over the timeline's
// title strip) while its pixels there hide it: a key pixel drawn there shows the strip, so
// the image is taken back first; drawn over again, or with the other panel behind once more,
// it is lent again.
TEST(PanelComposition, APanelInTheFrameOverAnotherShowsItThroughKeyPixels) {
  ScriptedBackend backend;
  backend.lendsScreen = true;
  FakeDesktop desktop;
  ASSERT_TRUE(openWindow(backend, desktop, kKeyColour));
  PanelSet set;
  createPanels(set, 1);
  Panel& front = set.panels[0];
  front.x = 20, front.y = 20, front.width = 80, front.height = 50;
  front.image = createImage(front.width, front.height, 0xFF204060);
  front.drawsOnScreen = true;
  // Its title strip and the top of its image lie behind the front panel's bottom rows.
  Panel& back = set.panels[1];
  back.x = 10, back.y = 62, back.width = 120, back.height = 40;
  back.image = createImage(back.width, back.height, 0xFF608040);
  auto shows = [&](const char* step, bool lent) {
    lockScreen();
    drawPanels(set);
    unlockScreen();
    Image* expected = fullRedraw(set);
    EXPECT_EQ(differingPixels(backend.lastFrame, expected), 0) << step;
    EXPECT_TRUE(hasShapeOf(backend, *expected)) << step;
    EXPECT_EQ(front.lease && front.lease->lent, lent) << step;
    destroyImage(expected);
  };
  shows("at the start", true);
  auto draw = [&](Panel& p, const DamageRect& r, uint32_t colour) {
    fillBox(p.image, r.x0, r.y0, r.x1 - 1, r.y1 - 1, colour);
    markPanelDirty(p, r);
  };
  draw(front, {30, 35, 50, 45}, kKeyColour);  // over the strip and the image behind
  shows("key colour over the panel behind", false);
  draw(back, {0, 0, 120, 40}, 0xFF103050);
  shows("the panel behind drawn again", false);
  draw(front, {30, 35, 50, 45}, 0xFF777777);
  shows("drawn over", true);
  draw(back, {5, 2, 60, 20}, kKeyColour);
  shows("the panel behind drawn again while the front one is lent", true);
  std::swap(set.zOrder[0], set.zOrder[1]);
  shows("the other panel in front", false);
  std::swap(set.zOrder[0], set.zOrder[1]);
  shows("behind again", true);
  draw(front, {0, 10, 80, 20}, kKeyColour);  // where no panel lies behind
  shows("key colour over the background", true);
  releasePanels(set);
  detachPlatform();
}

// A panel drawing in the frame gives its pixels back before others draw on the screen. Drawing
// there without that loses what the panel drew: its producer is then told to draw it again.
TEST(PanelComposition, ScreenDrawnOverALentImageMakesItsProducerDrawAgain) {
  ScriptedBackend backend;
  FakeDesktop desktop;
  ASSERT_TRUE(openWindow(backend, desktop, kKeyColour));
  PanelSet set;
  createPanels(set, 0);
  Panel& p = set.panels[0];
  p.x = 20, p.y = 30, p.width = 60, p.height = 40;
  p.image = createImage(p.width, p.height, 0xFF204060);
  p.drawsOnScreen = true;
  drawPanels(set);
  ASSERT_TRUE(p.lease && p.lease->lent);
  EXPECT_EQ(p.image->row(0), screenImage()->row(30) + 20) << "the image is the frame's pixels";
  p.drawnKey = {1};

  // A prompt that gives the lent part back first: the panel keeps its drawing.
  giveBackScreenParts();
  EXPECT_NE(p.image->row(0), screenImage()->row(30) + 20);
  fillBox(screenImage(), 0, 0, W - 1, H - 1, 0xFF445566);
  drawPanels(set);
  EXPECT_EQ(p.drawnKey, std::vector<int64_t>{1});
  EXPECT_EQ(p.image->row(10)[10], 0xFF204060u);
  ASSERT_TRUE(p.lease && p.lease->lent) << "lent again";

  // One that does not.
  fillBox(screenImage(), 0, 0, W - 1, H - 1, 0xFF445566);
  EXPECT_FALSE(p.lease->lent);
  drawPanels(set);
  EXPECT_TRUE(p.drawnKey.empty()) << "the producer draws the panel again";
  releasePanels(set);
  detachPlatform();
}

}  // namespace
