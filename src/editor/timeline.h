#pragma once
#include <climits>
#include <cstdint>
#include "document/document.h"
#include "ui/panel.h"

// Every cell as a thumbnail; the frame before the current one is the leftmost column.
// Frames from `ownReference` on have no reference picture of their own (the clip ended
// before them): their numbers are red.
void drawTimeline(Document& document, Panel& timeline, int32_t ownReference = INT32_MAX);
