#pragma once
#include <string>

#include "document/document.h"

// Undo on whole-project snapshots: <historyFolder>/history<N>.rsc and its folder.
// False when the snapshot could not be written whole; the numbers still advance, and the
// unwritten number's project file is removed so no older snapshot can stand in for it.
bool recordHistory(Document& document);
// Each loads the neighbouring snapshot, passing over those never written; one that cannot
// be read leaves the Document and both numbers as they were (false).
bool undo(Document& document);
bool redo(Document& document);

// "history" and the snapshot number: the snapshot's project name in the history folder.
std::string historySnapshotName(int number);
// Whether the project file of snapshot `number` is in the document's history folder.
bool historySnapshotWritten(const Document& document, int number);
