/*
 * Keeps the one list of known side-file suffixes and does the path building and lookups that rest
 * on it.
 */
#include "storage/side_files.h"

#include <algorithm>

const std::vector<std::string>& sideFileSuffixes() {
  // The clip reference (video_reference.h); layers, durations and tags (timing_file.h); the
  // reference's framing (reference_framing.h).
  static const std::vector<std::string> suffixes{".video", ".timing", ".framing"};
  return suffixes;
}

bool knownSideFileSuffix(const std::string& suffix) {
  const auto& known = sideFileSuffixes();
  return std::find(known.begin(), known.end(), suffix) != known.end();
}

std::string sideFilePath(const std::string& dir, const std::string& name, const std::string& suffix) {
  // The suffix brings its own dot: "art", "cat" and ".video" give "art/cat.video".
  return dir + "/" + name + suffix;
}

const SideFile* findSideFile(const std::vector<SideFile>& files, const std::string& suffix) {
  for (const SideFile& file : files)
    if (file.suffix == suffix) return &file;
  // The pointer returned above points into `files`, so it lasts only while that vector is
  // unchanged.
  return nullptr;
}
