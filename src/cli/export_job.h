#pragma once
#include <string>
#include <vector>

#include "cli/export_options.h"
#include "platform/image.h"
#include "storage/project_load.h"

// A project read for an export, with the chosen frames flattened (unscaled).
struct ExportJob {
  ExportOptions options;
  LoadedProject project;
  std::vector<Image*> frames;  // frames[i] is project frame options.firstFrame + i
  bool commandFault = false;   // prepareExport failed on a mistake in the command itself
  int frameWidth = 0, frameHeight = 0;  // of the frames, unscaled: the project's, or as --anchor made them
  Pivot pivot;                          // with --anchor: the point held still, in the frames' pixels
  ExportJob() = default;
  ExportJob(const ExportJob&) = delete;
  ExportJob& operator=(const ExportJob&) = delete;
  ~ExportJob();
};

// Reads the project the options name and flattens the chosen frames on every core (and with
// --anchor moves them so their anchor points stand still).
// False with `why` (naming the file and the reason) when it cannot. Cell files that are
// missing are reported on stderr as warnings: the loader gives blank cells for them.
bool prepareExport(ExportJob& job, std::string& why);

// How long each exported frame shows, in units of 1/unitsPerSecond (100 for GIF delays, 1000
// for milliseconds): its own duration, or --fps for frames without one.
std::vector<int> exportDurations(const ExportJob& job, int unitsPerSecond);
// Whether layer `layer` goes into the export (hidden ones only with --all-layers).
bool layerExported(const ExportJob& job, int layer);

// The name of an exported frame file: walk_007.png; with a layer, walk_layer1_007.png.
// Numbers are zero-padded to at least 3 digits, or as many as the last frame needs.
std::string exportFrameName(const ExportJob& job, int frame, int layer = -1);
