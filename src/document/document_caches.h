#pragma once
#include <cstdint>
#include <memory>

#include "document/view_changes.h"

struct CellFileCache;
struct ThumbnailCache;

// What the Document's readers keep to skip work they did before. Never saved, never undone:
// dropping any of it costs time, not pixels. Those who change it hold the Document mutably.
struct DocumentCaches {
  // Bumped whenever the working Images are made or swapped, and whenever the selection
  // outline is drawn again: what the view was composed from is then out of date.
  uint64_t workingImagesVersion = 0;
  uint64_t outlineVersion = 0;
  ViewChanges viewChanges;
  // Which files hold which revisions (made by initDocument; saving works without it).
  std::shared_ptr<CellFileCache> cellFiles;
  // The timeline's small copies of the cells (made by the timeline when it first draws).
  std::shared_ptr<ThumbnailCache> thumbnails;
};
