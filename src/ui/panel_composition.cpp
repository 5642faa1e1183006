// The screen as the panels make it, redrawn only where something changed.
#include <algorithm>

#include "platform/draw.h"
#include "platform/screen.h"
#include "ui/panel.h"

namespace {

PanelShown shownNow(const Panel& p, size_t depth) {
  PanelShown s;
  s.valid = true;
  s.x = p.x, s.y = p.y, s.width = p.width, s.height = p.height, s.state = p.state;
  s.image = p.image;
  s.imageWidth = p.image ? p.image->width : 0;
  s.imageHeight = p.image ? p.image->height : 0;
  s.depth = depth;
  s.title = p.title;
  s.hidden = p.hidden;
  return s;
}

}  // namespace

void drawPanels(PanelSet& set) {
  Image* frame = screenImage();
  if (!frame) return;
  Damage dirty = takeScreenDrawnOutside();
  for (size_t depth = 0; depth < set.zOrder.size(); ++depth) {
    Panel& p = set.panels[set.zOrder[depth]];
    const PanelShown now = shownNow(p, depth);
    if (!(now == p.shown)) {
      if (p.shown.valid) dirty.add(panelBounds(p.shown));
      dirty.add(panelBounds(now));
    } else if (p.state != 2 && !p.hidden) {
      const DamageRect content{0, 0, now.imageWidth, now.imageHeight};
      for (const DamageRect& r : p.damage.rects) dirty.add(offsetRect(intersect(r, content), p.x, p.y));
    }
    p.damage.clear();
    p.shown = now;
  }
  dirty.clipTo(frame->width, frame->height);
  for (const DamageRect& r : dirty.rects) {
    Image part = imagePart(*frame, r);
    fillImage(&part, screen().background);
    for (size_t pos = set.zOrder.size(); pos-- > 0;) drawPanelOn(&part, set.panels[set.zOrder[pos]], -r.x0, -r.y0);
  }
  touchScreenRects(dirty);
}
