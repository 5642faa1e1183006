#pragma once
#include <cstddef>
#include <string>

// Where the parts of project dir/name live. Cells are named layer first, then frame;
// the older BMP layout names them frame first.
std::string projectFilePath(const std::string& dir, const std::string& name);
std::string projectFolderPath(const std::string& dir, const std::string& name);
// The cell's file name inside the project folder (and inside its scaled folder).
std::string cellPngName(const std::string& name, int frame, int layer);
std::string cellPngPath(const std::string& dir, const std::string& name, int frame, int layer);
std::string scaledCellPngPath(const std::string& dir, const std::string& name, int frame, int layer);
std::string legacyMarkerPath(const std::string& dir, const std::string& name);
std::string legacyCellBmpPath(const std::string& dir, const std::string& name, int frame, int layer);

// A project name comes from the user or the command line and becomes part of paths:
// it must be non-empty, at most kMaxProjectNameBytes long (its longest file name, a cell's
// temporary file, must fit the file system's limit on every platform) and hold no "/", "\",
// ".." or a lone ".", and be text the item files can hold (name_text.h).
constexpr size_t kMaxProjectNameBytes = 100;
bool projectNameAcceptable(const std::string& name);
// Why a name is refused, for the message after "Could not ... project <dir>/<name>: ".
std::string projectNameRefusal(const std::string& name);
