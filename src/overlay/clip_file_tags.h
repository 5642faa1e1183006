#pragma once
#include <istream>

#include "overlay/picture_orientation.h"
#include "overlay/yuv_colours.h"

// What an MP4 or QuickTime file says of its video track's picture, read from its boxes: the
// colour description of the sample entry ('colr') and the track's display matrix ('tkhd').
// For a decoder whose system leaves these out of what it reports.
struct ClipFileTags {
  bool haveColours = false, haveRange = false;
  YuvColours colours;
  PictureOrientation orientation;
};

// Nothing found (another kind of file, a damaged one) leaves the tags at their defaults.
ClipFileTags readClipFileTags(std::istream& file);
