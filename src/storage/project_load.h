#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "document/cell_file_cache.h"
#include "document/document.h"
#include "storage/file_layer.h"
#include "storage/side_files.h"

// Replaces the Document's size, grid, position, zoom and pan and its cells with dir/name.
// A save of it that stopped during its renames is finished first. A project that states no
// usable document is refused: the Document stays as it was, false is returned and `why`
// says which project could not be opened and why.
// Cells that are missing or cannot be decoded become blank cells; every cell gets the
// document's size (a picture of another size sits at the top-left of a blank cell). Such a
// cell file (and one that is a link, which is never read) is named in `notice`, and a later
// save leaves it as it is until the cell is edited. A picture far larger than a cell is not
// decoded at all.
// With lent cells (skin painting) the loaded pixels are copied into the lent Images,
// which needs the same grid shape and size; otherwise the load is refused.
// When the working Images exist at another size they are made anew at the loaded size.
// A cell whose file this run wrote or read from a cell it still holds unchanged (same
// revision, file untouched) is kept as it is, wherever it now sits in the grid; only the
// other cells are decoded, before any cell is released, so a refusal changes nothing.
struct LoadReport {
  int cellsDecoded = 0;
  int cellsKept = 0;
};
bool loadProject(Document& document, const std::string& dir, const std::string& name, std::string* why = nullptr,
                 std::string* notice = nullptr, FileLayer* files = nullptr, LoadReport* report = nullptr);

// The steps of loadProject, for callers that must prepare more before the Document changes.

struct LoadedCell {
  Image* image = nullptr;
  std::string path;  // the file it was decoded from, exactly as the saver writes it (or damaged), or empty
  FileStamp stamp;   // that file as it was read
  bool damaged = false;   // a file was there but could not be read whole
  std::string problem;    // why the cell was not read whole ("missing", "cut short ..."), or empty
};

struct LoadedProject {
  std::string dir, name;
  int32_t width = 0, height = 0;
  int32_t currentFrame = 0, currentLayer = 0;
  float zoom = 1.0f;
  int32_t panX = 0, panY = 0;
  std::vector<std::vector<LoadedCell>> cells;  // frame-major, like Document::cells
  std::vector<SideFile> sideFiles;  // those of sideFileSuffixes() the project has
  AnimationRecords records;         // from its .timing file, the defaults without one
  std::string notice;  // which cells could not be read whole, for the user; empty when all were
};

// Reads the project into new Images; the Document is not touched.
bool readProject(const std::string& dir, const std::string& name, LoadedProject& project, std::string* why = nullptr,
                 FileLayer* files = nullptr);
void releaseLoadedProject(LoadedProject& project);
// Gives the read project to the Document (its cells pass to the Document, or are copied into
// lent cells; its side files go to the Document's keepers). False, with the Document unchanged and the project still to be released, when it cannot.
bool applyLoadedProject(Document& document, LoadedProject& project, std::string* why = nullptr);
