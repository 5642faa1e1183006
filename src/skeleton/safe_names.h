#pragma once
#include <string>

// Names read from files or typed by the user become paths; these keep every path inside
// the working directory.

// A single file or folder name: not empty, no "/" or "\", no "..", no drive colon, and text
// the item files can hold (valid UTF-8, no control character, no '"').
bool isPlainFileName(const std::string& name);
// A name the user typed for a skeleton, skin or animation: not empty, no "..", not starting
// with "/" or "\", no drive colon, and text the item files can hold ("/" inside is a sub-folder).
bool isAcceptableUserName(const std::string& name);
// Why isAcceptableUserName refuses the name, for a message; empty when it does not.
std::string userNameRefusal(const std::string& name);
bool sameIgnoringCase(const std::string& a, const std::string& b);
