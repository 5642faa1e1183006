#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "document/cell_file_cache.h"
#include "document/document.h"

// Replaces the Document's size, grid, position, zoom and pan and its cells with dir/name.
// A project that states no usable document is refused: the Document stays as it was,
// false is returned and `why` says which project could not be opened and why.
// Cells that are missing or cannot be decoded become blank cells; every cell gets the
// document's size (a picture of another size sits at the top-left of a blank cell).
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
                 LoadReport* report = nullptr);

// The steps of loadProject, for callers that must prepare more before the Document changes.

struct LoadedCell {
  Image* image = nullptr;
  bool exact = false;  // decoded from a file just as the saver writes it, whose stamp is:
  FileStamp stamp;
};

struct LoadedProject {
  std::string dir, name;
  int32_t width = 0, height = 0;
  int32_t currentFrame = 0, currentLayer = 0;
  float zoom = 1.0f;
  int32_t panX = 0, panY = 0;
  std::vector<std::vector<LoadedCell>> cells;  // frame-major, like Document::cells
};

// Reads and checks the project file only: the grid of cells is made, every cell still empty.
bool readProjectFile(const std::string& dir, const std::string& name, LoadedProject& project,
                     std::string* why = nullptr);
// Reads the project into new Images; the Document is not touched.
bool readProject(const std::string& dir, const std::string& name, LoadedProject& project, std::string* why = nullptr);
void releaseLoadedProject(LoadedProject& project);
// Gives the read project to the Document (its cells pass to the Document, or are copied into
// lent cells). False, with the Document unchanged and the project still to be released, when it cannot.
bool applyLoadedProject(Document& document, LoadedProject& project, std::string* why = nullptr);
