#pragma once
#include "document/document.h"
#include "ui/panel.h"

// Every cell as a thumbnail; the frame before the current one is the leftmost column.
void drawTimeline(Document& document, Panel& timeline);
