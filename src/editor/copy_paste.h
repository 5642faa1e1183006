#pragma once
#include <string>
#include "document/document.h"

// The clipboard keeps pixels at their document positions, key colour elsewhere.
void copySelection(Document& document);
// Lays the clipboard over the current cell where it was copied from, with a snapshot.
void pasteClipboard(Document& document);
// Ctrl+C and Ctrl+V, wherever the mouse is.
void handleCopyPasteKeys(Document& document, const std::string& key);
