#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/image.h"

// Small copies of cells for the timeline, by cell and revision: made once per change of the
// cell, so a frame step that moves the strip copies them instead of scaling every cell again.
struct ThumbnailCache {
  struct Entry {
    uint64_t revision = 0;
    Image* thumbnail = nullptr;
  };
  std::unordered_map<const Image*, Entry> entries;
  ThumbnailCache() = default;
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;
  ~ThumbnailCache() {
    for (auto& [cell, entry] : entries) destroyImage(entry.thumbnail);
  }
};
