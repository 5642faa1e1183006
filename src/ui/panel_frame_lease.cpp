// Panels that draw straight into the framebuffer: the compositor then has nothing to copy
// where such a panel alone shows its image.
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

// Nothing but the panel is drawn over its image: no other panel reaches it, and it is idle
// (a move or resize draws it elsewhere). The keyed copy of its image onto the key-coloured
// background changes nothing but the alpha of key pixels, which the compositor does in place.
bool mayLend(const PanelSet& set, const Panel& p, const Image& frame) {
  if (!p.drawsInFrame || p.hidden || p.state != 0 || !p.image || !p.image->pixels) return false;
  if (p.image->width != p.width || p.image->height != p.height) return false;
  if (screen().background != kKeyColour) return false;
  if (p.x < 0 || p.y < 0 || p.width > frame.width - p.x || p.height > frame.height - p.y) return false;
  const DamageRect mine{p.x, p.y, p.x + p.width, p.y + p.height};
  for (const Panel& q : set.panels)
    if (&q != &p && !q.hidden && !intersect(reach(q), mine).empty()) return false;
  return true;
}

}  // namespace

void takeBackFrame(Panel& panel) {
  if (!panel.lease) return;
  giveBack(*panel.lease);
  const bool lost = panel.lease->lost;
  panel.lease.reset();
  if (lost) forgetPanelDrawing(panel);
  markPanelDirty(panel);
}

void keepFrameLeases(PanelSet& set) {
  Image* frame = screen().image;
  for (Panel& p : set.panels) {
    const bool lendable = frame && mayLend(set, p, *frame);
    const FrameLease* l = p.lease.get();
    if (l && (!l->lent || !lendable || l->x != p.x || l->y != p.y)) takeBackFrame(p);
    if (!p.lease && lendable) {
      p.lease = lendFramePart(p.image, p.x, p.y);
      // The frame got the image's edge pixels too: the outline is drawn again over them.
      if (p.lease) markPanelDirty(p);
    }
  }
}
