// Updating and drawing the widgets of a set, once per pass, into their panel's image.
#include <cstdint>
#include <string>

#include "platform/draw.h"
#include "storage/text_items.h"
#include "ui/gui.h"

namespace {

constexpr uint32_t kFace = 0xFF323232;
constexpr uint32_t kFaceArmed = 0xFF969696;
constexpr uint32_t kLightFace = 0xFFC8C8C8;
constexpr uint32_t kOpenHeader = 0xFFB4B4B4;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kCaption = 0xFFFFFFFF;

// Edges are summed in 64 bits: coordinates come from files and may be absurd.
int64_t right(const Button& b) { return int64_t(b.x) + b.width; }
int64_t bottom(const Button& b) { return int64_t(b.y) + b.height; }

// The first glyph's position that centres an 8 x 8 text on the box.
void drawCentred(Image* target, const Button& box, double centreY, const std::string& text, uint32_t colour) {
  drawText(target, box.x + box.width / 2.0 - 4.0 * double(text.size()), centreY - 4, text, colour);
}

// Hover, armed and clicked for one rectangle: a click is a release over a widget that
// the held left button has been over since it went down.
bool clickLogic(Button& b, const MouseState& mouse) {
  b.hover = mouse.x >= b.x && mouse.y >= b.y && mouse.x < right(b) && mouse.y < bottom(b);
  if (b.hover && b.armed) {
    if (mouse.leftReleased) b.clicked = 1;
  } else {
    b.clicked = 0;
  }
  if (mouse.leftHeld) {
    if (b.hover) b.armed = 1;
  } else {
    b.armed = 0;
  }
  return b.clicked != 0;
}

void drawButton(Image* target, const Button& b) {
  fillBox(target, b.x, b.y, double(right(b)), double(bottom(b)), b.armed || b.latched ? kFaceArmed : kFace);
  drawCentred(target, b, b.y + b.height / 2.0, b.label, kInk);
  if (b.hover) drawBox(target, b.x, b.y, double(right(b)), double(bottom(b)), kInk);
}

void drawImageWidget(Image* target, const ImageWidget& w) {
  if (w.image) blitAlpha(target, w.image, w.x, w.y);
  drawCentred(target, w, w.y + w.height / 2.0, w.label, kCaption);
  if (w.hover) drawBox(target, w.x, w.y, double(right(w) - 1), double(bottom(w) - 1), kInk);
}

void drawCheckBox(Image* target, const CheckBox& c) {
  const double r = double(right(c)), b = double(bottom(c));
  fillBox(target, c.x, c.y, r, b, kLightFace);
  if (c.checked) {
    drawLine(target, c.x, c.y, r, b, kInk);
    drawLine(target, c.x, b, r, c.y, kInk);
  }
  drawText(target, r + 4, c.y + c.height / 2.0 - 4, c.label, kInk);
  if (c.hover) drawBox(target, c.x, c.y, r, b, kInk);
}

void updateNumberInput(NumberInput& n, const MouseState& mouse) {
  const bool plus = clickLogic(n.plusButton, mouse);
  const bool minus = clickLogic(n.minusButton, mouse);
  if (minus)
    n.value = float(double(n.value) + -1.0);
  else if (plus)
    n.value = float(double(n.value) + 1.0);
}

void drawNumberInput(Image* target, const NumberInput& n) {
  fillBox(target, n.x, n.y, double(right(n)), double(bottom(n)), kLightFace);
  drawCentred(target, n, n.y + n.height / 2.0, formatItemFloat(n.value), kInk);
  drawBox(target, n.x, n.y, double(right(n)), double(bottom(n)), kInk);
  drawButton(target, n.plusButton);
  drawButton(target, n.minusButton);
}

void drawStory(Image* target, const Story& s) {
  fillBox(target, s.x, s.y, double(right(s)), double(bottom(s)), kLightFace);
  for (size_t i = 0; i < s.lines.size(); ++i)
    drawText(target, s.x + s.width / 2.0 - 4.0 * double(s.lines[i].size()), s.y + 20.0 * double(i) + 4, s.lines[i],
             kInk);
  drawBox(target, s.x, s.y, double(right(s)), double(bottom(s)), kInk);
}

// Top of entry i's row: the list hangs below the header, one header height per entry.
int64_t rowTop(const DropBox& d, size_t i) { return int64_t(d.y) + int64_t(i + 1) * d.height; }

// The per-entry lists may have been filled by hand; never index past any of them.
size_t entryCount(const DropBox& d) {
  size_t n = d.itemCount > 0 ? size_t(d.itemCount) : 0;
  for (size_t size : {d.items.size(), d.itemHover.size(), d.itemPressed.size(), d.itemWasPressed.size()})
    if (size < n) n = size;
  return n;
}

void updateDropBox(DropBox& d, const MouseState& mouse) {
  const size_t entries = entryCount(d);
  // A box without entries has nothing to show, so it never opens.
  if (clickLogic(d, mouse)) d.open = entries > 0 ? !d.open : 0;
  if (!d.open) return;
  for (size_t i = 0; i < entries; ++i) {
    const int64_t top = rowTop(d, i);
    const bool inside = d.x < mouse.x && mouse.x < right(d) && top < mouse.y && mouse.y < top + d.height;
    d.itemHover[i] = inside;
    d.itemPressed[i] = mouse.leftHeld && inside;
    if (d.itemWasPressed[i] && !d.itemPressed[i] && inside) {
      d.selected = int32_t(i);
      d.open = 0;
    }
    d.itemWasPressed[i] = d.itemPressed[i];
  }
}

void drawDropBox(Image* target, const DropBox& d) {
  const size_t entries = entryCount(d);
  fillBox(target, d.x, d.y, double(right(d)), double(bottom(d)), d.open ? kOpenHeader : kLightFace);
  // With no entry to show (or a selection past them) the header stays empty.
  if (d.selected >= 0 && size_t(d.selected) < entries)
    drawCentred(target, d, d.y + d.height / 2.0, d.items[size_t(d.selected)], kInk);
  if (!d.open) return;
  for (size_t i = 0; i < entries; ++i) {
    const double top = double(rowTop(d, i));
    fillBox(target, d.x, top, double(right(d)), top + d.height, kLightFace);
    if (d.itemHover[i]) drawBox(target, d.x, top, double(right(d)), top + d.height, kInk);
    drawCentred(target, d, top + d.height / 2.0, d.items[i], kInk);
  }
}

}  // namespace

