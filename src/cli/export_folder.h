#pragma once
#include <string>

#include "cli/export_job.h"

// One flattened PNG per chosen frame in the output folder (or, with --layers, one PNG per
// layer per frame), enlarged by --scale.
bool exportFolder(ExportJob& job, std::string& why);
// The one chosen frame, flattened, as the output PNG.
bool exportSinglePng(ExportJob& job, std::string& why);
