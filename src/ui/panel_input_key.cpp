/*
 * Flattens what a panel is drawn from into one list of 64-bit numbers and compares it with the
 * list the panel kept. All the adders end in add, which appends, so the order of calls is part of
 * the key and must be the same at each pass. panelInputsChanged comes last, as it moves the list
 * into the panel.
 */
#include "ui/panel_input_key.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ui/gui.h"
#include "ui/panel.h"

PanelInputKey& PanelInputKey::add(int64_t value) {
  values.push_back(value);
  return *this;
}

// Comparing bits lets an unchanged NaN match itself, while 0.0 and -0.0 count as different.
PanelInputKey& PanelInputKey::addReal(double value) {
  int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return add(bits);
}

PanelInputKey& PanelInputKey::addText(const std::string& text) {
  // The length first, so that texts side by side cannot run into each other.
  add(int64_t(text.size()));
  for (size_t at = 0; at < text.size(); at += 8) {
    // Zeroed for each chunk, as the last may fill only part of it: 10 characters give the values
    // 10, eight bytes, then two bytes padded with zeros.
    uint64_t packed = 0;
    std::memcpy(&packed, text.data() + at, std::min<size_t>(8, text.size() - at));
    add(int64_t(packed));
  }
  return *this;
}

PanelInputKey& PanelInputKey::addPointer(const void* pointer) { return add(int64_t(reinterpret_cast<intptr_t>(pointer))); }

namespace {
PanelInputKey& addButton(PanelInputKey& key, const Button& b) {
  key.add(b.x).add(b.y).add(b.width).add(b.height).addText(b.label);
  return key.add(b.hover).add(b.armed).add(b.latched);
}
}  // namespace

// Whatever drawGui starts to read must be added here too, or its change leaves the old picture
// standing; clicked is left out because drawing ignores it.
void addGuiState(PanelInputKey& key, const Gui& gui) {
  key.add(int64_t(gui.stories.size()));
  for (const Story& s : gui.stories) {
    addButton(key, s);
    key.add(int64_t(s.lines.size()));
    for (const std::string& line : s.lines) key.addText(line);
  }
  key.add(int64_t(gui.buttons.size()));
  for (const Button& b : gui.buttons) addButton(key, b);
  key.add(int64_t(gui.numberInputs.size()));
  for (const NumberInput& n : gui.numberInputs) {
    addButton(key, n);
    key.addReal(n.value);
    addButton(key, n.plusButton);
    addButton(key, n.minusButton);
  }
  key.add(int64_t(gui.images.size()));
  for (const ImageWidget& w : gui.images) {
    addButton(key, w);
    // The pictures are read once with the set and never drawn on.
    key.addPointer(w.image);
  }
  key.add(int64_t(gui.checkBoxes.size()));
  for (const CheckBox& c : gui.checkBoxes) addButton(key, c).add(c.checked);
  key.add(int64_t(gui.dropBoxes.size()));
  for (const DropBox& d : gui.dropBoxes) {
    addButton(key, d);
    key.add(d.itemCount).add(d.open).add(d.selected);
    key.add(int64_t(d.items.size()));
    for (const std::string& item : d.items) key.addText(item);
    // The shortest list bounds the entries drawn.
    key.add(int64_t(d.itemPressed.size())).add(int64_t(d.itemWasPressed.size()));
    key.add(int64_t(d.itemHover.size()));
    for (uint8_t hover : d.itemHover) key.add(hover);
  }
}

void addPanelImage(PanelInputKey& key, const Panel& panel) {
  key.addPointer(panel.image);
  key.add(panel.image ? panel.image->width : 0).add(panel.image ? panel.image->height : 0);
}

// The new key is stored before anything is drawn, so a caller told true must draw: the same key
// next time gives false.
bool panelInputsChanged(Panel& panel, PanelInputKey&& key) {
  if (key.values == panel.drawnKey) return false;
  panel.drawnKey = std::move(key.values);
  return true;
}
