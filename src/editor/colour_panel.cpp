// The colour panel: the colour set's widgets, the two colours, fixed swatches, the
// primary colour's channels, picking with the mouse and the darken and desaturate keys.
#include "editor/colour_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/draw.h"
#include "raster/colour.h"
#include "ui/panel_input_key.h"

namespace {
constexpr uint32_t kInk = 0xFF000000;

struct Swatch {
  int x1, y1, x2, y2;
  uint32_t colour;
};
// The drawing and eraser colours' bars (both corners included).
constexpr Swatch kPrimaryBar{0, 150, 75, 170, 0}, kSecondaryBar{75, 150, 150, 170, 0};

uint32_t readableOn(uint32_t colour) {
  const uint32_t luma = (((colour >> 16) & 0xFF) * 77 + ((colour >> 8) & 0xFF) * 150 + (colour & 0xFF) * 29) >> 8;
  return luma > 128 ? 0xFF000000u : 0xFFFFFFFFu;
}

void drawSwatchesAndLabels(Image* target, const Document& document) {
  const Swatch swatches[] = {
      {kPrimaryBar.x1, kPrimaryBar.y1, kPrimaryBar.x2, kPrimaryBar.y2, document.primaryColor},
      {kSecondaryBar.x1, kSecondaryBar.y1, kSecondaryBar.x2, kSecondaryBar.y2, document.secondaryColor},
      {0, 170, 150, 190, 0xFF000000},           {0, 190, 150, 210, 0xFFE6AF90},
      {0, 210, 150, 230, 0xFF80775E},           {0, 230, 150, 250, 0xFFFFFFFF},
  };
  for (const Swatch& s : swatches) fillBox(target, s.x1, s.y1, s.x2, s.y2, s.colour);
  // Each bar says which colour it is, in black or white, whichever reads on it.
  drawText(target, kPrimaryBar.x1 + 4, kPrimaryBar.y1 + 6, "draw", readableOn(document.primaryColor));
  drawText(target, kSecondaryBar.x1 + 4, kSecondaryBar.y1 + 6, "erase", readableOn(document.secondaryColor));
  // Below the panel's top row, which its frame covers, and within the labels' backing.
  const uint32_t c = document.primaryColor;
  drawText(target, 150, 2, "R: " + std::to_string((c >> 16) & 0xFF), kInk);
  drawText(target, 150, 11, "G: " + std::to_string((c >> 8) & 0xFF), kInk);
  drawText(target, 150, 20, "B: " + std::to_string(c & 0xFF), kInk);
  drawText(target, 150, 29, "A: " + std::to_string(c >> 24), kInk);
}

bool inBar(const Swatch& bar, int x, int y) { return bar.x1 <= x && x <= bar.x2 && bar.y1 <= y && y <= bar.y2; }

// The pixel under the pointer. mouseInside also holds on the column and row just past
// the image, where there is no pixel to take.
bool pixelUnderMouse(const Panel& panel, uint32_t& colour) {
  const Image* image = panel.image;
  if (panel.mouseInside != 1 || !image) return false;
  const int x = panel.mouse.x, y = panel.mouse.y;
  if (x < 0 || y < 0 || x >= image->width || y >= image->height) return false;
  colour = getPixel(image, x, y);
  return true;
}

// A bar gives its colour wherever it is picked, its label's pixels included (the eraser
// bar drawn second wins on the column they share).
uint32_t pickedColour(const Document& d, const Panel& panel, uint32_t pixel) {
  if (inBar(kSecondaryBar, panel.mouse.x, panel.mouse.y)) return d.secondaryColor;
  if (inBar(kPrimaryBar, panel.mouse.x, panel.mouse.y)) return d.primaryColor;
  return pixel;
}
}  // namespace

void colourPanelPass(Document& document, const InputState& input, Panel& panel, Gui& colourSet,
                     const std::string& keyText) {
  updateGui(colourSet, panel.mouse);
  PanelInputKey key;
  addPanelImage(key, panel);
  addGuiState(key, colourSet);
  key.add(document.primaryColor).add(document.secondaryColor);
  if (panelInputsChanged(panel, std::move(key))) {
    clearPanelImage(panel);
    drawGui(colourSet, panel.image);
    if (panel.image) drawSwatchesAndLabels(panel.image, document);
    settlePanelDamage(panel);
  }

  // After the drawing, so every pixel drawn above can be picked; held buttons follow the pointer.
  uint32_t picked = 0;
  if (input.mouse.leftHeld) {
    if (pixelUnderMouse(panel, picked)) document.primaryColor = pickedColour(document, panel, picked);
  } else if (input.mouse.middleHeld) {
    if (pixelUnderMouse(panel, picked)) document.secondaryColor = pickedColour(document, panel, picked);
  }

  // Darken and desaturate stop at 0: darkening black keeps it black instead of
  // wrapping round to a light grey.
  if (keyText == "q" || keyText == "w") {
    Hsv hsv = rgbToHsv(document.primaryColor);
    if (keyText == "q")
      hsv.v = std::max(0.0, hsv.v - 0.1);
    else
      hsv.s = std::max(0.0, hsv.s - 0.1);
    document.primaryColor = hsvToRgb(hsv.h, hsv.s, hsv.v);
  }
}
