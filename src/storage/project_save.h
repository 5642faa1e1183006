#pragma once
#include <functional>
#include <string>
#include <vector>

#include "document/document.h"

// Writes dir/name.rsc and one PNG per cell in dir/name/ (and the x6 copies in
// dir/name/scaled/ when asked). Every file is first written whole under a temporary
// name and only then renamed over the old one, so a save that fails part-way (a full
// disk, a crash) leaves the previous project as it was. False when anything could not
// be written; `why` then says what.
// A cell whose revision (Document::changes) has not moved since this Document last wrote or
// read a file of it is not encoded again: a file at its place that holds it is left alone, any
// other is copied. Links are never made, so no file of the project is shared with another.
// The x6 copies are encoded on every core, straight from the cells (storage/scaled_png.h);
// `progress` hears how many of them are done, on the calling thread.
using SaveProgress = std::function<void(int done, int total)>;
bool saveProject(const Document& document, const std::string& dir, const std::string& name, bool exportScaled,
                 std::string* why = nullptr, const SaveProgress& progress = {});
// saveProject for an undo snapshot: unchanged cells are hard links to the files of earlier
// snapshots in dir (nothing writes into a file in place, so linked snapshots cannot change
// each other), so a snapshot after a one-cell change encodes and stores one cell.
bool saveSnapshot(const Document& document, const std::string& dir, const std::string& name,
                  std::string* why = nullptr);

// The files a save writes, in the order it writes them: the project file, the cells
// frame by frame (layers within a frame), then the scaled cells.
std::vector<std::string> projectSavePaths(const Document& document, const std::string& dir, const std::string& name,
                                          bool exportScaled);

// The project file's three lines.
std::string projectFileText(const Document& document);
