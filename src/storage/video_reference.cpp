#include "storage/video_reference.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/side_files.h"
#include "storage/text_items.h"

std::string videoReferencePath(const std::string& dir, const std::string& name) {
  return sideFilePath(dir, name, kVideoReferenceSuffix);
}

std::string videoReferenceText(const VideoReference& reference) {
  ItemWriter writer;
  writeTextItem(writer, reference.clipPath);
  writeIntItem(writer, reference.startFrame);
  writeIntItem(writer, reference.step);
  endItemRecord(writer);
  return writer.out;
}

bool parseVideoReference(const std::string& bytes, VideoReference& reference, std::string* why) {
  ItemReader reader;
  openItemText(reader, bytes);
  VideoReference read;
  read.clipPath = readTextItem(reader);
  read.startFrame = readIntItem(reader);
  read.step = readIntItem(reader);
  closeItemFile(reader);
  std::string problem;
  if (read.clipPath.empty()) problem = "names no clip";
  else if (read.startFrame < 0) problem = "has a negative start frame";
  else if (read.step < 1 || read.step > kMaxVideoStep)
    problem = "has a step of " + std::to_string(read.step) + " (1 to " + std::to_string(kMaxVideoStep) + ")";
  if (!problem.empty()) {
    if (why) *why = problem;
    return false;
  }
  reference = read;
  return true;
}

bool loadVideoReference(VideoReference& reference, const std::string& dir, const std::string& name,
                        std::string* why) {
  const std::string path = videoReferencePath(dir, name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const auto size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || size > kMaxSideFileBytes || !in) {
    if (why) *why = path + " cannot be read";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::string problem;
  if (!parseVideoReference(bytes, reference, &problem)) {
    if (why) *why = path + " " + problem;
    return false;
  }
  return true;
}
