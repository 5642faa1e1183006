#pragma once
#include <cstdint>
#include <string>

// A project's clip file reference, kept beside it as <dir>/<name>.video: one record of the
// clip's path, its frame shown on animation frame 0, and the clip frames per animation frame.
// It is one of the project's side files (storage/side_files.h), written with every save.
struct VideoReference {
  std::string clipPath;
  int32_t startFrame = 0;
  int32_t step = 3;
};

// Clip frames per animation frame accepted from a file or the command line.
constexpr int32_t kMaxVideoStep = 1000;
constexpr const char* kVideoReferenceSuffix = ".video";

std::string videoReferencePath(const std::string& dir, const std::string& name);
// The file's bytes.
std::string videoReferenceText(const VideoReference& reference);
// False, with why set to what is wrong after "<path> ", when the bytes make no sense.
bool parseVideoReference(const std::string& bytes, VideoReference& reference, std::string* why = nullptr);
// False when the project has no such file. A file that makes no sense also gives false,
// with why set (a missing file leaves why empty).
bool loadVideoReference(VideoReference& reference, const std::string& dir, const std::string& name,
                        std::string* why = nullptr);
