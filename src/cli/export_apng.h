#pragma once
#include <string>
#include <vector>

#include "cli/export_job.h"
#include "platform/image.h"

// The chosen frames as a looping animated PNG at --scale, each frame for its duration, with
// full alpha: every frame whole, replacing the one before.
bool exportApng(ExportJob& job, std::string& why);

// The animated PNG of these pictures (all of one size), each shown for durationsMs[i]; made
// of the chunks the project's own PNG encoder writes for each picture. False when memory is short.
bool encodeApng(const std::vector<const Image*>& frames, const std::vector<int>& durationsMs,
                std::vector<unsigned char>& out);
