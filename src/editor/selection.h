#pragma once
#include "editor/canvas_pass.h"

// The select tool and the selection keys. The selection is the document-sized mask:
// kSelected pixels may be edited, kUnselected ones not.

// Press starts the drag; the release replaces the selection (adds to it with Ctrl held).
void selectPressAndRelease(CanvasPass& pass);
// The rectangle or disc being dragged, on selectionPreview.
void drawSelectionPreview(CanvasPass& pass);
void selectAll(Document& document);
// Ctrl+D: the whole document selectable again, as in a new document; the tool stays.
void dropSelection(Document& document);
// True when no pixel of the mask is selected, so no tool can change the cell.
bool selectionHoldsNothing(const Image* mask);
// Turns the selected pixels of the current cell blank.
void deleteSelection(Document& document);
// Ctrl+A and Delete.
void handleSelectionKeys(CanvasPass& pass);
