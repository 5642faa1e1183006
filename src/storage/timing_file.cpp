/*
 * Writes the layer, frame and tag records as counted lists of items and reads them back onto a
 * grid whose size the caller gives. Items have no field names, so the writer and the parser must
 * keep exactly the same order. The parser starts from fitted defaults, overwrites what the file
 * supplies within the grid, and fits the result once more at the end.
 */
#include "storage/timing_file.h"

#include <algorithm>

#include "document/document.h"
#include "storage/text_items.h"

namespace {
constexpr int32_t kVersion = 1;

TagDirection directionNamed(const std::string& name) {
  if (name == "reverse") return TagDirection::Reverse;
  if (name == "pingpong") return TagDirection::PingPong;
  // An unknown or missing name counts as forward rather than failing the whole file.
  return TagDirection::Forward;
}
}  // namespace

std::string timingFileText(const AnimationRecords& records) {
  ItemWriter writer;
  writeTextItem(writer, "timing");
  writeIntItem(writer, kVersion);
  endItemRecord(writer);
  writeIntItem(writer, int64_t(records.layers.size()));
  endItemRecord(writer);
  for (const Layer& layer : records.layers) {
    writeTextItem(writer, layer.name);
    writeIntItem(writer, layer.visible);
    writeIntItem(writer, layer.locked);
    writeIntItem(writer, layer.opacity);
    endItemRecord(writer);
  }
  writeIntItem(writer, int64_t(records.frames.size()));
  endItemRecord(writer);
  for (const Frame& frame : records.frames) {
    writeIntItem(writer, frame.durationMs);
    endItemRecord(writer);
  }
  writeIntItem(writer, int64_t(records.tags.size()));
  endItemRecord(writer);
  for (const Tag& tag : records.tags) {
    writeTextItem(writer, tag.name);
    writeIntItem(writer, tag.from);
    writeIntItem(writer, tag.to);
    writeTextItem(writer, tagDirectionName(tag.direction));
    endItemRecord(writer);
  }
  return writer.out;
}

bool parseTimingFile(const std::string& bytes, int frames, int layers, AnimationRecords& records,
                     std::string* why) {
  records = AnimationRecords{};
  // The loops below index layers and frames directly, so both lists must have the grid's size
  // before anything is read.
  fitRecords(records, frames, layers);
  ItemReader reader;
  openItemText(reader, bytes);
  const std::string kind = readTextItem(reader);
  const int32_t version = readIntItem(reader);
  // Only versions below 1 are refused: a file marked 2 is read with the layout of version 1.
  if (kind != "timing" || version < 1) {
    if (why) *why = "is not a timing file";
    return false;
  }
  // Counts past the project's limits are a hostile file: what lies beyond the grid is read and dropped.
  const int32_t layerItems = std::clamp(readIntItem(reader), 0, kMaxLayers);
  for (int32_t l = 0; l < layerItems; ++l) {
    Layer layer;
    layer.name = readTextItem(reader);
    layer.visible = readIntItem(reader) != 0;
    layer.locked = readIntItem(reader) != 0;
    layer.opacity = std::clamp(readIntItem(reader), 0, 255);
    // A layer beyond the grid is still read in full, or the reader would take its leftover items
    // for the frame count.
    if (l < layers) records.layers[size_t(l)] = layer;
  }
  const int32_t frameItems = std::clamp(readIntItem(reader), 0, kMaxFrames);
  for (int32_t f = 0; f < frameItems; ++f) {
    const int32_t ms = readIntItem(reader);
    // With 2 frames in the grid and 3 in the file, the third duration is read and dropped; a
    // duration of -5 becomes 0, the default.
    if (f < frames) records.frames[size_t(f)].durationMs = ms <= 0 ? 0 : std::min(ms, kMaxFrameMs);
  }
  const int32_t tagItems = std::clamp(readIntItem(reader), 0, kMaxFrames);
  for (int32_t t = 0; t < tagItems; ++t) {
    Tag tag;
    tag.name = readTextItem(reader);
    tag.from = readIntItem(reader);
    tag.to = readIntItem(reader);
    tag.direction = directionNamed(readTextItem(reader));
    // Items past the end read as empty, so a list cut short adds no tags for its missing records.
    if (!tag.name.empty()) records.tags.push_back(tag);
  }
  closeItemFile(reader);
  // Tag ranges were taken as read, so the records are fitted again now that the tags are in.
  fitRecords(records, frames, layers);
  return true;
}
