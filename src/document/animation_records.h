#pragma once
#include <vector>

#include "document/frame.h"
#include "document/layer.h"
#include "document/tag.h"

// The animation's records beside its cells: one Frame per frame, one Layer per layer, and
// the tags over the frames. Kept the length of the grid by the grid's edits; a reader never
// relies on that and takes the defaults past the end.
struct AnimationRecords {
  std::vector<Frame> frames;
  std::vector<Layer> layers;
  std::vector<Tag> tags;
};

const Layer& layerAt(const AnimationRecords& records, int layer);
const Frame& frameAt(const AnimationRecords& records, int frame);
// The layer's or frame's record for a change, made (with the defaults) when missing.
Layer& editedLayer(AnimationRecords& records, int layer);
Frame& editedFrame(AnimationRecords& records, int frame);
// Records exactly frames x layers long (defaults added, extras dropped); tags cut to the
// frames, and those left with none dropped.
void fitRecords(AnimationRecords& records, int frames, int layers);
// A frame came in at `index` (the later ones moved up): its record, and tags over it widen.
void insertFrameRecord(AnimationRecords& records, int index, const Frame& frame);
// The frame at `index` went: tags over it shrink, a tag of that frame alone goes.
void removeFrameRecord(AnimationRecords& records, int index);
// Frames `a` and `b` traded places (their records with them; tags keep their ranges).
void swapFrameRecords(AnimationRecords& records, int a, int b);
// The index of the tag that holds `frame` (the first), or -1.
int tagAt(const AnimationRecords& records, int frame);
// Whether the layer shows at all (visible with an opacity above 0).
inline bool layerShows(const AnimationRecords& records, int layer) {
  const Layer& l = layerAt(records, layer);
  return l.visible && l.opacity > 0;
}
