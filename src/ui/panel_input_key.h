#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Gui;
struct Panel;

// Everything a panel's picture is drawn from, as plain numbers that are quick to compare: a
// producer that finds the same key as at its last drawing can leave the picture as it is.
// Values are kept exactly (texts by their bytes, reals by their bits), so two keys are equal
// only when their inputs are.
struct PanelInputKey {
  std::vector<int64_t> values;
  PanelInputKey& add(int64_t value);
  PanelInputKey& addReal(double value);
  PanelInputKey& addText(const std::string& text);
  PanelInputKey& addPointer(const void* pointer);
};

// What a widget set draws: every widget's place, texts and states (hover, armed, latched,
// checked, value, open list).
void addGuiState(PanelInputKey& key, const Gui& gui);
// The panel's own part of every key: its image (a new one after a resize) and its size.
void addPanelImage(PanelInputKey& key, const Panel& panel);
// Whether the key differs from the one the panel was last drawn from; the panel keeps it.
bool panelInputsChanged(Panel& panel, PanelInputKey&& key);
