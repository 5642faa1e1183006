/*
 * Keeps the per-frame and per-layer records and the tag ranges in step with edits to the
 * animation's frames. Reads past either end get shared defaults, while edits first grow the list
 * to reach the index. Tag ranges include both ends, and inserting, removing or refitting frames
 * adjusts them along with the records.
 */
#include "document/animation_records.h"

#include <algorithm>
#include <utility>

const char* tagDirectionName(TagDirection direction) {
  switch (direction) {
    case TagDirection::Reverse:
      return "reverse";
    case TagDirection::PingPong:
      return "pingpong";
    case TagDirection::Forward:
      break;
  }
  return "forward";
}

const Layer& layerAt(const AnimationRecords& records, int layer) {
  static const Layer kDefault;
  return layer >= 0 && layer < int(records.layers.size()) ? records.layers[size_t(layer)] : kDefault;
}

const Frame& frameAt(const AnimationRecords& records, int frame) {
  static const Frame kDefault;
  return frame >= 0 && frame < int(records.frames.size()) ? records.frames[size_t(frame)] : kDefault;
}

// The index must not be negative. The reference is good only until the list next grows, so finish
// with it before asking for another layer.
Layer& editedLayer(AnimationRecords& records, int layer) {
  if (layer >= int(records.layers.size())) records.layers.resize(size_t(layer) + 1);
  return records.layers[size_t(layer)];
}

Frame& editedFrame(AnimationRecords& records, int frame) {
  if (frame >= int(records.frames.size())) records.frames.resize(size_t(frame) + 1);
  return records.frames[size_t(frame)];
}

void fitRecords(AnimationRecords& records, int frames, int layers) {
  records.frames.resize(size_t(std::max(frames, 0)));
  records.layers.resize(size_t(std::max(layers, 0)));
  // Trimming comes before dropping: with 5 frames a tag 3..8 becomes 3..4 and stays, while 6..8
  // becomes 6..4 and is dropped as empty.
  for (Tag& tag : records.tags) tag.to = std::min(tag.to, frames - 1);
  std::erase_if(records.tags, [&](const Tag& tag) { return tag.from < 0 || tag.from > tag.to || tag.from >= frames; });
}

void insertFrameRecord(AnimationRecords& records, int index, const Frame& frame) {
  // Pads a short list with defaults up to the index, so the insert position exists.
  if (index > int(records.frames.size())) records.frames.resize(size_t(index));
  records.frames.insert(records.frames.begin() + index, frame);
  for (Tag& tag : records.tags) {
    if (tag.from >= index) ++tag.from;  // a tag after it moves on
    if (tag.to >= index) ++tag.to;      // one over it widens
  }
}

void removeFrameRecord(AnimationRecords& records, int index) {
  if (index < int(records.frames.size())) records.frames.erase(records.frames.begin() + index);
  // Must run before the shift below, which would turn a tag 2..2 into 2..1 when frame 2 goes.
  std::erase_if(records.tags, [&](const Tag& tag) { return tag.from == index && tag.to == index; });
  for (Tag& tag : records.tags) {
    // `from` moves only when it lies after the frame, `to` also when it is the frame: removing 2
    // turns 2..4 into 2..3 and 1..2 into 1..1.
    if (tag.from > index) --tag.from;
    if (tag.to >= index) --tag.to;
  }
}

void swapFrameRecords(AnimationRecords& records, int a, int b) {
  // Called for its growth alone: reaching the larger index makes both records exist.
  editedFrame(records, std::max(a, b));
  std::swap(records.frames[size_t(a)], records.frames[size_t(b)]);
}

int tagAt(const AnimationRecords& records, int frame) {
  for (size_t i = 0; i < records.tags.size(); ++i)
    if (frame >= records.tags[i].from && frame <= records.tags[i].to) return int(i);
  return -1;
}
