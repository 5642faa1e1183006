#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cli/frame_anchor.h"

enum class ExportFormat { Gif, Sheet, Png, Folder, Apng, Webp, Mp4, Webm, Aseprite };
// A sheet JSON's "frames": an array of records with "filename", or an object keyed by name.
enum class JsonForm { Array, Hash };
// What a sheet's frames are called: their file names (walk_000.png) or their index (0, 1 ...).
enum class FrameNames { File, Index };

// What `rotopix export` was asked for.
struct ExportOptions {
  std::string project;  // the .rsc file
  std::string output;
  ExportFormat format = ExportFormat::Folder;
  int scale = 1;
  double fps = 12;
  bool sheet = false;
  int columns = 0;  // 0: every frame in one row
  int padding = 0;
  std::string json;
  bool layers = false;
  bool allLayers = false;  // hidden layers too (--all-layers)
  std::string tag;         // only this tag's frames (--tag NAME)
  bool dither = false;
  bool allowDamaged = false;
  bool makeFolders = false;   // make the output's missing parent folders (--mkdir)
  JsonForm jsonForm = JsonForm::Array;
  FrameNames frameNames = FrameNames::File;
  std::string metaScale = "1";  // the sheet JSON's "meta.scale" (engines read it as a resolution)
  bool trim = false;            // sheet frames cropped to their opaque pixels
  Anchor anchor = Anchor::None;
  uint32_t background = 0xFF000000;  // what a video shows under transparent pixels (--background)  // export cells that were not read whole instead of refusing
  bool rangeGiven = false;
  int firstFrame = 0, lastFrame = 0;  // inclusive, checked against the project once it is read
};

// Fills `options` from the words after "export"; false with `why` for a usage fault.
bool parseExportArguments(const std::vector<std::string>& words, ExportOptions& options, std::string& why);

// The frames of a project of `frames` frames that the options choose; false with `why` when
// the range lies outside it.
bool resolveFrameRange(ExportOptions& options, int frames, std::string& why);

// Where a project file path points: its folder and name (foo/saves/walk.rsc: foo/saves, walk).
bool splitProjectPath(const std::string& path, std::string& dir, std::string& name, std::string& why);
