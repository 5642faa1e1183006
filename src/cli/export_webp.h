#pragma once
#include <string>

#include "cli/export_job.h"

// The chosen frames as a looping animated WebP at --scale, lossless (alpha kept exactly), each
// frame for its duration. Builds without libwebp say so.
bool exportWebp(ExportJob& job, std::string& why);
