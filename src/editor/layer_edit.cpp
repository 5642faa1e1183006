/*
 * Changes the current layer, whose cells sit at one index in each frame's list and whose
 * properties sit at the same index in records.layers. Moving or deleting has to treat both alike,
 * or a layer would take on another's name, opacity or lock. Property edits leave the cells alone
 * and so are allowed on lent ones too.
 */
#include "editor/layer_edit.h"

#include <algorithm>
#include <utility>

#include "editor/history.h"

namespace {
bool hasLayer(const Document& d) {
  return !d.cells.empty() && d.currentLayer >= 0 && d.currentLayer < layerCount(d);
}
}  // namespace

bool toggleLayerVisible(Document& d) {
  if (!hasLayer(d)) return false;
  Layer& layer = editedLayer(d.records, d.currentLayer);
  layer.visible = !layer.visible;
  recordHistory(d);
  return true;
}

bool toggleLayerLocked(Document& d) {
  if (!hasLayer(d)) return false;
  Layer& layer = editedLayer(d.records, d.currentLayer);
  layer.locked = !layer.locked;
  recordHistory(d);
  return true;
}

bool setLayerOpacity(Document& d, int opacity) {
  if (!hasLayer(d)) return false;
  editedLayer(d.records, d.currentLayer).opacity = std::clamp(opacity, 0, 255);
  recordHistory(d);
  return true;
}

bool renameLayer(Document& d, const std::string& name) {
  if (!hasLayer(d)) return false;
  editedLayer(d.records, d.currentLayer).name = name;
  recordHistory(d);
  return true;
}

bool moveLayer(Document& d, int delta) {
  if (!hasLayer(d) || d.externalCells || (delta != -1 && delta != 1)) return false;
  const int from = d.currentLayer, to = from + delta;
  if (to < 0 || to >= layerCount(d)) return false;
  // Only pointers change places, so no pixels are copied.
  for (auto& frame : d.cells) std::swap(frame[size_t(from)], frame[size_t(to)]);
  // The records may be fewer than the layers. Asking for the higher index lengthens the list
  // enough for both sides of the swap: moving layer 0 to 1 asks for 1.
  editedLayer(d.records, std::max(from, to));
  std::swap(d.records.layers[size_t(from)], d.records.layers[size_t(to)]);
  d.currentLayer = to;
  recordHistory(d);
  return true;
}

bool deleteLayer(Document& d) {
  if (!hasLayer(d) || d.externalCells || layerCount(d) < 2) return false;
  const int gone = d.currentLayer;
  for (auto& frame : d.cells) {
    forgetCell(d.changes, frame[size_t(gone)]);
    destroyImage(frame[size_t(gone)]);
    frame.erase(frame.begin() + gone);
  }
  // A layer without a record of its own has nothing to erase here.
  if (gone < int(d.records.layers.size())) d.records.layers.erase(d.records.layers.begin() + gone);
  // Deleting the last of three layers makes layer 1 current; otherwise the index stays and the
  // next layer moves into it.
  d.currentLayer = std::min(gone, lastLayerIndex(d));
  recordHistory(d);
  return true;
}

bool currentLayerLocked(const Document& d) { return layerAt(d.records, d.currentLayer).locked; }

std::string layerLabel(const Document& d, int layer) {
  // Unnamed layers count from 1, so index 0 reads "layer 1", and the number changes when the layer
  // moves.
  const std::string& name = layerAt(d.records, layer).name;
  return name.empty() ? "layer " + std::to_string(layer + 1) : name;
}
