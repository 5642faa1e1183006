#pragma once
#include <string>
#include "document/document.h"

// Writes dir/name.rsc and one PNG per cell in dir/name/ (and the x6 copies in
// dir/name/scaled/ when asked). Every file is written to a temporary name and renamed
// over the old one. False when anything could not be written.
bool saveProject(const Document& document, const std::string& dir, const std::string& name, bool exportScaled);
