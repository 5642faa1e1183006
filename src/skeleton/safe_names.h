#pragma once
#include <string>

// Names read from files or typed by the user become paths; these keep every path inside
// the working directory.

// A single file or folder name: not empty, no "/" or "\", no "..", no drive colon, no control characters.
bool isPlainFileName(const std::string& name);
// A name the user typed for a skeleton, skin or animation: not empty, no "..", not starting
// with "/" or "\", no drive colon, no control characters ("/" inside is a sub-folder).
bool isAcceptableUserName(const std::string& name);
bool sameIgnoringCase(const std::string& a, const std::string& b);
