#pragma once
#include "document/document.h"

// Undo on whole-project snapshots: temp/history<N>.rsc and its folder.
void recordHistory(Document& document);
void undo(Document& document);
void redo(Document& document);
