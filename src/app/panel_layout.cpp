#include "app/panel_layout.h"

#include <algorithm>

namespace {
struct PanelPlace {
  int x, y, width, height;
  bool keyFill;  // created without a fill colour: see-through until drawn on
};
constexpr uint32_t kPanelFill = 0xFF0A0A0A;
// The smallest panel a resize leaves; a small screen gets no smaller panels either.
constexpr int kMinSide = 10;
}  // namespace

void createMainPanels(PanelSet& panels, int W, int H) {
  const PanelPlace places[] = {
      {820, 20, W - 1020, H - 160, true},  {W - 200, 20, 200, 300, false}, {W - 200, 320, 200, 360, false},
      {820, H - 140, W - 820, 140, false}, {0, H - 320, 820, 320, false},  {0, 20, 820, 480, false},
  };
  createPanels(panels, 5);
  for (int i = 0; i < 6; ++i) {
    Panel& p = panels.panels[i];
    p.x = places[i].x;
    p.y = places[i].y;
    p.width = std::max(places[i].width, kMinSide);
    p.height = std::max(places[i].height, kMinSide);
    p.image = places[i].keyFill ? createImage(p.width, p.height) : createImage(p.width, p.height, kPanelFill);
  }
}
