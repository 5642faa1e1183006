#pragma once
#include "document/cell_file_cache.h"
#include "platform/image.h"

// A 64-bit hash of an Image's visible pixels (row padding ignored) with its size.
CellContentKey cellContentKey(const Image* image);
