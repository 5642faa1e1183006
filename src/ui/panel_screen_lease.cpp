// Panels that draw straight into the framebuffer: the compositor then has nothing to copy
// where such a panel shows its image.
#include <algorithm>

#include "platform/screen.h"
#include "ui/panel.h"

namespace {

// Where drawPanelOn may draw the panel: its image, outline and title strip; the handle too
// while it is being resized.
DamageRect reach(const Panel& p) {
  const int w = p.image ? p.image->width : 0, h = p.image ? p.image->height : 0;
  if (p.state == 2) {
    PanelShown s;
    s.x = p.x, s.y = p.y, s.width = p.width, s.height = p.height, s.imageWidth = w, s.imageHeight = h;
    return panelBounds(s);
  }
  return {p.x, p.y - kPanelTitleStrip, p.x + std::max(p.width, w), p.y + std::max(p.height, h)};
}

bool holdsKeyColour(const Image& image, const DamageRect& local) {
  const DamageRect r = intersect(local, {0, 0, image.width, image.height});
  bool found = false;
  for (int y = r.y0; y < r.y1 && !found; ++y) {
    const uint32_t* row = image.row(y);
    for (int x = r.x0; x < r.x1; ++x) found |= isKeyColour(row[x]);
  }
  return found;
}

// Whether the image holds no key colour where the panels behind reach it (`behind`, screen
// coordinates). Only what its producer drew there since the last look is read again.
bool keyFreeBehind(Panel& p, std::vector<DamageRect>&& behind) {
  BehindCheck& c = p.behind;
  std::vector<DamageRect> drawn;
  for (const DamageRect& d : p.damage.rects)
    for (const DamageRect& b : behind) {
      const DamageRect part = intersect(offsetRect(d, p.x, p.y), b);
      if (!part.empty()) drawn.push_back(part);
    }
  // All of it again where something else lies behind, or where a key pixel seen before may
  // have been drawn over.
  if (c.rects != behind || (!c.keyFree && !drawn.empty())) {
    c.rects = std::move(behind);
    c.keyFree = true;
    drawn = c.rects;
  }
  for (const DamageRect& part : drawn)
    if (c.keyFree && holdsKeyColour(*p.image, offsetRect(part, -p.x, -p.y))) c.keyFree = false;
  return c.keyFree;
}

// Nothing but the panel is drawn over its image, and it is idle (a move or resize draws it
// elsewhere). Panels behind it may reach it where its image holds no key colour: there it
// hides them. The keyed copy of its image onto the key-coloured background then changes
// nothing but the alpha of key pixels, which the compositor does in place.
bool mayLend(PanelSet& set, Panel& p, const Image& onScreen) {
  // What is drawn while the image is not looked at is not known to be free of key colour.
  auto refuse = [&p] {
    p.behind = {};
    return false;
  };
  if (!p.drawsOnScreen || p.hidden || p.state != 0 || !p.image || !p.image->pixels) return refuse();
  if (p.image->width != p.width || p.image->height != p.height) return refuse();
  if (screen().background != kKeyColour) return refuse();
  if (p.x < 0 || p.y < 0 || p.width > onScreen.width - p.x || p.height > onScreen.height - p.y) return refuse();
  const DamageRect mine{p.x, p.y, p.x + p.width, p.y + p.height};
  // The outline hides what lies under the image's edge pixels.
  const DamageRect inside{p.x + 1, p.y + 1, p.x + p.width - 1, p.y + p.height - 1};
  auto depth = [&](const Panel& q) {
    const int32_t index = int32_t(&q - set.panels.data());
    return std::find(set.zOrder.begin(), set.zOrder.end(), index) - set.zOrder.begin();
  };
  std::vector<DamageRect> behind;
  for (const Panel& q : set.panels) {
    if (&q == &p || q.hidden) continue;
    const DamageRect met = intersect(reach(q), mine);
    if (met.empty()) continue;
    if (depth(q) < depth(p)) return refuse();
    const DamageRect under = intersect(met, inside);
    if (!under.empty()) behind.push_back(under);
  }
  return keyFreeBehind(p, std::move(behind));
}

}  // namespace

void takeBackScreenLease(Panel& panel) {
  // The image may be replaced next.
  panel.behind = {};
  if (!panel.lease) return;
  giveBack(*panel.lease);
  const bool lost = panel.lease->lost;
  panel.lease.reset();
  if (lost) forgetPanelDrawing(panel);
  markPanelDirty(panel);
}

void keepScreenLeases(PanelSet& set) {
  Image* onScreen = screen().image;
  std::vector<bool> lendable(set.panels.size());
  for (size_t i = 0; i < set.panels.size(); ++i) {
    Panel& p = set.panels[i];
    lendable[i] = onScreen && mayLend(set, p, *onScreen);
    const ScreenLease* l = p.lease.get();
    if (l && (!l->lent || !lendable[i] || l->x != p.x || l->y != p.y)) takeBackScreenLease(p);
  }
  // Only once all are back: a panel lent now may lie where one of them was.
  for (size_t i = 0; i < set.panels.size(); ++i) {
    Panel& p = set.panels[i];
    if (!p.lease && lendable[i]) {
      p.lease = lendScreenPart(p.image, p.x, p.y);
      // The screen got the image's edge pixels too: the outline is drawn again over them.
      if (p.lease) markPanelDirty(p);
    }
  }
}
