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

void drawSwatchesAndLabels(Image* target, const Document& document) {
  const Swatch swatches[] = {
      {0, 150, 75, 170, document.primaryColor}, {75, 150, 150, 170, document.secondaryColor},
      {0, 170, 150, 190, 0xFF000000},           {0, 190, 150, 210, 0xFFE6AF90},
      {0, 210, 150, 230, 0xFF80775E},           {0, 230, 150, 250, 0xFFFFFFFF},
  };
  for (const Swatch& s : swatches) fillBox(target, s.x1, s.y1, s.x2, s.y2, s.colour);
  const uint32_t c = document.primaryColor;
  drawText(target, 150, 0, "R: " + std::to_string((c >> 16) & 0xFF), kInk);
  drawText(target, 150, 15, "G: " + std::to_string((c >> 8) & 0xFF), kInk);
  drawText(target, 150, 30, "B: " + std::to_string(c & 0xFF), kInk);
}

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
    if (pixelUnderMouse(panel, picked)) document.primaryColor = picked;
  } else if (input.mouse.middleHeld) {
    if (pixelUnderMouse(panel, picked)) document.secondaryColor = picked;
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
