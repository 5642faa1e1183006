#pragma once
#include <string>

#include "document/document.h"

// Changes to the current layer, each recorded in the undo history. Each returns false,
// leaving the Document as it was, when it cannot be made (cells lent by the skeleton module,
// the only layer deleted, a layer moved past either end).
bool toggleLayerVisible(Document& document);
bool toggleLayerLocked(Document& document);
bool setLayerOpacity(Document& document, int opacity);  // clamped to 0 ... 255
bool renameLayer(Document& document, const std::string& name);
// Moves the current layer one place toward layer 0 (delta -1) or away from it (+1), with its
// cells and properties; it stays the current layer.
bool moveLayer(Document& document, int delta);
bool deleteLayer(Document& document);

// Whether the current layer's cells may be changed by a tool.
bool currentLayerLocked(const Document& document);
// "layer 2" or its name.
std::string layerLabel(const Document& document, int layer);
