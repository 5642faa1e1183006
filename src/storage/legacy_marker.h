#pragma once
#include <string>
#include <vector>

// A project folder holding old/old.txt is read from its bitmaps (the older layout) and the
// PNGs beside them are ignored. Once a save has written every cell as PNG the marker is
// retired, renamed to old/old.txt.imported (the bitmaps stay), so the saved PNGs are what
// the next load reads.
bool legacyMarkerPresent(const std::string& dir, const std::string& name);
// False when the marker is there and could not be renamed.
// False when it is there and cannot be renamed; `why` then gives the system's reason.
bool retireLegacyMarker(const std::string& dir, const std::string& name, std::string* why = nullptr);
// The bitmaps of the older layout that are there but cannot be read (their cells load blank).
std::vector<std::string> unreadableLegacyBitmaps(const std::string& dir, const std::string& name, int frames, int layers);
