// The build for a platform whose video decoder is not written yet.
#include "overlay/video_decoder.h"

std::unique_ptr<VideoDecoder> openVideoDecoder(const std::string&, std::string& why) {
  why = "Video files are not supported in this build";
  return nullptr;
}

bool videoFilesSupported() { return false; }