int32_t updateGui(Gui& gui, const MouseState& mouse) {
  int32_t clicked = -1;
  for (DropBox& d : gui.dropBoxes) updateDropBox(d, mouse);
  for (size_t i = 0; i < gui.buttons.size(); ++i) {
    // Later buttons win, so overlapping buttons give the higher index.
    if (clickLogic(gui.buttons[i], mouse)) clicked = int32_t(i);
  }
  for (NumberInput& n : gui.numberInputs) updateNumberInput(n, mouse);
  for (ImageWidget& w : gui.images) clickLogic(w, mouse);  // pictures show hover but never report a click
  for (CheckBox& c : gui.checkBoxes)
    if (clickLogic(c, mouse)) c.checked = !c.checked;
  return clicked;
}

void drawGui(const Gui& gui, Image* target) {
  for (const Story& s : gui.stories) drawStory(target, s);
  for (const Button& b : gui.buttons) drawButton(target, b);
  for (const NumberInput& n : gui.numberInputs) drawNumberInput(target, n);
  for (const ImageWidget& w : gui.images) drawImageWidget(target, w);
  for (const CheckBox& c : gui.checkBoxes) drawCheckBox(target, c);
  // Last, so an open list lies over every other widget of the set.
  for (const DropBox& d : gui.dropBoxes) drawDropBox(target, d);
}

int32_t processGui(Gui& gui, const MouseState& mouse, Image* target) {
  // A widget is drawn from its own state only, so all can be updated before any is drawn.
  const int32_t clicked = updateGui(gui, mouse);
  drawGui(gui, target);
  return clicked;
}
