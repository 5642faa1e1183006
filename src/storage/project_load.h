#pragma once
#include <string>
#include "document/document.h"

// Replaces the Document's size, grid, position, zoom, pan and cells with dir/name.
// A project that states no usable document is refused: the Document stays as it was,
// false is returned and `why` says what was wrong.
bool loadProject(Document& document, const std::string& dir, const std::string& name, std::string* why = nullptr);
