#pragma once
#include <vector>

#include "document/document.h"

// Changes to the grid that are recorded in the undo history. Each returns false, leaving
// the Document as it was, when the change cannot be made (memory short, grid at its limits,
// or cells lent by the skeleton module, whose list of pictures the Document may not change).

// A one-frame, one-layer blank document; sizes below 1 become 1 and sizes beyond what a
// cell may hold are cut down to it.
bool newDocument(Document& document, int width, int height);
bool insertFrameBefore(Document& document);
bool insertFrameAfter(Document& document);
bool appendLayer(Document& document);
// Lends a list of 100 x 100 Images (skin parts) to the Document as its cells, one frame each.
// Refused when the list is empty, too long, or holds an Image that is missing or of another size.
bool attachImageList(Document& document, const std::vector<Image*>& images);
