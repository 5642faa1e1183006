/*
 * Lookups and upkeep for the record of which cell files hold which revisions. Cell lists are found
 * by project key, holders by revision, and revision 0 counts as unknown throughout.
 */
#include "document/cell_file_cache.h"

#include <algorithm>

std::string cacheProjectKey(const std::string& dir, const std::string& name) { return dir + "/" + name; }

const CellFile* knownCellFile(const CellFileCache& cache, const std::string& projectKey, int frame, int layer) {
  const auto project = cache.projects.find(projectKey);
  if (project == cache.projects.end() || frame < 0 || layer < 0) return nullptr;
  const auto& cells = project->second;
  if (size_t(frame) >= cells.size() || size_t(layer) >= cells[size_t(frame)].size()) return nullptr;
  const CellFile& file = cells[size_t(frame)][size_t(layer)];
  return file.revision ? &file : nullptr;
}

void keepSnapshotList(CellFileCache& cache, const std::string& dir, const std::string& projectKey) {
  cache.snapshotDirs.insert(dir);
  // Saving a snapshot again moves it to the newest end; a second entry would let the older one
  // evict a list still wanted.
  std::erase(cache.snapshotLists, projectKey);
  cache.snapshotLists.push_back(projectKey);
  while (cache.snapshotLists.size() > kSnapshotListsKept) {
    // Copied, since pop_front destroys the string the two erases still need.
    const std::string oldest = cache.snapshotLists.front();
    cache.snapshotLists.pop_front();
    cache.projects.erase(oldest);
    cache.snapshots.erase(oldest);
  }
}

void rememberHolder(CellFileCache& cache, uint64_t revision, const std::string& dir, const std::string& path,
                    const FileStamp& stamp) {
  if (!revision) return;
  std::vector<RevisionHolder>& list = cache.holders[revision];
  for (RevisionHolder& holder : list) {
    // One holder per directory: a newer file there replaces the older in place.
    if (holder.dir != dir) continue;
    holder.path = path;
    holder.stamp = stamp;
    return;
  }
  list.push_back({dir, path, stamp});
}
