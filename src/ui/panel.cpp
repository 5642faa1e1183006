#include "ui/panel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/draw.h"
#include "platform/screen.h"

namespace {
constexpr int kTitleStrip = kPanelTitleStrip;
constexpr int kHandle = 10;  // half the side of the resize handle
constexpr int kMinSide = 10;
constexpr uint32_t kFrameColour = 0xFF646464;
constexpr uint32_t kResizingFill = 0xFF1E1E1E;
constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr int kTitleInset = 4;

// The title in the strip at (x, y) (the panel's place, moved), cut to the glyphs that fit
// inside the panel's width.
void drawTitle(Image* target, const Panel& panel, int x, int y) {
  if (panel.title.empty()) return;
  const int fits = (panel.width - 2 * kTitleInset) / 8;
  if (fits <= 0) return;
  drawText(target, x + kTitleInset, y - kTitleStrip + 6, panel.title.substr(0, size_t(fits)), kTitleColour);
}

// Ends a resize: the image follows the new size. When the new image cannot be made the
// panel keeps its old image and size rather than being left without one.
void finishResize(Panel& panel) {
  panel.width = std::max(panel.width, kMinSide);
  panel.height = std::max(panel.height, kMinSide);
  panel.state = 0;
  Image* fresh = createImage(panel.width, panel.height);
  if (!fresh) {
    if (panel.image) {
      panel.width = panel.image->width;
      panel.height = panel.image->height;
    }
    return;
  }
  takeBackScreenLease(panel);
  destroyImage(panel.image);
  panel.image = fresh;
  // What the producer noted of the old image this pass says nothing of the fresh one.
  panel.keyFree.clear();
}
}  // namespace

void createPanels(PanelSet& set, int lastIndex) {
  releasePanels(set);
  const int count = std::max(0, lastIndex + 1);
  set.panels.assign(count, Panel{});
  set.zOrder.resize(count);
  for (int i = 0; i < count; ++i) set.zOrder[i] = i;
  if (count > 0) set.panels[0].front = 1;
}

void releasePanels(PanelSet& set) {
  for (Panel& p : set.panels) {
    takeBackScreenLease(p);
    destroyImage(p.image);
    p.image = nullptr;
    p.drawnFrom.reset();
  }
  set.panels.clear();
  set.zOrder.clear();
}

// A press is judged where it happened; in a quick drag the pointer has moved on since.
bool panelHitTest(const Panel& panel, const InputState& input) {
  const MouseState& m = input.mouse;
  return !panel.hidden && m.leftPressed && panel.x < m.pressX && m.pressX < panel.x + panel.width && panel.y - kTitleStrip < m.pressY &&
         m.pressY < panel.y + panel.height;
}

// The corner's grab zone lies inside the content, where a press hits this panel and no other.
bool pressResizesPanel(const Panel& panel, const MouseState& local) {
  return panel.state == 0 && local.leftPressed && panel.width - kHandle < local.pressX &&
         local.pressX < panel.width && panel.height - kHandle < local.pressY && local.pressY < panel.height;
}

bool pressMovesPanel(const Panel& panel, const MouseState& local) {
  return panel.state == 0 && local.leftPressed && 0 < local.pressX && local.pressX < panel.width &&
         -kTitleStrip < local.pressY && local.pressY < 0;
}

bool insidePanel(const Panel& panel, int32_t localX, int32_t localY) {
  return localX >= 0 && localX <= panel.width && localY >= 0 && localY <= panel.height;
}

bool toPanelLocal(MouseState& mouse, int x, int y, int width, int height) {
  mouse.x -= x;
  mouse.previousX -= x;
  mouse.fromX -= x;
  mouse.pressX -= x;
  mouse.y -= y;
  mouse.pressY -= y;
  mouse.previousY -= y;
  mouse.fromY -= y;
  return mouse.x >= 0 && mouse.x <= width && mouse.y >= 0 && mouse.y <= height;
}

void routePanelInput(PanelSet& set, const InputState& input) {
  for (Panel& p : set.panels) {
    p.mouse = MouseState{};
    p.lastKey.clear();
    p.front = 0;
  }
  if (set.zOrder.empty()) return;
  for (size_t k = 0; k < set.zOrder.size(); ++k) {
    if (panelHitTest(set.panels[set.zOrder[k]], input)) {
      if (k > 0) set.panels[set.zOrder[k]].pressBroughtForward = true;
      std::swap(set.zOrder[0], set.zOrder[k]);
      break;
    }
  }
  if (!input.mouse.leftHeld) {
    for (Panel& p : set.panels) p.pressBroughtForward = false;
  }
  set.panels[set.zOrder[0]].front = 1;
  givePanelInput(set.panels[set.zOrder[0]], input);
}

void givePanelInput(Panel& panel, const InputState& input) {
  panel.lastKey = input.lastKey;
  panel.mouse = input.mouse;
  panel.mouseInside = toPanelLocal(panel.mouse, panel.x, panel.y, panel.width, panel.height) ? 1 : 0;
  const MouseState& local = panel.mouse;
  const MouseState& screenMouse = input.mouse;

  if (pressResizesPanel(panel, local)) panel.state = 2;
  if (panel.state == 2) {
    // During the drag the size may be zero or negative; it is bounded only when it ends.
    panel.width = screenMouse.x - panel.x;
    panel.height = screenMouse.y - panel.y;
    if (local.leftReleased) finishResize(panel);
  }

  if (pressMovesPanel(panel, local)) {
    panel.grabX = local.pressX;
    panel.grabY = local.pressY;
    panel.state = 1;
  }
  if (panel.state == 1) {
    panel.x = screenMouse.x - panel.grabX;
    panel.y = screenMouse.y - panel.grabY;
    if (local.leftReleased) panel.state = 0;
  }

  if (panel.state != 0) panel.framePress = true;
  if (panel.framePress) {
    MouseState& m = panel.mouse;
    m.leftPressed = m.leftDown = m.leftReleased = m.leftHeld = 0;
    m.rightPressed = m.rightDown = m.rightReleased = m.rightHeld = 0;
    m.middlePressed = m.middleDown = m.middleReleased = m.middleHeld = 0;
    panel.mouseInside = 0;
    if (!screenMouse.leftHeld && panel.state == 0) panel.framePress = false;
  }
}

