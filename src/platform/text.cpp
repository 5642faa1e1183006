/*
 * Draws 8x8 bitmap text straight into an image, one 8-pixel cell for each byte of the string, on a
 * single line that is clipped rather than wrapped.
 */
#include "platform/draw.h"
#include "platform/draw_internal.h"
#include "platform/font_8x8.h"

void drawText(Image* target, double x, double y, const std::string& text, uint32_t colour) {
  if (!drawable(target)) return;
  int64_t left, top;
  if (!pixelCoord(x, left) || !pixelCoord(y, top)) return;
  if (top + 8 <= 0 || top >= target->height) return;
  for (size_t i = 0; i < text.size(); ++i, left += 8) {
    if (left >= target->width) break;
    // A cell left of the image is skipped, not a reason to stop: at x = -12 the first glyph is
    // lost and the right half of the second lands in columns 0 to 3.
    if (left + 8 <= 0) continue;
    const uint8_t* glyph = fontGlyph(static_cast<unsigned char>(text[i]));
    if (!glyph) continue;  // not printable: its cell stays empty
    for (int r = 0; r < 8; ++r) {
      const int64_t py = top + r;
      if (py < 0 || py >= target->height || glyph[r] == 0) continue;
      uint32_t* row = target->row(int(py));
      for (int c = 0; c < 8; ++c) {
        const int64_t px = left + c;
        if ((glyph[r] & (0x80 >> c)) && px >= 0 && px < target->width) row[px] = colour;
      }
    }
  }
  markDrawn(target);
}

void drawText(Image* target, double x, double y, const std::string& text) {
  drawText(target, x, y, text, screen().foreground);
}
