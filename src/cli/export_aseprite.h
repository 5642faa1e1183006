#pragma once
#include <string>

#include "cli/export_job.h"

// The chosen frames in the Aseprite file layout (.aseprite or .ase), every layer kept apart
// with its name, visibility and opacity, each frame with its duration, and the tags over them.
bool exportAseprite(ExportJob& job, std::string& why);
