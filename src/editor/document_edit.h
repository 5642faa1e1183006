#pragma once
#include <vector>
#include "document/document.h"

// Changes to the grid that are recorded in the undo history.
void newDocument(Document& document, int width, int height);
void insertFrameBefore(Document& document);
void insertFrameAfter(Document& document);
void appendLayer(Document& document);
// Lends a list of 100 x 100 Images (skin parts) to the Document as its cells, one frame each.
void attachImageList(Document& document, const std::vector<Image*>& images);
