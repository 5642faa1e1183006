// The screen as the panels make it, redrawn only where something changed.
#include <algorithm>

#include "platform/draw.h"
#include "platform/key_mask.h"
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

// Where the panel shows nothing but its image: inside the outline (and so below the title
// strip), and within the image. Empty while it is being resized.
DamageRect imageOnlyArea(const Panel& p) {
  if (p.state == 2 || !p.image) return {};
  return intersect({p.x + 1, p.y + 1, p.x + p.width - 1, p.y + p.height - 1},
                   {p.x, p.y, p.x + p.image->width, p.y + p.image->height});
}

// The background, then every panel back to front, within r.
void composeAll(Image& onScreen, const PanelSet& set, const DamageRect& r) {
  Image part = imagePart(onScreen, r);
  fillImage(&part, screen().background);
  for (size_t pos = set.zOrder.size(); pos-- > 0;) drawPanelOn(&part, set.panels[set.zOrder[pos]], -r.x0, -r.y0);
}

// The largest part of r where one panel shows only its image and no other panel reaches;
// empty when there is none.
DamageRect soleImagePart(const PanelSet& set, const DamageRect& r, const Panel*& owner) {
  DamageRect best;
  owner = nullptr;
  for (const Panel& p : set.panels) {
    if (p.hidden) continue;
    const DamageRect inner = intersect(imageOnlyArea(p), r);
    if (inner.area() <= best.area()) continue;
    bool alone = true;
    for (const Panel& q : set.panels)
      if (&q != &p && !q.hidden && !intersect(panelBounds(q.shown), inner).empty()) alone = false;
    if (alone) best = inner, owner = &p;
  }
  return best;
}

// The part of r where a panel whose image is lent its place on the screen shows it. It is
// never composed whole (the clear would wipe the image); as it hides all else there, it is
// its own sole part.
DamageRect lentImagePart(const PanelSet& set, const DamageRect& r, const Panel*& owner) {
  DamageRect best;
  owner = nullptr;
  for (const Panel& p : set.panels) {
    if (!p.lease || !p.lease->lent) continue;
    const DamageRect inner = intersect(imageOnlyArea(p), r);
    if (inner.area() > best.area()) best = inner, owner = &p;
  }
  return best;
}

// The window's see-through bits, when the screen keeps them as the compositor draws: whether
// a bit changed, and the parts composed otherwise, whose bits must be read from the pixels.
struct Composed {
  KeyMask* mask = nullptr;
  Damage unmasked;
  bool maskChanged = false;
};

// The keyed copy of the owner's image onto r of the screen (in place for a lent image),
// setting the see-through bits too where the screen keeps them.
void keyOnto(Image& onScreen, const Panel& owner, const DamageRect& r, Composed& out) {
  Image part = imagePart(onScreen, r);
  const int x = owner.x - r.x0, y = owner.y - r.y0;
  if (out.mask)
    out.maskChanged |= blitKeyedOverUpdatingMask(&part, owner.image, x, y, screen().background, *out.mask, r.x0, r.y0);
  else
    blitKeyedOver(&part, owner.image, x, y, screen().background);
}

// A part of a lent image inside what its producer drew this pass with no key colour: its
// see-through bits are cleared, and only where the producer is unsure are the pixels read
// (and keyed in place). False when the note does not cover the part.
bool keyFreeInPlace(Image& onScreen, const Panel& owner, const DamageRect& inner, Composed& out) {
  if (!owner.lease || !owner.lease->lent) return false;
  const DamageRect local = offsetRect(inner, -owner.x, -owner.y);
  bool covered = false;
  for (const DamageRect& d : owner.keyFree.drawn) covered = covered || intersect(d, local) == local;
  if (!covered) return false;
  if (out.mask) out.maskChanged |= clearKeyMaskIn(*out.mask, inner);
  for (const DamageRect& u : owner.keyFree.unsure.rects) {
    const DamageRect unsure = intersect(offsetRect(u, owner.x, owner.y), inner);
    if (!unsure.empty()) keyOnto(onScreen, owner, unsure, out);
  }
  return true;
}

// Composes r: where one panel alone shows its image, the clear and the keyed copy are one
// pass (which sets the see-through bits too; on an image lent its place it is done in
// place); the rest around it (outlines, title strips, other panels, the background) is split
// the same way, `splits` times at most, and then composed whole. Lent images are split off
// at any depth.
void compose(Image& onScreen, const PanelSet& set, const DamageRect& r, int splits, Composed& out) {
  if (r.empty()) return;
  const Panel* owner = nullptr;
  DamageRect inner = lentImagePart(set, r, owner);
  if (inner.empty() && splits > 0) inner = soleImagePart(set, r, owner);
  if (inner.empty()) {
    composeAll(onScreen, set, r);
    if (out.mask) out.unmasked.add(r);
    return;
  }
  if (!keyFreeInPlace(onScreen, *owner, inner, out)) keyOnto(onScreen, *owner, inner, out);
  compose(onScreen, set, {r.x0, r.y0, r.x1, inner.y0}, splits - 1, out);
  compose(onScreen, set, {r.x0, inner.y1, r.x1, r.y1}, splits - 1, out);
  compose(onScreen, set, {r.x0, inner.y0, inner.x0, inner.y1}, splits - 1, out);
  compose(onScreen, set, {inner.x1, inner.y0, r.x1, inner.y1}, splits - 1, out);
}

}  // namespace

void drawPanels(PanelSet& set) {
  Image* onScreen = screenImage();
  if (!onScreen) return;
  keepScreenLeases(set);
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
  dirty.clipTo(onScreen->width, onScreen->height);
  // Two splits cover a rectangle over two panels side by side; past that the pieces are
  // thin rims, cheaper composed whole than searched again.
  Composed composed;
  composed.mask = screenMaskForComposing();
  for (const DamageRect& r : dirty.rects) compose(*onScreen, set, r, 2, composed);
  if (composed.mask) touchScreenRectsMasked(dirty, composed.unmasked, composed.maskChanged);
  else touchScreenRects(dirty);
  for (Panel& p : set.panels) p.keyFree.clear();
}

void drawPanelsInFull(PanelSet& set) {
  for (Panel& p : set.panels) takeBackScreenLease(p);
  Image* onScreen = screenImage();
  if (!onScreen) return;
  fillImage(onScreen, screen().background);
  for (size_t depth = set.zOrder.size(); depth-- > 0;) {
    Panel& p = set.panels[set.zOrder[depth]];
    drawPanelOn(onScreen, p, 0, 0);
    p.shown = shownNow(p, depth);
  }
  for (Panel& p : set.panels) {
    p.damage.clear();
    p.keyFree.clear();
  }
  takeScreenDrawnOutside();
  touchScreen();
}

bool panelsChangedSinceShown(const PanelSet& set) {
  for (size_t depth = 0; depth < set.zOrder.size(); ++depth) {
    const Panel& p = set.panels[set.zOrder[depth]];
    if (!p.damage.empty() || !(shownNow(p, depth) == p.shown)) return true;
  }
  return false;
}