void placePanel(Panel& panel, int32_t x, int32_t y, int32_t width, int32_t height) {
  panel.x = x;
  panel.y = y;
  panel.state = 0;
  if (panel.image && panel.image->width == width && panel.image->height == height) {
    panel.width = width;
    panel.height = height;
    return;
  }
  panel.width = width;
  panel.height = height;
  finishResize(panel);
}

void bringNextPanelForward(PanelSet& set) {
  const size_t n = set.zOrder.size();
  for (size_t step = 1; step < n; ++step) {
    std::rotate(set.zOrder.begin(), set.zOrder.begin() + 1, set.zOrder.end());
    if (!set.panels[size_t(set.zOrder[0])].hidden) break;
  }
  for (Panel& p : set.panels) p.front = 0;
  if (!n) return;
  // Until the next routing tells where the pointer is, the new front panel takes no click.
  Panel& front = set.panels[size_t(set.zOrder[0])];
  front.front = 1;
  front.mouseInside = 0;
}

void clearPanelImage(Panel& panel) {
  if (panel.image) fillImage(panel.image, kPanelClearColour);
  markPanelDirty(panel);
}

void markPanelDirty(Panel& panel) {
  if (panel.image) panel.damage.add({0, 0, panel.image->width, panel.image->height});
}

void markPanelDirty(Panel& panel, const DamageRect& part) { panel.damage.add(part); }

std::shared_ptr<Image> sharedImage(Image* image) {
  if (!image) return nullptr;
  return std::shared_ptr<Image>(image, [](Image* i) { destroyImage(i); });
}

void forgetPanelDrawing(Panel& panel) {
  panel.drawnKey.clear();
  panel.drawnFrom.reset();
  markPanelDirty(panel);
}

void settlePanelDamage(Panel& panel) {
  Image* now = panel.image;
  if (!now) return;
  if (!panel.drawnFrom || panel.drawnFrom->width != now->width || panel.drawnFrom->height != now->height) {
    panel.drawnFrom = sharedImage(copyImage(now));
    markPanelDirty(panel);
    return;
  }
  Image* before = panel.drawnFrom.get();
  panel.damage.clear();
  const int w = now->width;
  // Bands of neighbouring changed rows, each as wide as the changes in it.
  DamageRect band;
  for (int y = 0; y < now->height; ++y) {
    uint32_t* was = before->row(y);
    const uint32_t* is = now->row(y);
    int x0 = 0, x1 = 0;
    if (!differingSpan(was, is, w, x0, x1)) {
      panel.damage.add(band);
      band = {};
      continue;
    }
    std::memcpy(was + x0, is + x0, size_t(x1 - x0) * 4);
    band = band.empty() ? DamageRect{x0, y, x1, y + 1} : unite(band, {x0, y, x1, y + 1});
  }
  panel.damage.add(band);
  // In a lent frame the outline lies in the image's edge pixels: drawing them (alike or not)
  // drew over it.
  if (panel.lease && panel.lease->lent) {
    const int h = now->height;
    for (const DamageRect& edge : {DamageRect{0, 0, w, 1}, DamageRect{0, h - 1, w, h}, DamageRect{0, 0, 1, h},
                                   DamageRect{w - 1, 0, w, h}})
      panel.damage.add(edge);
  }
}

void drawPanel(Panel& panel) { drawPanelOn(screenImage(), panel, 0, 0); }

DamageRect panelBounds(const PanelShown& p) {
  // Generous by a pixel: during a resize the size may be negative and the handle sticks out.
  const int x0 = std::min(p.x, p.x + p.width - kHandle) - 1;
  const int y0 = std::min(p.y - kTitleStrip, p.y + p.height - kHandle) - 1;
  const int x1 = std::max(p.x, p.x + p.width + kHandle) + 2;
  const int y1 = std::max(p.y, p.y + p.height + kHandle) + 2;
  return {x0, y0, std::max(x1, p.x + p.imageWidth + 1), std::max(y1, p.y + p.imageHeight + 1)};
}

void drawPanelOn(Image* target, const Panel& panel, int dx, int dy) {
  if (!target || panel.hidden) return;
  const int x = panel.x + dx, y = panel.y + dy;
  const int right = x + panel.width - 1, bottom = y + panel.height - 1;
  if (panel.state == 2) {
    fillBox(target, x, y, right, bottom, kResizingFill);
    drawBox(target, x + panel.width - kHandle, y + panel.height - kHandle, x + panel.width + kHandle,
            y + panel.height + kHandle, kFrameColour);
  } else if (panel.image) {
    blitKeyed(target, panel.image, x, y);
  }
  drawBox(target, x, y, right, bottom, kFrameColour);
  fillBox(target, x, y - kTitleStrip, right, y, kFrameColour);
  drawTitle(target, panel, x, y);
}
