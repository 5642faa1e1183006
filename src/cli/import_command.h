#pragma once
#include <string>
#include <vector>

#include "platform/image.h"

// What `rotopix import` was asked for.
struct ImportOptions {
  std::string input;
  std::string name;  // the new project saves/<name>.rsc
  int gridWidth = 0, gridHeight = 0;  // a sprite sheet's cell size; 0: not a sheet
  int padding = 0;                    // pixels between the sheet's cells
  std::string json;                   // cut the sheet by its JSON's frames instead of a grid
  int shrink = 1;                     // --scale 1/N: keep one pixel in N (after checking the blocks)
  bool force = false;                 // replace an existing project of that name
};

// What an import's input is, from its name and what is on disk.
enum class ImportInput { Folder, Pattern, Gif, Aseprite, Picture };
ImportInput importInputKind(const std::string& input);
// False with `why` when the options do not suit the input (a mistake in the command).
bool importOptionsFitInput(const ImportOptions& options, std::string& why);

bool parseImportArguments(const std::vector<std::string>& words, ImportOptions& options, std::string& why);

// The frames the input holds, in order: a folder of PNGs, a numbered pattern, an animated GIF,
// a sheet cut with the grid, or one picture. False with `why` (naming the file) when none can be read.
bool readImportFrames(const ImportOptions& options, std::vector<Image*>& frames, std::vector<std::string>& sources,
                      std::string& why);

// Reads the frames and saves them as saves/<name>.rsc with one layer, the size of the first
// frame; frames of other sizes sit at the top-left, with a message on stderr.
bool importProject(const ImportOptions& options, std::string& why);

// Name order for a folder of frames: runs of digits compare by value, so walk_2 comes before walk_10.
bool naturalLess(const std::string& a, const std::string& b);
// The file a printf-style pattern ("walk_%03d.png", "%d.png") names for `number`; empty when
// the pattern has not exactly one %d (optionally zero-padded to a width).
std::string patternPath(const std::string& pattern, int number);
