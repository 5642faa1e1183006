#pragma once
#include <string>
#include <vector>

#include "cli/export_job.h"

// The chosen frames, flattened and enlarged, on one PNG: --columns to a row (default all in
// one row), --padding transparent pixels between them; with --json, the sprite-sheet JSON
// beside it. Both files are made current together.
bool exportSheet(ExportJob& job, std::string& why);

// Where frame i (0 for the first chosen one) lies on the sheet: each frame (or, with --trim,
// the box of its opaque pixels) at the top-left of a cell as large as the largest of them.
struct SheetLayout {
  int columns = 1, rows = 1;
  int cellWidth = 0, cellHeight = 0, padding = 0;
  std::vector<OpaqueBox> parts;  // the part of each frame on the sheet, in unscaled frame pixels
  int width() const { return columns * cellWidth + (columns - 1) * padding; }
  int height() const { return rows * cellHeight + (rows - 1) * padding; }
  int x(int i) const { return (i % columns) * (cellWidth + padding); }
  int y(int i) const { return (i / columns) * (cellHeight + padding); }
};
SheetLayout sheetLayout(const ExportJob& job);

// The JSON text game engines import with a sprite sheet: "frames" (an array, or an object keyed
// by frame name), "animations" (each tag's frame names, in order) and "meta" (with "frameTags").
std::string sheetJson(const ExportJob& job, const SheetLayout& layout, const std::string& imageName);
