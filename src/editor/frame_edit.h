#pragma once
#include "document/document.h"

// Changes to the frames, each recorded in the undo history; false, leaving the Document as
// it was, when one cannot be made (memory short, the grid at its limits, cells lent by the
// skeleton module, the only frame deleted, a frame moved past either end).

// A copy of the current frame (its cells and duration) right after it, made current.
bool duplicateFrame(Document& document);
bool deleteFrame(Document& document);
// Moves the current frame one place back (-1) or forward (+1); it stays the current frame.
bool moveFrame(Document& document, int delta);
// Gives frames first ... last (clamped into the grid) a duration of `ms` milliseconds.
bool setFrameDurations(Document& document, int first, int last, int ms);
// Puts `tag` (its range clamped into the grid) in place of tag `index`, or adds it when index
// is -1; an empty name removes tag `index`.
bool setTag(Document& document, int index, Tag tag);
