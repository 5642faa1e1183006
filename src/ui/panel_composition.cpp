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

// The one panel under r when r lies inside its content, clear of its outline, and no other
// panel reaches r; nullptr otherwise.
const Panel* onlyPanelUnder(const PanelSet& set, const DamageRect& r) {
  const Panel* under = nullptr;
  for (const Panel& p : set.panels) {
    if (p.hidden || intersect(panelBounds(p.shown), r).empty()) continue;
    if (under) return nullptr;
    under = &p;
  }
  if (!under || under->state == 2 || !under->image) return nullptr;
  const DamageRect inside = intersect({under->x + 1, under->y + 1, under->x + under->width - 1, under->y + under->height - 1},
                                      {under->x, under->y, under->x + under->image->width, under->y + under->image->height});
  return intersect(inside, r) == r ? under : nullptr;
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
    // Inside a single panel the clear and the keyed copy are one pass.
    if (const Panel* only = onlyPanelUnder(set, r)) {
      blitKeyedOver(&part, only->image, only->x - r.x0, only->y - r.y0, screen().background);
      continue;
    }
    fillImage(&part, screen().background);
    for (size_t pos = set.zOrder.size(); pos-- > 0;) drawPanelOn(&part, set.panels[set.zOrder[pos]], -r.x0, -r.y0);
  }
  touchScreenRects(dirty);
}
