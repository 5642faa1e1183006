#pragma once
#include <cstdint>
#include <string>

#include "cli/export_job.h"

// The chosen frames as a video: H.264 in MP4 or VP9 in WebM (by the FFmpeg libraries), at
// --scale, each frame for its duration (variable frame times, in milliseconds). A video has
// no alpha: pixels are laid over the --background colour. Sides are made even (a video's
// colour planes are half the size) with a row or column of the background. Builds without
// the FFmpeg libraries say so.
bool exportVideo(ExportJob& job, std::string& why);

// "RRGGBB" or "#RRGGBB" as 0xFFRRGGBB; false for anything else.
bool parseBackground(const std::string& text, uint32_t& colour);
