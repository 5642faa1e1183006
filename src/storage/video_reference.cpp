#include "storage/video_reference.h"

#include <filesystem>

#include "storage/text_items.h"

std::string videoReferencePath(const std::string& dir, const std::string& name) { return dir + "/" + name + ".video"; }

bool saveVideoReference(const VideoReference& reference, const std::string& dir, const std::string& name,
                        std::string* why) {
  ItemWriter writer;
  writeTextItem(writer, reference.clipPath);
  writeIntItem(writer, reference.startFrame);
  writeIntItem(writer, reference.step);
  endItemRecord(writer);
  return saveItemFile(writer, videoReferencePath(dir, name), why);
}

bool loadVideoReference(VideoReference& reference, const std::string& dir, const std::string& name,
                        std::string* why) {
  const std::string path = videoReferencePath(dir, name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  ItemReader reader;
  if (!openItemFile(reader, path)) {
    if (why) *why = path + " cannot be read";
    return false;
  }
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
    if (why) *why = path + " " + problem;
    return false;
  }
  reference = read;
  return true;
}
