#include "app/panel_layout.h"

#include "app/app_state.h"

#include <algorithm>

namespace {
constexpr uint32_t kPanelFill = 0xFF0A0A0A;
// The smallest panel a resize leaves; a small screen gets no smaller panels either.
constexpr int kMinSide = 10;
constexpr int kStrip = 20;  // title strip above every panel
// The standard layout needs a 1920 x 1080 monitor; a work area a taskbar has taken from one still counts.
constexpr int kStandardWidth = 1900, kStandardHeight = 1000;
// The smallest logical screen a scale may leave: the standard layout's fixed panels still fit.
constexpr int kScaledMinWidth = 1220, kScaledMinHeight = 700;
constexpr int kScaleFromWidth = 2560;

std::array<PanelRect, 6> standardRects(int W, int H) {
  return {{{820, 20, W - 1020, H - 160},
           {W - 200, 20, 200, 300},
           {W - 200, 320, 200, 360},
           {820, H - 140, W - 820, 140},
           {0, H - 320, 820, 320},
           {0, 20, 820, 480}}};
}

// A column on the right for colour and tools, the skeleton panels in a column on the left
// (as wide as leaves the canvas half the screen), the canvas between and the timeline below
// the canvas and the right column. Every title strip sits in rows of its own.
std::array<PanelRect, 6> fittedRects(int W, int H) {
  const int right = std::min(200, W / 4);
  const int left = std::clamp(W - right - (W + 1) / 2, 0, 820);
  const int middle = W - right - left;
  const int timeline = std::clamp(H / 5, kMinSide, 140);
  const int timelineTop = H - timeline;
  const int aboveTimeline = timelineTop - kStrip;  // first row of the timeline's strip
  const int colour = std::clamp((aboveTimeline - 2 * kStrip) / 2, kMinSide, 300);
  const int toolsTop = kStrip + colour + kStrip;
  const int skeletonTimeline = std::clamp((H - 2 * kStrip) * 2 / 5, kMinSide, 320);
  const int skeletonView = H - skeletonTimeline - 2 * kStrip;
  return {{{left, kStrip, middle, aboveTimeline - kStrip},
           {W - right, kStrip, right, colour},
           {W - right, toolsTop, right, aboveTimeline - toolsTop},
           {left, timelineTop, W - left, timeline},
           {0, H - skeletonTimeline, left, skeletonTimeline},
           {0, kStrip, left, skeletonView}}};
}
}  // namespace

std::array<PanelRect, 6> mainPanelRects(int W, int H) {
  std::array<PanelRect, 6> rects = W >= kStandardWidth && H >= kStandardHeight ? standardRects(W, H) : fittedRects(W, H);
  for (PanelRect& r : rects) {
    r.width = std::max(r.width, kMinSide);
    r.height = std::max(r.height, kMinSide);
  }
  return rects;
}

int screenScaleFor(int W, int H) {
  if (W < kScaleFromWidth) return 1;
  int scale = std::max(2, std::min(W / 1920, H / 1080));
  while (scale > 1 && (W / scale < kScaledMinWidth || H / scale < kScaledMinHeight)) --scale;
  return scale;
}

void createMainPanels(PanelSet& panels, int W, int H) {
  const std::array<PanelRect, 6> rects = mainPanelRects(W, H);
  createPanels(panels, 5);
  for (int i = 0; i < 6; ++i) {
    Panel& p = panels.panels[i];
    p.x = rects[i].x;
    p.y = rects[i].y;
    p.width = rects[i].width;
    p.height = rects[i].height;
    // The canvas is made without a fill colour: see-through until drawn on.
    p.image = i == 0 ? createImage(p.width, p.height) : createImage(p.width, p.height, kPanelFill);
    // The two large panels that show the reference report all they draw.
    p.drawsOnScreen = i == kCanvasPanel || i == kSkeletonViewPanel;
  }
}

void restoreMainPanels(PanelSet& panels, int W, int H) {
  const std::array<PanelRect, 6> rects = mainPanelRects(W, H);
  for (size_t i = 0; i < rects.size() && i < panels.panels.size(); ++i)
    placePanel(panels.panels[i], rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  for (size_t i = 0; i < panels.zOrder.size(); ++i) panels.zOrder[i] = int32_t(i);
  for (Panel& p : panels.panels) p.front = 0;
  panels.panels[size_t(panels.zOrder[0])].front = 1;
}
